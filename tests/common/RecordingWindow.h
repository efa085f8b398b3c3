#pragma once

#include <Window.h>

#include <mutex>
#include <vector>

// A hidden, running window that stands for the main window: it keeps the codes of the messages
// it receives.
class RecordingWindow : public BWindow {
public:
    explicit RecordingWindow(BRect frame = BRect(100, 100, 499, 399));

    void MessageReceived(BMessage* message) override;

    int32 CountReceived(uint32 code);
    // Waits until a message with the code has arrived; false after the timeout.
    bool WaitFor(uint32 code, bigtime_t timeout);

private:
    std::mutex lock;
    std::vector<uint32> received;
};
