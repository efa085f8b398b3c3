/*
 * Ties a handler to its looper: it leaves the looper when destroyed, passes messages along the
 * chain and locks through its owner.
 */
#include <Handler.h>

#include <Looper.h>

BHandler::BHandler(const char* name) {
    SetName(name);
}

BHandler::~BHandler() {
    // A looper is a handler too and may be its own owner; its BLooper part is already destroyed by
    // now, so it must not be locked here.
    if (looper == nullptr || looper == this)
        return;
    BLooper* owner = looper;
    if (owner->Lock()) {
        owner->RemoveHandler(this);
        owner->Unlock();
    }
}

void BHandler::MessageReceived(BMessage* message) {
    if (next_handler != nullptr)
        next_handler->MessageReceived(message);
}

void BHandler::SetName(const char* new_name) {
    if (new_name != nullptr)
        name = new_name;
    else
        name.reset();
}

bool BHandler::LockLooper() {
    return LockLooperWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}

status_t BHandler::LockLooperWithTimeout(bigtime_t timeout) {
    BLooper* owner = looper;
    if (owner == nullptr)
        return B_BAD_VALUE;
    const status_t status = owner->LockWithTimeout(timeout);
    if (status != B_OK)
        return status;
    // The handler may have been moved while this thread waited for the lock.
    if (looper != owner) {
        // The lock obtained belongs to the former looper, so it is given back before failing.
        owner->Unlock();
        return B_MISMATCHED_VALUES;
    }
    return B_OK;
}

void BHandler::UnlockLooper() {
    if (looper != nullptr)
        looper->Unlock();
}
