#include <Messenger.h>

#include <Handler.h>
#include <Looper.h>
#include <LooperPort.h>
#include <LooperRegistry.h>

BMessenger::BMessenger(const BHandler* target, const BLooper* looper, status_t* result) {
    status_t status = B_OK;
    if (target != nullptr) {
        if (target->Looper() == nullptr || (looper != nullptr && target->Looper() != looper))
            status = B_MISMATCHED_VALUES;
        else
            looper = target->Looper();
    } else if (looper == nullptr) {
        status = B_BAD_VALUE;
    }
    if (status == B_OK) {
        std::shared_ptr<LooperPort> port = LooperRegistry::Default().PortOf(looper);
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

bool BMessenger::IsValid() const {
    std::shared_ptr<LooperPort> port = LooperRegistry::Default().PortFor(looper_token);
    return port != nullptr && port->IsAccepting();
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
                                 bigtime_t /*timeout*/) const {
    if (message == nullptr)
        return B_BAD_VALUE;
    std::shared_ptr<LooperPort> port = LooperRegistry::Default().PortFor(looper_token);
    if (port == nullptr)
        return B_BAD_HANDLER;
    return port->PostCopy(*message, handler);
}

bool BMessenger::operator==(const BMessenger& other) const {
    return looper_token == other.looper_token && handler == other.handler;
}
