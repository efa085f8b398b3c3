#pragma once

#include <Font.h>
#include <GraphicsDefs.h>
#include <Handler.h>
#include <InterfaceDefs.h>
#include <Rect.h>
#include <Region.h>

#include <vector>

class BBitmap;
class BCursor;
class BWindow;
class BPicture;
class Painter;
struct PainterState;

// Resizing modes: how a view follows its parent's size. A mode without a horizontal part
// follows the left edge, one without a vertical part the top.
enum : uint32 {
    B_FOLLOW_NONE = 0,
    B_FOLLOW_LEFT = 0x0001,
    B_FOLLOW_RIGHT = 0x0002,
    B_FOLLOW_LEFT_RIGHT = 0x0003,
    B_FOLLOW_H_CENTER = 0x0004,
    B_FOLLOW_TOP = 0x0010,
    B_FOLLOW_BOTTOM = 0x0020,
    B_FOLLOW_TOP_BOTTOM = 0x0030,
    B_FOLLOW_V_CENTER = 0x0040,
    B_FOLLOW_ALL_SIDES = B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP_BOTTOM,
    B_FOLLOW_ALL = B_FOLLOW_ALL_SIDES,
};

// View flags.
enum : uint32 {
    B_FULL_UPDATE_ON_RESIZE = 0x80000000,
    B_WILL_DRAW = 0x20000000,
    B_PULSE_NEEDED = 0x10000000,
    B_NAVIGABLE_JUMP = 0x08000000,
    B_FRAME_EVENTS = 0x04000000,
    B_NAVIGABLE = 0x02000000,
    B_SUBPIXEL_PRECISE = 0x01000000,
    B_DRAW_ON_CHILDREN = 0x00800000,
};

// Event masks of SetMouseEventMask and SetEventMask.
enum : uint32 {
    B_POINTER_EVENTS = 0x00000001,
    B_KEYBOARD_EVENTS = 0x00000002,
};

enum : uint32 {
    B_LOCK_WINDOW_FOCUS = 0x00000001,
    B_SUSPEND_VIEW_FOCUS = 0x00000002,
    B_NO_POINTER_HISTORY = 0x00000004,
    B_FULL_POINTER_HISTORY = 0x00000008,
};

// A rectangle of a window that draws itself and takes the input that falls on it. Views form a
// tree; a view's frame is in its parent's coordinates, its bounds in its own.
class BView : public BHandler {
public:
    BView(BRect frame, const char* name, uint32 resizing_mode, uint32 flags);
    ~BView() override;

    // Hooks.
    virtual void AttachedToWindow();
    virtual void AllAttached();
    virtual void DetachedFromWindow();
    virtual void AllDetached();
    virtual void Draw(BRect update_rect);
    virtual void DrawAfterChildren(BRect update_rect);
    virtual void MouseDown(BPoint where);
    virtual void MouseUp(BPoint where);
    virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* drag_message);
    virtual void KeyDown(const char* bytes, int32 count);
    virtual void KeyUp(const char* bytes, int32 count);
    virtual void Pulse();
    virtual void FrameMoved(BPoint new_position);
    virtual void FrameResized(float new_width, float new_height);
    virtual void WindowActivated(bool active);
    virtual void MakeFocus(bool focus = true);
    virtual void GetPreferredSize(float* width, float* height);
    virtual void ResizeToPreferred();
    virtual void Show();
    virtual void Hide();

    // The tree.
    void AddChild(BView* child, BView* before = nullptr);
    bool RemoveChild(BView* child);
    bool RemoveSelf();
    int32 CountChildren() const { return int32(children.size()); }
    BView* ChildAt(int32 index) const;
    BView* NextSibling() const;
    BView* PreviousSibling() const;
    BView* Parent() const { return parent; }
    BWindow* Window() const { return window; }
    BView* FindView(const char* name) const;

    // Geometry.
    BRect Frame() const { return frame; }
    BRect Bounds() const;
    void MoveTo(BPoint where);
    void MoveTo(float x, float y) { MoveTo(BPoint(x, y)); }
    void MoveBy(float dx, float dy);
    void ResizeTo(float width, float height);
    void ResizeBy(float dx, float dy);
    void ScrollTo(BPoint where);
    void ScrollBy(float dx, float dy);
    BPoint ConvertToParent(BPoint point) const;
    BRect ConvertToParent(BRect rect) const;
    BPoint ConvertFromParent(BPoint point) const;
    BRect ConvertFromParent(BRect rect) const;
    BPoint ConvertToScreen(BPoint point) const;
    BRect ConvertToScreen(BRect rect) const;
    BPoint ConvertFromScreen(BPoint point) const;
    BRect ConvertFromScreen(BRect rect) const;
    // Window coordinates of a point or rectangle of this view.
    BPoint ConvertToWindow(BPoint point) const;
    BRect ConvertToWindow(BRect rect) const;
    BPoint ConvertFromWindow(BPoint point) const;

    uint32 Flags() const { return flags; }
    void SetFlags(uint32 new_flags);
    uint32 ResizingMode() const { return resizing_mode; }
    void SetResizingMode(uint32 mode) { resizing_mode = mode; }
    bool IsHidden() const;
    bool IsHidden(const BView* looking_from) const;
    bool IsFocus() const;

    // Drawing state.
    void SetHighColor(rgb_color color) { state.high_color = color; }
    void SetHighColor(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255);
    rgb_color HighColor() const { return state.high_color; }
    void SetLowColor(rgb_color color) { state.low_color = color; }
    void SetLowColor(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255);
    rgb_color LowColor() const { return state.low_color; }
    void SetViewColor(rgb_color color);
    void SetViewColor(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255);
    rgb_color ViewColor() const { return view_color; }
    void SetDrawingMode(drawing_mode mode) { state.mode = mode; }
    drawing_mode DrawingMode() const { return state.mode; }
    void SetBlendingMode(source_alpha alpha_source, alpha_function function);
    void GetBlendingMode(source_alpha* alpha_source, alpha_function* function) const;
    void SetPenSize(float size) { state.pen_size = size; }
    float PenSize() const { return state.pen_size; }
    void MovePenTo(BPoint point) { state.pen = point; }
    void MovePenTo(float x, float y) { state.pen = BPoint(x, y); }
    void MovePenBy(float dx, float dy) { state.pen += BPoint(dx, dy); }
    BPoint PenLocation() const { return state.pen; }
    void SetFont(const BFont* font, uint32 mask = B_FONT_ALL);
    void GetFont(BFont* font) const;
    void SetFontSize(float size);
    void GetFontHeight(font_height* height) const;
    float StringWidth(const char* text) const;
    float StringWidth(const char* text, int32 length) const;
    void PushState();
    void PopState();

    // Drawing, in this view's coordinates, clipped to what of the view is visible.
    void StrokeLine(BPoint to, pattern fill = B_SOLID_HIGH);
    void StrokeLine(BPoint from, BPoint to, pattern fill = B_SOLID_HIGH);
    void StrokeRect(BRect rect, pattern fill = B_SOLID_HIGH);
    void FillRect(BRect rect, pattern fill = B_SOLID_HIGH);
    void InvertRect(BRect rect);
    void FillRegion(BRegion* region, pattern fill = B_SOLID_HIGH);
    void StrokeEllipse(BRect rect, pattern fill = B_SOLID_HIGH);
    void FillEllipse(BRect rect, pattern fill = B_SOLID_HIGH);
    void FillTriangle(BPoint first, BPoint second, BPoint third, pattern fill = B_SOLID_HIGH);
    void FillPolygon(const BPoint* points, int32 count, pattern fill = B_SOLID_HIGH);
    void StrokePolygon(const BPoint* points, int32 count, bool closed = true,
                       pattern fill = B_SOLID_HIGH);
    void DrawString(const char* text);
    void DrawString(const char* text, BPoint where);
    void DrawString(const char* text, int32 length, BPoint where);
    void DrawBitmap(const BBitmap* bitmap);
    void DrawBitmap(const BBitmap* bitmap, BPoint where);
    void DrawBitmap(const BBitmap* bitmap, BRect destination);
    void DrawBitmap(const BBitmap* bitmap, BRect source, BRect destination);
    void DrawBitmapAsync(const BBitmap* bitmap);
    void DrawBitmapAsync(const BBitmap* bitmap, BPoint where);
    void DrawBitmapAsync(const BBitmap* bitmap, BRect destination);
    void DrawBitmapAsync(const BBitmap* bitmap, BRect source, BRect destination);
    // A background bitmap, tiled from the view's top left, shown where Draw paints nothing.
    void SetViewBitmap(const BBitmap* bitmap);
    void ClearViewBitmap();

    // Drawing between these is kept in the picture instead of drawn.
    void BeginPicture(BPicture* picture);
    BPicture* EndPicture();
    void DrawPicture(const BPicture* picture);
    void DrawPicture(const BPicture* picture, BPoint where);
    void DrawPictureAsync(const BPicture* picture);
    void DrawPictureAsync(const BPicture* picture, BPoint where);

    void Invalidate();
    void Invalidate(BRect rect);
    // Drawing done outside Draw reaches the screen at the end of the message; these present it
    // at once, for views that draw inside a loop in a mouse handler.
    void Flush() const;
    void Sync() const;
    void GetClippingRegion(BRegion* region) const;

    // Input.
    void GetMouse(BPoint* where, uint32* buttons, bool check_message_queue = true);
    status_t SetMouseEventMask(uint32 mask, uint32 options = 0);
    status_t SetEventMask(uint32 mask, uint32 options = 0);
    void SetViewCursor(const BCursor* cursor, bool sync = true);

    // Starts dragging a copy of the message while a button is held: it is dropped where the
    // buttons are released. The outline is in this view's coordinates; a dragged bitmap is held
    // at `offset` and belongs to the drag from now on. Replies are not delivered.
    void DragMessage(BMessage* message, BRect drag_rect, BHandler* reply_to = nullptr);
    void DragMessage(BMessage* message, BBitmap* bitmap, BPoint offset,
                     BHandler* reply_to = nullptr);
    void DragMessage(BMessage* message, BBitmap* bitmap, drawing_mode mode, BPoint offset,
                     BHandler* reply_to = nullptr);

private:
    friend class BWindow;

    struct State {
        rgb_color high_color = make_color(0, 0, 0);
        rgb_color low_color = make_color(255, 255, 255);
        drawing_mode mode = B_OP_COPY;
        source_alpha alpha_source = B_PIXEL_ALPHA;
        alpha_function alpha_mode = B_ALPHA_OVERLAY;
        float pen_size = 1;
        BPoint pen;
        BFont font;
    };

    void Attach(BWindow* new_window);
    void Detach();
    void CallAttached();
    void CallAllAttached();
    void ParentResized(float dx, float dy);
    void UpdateVisibleRegions(const BRegion& available);
    void DrawTree(const BRegion& update);
    void EraseAndDraw(const BRegion& update);
    BView* ViewAt(BPoint window_point);
    void PulseTree();
    // A painter on the window's back buffer for this view's coordinates and visible pixels, or
    // false when the view cannot draw (not in a window, or hidden).
    bool PreparePainter(Painter* painter) const;
    PainterState CurrentPainterState() const;
    template <typename Paint> void PaintWith(BRect extent, Paint&& paint);
    void TileViewBitmap(const BRegion& region);
    BPoint PointerOnScreen() const;

    BRect frame;
    BPoint scroll_offset;
    uint32 resizing_mode;
    uint32 flags;
    int32 hidden_level = 0;
    BView* parent = nullptr;
    BWindow* window = nullptr;
    std::vector<BView*> children;
    rgb_color view_color = make_color(255, 255, 255);
    const BBitmap* view_bitmap = nullptr;
    State state;
    std::vector<State> saved_states;
    const BCursor* cursor = nullptr;
    // In window coordinates: what of the view and its children can be seen (its frame clipped by
    // its ancestors, without what siblings above it cover), and what of that the view itself
    // draws (without its children).
    BRegion area;
    BRegion visible_region;
    // The window's update region while Draw runs for this view, else empty.
    const BRegion* drawing_clip = nullptr;
    BPicture* recording = nullptr;
};
