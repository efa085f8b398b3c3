/*
 * Runs a message loop in a thread and guards the looper with the recursive lock of its LooperPort,
 * which the registry shares. Posting hands the port a code or a copied message; RunLoop takes it
 * out, acquires the lock, resolves the handler and passes the message through Dispatch and
 * DispatchMessage to that handler. A new looper stays locked by its maker until Run starts the
 * loop. Quit marks the port as terminating, and once RunLoop has returned, LoopThread deletes the
 * looper.
 */
#include <Looper.h>

#include <LooperPort.h>
#include <LooperRegistry.h>

#include <AppDefs.h>

#include <algorithm>

namespace {

// Locking may be asked through a pointer to a looper that is gone, so nothing of the looper is
// read, and no member of it called, until the registry says it lives.
status_t LockAddress(const BLooper* looper, bigtime_t timeout) {
    // This reference keeps the port, and so the lock, alive during the wait even if the looper is
    // deleted meanwhile.
    std::shared_ptr<LooperPort> port = LooperRegistry::Default().PortOf(looper);
    if (port == nullptr)
        return B_BAD_VALUE;
    return port->Lock().Acquire(timeout);
}

} // namespace

status_t lock_looper(const BLooper* looper, bigtime_t timeout) {
    return LockAddress(looper, timeout);
}

BLooper::BLooper(const char* name, int32 priority, int32 port_capacity)
    : BHandler(name), port(LooperRegistry::Default().Add(this, port_capacity)), priority(priority) {
    port->Lock().Acquire(B_INFINITE_TIMEOUT);
    // The looper must be in its own list, or ResolveTarget would drop messages that name it as
    // their handler.
    AddHandler(this);
}

BLooper::~BLooper() {
    // Leaving the registry first stops new lock attempts by address; Close then fails the threads
    // already waiting.
    LooperRegistry::Default().Remove(this);
    port->Close();
    // Handlers are detached, not deleted. With a stale looper pointer, AddHandler would refuse to
    // attach them elsewhere.
    for (BHandler* handler : handlers) {
        handler->looper = nullptr;
        if (handler != this)
            handler->next_handler = nullptr;
    }
    handlers.clear();
}

thread_id BLooper::Run() {
    if (run_called)
        return B_ALREADY_RUNNING;
    const thread_id loop_thread =
        spawn_thread(LoopThread, Name() != nullptr ? Name() : "looper", priority, this);
    if (loop_thread < 0)
        return loop_thread;
    // Set only after a successful spawn, so a failed Run can be tried again. The spawned thread
    // stays suspended until resume_thread, so flag and id are in place before the loop can reach
    // Quit.
    run_called = true;
    thread.store(loop_thread);
    resume_thread(loop_thread);
    if (port->Lock().IsHeldByCaller())
        Unlock();
    return loop_thread;
}

void BLooper::Quit() {
    if (!IsLocked() && !Lock())
        return;
    if (!run_called) {
        delete this;
        return;
    }
    // Terminating before the lock is given up means the loop, once it gets the lock, dispatches
    // nothing more.
    port->Terminate();
    const thread_id loop_thread = thread.load();
    // The loop's thread cannot wait for its own end, so it returns into the dispatch that called
    // it.
    if (find_thread(nullptr) == loop_thread)
        return;
    // The loop's thread needs the lock to see the request and to delete the looper.
    port->Lock().ReleaseAll();
    wait_for_thread(loop_thread, nullptr);
}

bool BLooper::QuitRequested() {
    return true;
}

void BLooper::MessageReceived(BMessage* message) {
    BHandler::MessageReceived(message);
}

void BLooper::DispatchMessage(BMessage* message, BHandler* handler) {
    if (message == nullptr || handler == nullptr)
        return;
    if (message->what == B_QUIT_REQUESTED && handler == this) {
        // When QuitRequested refuses, the message ends here and does not reach MessageReceived.
        if (QuitRequested())
            Quit();
        return;
    }
    handler->MessageReceived(message);
}

status_t BLooper::PostMessage(uint32 what) {
    return port->PostCode(what);
}

status_t BLooper::PostMessage(BMessage* message) {
    return PostMessage(message, nullptr);
}

// Even a bare code goes through the message queue here, since the ring carries no handler. It can
// therefore overtake, or be overtaken by, codes posted with the overload above.
status_t BLooper::PostMessage(uint32 what, BHandler* handler, BHandler* reply_to) {
    BMessage message(what);
    return PostMessage(&message, handler, reply_to);
}

status_t BLooper::PostMessage(BMessage* message, BHandler* handler, BHandler* /*reply_to*/) {
    if (message == nullptr)
        return B_BAD_VALUE;
    // Checked when posting; ResolveTarget checks again at dispatch, as the handler may have been
    // removed in between.
    if (handler != nullptr && handler->Looper() != this)
        return B_MISMATCHED_VALUES;
    return port->PostCopy(*message, handler);
}

bool BLooper::Lock() {
    return LockAddress(this, B_INFINITE_TIMEOUT) == B_OK;
}

status_t BLooper::LockWithTimeout(bigtime_t timeout) {
    return LockAddress(this, timeout);
}

void BLooper::Unlock() {
    port->Lock().Release();
}

bool BLooper::IsLocked() const {
    return port->Lock().IsHeldByCaller();
}

thread_id BLooper::LockingThread() const {
    return port->Lock().Owner();
}

int32 BLooper::CountLocks() const {
    return port->Lock().Count();
}

void BLooper::AddHandler(BHandler* handler) {
    // A handler belongs to one looper at a time; adding one that is already attached, even to this
    // looper, does nothing.
    if (handler == nullptr || handler->looper != nullptr)
        return;
    handler->looper = this;
    // The looper must not become its own next handler, or the chain would never end.
    if (handler != this)
        handler->SetNextHandler(this);
    handlers.push_back(handler);
}

bool BLooper::RemoveHandler(BHandler* handler) {
    if (handler == this)
        return false;
    // The pointer is looked up before it is dereferenced, so null or a foreign handler just gives
    // false.
    auto found = std::find(handlers.begin(), handlers.end(), handler);
    if (found == handlers.end())
        return false;
    handlers.erase(found);
    handler->looper = nullptr;
    handler->next_handler = nullptr;
    if (preferred_handler == handler)
        preferred_handler = nullptr;
    return true;
}

BHandler* BLooper::HandlerAt(int32 index) const {
    if (index < 0 || index >= CountHandlers())
        return nullptr;
    return handlers[size_t(index)];
}

int32 BLooper::IndexOf(BHandler* handler) const {
    auto found = std::find(handlers.begin(), handlers.end(), handler);
    return found == handlers.end() ? -1 : int32(found - handlers.begin());
}

void BLooper::SetPreferredHandler(BHandler* handler) {
    // A handler that is not in this looper clears the preference instead of keeping the old one.
    preferred_handler = handler != nullptr && IndexOf(handler) >= 0 ? handler : nullptr;
}

bool BLooper::WaitUntilIdle(bigtime_t timeout) {
    std::shared_ptr<LooperPort> live_port = LooperRegistry::Default().PortOf(this);
    return live_port != nullptr && live_port->WaitUntilIdle(timeout);
}

void BLooper::MessageDispatched(bool /*more_waiting*/) {}

void BLooper::RunLoop() {
    // A loop entered without Run has no thread id recorded yet.
    thread.store(find_thread(nullptr));
    LooperPort& loop_port = *port;
    while (!loop_port.IsTerminating()) {
        LooperPort::Envelope envelope;
        if (!loop_port.Next(&envelope)) {
            loop_port.WaitForMessages();
            continue;
        }
        if (loop_port.Lock().Acquire(B_INFINITE_TIMEOUT) != B_OK)
            return;
        // Another thread may have called Quit while this one waited for the lock; the message
        // taken is then dropped.
        if (loop_port.IsTerminating()) {
            loop_port.Lock().Release();
            return;
        }
        // A message whose handler is gone is skipped but still counted as handled below, or
        // WaitUntilIdle would go on waiting for it.
        if (BHandler* target = ResolveTarget(envelope.handler))
            Dispatch(std::move(envelope.message), target);
        // A looper that quit from inside the dispatch is still alive: the caller of RunLoop
        // deletes it.
        loop_port.Lock().Release();
        loop_port.MessageHandled();
    }
}

void BLooper::StopLoop() {
    port->Terminate();
}

void BLooper::StopAccepting() {
    port->StopAccepting();
}

void BLooper::DispatchNow(std::unique_ptr<BMessage> message, BHandler* handler) {
    if (!Lock())
        return;
    Dispatch(std::move(message), handler);
    Unlock();
}

status_t BLooper::LoopThread(void* data) {
    auto* looper = static_cast<BLooper*>(data);
    looper->RunLoop();
    // The looper's own thread deletes it, with its lock held as its destructors expect; a
    // thread waiting in Quit gets the lock back only as a failure.
    if (looper->port->Lock().Acquire(B_INFINITE_TIMEOUT) == B_OK)
        delete looper;
    return B_OK;
}

void BLooper::Dispatch(std::unique_ptr<BMessage> message, BHandler* handler) {
    // Dispatches can nest through DispatchNow: while message A is handled, B becomes current, and
    // A is restored afterwards. That assignment also deletes B, unless the handler detached it.
    std::unique_ptr<BMessage> outer = std::move(current_message);
    current_message = std::move(message);
    DispatchMessage(current_message.get(), handler);
    current_message = std::move(outer);
    if (!port->IsTerminating())
        MessageDispatched(port->MessagesWaiting());
}

BHandler* BLooper::ResolveTarget(BHandler* handler) const {
    if (handler == nullptr)
        return preferred_handler != nullptr ? preferred_handler : const_cast<BLooper*>(this);
    // A handler removed from the looper after the message was posted no longer receives it.
    return IndexOf(handler) >= 0 ? handler : nullptr;
}
