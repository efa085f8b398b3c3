#pragma once

#include <DisplayServer.h>

#include <map>
#include <mutex>
#include <string>

// A display without native windows, for tests and for running the kit's tools on a server:
// windows keep their frames and titles here, input comes from messages a test posts, and what a
// window presents is remembered so that a test can see what reached the "screen".
class HeadlessDisplay : public DisplayServer {
public:
    static constexpr int32 kScreenWidth = 1920;
    static constexpr int32 kScreenHeight = 1080;

    status_t InitCheck() const override { return B_OK; }
    const char* Problem() const override { return ""; }
    bool IsHeadless() const override { return true; }

    native_window_id CreateWindow(const NativeWindowSpec& spec, BMessenger events) override;
    void DestroyWindow(native_window_id window) override;
    void ShowWindow(native_window_id window) override;
    void HideWindow(native_window_id window) override;
    void RaiseWindow(native_window_id window) override;
    void MoveWindow(native_window_id window, BPoint screen_left_top) override;
    void ResizeWindow(native_window_id window, int32 width, int32 height) override;
    void SetSizeLimits(native_window_id window, int32 min_width, int32 max_width, int32 min_height,
                       int32 max_height) override;
    void SetTitle(native_window_id window, const char* title) override;
    void Present(native_window_id window, const uint8* bits, int32 bytes_per_row, int32 width,
                 int32 height, const BRegion& changed) override;

    BRect ScreenFrame() override;
    void GetMouse(BPoint* screen_where, uint32* buttons) override;
    uint32 Modifiers() override;

    native_cursor_id CreateCursor(const uint8* data) override;
    void DeleteCursor(native_cursor_id cursor) override;
    void SetCursor(native_window_id window, native_cursor_id cursor) override;

    // A clipboard of the process's own, so that tests can copy and paste.
    void SetClipboardText(const char* text) override;
    std::string ClipboardText() override;

    // For tests: the pointer and keyboard state that GetMouse and Modifiers report.
    void SetMouse(BPoint screen_where, uint32 buttons);
    void SetModifiers(uint32 modifiers);

    // For tests: what the display knows of a native window.
    struct WindowState {
        BRect frame;
        std::string title;
        bool shown = false;
        int32 raised = 0;
        native_cursor_id cursor = -1;
        BRegion last_presented;
        int32 presents = 0;
    };
    bool GetWindowState(native_window_id window, WindowState* state);

private:
    WindowState* Find(native_window_id window);

    std::mutex lock;
    std::map<native_window_id, WindowState> windows;
    native_window_id next_window = 1;
    native_cursor_id next_cursor = 1;
    BPoint mouse_where;
    uint32 mouse_buttons = 0;
    uint32 modifiers = 0;
    std::string clipboard;
};
