#pragma once

#include <Handler.h>
#include <Message.h>

#include <OS.h>

#include <atomic>
#include <memory>
#include <vector>

class LooperPort;

enum { B_LOOPER_PORT_DEFAULT_CAPACITY = 200 };

// A message loop in a thread of its own. A new looper is locked by the thread that made it, and
// Run unlocks it. Every message is dispatched in the loop's thread with the looper locked.
//
// Bare codes posted with PostMessage(uint32) travel through a fixed ring of `port_capacity`
// codes that takes no lock and allocates nothing, so a real-time thread may post them; when the
// ring is full the code is dropped. Messages with fields are copied into a queue without a size
// limit. Each way keeps its order; the loop alternates between them.
class BLooper : public BHandler {
public:
    explicit BLooper(const char* name = nullptr, int32 priority = B_NORMAL_PRIORITY,
                     int32 port_capacity = B_LOOPER_PORT_DEFAULT_CAPACITY);
    ~BLooper() override;

    // Spawns the loop's thread, named after the looper, and unlocks the looper if the calling
    // thread holds it.
    virtual thread_id Run();
    // Called with the looper locked. From the loop's thread, the loop ends and deletes the looper
    // once the message being dispatched returns. From another thread, the loop ends, the looper
    // is deleted by the loop's thread, and Quit returns after that thread has ended. A looper
    // that never ran is deleted at once.
    virtual void Quit();
    virtual bool QuitRequested();

    void MessageReceived(BMessage* message) override;
    // B_QUIT_REQUESTED aimed at the looper itself asks QuitRequested and quits when it agrees;
    // anything else goes to the handler's MessageReceived.
    virtual void DispatchMessage(BMessage* message, BHandler* handler);

    // The message is copied. Without a handler it goes to the preferred handler, or to the
    // looper when there is none. The reply handler is accepted but not carried yet.
    status_t PostMessage(uint32 what);
    status_t PostMessage(BMessage* message);
    status_t PostMessage(uint32 what, BHandler* handler, BHandler* reply_to = nullptr);
    status_t PostMessage(BMessage* message, BHandler* handler, BHandler* reply_to = nullptr);

    // The message being dispatched; the looper deletes it afterwards unless it is detached.
    BMessage* CurrentMessage() const { return current_message.get(); }
    BMessage* DetachCurrentMessage() { return current_message.release(); }

    // Lock and LockWithTimeout may be called through a pointer to a looper that is gone: they
    // then fail. A thread waiting for the lock when the looper is deleted gets a failure too.
    bool Lock();
    status_t LockWithTimeout(bigtime_t timeout);
    void Unlock();
    bool IsLocked() const;
    thread_id LockingThread() const;
    int32 CountLocks() const;

    thread_id Thread() const { return thread.load(); }

    // The looper is its own first handler.
    void AddHandler(BHandler* handler);
    bool RemoveHandler(BHandler* handler);
    int32 CountHandlers() const { return int32(handlers.size()); }
    BHandler* HandlerAt(int32 index) const;
    int32 IndexOf(BHandler* handler) const;

    BHandler* PreferredHandler() const { return preferred_handler; }
    void SetPreferredHandler(BHandler* handler);

    // From any thread but the loop's: waits until every message posted so far has been handled
    // and the queues are empty. False on timeout, or when the looper quits or stops taking
    // messages first.
    bool WaitUntilIdle(bigtime_t timeout);

protected:
    // Called in the loop's thread with the looper locked after each dispatched message, before
    // the next is taken and before WaitUntilIdle counts the message as handled; not called once
    // the looper is quitting. `more_waiting` tells whether further messages were already queued,
    // so that costly work (a window's redraw) can wait for the end of a burst. Does nothing.
    virtual void MessageDispatched(bool more_waiting);

    // Runs the loop in the calling thread until the looper is told to quit. BApplication runs its
    // loop in the main thread with this; it does not delete the looper.
    void RunLoop();
    // Makes the loop end after the message being dispatched, or at once when it waits, without
    // deleting the looper. Any thread; never waits.
    void StopLoop();
    // Stops further posting: messengers to the looper become invalid, the lock still works.
    void StopAccepting();
    // Dispatches a message at once, in the loop's thread (or, before the loop runs, the thread
    // that will run it), as the loop would: locked, as the current message, followed by
    // MessageDispatched. BApplication delivers its launch messages with it.
    void DispatchNow(std::unique_ptr<BMessage> message, BHandler* handler);

private:
    static status_t LoopThread(void* data);
    void Dispatch(std::unique_ptr<BMessage> message, BHandler* handler);
    BHandler* ResolveTarget(BHandler* handler) const;

    std::shared_ptr<LooperPort> port;
    std::unique_ptr<BMessage> current_message;
    std::vector<BHandler*> handlers;
    BHandler* preferred_handler = nullptr;
    std::atomic<thread_id> thread{-1};
    int32 priority;
    bool run_called = false;
};

// Locks the looper at this address if it still lives, without touching the object when it does
// not: for pointers that may outlive their looper, as global objects hold while the program
// exits (a member call on a looper that is gone would read freed memory). B_BAD_VALUE when the
// looper is gone, B_TIMED_OUT when the lock did not come in time.
status_t lock_looper(const BLooper* looper, bigtime_t timeout = B_INFINITE_TIMEOUT);
