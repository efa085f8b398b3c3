/*
 * Keeps an owned message and a messenger, and on Invoke sends a stamped copy of that message, or
 * of the one passed in, to the messenger's target.
 */
#include <Invoker.h>

#include <Handler.h>
#include <Looper.h>

#include <OS.h>

BInvoker::BInvoker() = default;

BInvoker::BInvoker(BMessage* new_message, const BHandler* handler, const BLooper* looper)
    : message(new_message) {
    // During construction this reaches BInvoker's own SetTarget, not an override, and its status
    // is dropped.
    SetTarget(handler, looper);
}

BInvoker::BInvoker(BMessage* new_message, BMessenger new_target)
    : message(new_message), target(new_target) {}

BInvoker::~BInvoker() = default;

status_t BInvoker::SetMessage(BMessage* new_message) {
    message.reset(new_message);
    return B_OK;
}

status_t BInvoker::SetTarget(const BHandler* handler, const BLooper* looper) {
    status_t result = B_OK;
    target = BMessenger(handler, looper, &result);
    return result;
}

status_t BInvoker::SetTarget(BMessenger new_target) {
    target = new_target;
    return B_OK;
}

BHandler* BInvoker::Target(BLooper** looper) const {
    return target.Target(looper);
}

status_t BInvoker::Invoke(BMessage* to_send) {
    BMessage* original = to_send != nullptr ? to_send : message.get();
    if (original == nullptr)
        return B_BAD_VALUE;
    // Stamping a copy keeps the original reusable; otherwise each Invoke would add another "when"
    // and "source" to it.
    BMessage copy(*original);
    copy.AddInt64("when", system_time());
    copy.AddPointer("source", this);
    return target.SendMessage(&copy);
}
