#pragma once

#include <OS.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

// Waits on a condition until `ready` holds or `timeout` microseconds have passed, with the
// platform's convention that B_INFINITE_TIMEOUT waits for ever. Returns ready(). Long waits are
// cut into slices so that the clock arithmetic cannot overflow.
template <typename Predicate>
bool TimedWait(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
               bigtime_t timeout, Predicate ready) {
    const bigtime_t now = system_time();
    if (timeout == B_INFINITE_TIMEOUT || timeout > B_INFINITE_TIMEOUT - now) {
        condition.wait(lock, ready);
        return true;
    }
    constexpr bigtime_t kLongestSlice = 3600LL * 1000000;
    const bigtime_t deadline = now + std::max<bigtime_t>(timeout, 0);
    while (!ready()) {
        const bigtime_t left = deadline - system_time();
        if (left <= 0)
            return false;
        condition.wait_for(lock, std::chrono::microseconds(std::min(left, kLongestSlice)));
    }
    return true;
}
