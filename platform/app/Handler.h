#pragma once

#include <SupportDefs.h>

#include <optional>
#include <string>

class BLooper;
class BMessage;

// An object that receives messages in a looper's thread. A message it does not handle goes on to
// its next handler; a handler added to a looper gets the looper as its next handler.
class BHandler {
public:
    explicit BHandler(const char* name = nullptr);
    // Removes the handler from its looper, if it still has one.
    virtual ~BHandler();
    BHandler(const BHandler&) = delete;
    BHandler& operator=(const BHandler&) = delete;

    // Passes the message to the next handler; at the end of the chain nothing happens.
    virtual void MessageReceived(BMessage* message);

    BLooper* Looper() const { return looper; }
    void SetNextHandler(BHandler* handler) { next_handler = handler; }
    BHandler* NextHandler() const { return next_handler; }

    const char* Name() const { return name ? name->c_str() : nullptr; }
    void SetName(const char* name);

    // Lock the handler's looper; they fail when the handler has no looper or leaves it meanwhile.
    bool LockLooper();
    status_t LockLooperWithTimeout(bigtime_t timeout);
    void UnlockLooper();

private:
    friend class BLooper;

    std::optional<std::string> name;
    BLooper* looper = nullptr;
    BHandler* next_handler = nullptr;
};
