/*
 * Declares a lock whose state changes under an internal mutex, while its query methods read the
 * atomic fields without taking that mutex.
 */
#pragma once

#include <OS.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

// A recursive lock owned by one thread at a time.
class BLocker {
public:
    BLocker();
    explicit BLocker(const char* name);
    BLocker(const char* name, bool benaphore_style);
    ~BLocker();

    status_t InitCheck() const { return B_OK; }
    bool Lock();
    status_t LockWithTimeout(bigtime_t timeout);
    void Unlock();

    // Returns -1 when the lock is free; another thread may change the owner right after the read.
    thread_id LockingThread() const { return owner.load(std::memory_order_relaxed); }
    bool IsLocked() const; // by the calling thread
    int32 CountLocks() const { return recursion.load(std::memory_order_relaxed); }
    const char* Name() const { return name; }

private:
    // Only the pointer is kept, so the text must outlive the lock.
    const char* name = "some BLocker";
    mutable std::mutex mutex;
    std::condition_variable released;
    std::atomic<thread_id> owner{-1};
    std::atomic<int32> recursion{0};
};
