/*
 * Addresses messages either to a looper in this process or to another application's socket. The
 * constructors settle which: a local target sets `looper_token` and perhaps `handler`, a remote
 * one sets `remote_team` and `socket_name`, and a failed one leaves the defaults. Later calls look
 * the token up in the LooperRegistry or try the socket again, so a target that has gone shows up
 * as an error at that moment.
 */
#include <Messenger.h>

#include <Application.h>
#include <Handler.h>
#include <InstanceConnection.h>
#include <InstanceDirectory.h>
#include <Looper.h>
#include <LooperPort.h>
#include <LooperRegistry.h>

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

// The longest a message to another application may take to be written, and a check whether
// one answers.
constexpr bigtime_t kRemoteSendPatience = 2000000;
constexpr bigtime_t kRemoteProbePatience = 200000;

} // namespace

BMessenger::BMessenger(const BHandler* target, const BLooper* looper, status_t* result) {
    status_t status = B_OK;
    if (target != nullptr) {
        // A handler that is not attached to a looper is a mismatch too, even when no looper was
        // given.
        if (target->Looper() == nullptr || (looper != nullptr && target->Looper() != looper))
            status = B_MISMATCHED_VALUES;
        else
            looper = target->Looper();
    } else if (looper == nullptr) {
        status = B_BAD_VALUE;
    }
    if (status == B_OK) {
        std::shared_ptr<LooperPort> port = LooperRegistry::Default().PortOf(looper);
        // The handler is stored only together with a token, so a looper without a port leaves the
        // messenger without a target.
        if (port != nullptr) {
            handler = const_cast<BHandler*>(target);
            looper_token = port->Token();
        } else {
            status = B_BAD_VALUE;
        }
    }
    if (result != nullptr)
        *result = status;
}

BMessenger::BMessenger(const char* signature, team_id team, status_t* result) {
    status_t status = B_BAD_VALUE;
    // The own signature, compared without regard to case, gets a local target unless `team` names
    // another process; then the directory is searched.
    if (signature != nullptr && be_app != nullptr &&
        strcasecmp(be_app->Signature(), signature) == 0 && (team < 0 || team == getpid()))
        *this = BMessenger(be_app, nullptr, &status);
    else if (signature != nullptr)
        status = SetToRemote(signature, team);
    if (result != nullptr)
        *result = status;
}

status_t BMessenger::SetToRemote(const char* signature, team_id team) {
    const InstanceDirectory folder;
    for (const InstanceDirectory::Instance& instance : folder.RunningInstances(signature)) {
        // The name must fit with its terminator: 107 characters do, while an instance with 108 is
        // passed over and the search goes on.
        if ((team < 0 || instance.team == team) && instance.name.size() < sizeof(socket_name)) {
            remote_team = instance.team;
            memcpy(socket_name, instance.name.c_str(), instance.name.size() + 1);
            return B_OK;
        }
    }
    return team < 0 ? B_BAD_VALUE : B_BAD_TEAM_ID;
}

bool BMessenger::IsValid() const {
    if (IsRemote()) {
        const InstanceDirectory folder;
        return folder.Answers(socket_name, system_time() + kRemoteProbePatience);
    }
    std::shared_ptr<LooperPort> port = LooperRegistry::Default().PortFor(looper_token);
    return port != nullptr && port->IsAccepting();
}

team_id BMessenger::Team() const {
    if (IsRemote())
        return remote_team;
    return looper_token >= 0 ? getpid() : -1;
}

BHandler* BMessenger::Target(BLooper** looper) const {
    BLooper* target_looper = nullptr;
    const bool alive = LooperRegistry::Default().PortFor(looper_token, &target_looper) != nullptr;
    if (looper != nullptr)
        *looper = alive ? target_looper : nullptr;
    return alive ? handler : nullptr;
}

bool BMessenger::LockTarget() const {
    return LockTargetWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}

status_t BMessenger::LockTargetWithTimeout(bigtime_t timeout) const {
    // Holding the shared pointer keeps the port alive while this thread waits for the lock. After
    // B_OK the caller owns the lock and must release it.
    std::shared_ptr<LooperPort> port = LooperRegistry::Default().PortFor(looper_token);
    if (port == nullptr)
        return B_BAD_VALUE;
    return port->Lock().Acquire(timeout);
}

status_t BMessenger::SendMessage(uint32 what, BHandler* reply_to) const {
    BMessage message(what);
    return SendMessage(&message, reply_to);
}

status_t BMessenger::SendMessage(BMessage* message, BHandler* /*reply_to*/,
                                 bigtime_t timeout) const {
    if (message == nullptr)
        return B_BAD_VALUE;
    if (IsRemote()) {
        // The clamp turns B_INFINITE_TIMEOUT into 2000000 microseconds and a negative timeout into
        // 0; 500000 stays as it is.
        const bigtime_t deadline =
            system_time() + std::clamp(timeout, bigtime_t(0), kRemoteSendPatience);
        const status_t result = InstanceConnection::Send(socket_name, *message, deadline);
        // A missing socket means the application is gone, reported with the same code as a
        // vanished looper below.
        return result == B_ENTRY_NOT_FOUND ? B_BAD_HANDLER : result;
    }
    std::shared_ptr<LooperPort> port = LooperRegistry::Default().PortFor(looper_token);
    if (port == nullptr)
        return B_BAD_HANDLER;
    return port->PostCopy(*message, handler);
}

bool BMessenger::operator==(const BMessenger& other) const {
    return looper_token == other.looper_token && handler == other.handler &&
           remote_team == other.remote_team && strcmp(socket_name, other.socket_name) == 0;
}
