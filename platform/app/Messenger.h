#pragma once

#include <OS.h>

class BHandler;
class BLooper;
class BMessage;

// An address for messages: a handler, or a looper's preferred handler, in a looper of this
// process. It names the looper by its registry token rather than by pointer, so it never touches
// a looper that is gone and stays invalid after its looper is deleted. A messenger to another
// application will add that application's team (and the roster's address for it) beside the
// token; operator== and the sending then compare and route on the pair.
class BMessenger {
public:
    BMessenger() = default;
    // With a handler, its looper is the target's looper and `looper` must be that one or null;
    // with only a looper, messages go to its preferred handler (or to the looper). The result
    // is B_OK, B_BAD_VALUE or B_MISMATCHED_VALUES.
    BMessenger(const BHandler* handler, const BLooper* looper = nullptr,
               status_t* result = nullptr);

    // True while the target's looper exists and takes messages.
    bool IsValid() const;
    // The target handler (null for the preferred handler) and its looper; both null once the
    // looper is gone.
    BHandler* Target(BLooper** looper) const;
    bool LockTarget() const;
    status_t LockTargetWithTimeout(bigtime_t timeout) const;

    // Posts a copy without waiting: the queue has no size limit, so the timeout never applies.
    // B_BAD_HANDLER when the target is gone. The reply handler is not carried yet.
    status_t SendMessage(uint32 what, BHandler* reply_to = nullptr) const;
    status_t SendMessage(BMessage* message, BHandler* reply_to = nullptr,
                         bigtime_t timeout = B_INFINITE_TIMEOUT) const;

    bool operator==(const BMessenger& other) const;
    bool operator!=(const BMessenger& other) const { return !(*this == other); }

private:
    BHandler* handler = nullptr;
    int32 looper_token = -1;
};
