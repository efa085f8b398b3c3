#pragma once

#include <OS.h>

#include <string>

class BHandler;
class BLooper;
class BMessage;

// An address for messages: a handler, or a looper's preferred handler, in a looper of this
// process; or another running application of this user. A local target is named by its looper's
// registry token rather than by pointer, so the messenger never touches a looper that is gone
// and stays invalid after its looper is deleted. Another application is named by its team and
// the socket it publishes in the instance folder; messages to it travel flattened through that
// socket.
class BMessenger {
public:
    BMessenger() = default;
    // With a handler, its looper is the target's looper and `looper` must be that one or null;
    // with only a looper, messages go to its preferred handler (or to the looper). The result
    // is B_OK, B_BAD_VALUE or B_MISMATCHED_VALUES.
    BMessenger(const BHandler* handler, const BLooper* looper = nullptr,
               status_t* result = nullptr);
    // The running application with the signature: the instance that is `team`, or with -1 the
    // first one. When that is this application, the messenger targets be_app directly. The
    // result is B_OK, B_BAD_VALUE (no signature, or no instance runs), or B_BAD_TEAM_ID (that
    // team is no instance with the signature).
    BMessenger(const char* signature, team_id team = -1, status_t* result = nullptr);

    // True while the target's looper exists and takes messages; for another application, while
    // its socket answers.
    bool IsValid() const;
    // The target's process id; -1 for a messenger without a target.
    team_id Team() const;
    // The target handler (null for the preferred handler) and its looper; both null once the
    // looper is gone, and for another application.
    BHandler* Target(BLooper** looper) const;
    bool LockTarget() const;
    status_t LockTargetWithTimeout(bigtime_t timeout) const;

    // Posts a copy without waiting: the queue has no size limit, so the timeout never applies.
    // To another application the message is written to its socket within a few seconds (the
    // timeout, when shorter); no reply is awaited. B_BAD_HANDLER when the target is gone. The
    // reply handler is not carried yet.
    status_t SendMessage(uint32 what, BHandler* reply_to = nullptr) const;
    status_t SendMessage(BMessage* message, BHandler* reply_to = nullptr,
                         bigtime_t timeout = B_INFINITE_TIMEOUT) const;

    bool operator==(const BMessenger& other) const;
    bool operator!=(const BMessenger& other) const { return !(*this == other); }

private:
    bool IsRemote() const { return socket_name[0] != '\0'; }
    status_t SetToRemote(const char* signature, team_id team);

    BHandler* handler = nullptr;
    int32 looper_token = -1;
    // Another application: its team and the name of its socket. A plain array keeps the
    // messenger constant-initialised, as be_app_messenger must be before any global object runs.
    team_id remote_team = -1;
    char socket_name[108] = {};
};
