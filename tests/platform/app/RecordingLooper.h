#pragma once

#include <Looper.h>
#include <Message.h>
#include <Messenger.h>

#include <OS.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

constexpr bigtime_t kPatience = 10000000; // what a test waits for an event before it fails

// Something that happens once, waited for with a timeout.
class Event {
public:
    void Set() {
        std::lock_guard guard(mutex);
        set = true;
        changed.notify_all();
    }
    bool Wait(bigtime_t timeout = kPatience) {
        std::unique_lock guard(mutex);
        return changed.wait_for(guard, std::chrono::microseconds(timeout), [this] { return set; });
    }
    bool IsSet() {
        std::lock_guard guard(mutex);
        return set;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool set = false;
};

// What a handler saw of one message, taken while it was being handled.
struct Delivery {
    BMessage message;
    thread_id thread = -1;
    bool looper_locked = false;
    bool is_current_message = false;
};

// The messages a handler received, readable from the test's thread even after the looper is gone.
class MessageLog {
public:
    void Add(BMessage* message, BLooper* looper) {
        Delivery delivery{*message, find_thread(nullptr), looper != nullptr && looper->IsLocked(),
                          looper != nullptr && looper->CurrentMessage() == message};
        std::lock_guard guard(mutex);
        deliveries.push_back(std::move(delivery));
    }
    std::vector<Delivery> Deliveries() const {
        std::lock_guard guard(mutex);
        return deliveries;
    }
    std::vector<uint32> Codes() const {
        std::lock_guard guard(mutex);
        std::vector<uint32> codes;
        for (const Delivery& delivery : deliveries)
            codes.push_back(delivery.message.what);
        return codes;
    }
    size_t Count() const {
        std::lock_guard guard(mutex);
        return deliveries.size();
    }

private:
    mutable std::mutex mutex;
    std::vector<Delivery> deliveries;
};

// Tells when, and in which thread, a looper has been destroyed completely: as the looper's first
// base it is destroyed after BLooper.
class DestructionWitness {
public:
    ~DestructionWitness() {
        deleting_thread->store(find_thread(nullptr));
        destroyed->Set();
    }

    std::shared_ptr<Event> destroyed = std::make_shared<Event>();
    std::shared_ptr<std::atomic<thread_id>> deleting_thread =
        std::make_shared<std::atomic<thread_id>>(-1);
};

// A looper that logs what reaches its MessageReceived and may run a test's action on each
// message; set the action before the looper can receive anything.
class RecordingLooper : public DestructionWitness, public BLooper {
public:
    explicit RecordingLooper(int32 capacity = B_LOOPER_PORT_DEFAULT_CAPACITY,
                             const char* name = "recording looper")
        : BLooper(name, B_NORMAL_PRIORITY, capacity) {}

    void MessageReceived(BMessage* message) override {
        log->Add(message, this);
        if (on_message)
            on_message(message);
    }

    std::shared_ptr<MessageLog> log = std::make_shared<MessageLog>();
    std::function<void(BMessage*)> on_message;
};

class RecordingHandler : public BHandler {
public:
    explicit RecordingHandler(const char* name = "recording handler") : BHandler(name) {}
    void MessageReceived(BMessage* message) override { log->Add(message, Looper()); }

    std::shared_ptr<MessageLog> log = std::make_shared<MessageLog>();
};

// Quits a looper at the end of a test unless the test already did.
class QuitGuard {
public:
    explicit QuitGuard(BLooper* looper) : messenger(looper) {}
    ~QuitGuard() {
        BLooper* looper = nullptr;
        if (messenger.LockTarget()) {
            messenger.Target(&looper);
            looper->Quit();
        }
    }

private:
    BMessenger messenger;
};

// Polls a condition that no event announces.
inline bool WaitFor(const std::function<bool()>& condition, bigtime_t timeout = kPatience) {
    const bigtime_t deadline = system_time() + timeout;
    while (!condition()) {
        if (system_time() > deadline)
            return false;
        snooze(1000);
    }
    return true;
}
