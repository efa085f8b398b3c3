#pragma once

#include <DisplayServer.h>

#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class SdlEventTranslator;
class SdlStagingImage;
class SdlWindow;
struct SDL_Cursor;
union SDL_Event;

// Real windows on X11 or Wayland through SDL. One thread of the display's own initialises SDL's
// video and makes every SDL video call; the other threads queue their requests to it and wake it
// (on X11 through a pipe of its own, elsewhere with an SDL event). Creating a window or a cursor
// waits for the answer, the rest does not; Present copies the pixels before it returns and
// leaves the drawing to the display's thread.
//
// SDL tries only the kinds of display the environment names: X11 when DISPLAY is set, Wayland
// when WAYLAND_DISPLAY is, both when both are. With neither, SDL's video is not started at all
// (InitCheck gives B_NAME_NOT_FOUND), unless SDL_VIDEODRIVER names a driver, which is then used
// as the user asked: SDL's offscreen driver runs the real backend without a screen that way.
//
// How windows map onto SDL: the titled, document, modal and floating looks get the window
// manager's decorations, the bordered and no-border looks none. A no-border window that floats
// above all windows or avoids the focus is a menu or a tool tip: on X11 SDL makes those
// override-redirect windows, which sit exactly where they are put, above the others, and which
// window managers neither decorate nor focus. Floating and modal feels keep the window on top,
// as far as the window manager allows; the floating look is a utility window. A window is
// resizable unless B_NOT_RESIZABLE (or both B_NOT_H_RESIZABLE and B_NOT_V_RESIZABLE) is set.
// On X11 the Motif hints also tell the window manager that a window that is not resizable, not
// zoomable or not closable may not be resized, maximised or closed; the close box of a
// B_NOT_CLOSABLE window is ignored all the same, for window managers that keep it.
//
// The click that activates a window acts at once, as on the platform (SDL would drop it). A
// window being activated is raised and given the input focus, as soon as the window manager has
// made it viewable when it has only just been shown.
class SdlDisplay : public DisplayServer {
public:
    SdlDisplay();
    ~SdlDisplay() override;

    status_t InitCheck() const override { return init_status; }
    const char* Problem() const override { return problem.c_str(); }
    const char* DisplayName() const override { return display_name.c_str(); }
    bool IsHeadless() const override { return false; }

    native_window_id CreateWindow(const NativeWindowSpec& description, BMessenger events) override;
    void DestroyWindow(native_window_id window) override;
    void ShowWindow(native_window_id window) override;
    void HideWindow(native_window_id window) override;
    void RaiseWindow(native_window_id window) override;
    void MoveWindow(native_window_id window, BPoint screen_left_top) override;
    // Sizes are in pixels; SDL keeps them within the window's size limits.
    void ResizeWindow(native_window_id window, int32 width, int32 height) override;
    void SetSizeLimits(native_window_id window, int32 min_width, int32 max_width, int32 min_height,
                       int32 max_height) override;
    void SetTitle(native_window_id window, const char* title) override;
    void Present(native_window_id window, const uint8* bits, int32 bytes_per_row, int32 width,
                 int32 height, const BRegion& changed) override;

    BRect ScreenFrame() override;
    void GetMouse(BPoint* screen_where, uint32* buttons) override;
    uint32 Modifiers() override;

    // The data's bytes 2 and 3 are the hot spot's row, then its column.
    native_cursor_id CreateCursor(const uint8* data) override;
    void DeleteCursor(native_cursor_id cursor) override;
    void SetCursor(native_window_id window, native_cursor_id cursor) override;

    // Setting the text does not wait for the display's thread; reading it does.
    void SetClipboardText(const char* text) override;
    std::string ClipboardText() override;

    // Ends the display's thread and SDL's video; later requests are ignored and questions get
    // a failure. The destructor calls it.
    void Shutdown();

    // For tests: runs `work` on the display's thread, where SDL may be called, and returns once
    // it has run; false when the display has stopped.
    bool RunOnServerThreadForTest(const std::function<void()>& work);
    // For tests: SDL's id of a native window, to address events a test pushes; 0 for none.
    uint32 SdlWindowIdForTest(native_window_id window);

private:
    struct CursorDeleter {
        void operator()(SDL_Cursor* cursor) const;
    };

    void Serve(std::promise<void> started);
    void StartVideo();
    void Fail(status_t status, const char* reason);
    void StopVideo();
    void WaitOnXConnection();
    bool NextEvent(SDL_Event* event, int32 limit);
    void Wake();
    bool Queue(std::function<void()> request);
    void RunRequests();
    template <typename Result> Result Ask(std::function<Result()> question, Result fallback);
    // Queues work on a window that runs only if the window still exists by then.
    void QueueForWindow(native_window_id window, std::function<void(SdlWindow&)> work);

    native_window_id MakeWindow(const NativeWindowSpec& description, BMessenger events);
    native_cursor_id MakeCursor(const uint8* data);
    SdlWindow* FindWindow(native_window_id window) const;
    std::shared_ptr<SdlStagingImage> FindStaging(native_window_id window);

    status_t init_status = B_NO_INIT;
    std::string problem;
    std::string display_name;
    uint32 wake_event = 0;
    std::thread server;
    std::thread::id server_thread;
    std::mutex shutdown_lock;

    std::mutex requests_lock;
    std::deque<std::function<void()>> requests;
    bool accepting = false;
    bool wake_pending = false;
    // On X11: the display's thread waits on the X connection and this pipe (see NextEvent).
    int x_connection = -1;
    int wake_read = -1;
    int wake_write = -1;

    // The display's thread only.
    bool stopping = false;
    std::unique_ptr<SdlEventTranslator> translator;
    std::map<native_window_id, std::unique_ptr<SdlWindow>> windows;
    std::map<native_cursor_id, std::unique_ptr<SDL_Cursor, CursorDeleter>> cursors;
    native_window_id next_window = 1;
    native_cursor_id next_cursor = 1;

    // Shared with the presenting threads: a window's image outlives its native window until the
    // last Present that holds it returns.
    std::mutex staging_lock;
    std::map<native_window_id, std::shared_ptr<SdlStagingImage>> staging;
};
