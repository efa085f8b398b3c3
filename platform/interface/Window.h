#pragma once

#include <Bitmap.h>
#include <DisplayServer.h>
#include <Looper.h>
#include <MessageRunner.h>
#include <Region.h>
#include <View.h>
#include <WindowDefs.h>

#include <atomic>
#include <memory>
#include <string>

class BMenuBar;

// A window: a looper with its own thread, a tree of views drawn into a 32-bit back buffer, and a
// native window on the display that shows the buffer and delivers the user's input. Invalidated
// areas are drawn in one pass (each view's Draw, parents first) after the message that caused
// them, and only what changed is presented.
class BWindow : public BLooper {
public:
    BWindow(BRect frame, const char* title, window_type type, uint32 flags,
            uint32 workspace = B_CURRENT_WORKSPACE);
    BWindow(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
            uint32 workspace = B_CURRENT_WORKSPACE);
    ~BWindow() override;

    bool QuitRequested() override;
    void DispatchMessage(BMessage* message, BHandler* handler) override;

    virtual void FrameMoved(BPoint new_position);
    virtual void FrameResized(float new_width, float new_height);
    virtual void WindowActivated(bool active);

    // Show and Hide nest: a window starts hidden once, and shows when the count falls to zero.
    // The first Show starts the window's thread when Run was not called.
    virtual void Show();
    virtual void Hide();
    bool IsHidden() const { return hidden_level > 0; }
    void Activate(bool active = true);
    bool IsActive() const { return active; }

    BRect Frame() const { return frame; }
    BRect Bounds() const { return BRect(0, 0, frame.Width(), frame.Height()); }
    void MoveTo(BPoint where);
    void MoveTo(float x, float y) { MoveTo(BPoint(x, y)); }
    void MoveBy(float dx, float dy);
    // Bounded by the size limits.
    void ResizeTo(float width, float height);
    void ResizeBy(float dx, float dy);
    // Also clamps the current size.
    void SetSizeLimits(float min_width, float max_width, float min_height, float max_height);
    void GetSizeLimits(float* min_width, float* max_width, float* min_height,
                       float* max_height) const;

    void SetTitle(const char* title);
    const char* Title() const { return title.c_str(); }
    uint32 Flags() const { return flags; }
    window_look Look() const { return look; }
    window_feel Feel() const { return feel; }

    // Drives Pulse of every view with B_PULSE_NEEDED; 0 stops the pulse.
    void SetPulseRate(bigtime_t rate);
    bigtime_t PulseRate() const { return pulse_rate; }

    void AddChild(BView* child, BView* before = nullptr);
    bool RemoveChild(BView* child);
    int32 CountChildren() const;
    BView* ChildAt(int32 index) const;
    // Searched through the whole tree.
    BView* FindView(const char* name) const;
    // The deepest visible view under a point of the window.
    BView* FindView(BPoint point) const;
    BView* CurrentFocus() const { return focus; }

    BPoint ConvertToScreen(BPoint point) const;
    BRect ConvertToScreen(BRect rect) const;
    BPoint ConvertFromScreen(BPoint point) const;
    BRect ConvertFromScreen(BRect rect) const;

    // Draws what is invalid now, then presents it.
    void UpdateIfNeeded();
    // Present what has been drawn so far.
    void Flush() const;
    void Sync() const;

    // Menus: the key menu bar opens from the keyboard (F10, Alt with a title's underlined
    // letter, Command+Escape); null for none. The shortcuts of every menu bar of the window work
    // either way.
    void SetKeyMenuBar(BMenuBar* bar);
    BMenuBar* KeyMenuBar() const { return key_menu_bar; }

    // The window's pixels, for tests and for views that read them back.
    const BBitmap* BackBuffer() const { return pixels; }
    native_window_id NativeWindow() const { return native_window; }

protected:
    void MessageDispatched(bool more_waiting) override;

private:
    friend class BView;
    friend class BBitmap;

    explicit BWindow(BBitmap* bitmap);

    void Init(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags);
    void ResizeBackBuffer();
    void ApplyResize(float width, float height);
    void RouteMouse(BMessage* message);
    void RouteKey(BMessage* message);
    void RouteDrop(BMessage* message);
    void DeliverMouseMoved(BView* view, BPoint window_where, uint32 transit);
    BPoint ScreenPointOf(const BMessage* message, BPoint window_where) const;
    bool BlockedByModal() const;

    // Called by views.
    void ViewTreeChanged(BRect rect_in_parent, BView* parent);
    void ViewRemoved(BView* view);
    void SetFocus(BView* view, bool focus);
    void InvalidateRegion(BRect window_rect, const BRegion& limit);
    void AddToUpdate(const BRegion& region);
    void RequestUpdate();
    void MarkDrawn(BRect window_rect, const BRegion& clipping);
    void GetMouseState(BPoint* screen_where, uint32* buttons) const;
    void SetMouseCapture(BView* view, bool capture);
    void UpdateCursor();

    std::string title;
    window_look look = B_TITLED_WINDOW_LOOK;
    window_feel feel = B_NORMAL_WINDOW_FEEL;
    uint32 flags = 0;
    BRect frame;
    float min_width = 0;
    float max_width = 32768;
    float min_height = 0;
    float max_height = 32768;
    int32 hidden_level = 1;
    bool active = false;

    DisplayServer* display;
    native_window_id native_window = -1;
    std::unique_ptr<BBitmap> back_buffer; // owned by an on-screen window
    BBitmap* pixels = nullptr;            // what the views draw into
    bool offscreen = false;
    std::unique_ptr<BView> top_view;
    BRegion update_region;        // to be drawn
    mutable BRegion drawn_region; // drawn, not yet presented
    std::atomic<bool> update_requested{false};

    BView* focus = nullptr;
    BView* mouse_view = nullptr;    // the view the pointer was last over
    BView* mouse_capture = nullptr; // the view that takes every pointer event
    native_cursor_id shown_cursor = -1;
    bigtime_t pulse_rate = 500000;
    std::unique_ptr<BMessageRunner> pulse_runner;
    BMenuBar* key_menu_bar = nullptr;
};
