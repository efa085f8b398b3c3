#pragma once

#include <Messenger.h>
#include <Rect.h>
#include <Region.h>
#include <WindowDefs.h>

#include <memory>
#include <string>

typedef int32 native_window_id;
typedef int32 native_cursor_id;

// What a window asks of its native window when it is created.
struct NativeWindowSpec {
    BRect frame; // content area in screen coordinates, inclusive edges
    const char* title = "";
    window_look look = B_TITLED_WINDOW_LOOK;
    window_feel feel = B_NORMAL_WINDOW_FEEL;
    uint32 flags = 0;
};

// Message codes the display posts to a window besides the platform's input messages.
enum : uint32 {
    // The native window needs its whole content presented again (after an expose).
    NATIVE_WINDOW_EXPOSED = '_NWX',
};

// The native side of every window of the process. Windows never talk to a windowing system
// themselves: they ask the display to create, show, move, resize and retitle their native window
// and hand it the changed rectangles of their back buffer to present. The display posts the user's
// input to a window's messenger as the platform's messages, in window coordinates:
// B_MOUSE_DOWN / B_MOUSE_UP / B_MOUSE_MOVED ("where", "screen_where", "buttons", "modifiers",
// "clicks", "when"), B_MOUSE_WHEEL_CHANGED ("be:wheel_delta_y", "be:wheel_delta_x": one message
// per notch of one axis), B_KEY_DOWN / B_KEY_UP ("key", "modifiers", "raw_char", "bytes",
// "when"), B_QUIT_REQUESTED for the close box,
// B_WINDOW_RESIZED ("width", "height" of the new bounds), B_WINDOW_MOVED ("where"),
// B_WINDOW_ACTIVATED ("active"), B_SIMPLE_DATA ("refs", "_drop_point_") for dropped files, and
// NATIVE_WINDOW_EXPOSED.
//
// Two displays exist: real windows through SDL, and a headless display for tests, chosen with
// the environment variable VEXO_DISPLAY=headless. Every call may come from any thread.
class DisplayServer {
public:
    // The process's display, made on first use.
    static DisplayServer* Get();

    virtual ~DisplayServer() = default;

    // B_OK when windows can be shown. Otherwise B_NAME_NOT_FOUND when the environment names no
    // display to open (nothing was tried), or another code when the display it names could not
    // be opened; `Problem` then gives the reason in English, as the windowing library says it.
    virtual status_t InitCheck() const = 0;
    virtual const char* Problem() const = 0;
    // The display that was tried, as the environment names it ("DISPLAY=:1", several of them
    // joined with ", "); empty when none was tried or none is needed.
    virtual const char* DisplayName() const { return ""; }
    virtual bool IsHeadless() const = 0;

    virtual native_window_id CreateWindow(const NativeWindowSpec& spec, BMessenger events) = 0;
    virtual void DestroyWindow(native_window_id window) = 0;
    virtual void ShowWindow(native_window_id window) = 0;
    virtual void HideWindow(native_window_id window) = 0;
    // Raises the window and gives it the input focus: what activating a window asks of the
    // display. A window that cannot take the focus yet (shown a moment ago) takes it once it can.
    virtual void RaiseWindow(native_window_id window) = 0;
    virtual void MoveWindow(native_window_id window, BPoint screen_left_top) = 0;
    virtual void ResizeWindow(native_window_id window, int32 width, int32 height) = 0;
    virtual void SetSizeLimits(native_window_id window, int32 min_width, int32 max_width,
                               int32 min_height, int32 max_height) = 0;
    virtual void SetTitle(native_window_id window, const char* title) = 0;

    // Copies the region of a window's back buffer (B_RGB32, width × height pixels) to its native
    // window. The pixels are read before the call returns.
    virtual void Present(native_window_id window, const uint8* bits, int32 bytes_per_row,
                         int32 width, int32 height, const BRegion& changed) = 0;

    virtual BRect ScreenFrame() = 0;
    // The pointer's last known place on the screen, the pressed buttons and the modifier keys.
    virtual void GetMouse(BPoint* screen_where, uint32* buttons) = 0;
    virtual uint32 Modifiers() = 0;

    // A 16 × 16 one-bit cursor from the platform's 68-byte cursor data; -1 when none can be made.
    virtual native_cursor_id CreateCursor(const uint8* data) = 0;
    virtual void DeleteCursor(native_cursor_id cursor) = 0;
    // -1 restores the default arrow.
    virtual void SetCursor(native_window_id window, native_cursor_id cursor) = 0;

    // The desktop clipboard's text, UTF-8; empty when it holds none.
    virtual void SetClipboardText(const char* text) = 0;
    virtual std::string ClipboardText() = 0;
};
