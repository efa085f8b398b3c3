/*
 * Keeps a recursive lock as plain data, an owner thread and a level count, under a mutex that is
 * held just long enough to read or change them. Acquire waits on the condition until the owner is
 * negative or the lock is closed, and giving up the last level wakes one waiter.
 */
#include <LooperLock.h>

#include <TimedWait.h>

#include <cassert>

namespace {

thread_id CallingThread() {
    thread_local const thread_id self = find_thread(nullptr);
    return self;
}

} // namespace

status_t LooperLock::Acquire(bigtime_t timeout) {
    const thread_id self = CallingThread();
    std::unique_lock guard(mutex);
    if (closed)
        return B_BAD_VALUE;
    // Tested before waiting, since a thread that already holds the lock would otherwise wait for
    // itself.
    if (owner == self) {
        count++;
        return B_OK;
    }
    const bool free = TimedWait(released, guard, timeout, [this] { return closed || owner < 0; });
    // Closing also ends the wait, so this must come before the lock is taken.
    if (closed)
        return B_BAD_VALUE;
    if (!free)
        return B_TIMED_OUT;
    owner = self;
    count = 1;
    return B_OK;
}

void LooperLock::Release() {
    std::lock_guard guard(mutex);
    assert(owner == CallingThread() && "a looper unlocked by a thread that does not hold it");
    if (owner != CallingThread())
        return;
    // After two Acquires the first Release leaves count at 1 and wakes nobody.
    if (--count == 0) {
        owner = -1;
        released.notify_one();
    }
}

int32 LooperLock::ReleaseAll() {
    std::lock_guard guard(mutex);
    if (owner != CallingThread())
        return 0;
    const int32 levels = count;
    owner = -1;
    count = 0;
    released.notify_one();
    return levels;
}

void LooperLock::Close() {
    std::lock_guard guard(mutex);
    closed = true;
    released.notify_all();
}

bool LooperLock::IsHeldByCaller() const {
    std::lock_guard guard(mutex);
    return owner == CallingThread();
}

thread_id LooperLock::Owner() const {
    std::lock_guard guard(mutex);
    return owner;
}

int32 LooperLock::Count() const {
    std::lock_guard guard(mutex);
    return count;
}
