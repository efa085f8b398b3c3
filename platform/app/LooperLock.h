#pragma once

#include <OS.h>

#include <condition_variable>
#include <mutex>

// The recursive lock of a looper. It outlives the looper (the registry and any thread waiting for
// it share it), so that deleting the looper can close it: waiting and later attempts then fail
// instead of touching a looper that is gone.
class LooperLock {
public:
    // B_OK, B_TIMED_OUT when another thread kept it for `timeout` microseconds, or B_BAD_VALUE
    // once the lock is closed.
    status_t Acquire(bigtime_t timeout);
    void Release();
    // Gives up every level the calling thread holds and returns how many there were.
    int32 ReleaseAll();
    void Close();

    bool IsHeldByCaller() const;
    thread_id Owner() const;
    int32 Count() const;

private:
    mutable std::mutex mutex;
    std::condition_variable released;
    thread_id owner = -1;
    int32 count = 0;
    bool closed = false;
};
