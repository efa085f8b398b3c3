/*
 * Feeds made-up mouse and key input to a window and reads pixels back from a bitmap. Mouse, Click,
 * Key and Type all end in Post, which waits after each message until the window is idle, so a test
 * can check the result on the next line. PostClick queues its two messages and returns at once.
 * Show adds its views through InWindow, under the window's lock.
 */
#include "WindowDriver.h"

#include <algorithm>
#include <string>

rgb_color PixelAt(const BBitmap* bitmap, int32 x, int32 y) {
    const uint8* pixel =
        static_cast<const uint8*>(bitmap->Bits()) + y * bitmap->BytesPerRow() + x * 4;
    // The bitmap's own alpha byte is ignored, so colours compare equal whatever it holds.
    return rgb_color{pixel[2], pixel[1], pixel[0], 255};
}

uint8 DarkestIn(const BBitmap* bitmap, BRect rect) {
    uint8 darkest = 255;
    // Both edges count: a rectangle from 0 to 9 covers ten pixels. One whose bottom lies above its
    // top covers none and gives 255.
    for (int32 y = int32(rect.top); y <= int32(rect.bottom); y++) {
        for (int32 x = int32(rect.left); x <= int32(rect.right); x++)
            darkest = std::min(darkest, PixelAt(bitmap, x, y).red);
    }
    return darkest;
}

BPoint MiddleOf(BRect rect) {
    return BPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

BMessage MouseMessage(uint32 what, BPoint where, uint32 buttons, int32 clicks,
                      uint32 modifier_keys) {
    BMessage message(what);
    message.AddPoint("where", where);
    message.AddInt32("buttons", what == B_MOUSE_UP ? 0 : int32(buttons));
    message.AddInt32("clicks", clicks);
    message.AddInt32("modifiers", int32(modifier_keys));
    return message;
}

void PostClick(BLooper* target, BPoint where) {
    for (uint32 what : {B_MOUSE_DOWN, B_MOUSE_UP}) {
        BMessage message = MouseMessage(what, where);
        target->PostMessage(&message);
    }
}

WindowDriver::~WindowDriver() {
    // Locking through the messenger finds a window that is gone without touching it.
    if (ending == QUIT_WINDOW && messenger.LockTarget())
        window->Quit();
}

void WindowDriver::Show(const std::vector<BView*>& views) {
    InWindow([&] {
        for (BView* view : views)
            window->AddChild(view);
        window->Show();
    });
}

void WindowDriver::Post(BMessage message) {
    // PostMessage copies the message, so the parameter may go when Post returns.
    window->PostMessage(&message);
    // On a timeout the assertion leaves Post alone; its callers go on to their next message.
    ASSERT_TRUE(window->WaitUntilIdle(kTimeout));
}

void WindowDriver::Mouse(uint32 what, BPoint where, uint32 buttons, int32 clicks,
                         uint32 modifier_keys) {
    Post(MouseMessage(what, where, buttons, clicks, modifier_keys));
}

void WindowDriver::Click(BPoint where, int32 clicks, uint32 modifier_keys) {
    Mouse(B_MOUSE_DOWN, where, B_PRIMARY_MOUSE_BUTTON, clicks, modifier_keys);
    Mouse(B_MOUSE_UP, where, 0, clicks, modifier_keys);
}

// The press and then the release, as the display sends them.
void WindowDriver::Key(char raw_char, uint32 modifier_keys, int32 key) {
    for (uint32 what : {B_KEY_DOWN, B_KEY_UP}) {
        BMessage message(what);
        message.AddInt32("key", key);
        message.AddInt32("modifiers", int32(modifier_keys));
        message.AddInt32("raw_char", raw_char);
        message.AddString("bytes", std::string(1, raw_char).c_str());
        Post(message);
    }
}

void WindowDriver::Type(const char* text) {
    // A character of several UTF-8 bytes goes out as several keys.
    for (const char* byte = text; *byte != '\0'; byte++)
        Key(*byte);
}
