#pragma once

#include <Message.h>
#include <Messenger.h>

#include <memory>

class BHandler;
class BLooper;

// Something that sends a message to a target when the user acts on it: alerts, controls, menu
// items. Invoking adds "when" (system_time) and "source" (a pointer to the invoker) to a copy of
// the message.
class BInvoker {
public:
    BInvoker();
    BInvoker(BMessage* message, const BHandler* handler, const BLooper* looper = nullptr);
    BInvoker(BMessage* message, BMessenger target);
    virtual ~BInvoker();
    BInvoker(const BInvoker&) = delete;
    BInvoker& operator=(const BInvoker&) = delete;

    // The invoker owns the message.
    virtual status_t SetMessage(BMessage* message);
    BMessage* Message() const { return message.get(); }
    uint32 Command() const { return message != nullptr ? message->what : 0; }

    virtual status_t SetTarget(const BHandler* handler, const BLooper* looper = nullptr);
    virtual status_t SetTarget(BMessenger target);
    BHandler* Target(BLooper** looper = nullptr) const;
    BMessenger Messenger() const { return target; }
    bool IsTargetLocal() const { return true; }

    // Sends the given message, or the invoker's own when it is null.
    virtual status_t Invoke(BMessage* message = nullptr);

private:
    std::unique_ptr<BMessage> message;
    BMessenger target;
};
