/*
 * Turns the messages of a window's loop into calls on its views, and the views' drawing into
 * updates of the native window. Two regions carry that work: update_region holds what the views
 * still have to draw, drawn_region what is already in the pixel buffer but not yet presented. When
 * the queue runs empty, MessageDispatched calls UpdateIfNeeded, which draws the first region, adds
 * it to the second and has Flush hand that to the display. Input is routed by position, focus or
 * capture through plain pointers into the view tree, so ViewRemoved has to clear them. The
 * application's windows share one count of shown modal windows, which Show, Hide and the
 * destructor keep in balance.
 */
#include <Window.h>

#include <DragSession.h>

#include <Application.h>
#include <Autolock.h>
#include <Cursor.h>
#include <DragSession.h>
#include <InterfaceDefs.h>
#include <MenuBar.h>
#include <MenuTracker.h>

#include <algorithm>
#include <cstring>
#include <atomic>
#include <cmath>

namespace {

// The constructor that takes a type splits it with this function and FeelOfType.
// B_DOCUMENT_WINDOW, for example, gets the document look here and, having no case there, the
// normal feel.
window_look LookOfType(window_type type) {
    switch (type) {
    case B_MODAL_WINDOW:
        return B_MODAL_WINDOW_LOOK;
    case B_DOCUMENT_WINDOW:
        return B_DOCUMENT_WINDOW_LOOK;
    case B_BORDERED_WINDOW:
        return B_BORDERED_WINDOW_LOOK;
    case B_FLOATING_WINDOW:
        return B_FLOATING_WINDOW_LOOK;
    default:
        return B_TITLED_WINDOW_LOOK;
    }
}

window_feel FeelOfType(window_type type) {
    switch (type) {
    case B_MODAL_WINDOW:
        return B_MODAL_APP_WINDOW_FEEL;
    case B_FLOATING_WINDOW:
        return B_FLOATING_APP_WINDOW_FEEL;
    default:
        return B_NORMAL_WINDOW_FEEL;
    }
}

// The three modal feels are treated alike: a shown subset modal window blocks the application's
// other windows just as an application modal one does.
bool IsModal(window_feel feel) {
    return feel == B_MODAL_APP_WINDOW_FEEL || feel == B_MODAL_SUBSET_WINDOW_FEEL ||
           feel == B_MODAL_ALL_WINDOW_FEEL;
}

bool IsInput(uint32 what) {
    switch (what) {
    case B_MOUSE_DOWN:
    case B_MOUSE_UP:
    case B_MOUSE_MOVED:
    case B_MOUSE_WHEEL_CHANGED:
    case B_KEY_DOWN:
    case B_KEY_UP:
    case B_UNMAPPED_KEY_DOWN:
    case B_UNMAPPED_KEY_UP:
        return true;
    default:
        return false;
    }
}

// Asks the window's loop to draw what is invalid.
constexpr uint32 kUpdateCode = '_UPD';

// Modal windows of the application that are shown: while there is one, the other windows take
// no input.
std::atomic<int32> shown_modal_windows{0};

// A rectangle's width is right minus left, one less than the pixels it covers: 0 to 99 has width
// 99 and gives 100 pixels. Fractions are rounded first, so 99.6 gives 101.
int32 PixelSize(float extent) {
    return int32(std::lround(extent)) + 1;
}

} // namespace

BWindow::BWindow(BRect frame, const char* title, window_type type, uint32 flags, uint32)
    : BLooper(title), display(DisplayServer::Get()) {
    Init(frame, title, LookOfType(type), FeelOfType(type), flags);
}

BWindow::BWindow(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
                 uint32)
    : BLooper(title), display(DisplayServer::Get()) {
    Init(frame, title, look, feel, flags);
}

void BWindow::Init(BRect new_frame, const char* new_title, window_look new_look,
                   window_feel new_feel, uint32 new_flags) {
    frame = new_frame;
    title = new_title != nullptr ? new_title : "";
    look = new_look;
    feel = new_feel;
    flags = new_flags;
    // The frame must be set by now, since Bounds() is computed from it.
    top_view = std::make_unique<BView>(Bounds(), "top view", B_FOLLOW_ALL, 0);
    top_view->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
    top_view->Attach(this);
    ResizeBackBuffer();
    if (offscreen)
        return;

    NativeWindowSpec spec;
    spec.frame = frame;
    spec.title = title.c_str();
    spec.look = look;
    spec.feel = feel;
    spec.flags = flags;
    native_window = display->CreateWindow(spec, BMessenger(this));
}

BWindow::~BWindow() {
    if (!IsHidden() && IsModal(feel))
        shown_modal_windows--;
    // Stops the pulses before the view tree they are meant for goes away.
    pulse_runner.reset();
    // Detaching comes first, while the window and its members are still whole for whatever the
    // views do on leaving it.
    top_view->Detach();
    top_view.reset();
    if (native_window >= 0)
        display->DestroyWindow(native_window);
}

// A bitmap's window: its views draw at once into the bitmap's pixels; it has no native window,
// no thread until someone runs it, and counts as shown so that drawing is never skipped.
BWindow::BWindow(BBitmap* bitmap)
    : BLooper("offscreen"), display(DisplayServer::Get()), pixels(bitmap), offscreen(true) {
    Init(bitmap->Bounds().OffsetToCopy(0, 0), "offscreen", B_NO_BORDER_WINDOW_LOOK,
         B_NORMAL_WINDOW_FEEL, B_AVOID_FOCUS);
    hidden_level = 0;
    // Whoever locks the bitmap may draw, from any thread: the maker does not keep the lock.
    Unlock();
}

bool BWindow::QuitRequested() {
    return true;
}

void BWindow::ResizeBackBuffer() {
    // The bitmap given to the constructor stays the drawing target, so pixels must not be
    // replaced.
    if (offscreen)
        return;
    // PixelSize counts pixels, and one is taken off again to get the right and bottom edges: a
    // width of 99 becomes 100 pixels and an edge of 99.
    back_buffer = std::make_unique<BBitmap>(
        BRect(0, 0, PixelSize(frame.Width()) - 1, PixelSize(frame.Height()) - 1), B_RGB32);
    pixels = back_buffer.get();
    // The new buffer holds nothing of the old picture, so the whole window has to be drawn again.
    // This replaces the region, as areas of the old size no longer matter.
    update_region.Set(Bounds());
}

// Input goes to the views; the rest is the looper's.
void BWindow::DispatchMessage(BMessage* message, BHandler* handler) {
    if (message == nullptr)
        return;
    // Input addressed to another handler skips the routing below and goes to the looper at the
    // end.
    if (IsInput(message->what) && handler == this) {
        // Open menus take the input, even where a modal window blocks it, and Escape ends a drag
        // under way; Command keys go to the menu bars' shortcuts first, then the keys that open
        // the key menu bar to it.
        if (MenuTracker::TakesInput(this, message) || DragSession::CancelOnEscape(this, *message))
            return;
        // The order matters: a blocked window swallows the input before its shortcuts are tried.
        if (BlockedByModal() || BMenuBar::InvokeShortcut(this, message) ||
            BMenuBar::OpenFromKeyboard(this, message))
            return;
        // A wheel message goes to the view the pointer was last over. Without one it falls to
        // RouteMouse, which has no case for it and drops it.
        if (message->what == B_KEY_DOWN || message->what == B_KEY_UP ||
            message->what == B_UNMAPPED_KEY_DOWN || message->what == B_UNMAPPED_KEY_UP)
            RouteKey(message);
        else if (message->what == B_MOUSE_WHEEL_CHANGED && mouse_view != nullptr)
            mouse_view->MessageReceived(message);
        else
            RouteMouse(message);
        return;
    }
    if (message->WasDropped() && handler == this) {
        RouteDrop(message);
        return;
    }
    switch (message->what) {
    case B_PULSE:
        if (handler == this) {
            top_view->PulseTree();
            return;
        }
        break;
    case B_WINDOW_RESIZED: {
        float width = 0;
        float height = 0;
        if (handler == this && message->FindFloat("width", &width) == B_OK &&
            message->FindFloat("height", &height) == B_OK) {
            // Calls ApplyResize rather than ResizeTo, so the size the display reports is taken as
            // it is, without clamping and without asking the display to resize again.
            ApplyResize(width, height);
            return;
        }
        break;
    }
    case B_WINDOW_MOVED: {
        BPoint where;
        if (handler == this && message->FindPoint("where", &where) == B_OK) {
            frame.OffsetTo(where);
            // The hook runs only for a reported move; MoveTo changes the frame without calling it.
            FrameMoved(where);
            return;
        }
        break;
    }
    case B_WINDOW_ACTIVATED: {
        bool now_active = false;
        if (handler == this && message->FindBool("active", &now_active) == B_OK) {
            Activate(now_active);
            return;
        }
        break;
    }
    case NATIVE_WINDOW_EXPOSED:
        // The buffer still holds the picture, so it is only marked for presenting again; no view's
        // Draw runs for this.
        drawn_region.Set(Bounds());
        return;
    case kUpdateCode:
        // The message only wakes the loop; the drawing follows in MessageDispatched. The flag is
        // cleared before that, so a later change from another thread posts a new message instead
        // of relying on this one.
        update_requested = false;
        return;
    default:
        break;
    }
    BLooper::DispatchMessage(message, handler);
}

// A modal window that is itself shown is exempt, so with two of them open both take input. A
// hidden modal window is blocked like the others.
bool BWindow::BlockedByModal() const {
    return shown_modal_windows.load() > 0 && !(IsModal(feel) && !IsHidden());
}

// A key goes to the focus view, or straight to the window when no view has the focus.
void BWindow::RouteKey(BMessage* message) {
    if (focus == nullptr) {
        MessageReceived(message);
        return;
    }
    // The empty default stands when the message has no "bytes", and the view then gets a count of
    // 0. The count is in bytes, not characters, so a two-byte UTF-8 letter gives 2.
    const char* bytes = "";
    message->FindString("bytes", &bytes);
    int32 count = int32(strlen(bytes));
    if (message->what == B_KEY_DOWN || message->what == B_UNMAPPED_KEY_DOWN)
        focus->KeyDown(bytes, count);
    else
        focus->KeyUp(bytes, count);
}

void BWindow::RouteMouse(BMessage* message) {
    BPoint where;
    if (message->FindPoint("where", &where) != B_OK)
        return;
    // The view under the pointer may be top_view itself, unlike with FindView, which reports that
    // as null.
    BView* under = top_view->ViewAt(where);
    BView* target = mouse_capture != nullptr ? mouse_capture : under;
    switch (message->what) {
    case B_MOUSE_DOWN:
        if (!active && !(flags & B_AVOID_FOCUS))
            Activate(true);
        if (target != nullptr)
            target->MouseDown(target->ConvertFromWindow(where));
        break;
    case B_MOUSE_UP:
        if (target != nullptr)
            target->MouseUp(target->ConvertFromWindow(where));
        // A capture asked for during a click lasts until the buttons are released.
        mouse_capture = nullptr;
        // The drop comes after MouseUp, so the view has finished its click handling before the
        // drag ends.
        DragSession::Drop(this, ScreenPointOf(message, where));
        break;
    case B_MOUSE_MOVED: {
        DragSession::PointerMoved(this, ScreenPointOf(message, where));
        // Outside the window no view counts as under the pointer, so the view last entered gets
        // B_EXITED_VIEW and mouse_view becomes null.
        bool left_window = message->HasInt32("be:window_exited");
        if (left_window)
            under = nullptr;
        // With a capture only the capturing view hears of the move. Otherwise a move from one view
        // to another sends B_EXITED_VIEW to the old one, then B_ENTERED_VIEW to the new one;
        // further moves there are B_INSIDE_VIEW.
        if (mouse_capture != nullptr) {
            DeliverMouseMoved(mouse_capture, where,
                              under == mouse_capture ? B_INSIDE_VIEW : B_OUTSIDE_VIEW);
        } else {
            if (mouse_view != under && mouse_view != nullptr)
                DeliverMouseMoved(mouse_view, where, B_EXITED_VIEW);
            if (under != nullptr)
                DeliverMouseMoved(under, where,
                                  mouse_view == under ? B_INSIDE_VIEW : B_ENTERED_VIEW);
        }
        // Set only after the deliveries, which compare against the previous view, and before
        // UpdateCursor, which starts from the new one.
        mouse_view = under;
        UpdateCursor();
        break;
    }
    default:
        break;
    }
}

// While a drag from this window is under way the views see the dragged message.
void BWindow::DeliverMouseMoved(BView* view, BPoint window_where, uint32 transit) {
    view->MouseMoved(view->ConvertFromWindow(window_where), transit, DragSession::MessageFor(this));
}

// The message's own screen point is preferred because the fallback uses the frame's current
// position, which may have changed since the event.
BPoint BWindow::ScreenPointOf(const BMessage* message, BPoint window_where) const {
    BPoint screen_where;
    if (message->FindPoint("screen_where", &screen_where) == B_OK)
        return screen_where;
    return ConvertToScreen(window_where);
}

// A drop goes to the view under the drop point, and up the handler chain from there.
void BWindow::RouteDrop(BMessage* message) {
    // The drop point is in screen coordinates, while ViewAt takes window coordinates.
    BView* target = top_view->ViewAt(ConvertFromScreen(message->DropPoint()));
    if (target != nullptr)
        target->MessageReceived(message);
    else
        MessageReceived(message);
}

// Waiting for the last queued message lets a burst of changes share one drawing pass.
void BWindow::MessageDispatched(bool more_waiting) {
    if (!more_waiting)
        UpdateIfNeeded();
}

void BWindow::FrameMoved(BPoint) {}
void BWindow::FrameResized(float, float) {}
void BWindow::WindowActivated(bool) {}

void BWindow::Show() {
    if (Thread() < 0)
        Run();
    BAutolock lock(this);
    // The level starts at 1, so the first Show reaches 0 and goes on. After two calls of Hide on a
    // shown window it is 2, and the first Show only brings it back to 1.
    if (--hidden_level != 0)
        return;
    if (IsModal(feel))
        shown_modal_windows++;
    top_view->UpdateVisibleRegions(BRegion(Bounds()));
    update_region.Set(Bounds());
    // Draws and presents before the native window appears, so that it does not come up without its
    // contents. This needs hidden_level to be 0 already, as UpdateIfNeeded skips hidden windows.
    UpdateIfNeeded();
    display->ShowWindow(native_window);
    if (!(flags & B_AVOID_FOCUS))
        Activate(true);
}

void BWindow::Hide() {
    BAutolock lock(this);
    if (++hidden_level != 1)
        return;
    if (IsModal(feel))
        shown_modal_windows--;
    display->HideWindow(native_window);
    if (active)
        Activate(false);
}

void BWindow::Activate(bool now_active) {
    // Repeated reports of the same state end here, so the hooks run once per change.
    if (active == now_active)
        return;
    active = now_active;
    if (active)
        display->RaiseWindow(native_window);
    MenuTracker::WindowActivated(this, active);
    WindowActivated(active);
    // The count is read anew on each round, so a hook that removes a child cannot push the index
    // past the end.
    for (int32 index = 0; index < top_view->CountChildren(); index++)
        top_view->ChildAt(index)->WindowActivated(active);
}

void BWindow::MoveTo(BPoint where) {
    frame.OffsetTo(where);
    display->MoveWindow(native_window, where);
}

void BWindow::MoveBy(float dx, float dy) {
    MoveTo(frame.LeftTop() + BPoint(dx, dy));
}

void BWindow::ResizeTo(float width, float height) {
    // std::clamp needs the minimum not to exceed the maximum, which SetSizeLimits ensures. With
    // limits of 100 and 200, a request for 50 gives 100.
    width = std::clamp(width, min_width, max_width);
    height = std::clamp(height, min_height, max_height);
    if (width == frame.Width() && height == frame.Height())
        return;
    display->ResizeWindow(native_window, PixelSize(width), PixelSize(height));
    // Applied at once instead of waiting for the display's report; a B_WINDOW_RESIZED that repeats
    // this size then finds no difference and does nothing.
    ApplyResize(width, height);
}

void BWindow::ResizeBy(float dx, float dy) {
    ResizeTo(frame.Width() + dx, frame.Height() + dy);
}

void BWindow::ApplyResize(float width, float height) {
    float dx = width - frame.Width();
    float dy = height - frame.Height();
    if (dx == 0 && dy == 0)
        return;
    // The top left stays fixed. The frame must change before ResizeBackBuffer, which takes the
    // buffer size from it, and FrameResized comes last so that the hook finds buffer and views at
    // the new size.
    frame.right = frame.left + width;
    frame.bottom = frame.top + height;
    ResizeBackBuffer();
    top_view->ResizeBy(dx, dy);
    FrameResized(width, height);
}

void BWindow::SetSizeLimits(float new_min_width, float new_max_width, float new_min_height,
                            float new_max_height) {
    min_width = new_min_width;
    // On conflict the minimum wins: limits of 300 and 200 become 300 and 300.
    max_width = std::max(new_min_width, new_max_width);
    min_height = new_min_height;
    max_height = std::max(new_min_height, new_max_height);
    display->SetSizeLimits(native_window, PixelSize(min_width), PixelSize(max_width),
                           PixelSize(min_height), PixelSize(max_height));
    ResizeTo(frame.Width(), frame.Height());
}

void BWindow::GetSizeLimits(float* min_w, float* max_w, float* min_h, float* max_h) const {
    if (min_w != nullptr)
        *min_w = min_width;
    if (max_w != nullptr)
        *max_w = max_width;
    if (min_h != nullptr)
        *min_h = min_height;
    if (max_h != nullptr)
        *max_h = max_height;
}

void BWindow::SetTitle(const char* new_title) {
    title = new_title != nullptr ? new_title : "";
    display->SetTitle(native_window, title.c_str());
}

void BWindow::SetPulseRate(bigtime_t rate) {
    pulse_rate = rate;
    // The old runner goes first, so two rates never pulse side by side; a rate of 0 or less leaves
    // none.
    pulse_runner.reset();
    if (rate > 0) {
        BMessage pulse(B_PULSE);
        pulse_runner = std::make_unique<BMessageRunner>(BMessenger(this), &pulse, rate);
    }
}

// The window's children are those of top_view, which is why this and the methods below only
// forward to it.
void BWindow::AddChild(BView* child, BView* before) {
    top_view->AddChild(child, before);
}

bool BWindow::RemoveChild(BView* child) {
    return top_view->RemoveChild(child);
}

int32 BWindow::CountChildren() const {
    return top_view->CountChildren();
}

BView* BWindow::ChildAt(int32 index) const {
    return top_view->ChildAt(index);
}

BView* BWindow::FindView(const char* name) const {
    return top_view->FindView(name);
}

BView* BWindow::FindView(BPoint point) const {
    BView* found = top_view->ViewAt(point);
    return found != top_view.get() ? found : nullptr;
}

// The frame's top left is the screen position of the window's origin: with a frame at (100, 50),
// the point (10, 5) becomes (110, 55).
BPoint BWindow::ConvertToScreen(BPoint point) const {
    return point + frame.LeftTop();
}

BRect BWindow::ConvertToScreen(BRect rect) const {
    return rect.OffsetByCopy(frame.left, frame.top);
}

BPoint BWindow::ConvertFromScreen(BPoint point) const {
    return point - frame.LeftTop();
}

BRect BWindow::ConvertFromScreen(BRect rect) const {
    return rect.OffsetByCopy(-frame.left, -frame.top);
}

void BWindow::UpdateIfNeeded() {
    if (update_region.CountRects() > 0 && !IsHidden()) {
        // The region is copied and emptied before drawing, so what a Draw hook invalidates is kept
        // for the next pass instead of being wiped afterwards. While the window is hidden the
        // region is left to wait.
        BRegion update = update_region;
        update_region.MakeEmpty();
        top_view->DrawTree(update);
        drawn_region.Include(&update);
    }
    // Runs even when nothing was invalid, since drawing done outside Draw is recorded only in
    // drawn_region.
    Flush();
}

void BWindow::Flush() const {
    if (drawn_region.CountRects() == 0 || IsHidden() || offscreen)
        return;
    display->Present(native_window, static_cast<const uint8*>(pixels->Bits()),
                     pixels->BytesPerRow(), pixels->PixelWidth(), pixels->PixelHeight(),
                     drawn_region);
    // Emptied so that the next call sends only newer drawing; the member is mutable because Flush
    // is const.
    drawn_region.MakeEmpty();
}

void BWindow::Sync() const {
    Flush();
}

void BWindow::ViewTreeChanged(BRect rect_in_parent, BView* parent) {
    // Done even for an invalid rectangle, which means that the tree changed but nothing needs
    // redrawing.
    top_view->UpdateVisibleRegions(BRegion(Bounds()));
    if (!rect_in_parent.IsValid())
        return;
    // A null parent means that the rectangle is already in window coordinates.
    BRect window_rect =
        parent != nullptr ? parent->ConvertToWindow(rect_in_parent) : rect_in_parent;
    AddToUpdate(BRegion(window_rect & Bounds()));
}

// Compares with this one view, not its children, so every view of a removed subtree must be passed
// here itself, or a pointer to it could dangle.
void BWindow::ViewRemoved(BView* view) {
    if (focus == view)
        focus = nullptr;
    if (mouse_view == view)
        mouse_view = nullptr;
    if (mouse_capture == view)
        mouse_capture = nullptr;
}

// Giving up the focus counts only for the view that has it; another view's call leaves the focus
// alone.
void BWindow::SetFocus(BView* view, bool take_focus) {
    if (take_focus)
        focus = view;
    else if (focus == view)
        focus = nullptr;
}

void BWindow::InvalidateRegion(BRect window_rect, const BRegion& limit) {
    BRegion invalid(window_rect & Bounds());
    invalid.IntersectWith(&limit);
    AddToUpdate(invalid);
}

void BWindow::AddToUpdate(const BRegion& region) {
    update_region.Include(&region);
    RequestUpdate();
}

// These pixels are already in the buffer, so the area goes to drawn_region and not to
// update_region, which would make the views draw it over again.
void BWindow::MarkDrawn(BRect window_rect, const BRegion& clipping) {
    BRegion drawn(window_rect);
    drawn.IntersectWith(&clipping);
    drawn_region.Include(&drawn);
    RequestUpdate();
}

// Drawing and invalidating in the window's own thread are handled after the current message;
// another thread holding the lock gets one update message sent for it.
void BWindow::RequestUpdate() {
    // The exchange comes last so that the flag is set only when a message is about to be posted;
    // if it was set already, one is on its way and will cover this change too.
    if (Thread() < 0 || find_thread(nullptr) == Thread() || update_requested.exchange(true))
        return;
    // After a failed post the flag must be cleared, or later requests would wait for a message
    // that never comes.
    if (PostMessage(kUpdateCode) != B_OK)
        update_requested = false;
}

void BWindow::GetMouseState(BPoint* screen_where, uint32* buttons) const {
    // A view that polls the mouse in a loop does not return to the message loop, so its drawing is
    // presented here.
    Flush();
    display->GetMouse(screen_where, buttons);
}

// The cursor of the view under the pointer, or of the nearest of its parents that has one.
void BWindow::UpdateCursor() {
    // -1 stands for no cursor of a view's own. The search starts at mouse_view, not at the
    // capturing view, so the cursor follows the pointer even during a capture.
    native_cursor_id wanted = -1;
    for (BView* view = mouse_view; view != nullptr; view = view->Parent()) {
        if (view->cursor != nullptr) {
            wanted = view->cursor->NativeCursor();
            break;
        }
    }
    // The cursor is looked up on each mouse move, so the display is told only when it differs.
    if (wanted != shown_cursor) {
        shown_cursor = wanted;
        display->SetCursor(native_window, wanted);
    }
}

void BWindow::SetMouseCapture(BView* view, bool capture) {
    if (capture)
        mouse_capture = view;
    else if (mouse_capture == view)
        mouse_capture = nullptr;
}

// Only the key menu bar shows its titles' underlined letters.
void BWindow::SetKeyMenuBar(BMenuBar* bar) {
    // Both bars need redrawing, the old one to lose the underlines and the new one to gain them.
    // Either may be null.
    for (BMenuBar* changed : {key_menu_bar, bar}) {
        if (changed != nullptr)
            changed->Invalidate();
    }
    key_menu_bar = bar;
}
