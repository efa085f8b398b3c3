/*
 * Builds a recursive lock with timeouts from a mutex, a condition variable and an owner field. The
 * mutex is held only while the fields are examined or changed, not for as long as a caller owns
 * the lock. Each successful Lock needs its own Unlock.
 */
#include <Locker.h>

#include <cassert>
#include <chrono>

BLocker::BLocker() = default;

BLocker::BLocker(const char* name) : name(name) {}

BLocker::BLocker(const char* name, bool /*benaphore_style*/) : name(name) {}

BLocker::~BLocker() = default;

bool BLocker::Lock() {
    return LockWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}

status_t BLocker::LockWithTimeout(bigtime_t timeout) {
    const thread_id self = find_thread(nullptr);
    std::unique_lock lock(mutex);
    // The owner only raises the count; waiting for itself to let go would never end.
    if (owner.load(std::memory_order_relaxed) == self) {
        recursion.fetch_add(1, std::memory_order_relaxed);
        return B_OK;
    }
    auto is_free = [this] { return owner.load(std::memory_order_relaxed) == -1; };
    // A timeout of zero or less doesn't wait for an owner to let go.
    if (timeout == B_INFINITE_TIMEOUT) {
        released.wait(lock, is_free);
    } else if (!released.wait_for(lock, std::chrono::microseconds(timeout > 0 ? timeout : 0),
                                  is_free)) {
        return B_TIMED_OUT;
    }
    owner.store(self, std::memory_order_relaxed);
    recursion.store(1, std::memory_order_relaxed);
    return B_OK;
}

void BLocker::Unlock() {
    std::lock_guard lock(mutex);
    assert(owner.load(std::memory_order_relaxed) == find_thread(nullptr) &&
           "BLocker unlocked by a thread that does not hold it");
    if (owner.load(std::memory_order_relaxed) != find_thread(nullptr))
        return;
    // fetch_sub returns the count before the subtraction, so 1 marks the outermost Unlock, the one
    // that wakes a waiter.
    if (recursion.fetch_sub(1, std::memory_order_relaxed) == 1) {
        owner.store(-1, std::memory_order_relaxed);
        released.notify_one();
    }
}

bool BLocker::IsLocked() const {
    return owner.load(std::memory_order_relaxed) == find_thread(nullptr);
}
