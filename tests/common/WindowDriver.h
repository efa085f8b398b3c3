#pragma once

#include <Messenger.h>
#include <OS.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

// Windows made by a test program that includes this header use the headless display.
inline const bool kHeadlessDisplay = setenv("VEXO_DISPLAY", "headless", 1) == 0;

// The colour of one pixel of a 32-bit bitmap (blue, green, red, alpha in memory).
rgb_color PixelAt(const BBitmap* bitmap, int32 x, int32 y);
// The darkest red component in a rectangle of a bitmap: where a text's strokes are.
uint8 DarkestIn(const BBitmap* bitmap, BRect rect);

// The middle of a rectangle, where a click on it lands.
BPoint MiddleOf(BRect rect);
// A mouse message as the display sends one; a release carries no buttons.
BMessage MouseMessage(uint32 what, BPoint where, uint32 buttons = B_PRIMARY_MOUSE_BUTTON,
                      int32 clicks = 1, uint32 modifier_keys = 0);
// A press and a release of the primary button, posted without waiting: for a window that goes
// when clicked, or one that stays busy.
void PostClick(BLooper* target, BPoint where);

// Waits for something another thread or a timer does; true once the condition holds.
template <typename Condition> bool WaitFor(Condition condition, bigtime_t timeout = 5000000) {
    for (bigtime_t waited = 0; waited < timeout; waited += 5000) {
        if (condition())
            return true;
        snooze(5000);
    }
    return condition();
}

// Drives one window of the headless display from a test: runs code under the window's lock,
// posts input the way the display would and waits until the window has handled it, and reads
// the window's pixels. The driver quits the window when it goes.
class WindowDriver {
public:
    static constexpr bigtime_t kTimeout = 5000000;

    // Whether the driver quits its window when it goes, or leaves that to the code under test
    // (a filter window, which its framework quits).
    enum Ending { QUIT_WINDOW, LEAVE_WINDOW };

    explicit WindowDriver(BWindow* window, Ending ending = QUIT_WINDOW)
        : window(window), messenger(window), ending(ending) {}
    // Quits the window unless told not to or the code under test has quit it already.
    ~WindowDriver();
    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;

    // Runs the action with the window locked, then waits until the window is idle.
    template <typename Action> void InWindow(Action action) {
        ASSERT_TRUE(window->Lock());
        action();
        window->Unlock();
        ASSERT_TRUE(window->WaitUntilIdle(kTimeout));
    }

    // Adds the views to the window and shows it.
    void Show(const std::vector<BView*>& views);

    void Post(BMessage message);
    // A mouse message at a point of the window.
    void Mouse(uint32 what, BPoint where, uint32 buttons = B_PRIMARY_MOUSE_BUTTON, int32 clicks = 1,
               uint32 modifier_keys = 0);
    // A press and a release of the primary button at a point of the window.
    void Click(BPoint where, int32 clicks = 1, uint32 modifier_keys = 0);
    // A key-down and its key-up with the raw character, as the display sends them for a key.
    void Key(char raw_char, uint32 modifier_keys = 0, int32 key = 0);
    // A key for every byte of a text, as typing it would send.
    void Type(const char* text);

    const BBitmap* Pixels() const { return window->BackBuffer(); }

    BWindow* const window;

private:
    const BMessenger messenger;
    const Ending ending;
};
