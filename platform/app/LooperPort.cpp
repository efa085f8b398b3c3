/*
 * Carries messages from posting threads to one loop thread and tracks when the loop has caught up.
 * A post raises `posted`, stores the message and writes to an eventfd; the loop sleeps on that
 * descriptor, drains both queues with Next and reports each dispatch through MessageHandled.
 * Shutdown flips `accepting` under the queue mutex, then wakes whoever waits for idleness.
 */
#include <LooperPort.h>

#include <Message.h>
#include <TimedWait.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <thread>

namespace {

class PostingGuard {
public:
    // Must be raised before `accepting` is read, so that the destructor sees a poster that got
    // past that test.
    explicit PostingGuard(std::atomic<int32>& posting) noexcept : posting(posting) {
        posting.fetch_add(1);
    }
    // The poster's last touch of the port.
    ~PostingGuard() { posting.fetch_sub(1); }

private:
    std::atomic<int32>& posting;
};

} // namespace

LooperPort::LooperPort(int32 token, int32 code_capacity)
    : token(token), wake_fd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), codes(code_capacity) {
    if (wake_fd < 0)
        debugger("a looper could not create its wake-up event");
}

LooperPort::~LooperPort() {
    while (posting.load() != 0)
        std::this_thread::yield();
    close(wake_fd);
}

status_t LooperPort::PostCode(uint32 code) noexcept {
    const PostingGuard posting_guard(posting);
    if (!accepting.load())
        return B_BAD_HANDLER;
    // Counted before the push, because the loop may pop and handle the code at once; a full ring
    // takes the count back.
    posted.fetch_add(1);
    if (!codes.Push(code)) {
        posted.fetch_sub(1);
        // Idleness may have been reached meanwhile; the loop re-checks it when woken.
        Wake();
        return B_WOULD_BLOCK;
    }
    Wake();
    return B_OK;
}

status_t LooperPort::PostCopy(const BMessage& message, BHandler* handler) {
    const PostingGuard posting_guard(posting);
    if (!accepting.load())
        return B_BAD_HANDLER;
    try {
        // The copy is made before the mutex is taken, to keep the locked part short.
        Envelope envelope{std::make_unique<BMessage>(message), handler};
        std::lock_guard guard(queue_mutex);
        // Asked again because StopAccepting and Close clear the flag under this mutex: once they
        // have, nothing more enters the queue.
        if (!accepting.load())
            return B_BAD_HANDLER;
        queue.push_back(std::move(envelope));
        // Counted while the loop cannot yet take it, so it is never handled before it is posted.
        posted.fetch_add(1);
    } catch (const std::bad_alloc&) {
        return B_NO_MEMORY;
    }
    Wake();
    return B_OK;
}

bool LooperPort::Next(Envelope* envelope) {
    // Two attempts try each source once. With codes_first true and an empty ring, the first finds
    // nothing and the second takes from the queue.
    for (int attempt = 0; attempt < 2; attempt++) {
        const bool from_codes = codes_first;
        codes_first = !codes_first;
        if (from_codes) {
            uint32 code;
            if (codes.Pop(&code)) {
                envelope->message = std::make_unique<BMessage>(code);
                envelope->handler = nullptr;
                return true;
            }
        } else {
            std::lock_guard guard(queue_mutex);
            if (!queue.empty()) {
                *envelope = std::move(queue.front());
                queue.pop_front();
                return true;
            }
        }
    }
    return false;
}

bool LooperPort::MessagesWaiting() const {
    if (!codes.IsEmpty())
        return true;
    std::lock_guard guard(queue_mutex);
    return !queue.empty();
}

void LooperPort::WaitForMessages() {
    NotifyIfIdle();
    pollfd wake{wake_fd, POLLIN, 0};
    while (poll(&wake, 1, -1) < 0 && errno == EINTR) {
    }
    // One read resets the eventfd counter, so several wake-ups collapse into one; the loop has to
    // drain both queues before it waits again.
    uint64 count;
    [[maybe_unused]] ssize_t ignored = read(wake_fd, &count, sizeof(count));
}

void LooperPort::MessageHandled() {
    handled.fetch_add(1);
    NotifyIfIdle();
}

void LooperPort::Terminate() {
    terminating.store(true);
    Wake();
}

void LooperPort::StopAccepting() {
    {
        std::lock_guard guard(queue_mutex);
        accepting.store(false);
    }
    std::lock_guard guard(idle_mutex);
    idle_changed.notify_all();
}

void LooperPort::Close() {
    lock.Close();
    // Declared outside the locked block, so the messages are destroyed after queue_mutex is
    // released.
    std::deque<Envelope> discarded;
    {
        std::lock_guard guard(queue_mutex);
        accepting.store(false);
        discarded.swap(queue);
    }
    Terminate();
    std::lock_guard guard(idle_mutex);
    idle_changed.notify_all();
}

bool LooperPort::WaitUntilIdle(bigtime_t timeout) {
    auto idle = [this] { return handled.load() == posted.load(); };
    std::unique_lock guard(idle_mutex);
    TimedWait(idle_changed, guard, timeout, [&] { return idle() || !accepting.load(); });
    // The wait may also end by timeout or because posting stopped, so the counters decide the
    // result.
    return idle();
}

void LooperPort::Wake() noexcept {
    const uint64 one = 1;
    [[maybe_unused]] ssize_t ignored = write(wake_fd, &one, sizeof(one));
}

void LooperPort::NotifyIfIdle() {
    if (handled.load() != posted.load())
        return;
    // Taking the mutex keeps the notification from falling between a waiter's test and its sleep,
    // where it would be lost.
    std::lock_guard guard(idle_mutex);
    idle_changed.notify_all();
}
