#pragma once

#include <Locker.h>

// Holds a lock (a BLocker, or anything with Lock and Unlock, such as a looper) for a scope.
class BAutolock {
public:
    explicit BAutolock(BLocker* locker) : BAutolock(*locker) {}
    explicit BAutolock(BLocker& locker)
        : unlock_function([](void* object) { static_cast<BLocker*>(object)->Unlock(); }),
          object(&locker), locked(locker.Lock()) {}
    template <typename Lockable>
    explicit BAutolock(Lockable* lockable)
        : unlock_function([](void* object) { static_cast<Lockable*>(object)->Unlock(); }),
          object(lockable), locked(lockable != nullptr && lockable->Lock()) {}
    ~BAutolock() { Unlock(); }
    BAutolock(const BAutolock&) = delete;
    BAutolock& operator=(const BAutolock&) = delete;

    bool IsLocked() const { return locked; }
    void Unlock() {
        if (locked)
            unlock_function(object);
        locked = false;
    }

private:
    void (*unlock_function)(void*);
    void* object;
    bool locked;
};
