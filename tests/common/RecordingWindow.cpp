/*
 * Collects message codes in the window's thread while a test thread counts them or polls for one;
 * a mutex guards the shared list.
 */
#include "RecordingWindow.h"

#include <algorithm>

RecordingWindow::RecordingWindow(BRect frame)
    : BWindow(frame, "Recording", B_TITLED_WINDOW, B_ASYNCHRONOUS_CONTROLS) {}

void RecordingWindow::MessageReceived(BMessage* message) {
    {
        // The inner block releases the mutex before BWindow handles the message.
        std::lock_guard guard(lock);
        received.push_back(message->what);
    }
    BWindow::MessageReceived(message);
}

int32 RecordingWindow::CountReceived(uint32 code) {
    std::lock_guard guard(lock);
    return int32(std::count(received.begin(), received.end(), code));
}

bool RecordingWindow::WaitFor(uint32 code, bigtime_t timeout) {
    const bigtime_t deadline = system_time() + timeout;
    while (CountReceived(code) == 0) {
        if (system_time() > deadline)
            return false;
        snooze(5000);
    }
    return true;
}
