#pragma once

#include <Message.h>
#include <Window.h>

#include <mutex>
#include <ostream>
#include <vector>

// What a control sent: the command, "be:value" and "source".
struct Sent {
    uint32 what = 0;
    int32 value = -1;
    const void* source = nullptr;

    bool operator==(const Sent&) const = default;
};

inline void PrintTo(const Sent& sent, std::ostream* stream) {
    *stream << "{'" << char(sent.what >> 24) << char(sent.what >> 16) << char(sent.what >> 8)
            << char(sent.what) << "', " << sent.value << ", " << sent.source << "}";
}

// The controls' default target: it keeps every message an invoker sent, whichever thread sent
// it.
class SentWindow : public BWindow {
public:
    SentWindow() : BWindow(BRect(100, 100, 499, 299), "Widgets", B_TITLED_WINDOW, 0) {}

    void MessageReceived(BMessage* message) override {
        if (!message->HasPointer("source")) {
            BWindow::MessageReceived(message);
            return;
        }
        Sent record{message->what};
        message->FindInt32("be:value", &record.value);
        void* source = nullptr;
        message->FindPointer("source", &source);
        record.source = source;
        std::lock_guard guard(lock);
        sent.push_back(record);
    }

    // What was sent since the last call.
    std::vector<Sent> Take() {
        std::lock_guard guard(lock);
        std::vector<Sent> taken;
        taken.swap(sent);
        return taken;
    }

private:
    std::mutex lock;
    std::vector<Sent> sent;
};
