#pragma once

#include <Message.h>
#include <Window.h>

#include <gtest/gtest.h>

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

// A turn of the mouse wheel, as the display sends it to the view under the pointer.
inline BMessage WheelMessage(float delta_y) {
    BMessage wheel(B_MOUSE_WHEEL_CHANGED);
    wheel.AddFloat("be:wheel_delta_x", 0);
    wheel.AddFloat("be:wheel_delta_y", delta_y);
    return wheel;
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

    // The values sent since the last call, each checked to be the command of the one control
    // expected to send.
    std::vector<int32> TakeValues(const BInvoker* source, uint32 what) {
        std::vector<int32> values;
        for (const Sent& record : Take()) {
            EXPECT_EQ(record.what, what);
            EXPECT_EQ(record.source, source);
            values.push_back(record.value);
        }
        return values;
    }

private:
    std::mutex lock;
    std::vector<Sent> sent;
};
