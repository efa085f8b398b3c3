#pragma once

#include <CodeRing.h>
#include <LooperLock.h>

#include <OS.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

class BHandler;
class BMessage;

// What a looper shares with the threads that post to it, and what outlives it: its lock, its two
// queues and the wake-up of its loop. Bare codes go through a lock-free ring; messages with
// fields through a queue under a mutex. The loop takes from both in turn, so each queue keeps its
// own order. Every message counts as posted before the loop can see it and as handled once it
// is dispatched, which is what WaitUntilIdle compares.
class LooperPort {
public:
    struct Envelope {
        std::unique_ptr<BMessage> message;
        BHandler* handler = nullptr; // none: the looper's preferred handler
    };

    LooperPort(int32 token, int32 code_capacity);
    ~LooperPort();
    LooperPort(const LooperPort&) = delete;
    LooperPort& operator=(const LooperPort&) = delete;

    int32 Token() const { return token; }
    LooperLock& Lock() { return lock; }

    // Never blocks, locks or allocates: safe from a real-time thread. B_WOULD_BLOCK when the
    // ring is full, B_BAD_HANDLER once the port takes no more messages.
    status_t PostCode(uint32 code) noexcept;
    // Posts a copy of the message.
    status_t PostCopy(const BMessage& message, BHandler* handler);

    // For the loop's thread only.
    bool Next(Envelope* envelope);
    bool MessagesWaiting() const;
    void WaitForMessages();
    void MessageHandled();

    // Ends the loop after the message being dispatched, or at once when it waits.
    void Terminate();
    bool IsTerminating() const { return terminating.load(); }
    // Posting fails from now on; the lock still works.
    void StopAccepting();
    bool IsAccepting() const { return accepting.load(); }
    // The looper is gone: posting and locking fail, waiting threads are released and the
    // messages still queued are deleted.
    void Close();

    bool WaitUntilIdle(bigtime_t timeout);

private:
    void Wake() noexcept;
    void NotifyIfIdle();

    const int32 token;
    LooperLock lock;
    const int wake_fd;
    CodeRing codes;

    mutable std::mutex queue_mutex;
    std::deque<Envelope> queue;
    bool codes_first = true;

    // Threads inside PostCode or PostCopy. A message may make its looper quit, and the port
    // go, before its poster has woken the loop; the port waits for them before it goes.
    std::atomic<int32> posting{0};
    std::atomic<bool> accepting{true};
    std::atomic<bool> terminating{false};
    std::atomic<uint64> posted{0};
    std::atomic<uint64> handled{0};
    std::mutex idle_mutex;
    std::condition_variable idle_changed;
};
