#pragma once

#include <Message.h>
#include <Messenger.h>

#include <OS.h>

// Sends a copy of a message to a target every `interval` microseconds, `count` times or, with a
// count of -1, until the runner is deleted. The first message goes out one interval after
// construction. One timer thread serves every runner of the process; once the destructor has
// returned, the runner sends nothing more. Replies are not carried yet, so `reply_to` is unused.
class BMessageRunner {
public:
    BMessageRunner(BMessenger target, const BMessage* message, bigtime_t interval,
                   int32 count = -1);
    BMessageRunner(BMessenger target, const BMessage* message, bigtime_t interval, int32 count,
                   BMessenger reply_to);
    ~BMessageRunner();
    BMessageRunner(const BMessageRunner&) = delete;
    BMessageRunner& operator=(const BMessageRunner&) = delete;

    // B_BAD_VALUE for a missing message, an invalid target, an interval that is not positive or
    // a count of 0.
    status_t InitCheck() const { return status; }
    // A new interval starts counting from now.
    status_t SetInterval(bigtime_t interval);
    status_t SetCount(int32 count);
    // The interval and the messages still to send; B_BAD_VALUE once all have been sent.
    status_t GetInfo(bigtime_t* interval, int32* count) const;

private:
    int32 id = -1;
    status_t status = B_NO_INIT;
};
