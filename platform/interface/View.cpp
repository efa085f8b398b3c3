/*
 * Keeps a view's place in the window's tree, its coordinate system and its drawing state, and
 * turns drawing calls into painter steps. Changes to the tree or to a frame are reported to the
 * window, which drives the passes over the tree: regions first, then drawing, hit tests and
 * pulses. Regions are held in window coordinates while drawing calls take view coordinates, so a
 * view paints only where UpdateVisibleRegions has last left it room. Line, shape, text and bitmap
 * calls meet in PaintWith, which paints at once or, between BeginPicture and EndPicture, keeps the
 * step for DrawPicture.
 */
#include <View.h>

#include <Window.h>

#include <Bitmap.h>
#include <DragSession.h>
#include <Painter.h>
#include <Picture.h>
#include <TextMask.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

BView::BView(BRect frame, const char* name, uint32 resizing_mode, uint32 flags)
    : BHandler(name), frame(frame), resizing_mode(resizing_mode), flags(flags) {
    state.font = *be_plain_font;
}

// Leaving the parent first also detaches the whole subtree from the window, while the children
// still exist to get their detach hooks. This view's own hooks run as BView's empty versions by
// then, since the derived part is already destroyed.
BView::~BView() {
    if (parent != nullptr)
        parent->RemoveChild(this);
    // The platform deletes a view's children with it.
    while (!children.empty()) {
        BView* child = children.back();
        // RemoveChild clears the child's parent, so the child's destructor does not come back here
        // to remove itself a second time.
        RemoveChild(child);
        delete child;
    }
}

// Hooks: the defaults do nothing, except where the platform passes the event on.

void BView::AttachedToWindow() {}
void BView::AllAttached() {}
void BView::DetachedFromWindow() {}
void BView::AllDetached() {}
void BView::Draw(BRect) {}
void BView::DrawAfterChildren(BRect) {}
void BView::MouseDown(BPoint) {}
void BView::MouseUp(BPoint) {}
void BView::MouseMoved(BPoint, uint32, const BMessage*) {}
void BView::Pulse() {}
void BView::FrameMoved(BPoint) {}
void BView::FrameResized(float, float) {}
void BView::WindowActivated(bool) {}

// A key the view does not take goes up the handler chain, to the window in the end.
void BView::KeyDown(const char*, int32) {
    // The whole message being handled is passed on, not the bytes given here, so a call made
    // outside message handling goes nowhere.
    if (window != nullptr && window->CurrentMessage() != nullptr && NextHandler() != nullptr)
        NextHandler()->MessageReceived(window->CurrentMessage());
}

void BView::KeyUp(const char*, int32) {
    if (window != nullptr && window->CurrentMessage() != nullptr && NextHandler() != nullptr)
        NextHandler()->MessageReceived(window->CurrentMessage());
}

// The view that had the focus is told that it lost it, so that it can take its focus mark away.
void BView::MakeFocus(bool focus) {
    if (window == nullptr)
        return;
    BView* previous = window->CurrentFocus();
    // The inner call passes false, so it goes straight to SetFocus and the recursion is one level
    // deep. It has to come before this view takes the focus, while the window still names the
    // previous one.
    if (focus && previous != nullptr && previous != this)
        previous->MakeFocus(false);
    window->SetFocus(this, focus);
}

bool BView::IsFocus() const {
    return window != nullptr && window->CurrentFocus() == this;
}

void BView::GetPreferredSize(float* width, float* height) {
    if (width != nullptr)
        *width = frame.Width();
    if (height != nullptr)
        *height = frame.Height();
}

// With the default GetPreferredSize, which answers the current size, this ends in ResizeBy(0, 0)
// and changes nothing.
void BView::ResizeToPreferred() {
    float width = 0;
    float height = 0;
    GetPreferredSize(&width, &height);
    ResizeTo(width, height);
}

// Show and Hide nest, as on the platform: a view hidden twice needs two Shows.
void BView::Show() {
    hidden_level--;
    // Only the step from 1 to 0 makes the view appear, so the window hears of that step alone;
    // Hide does the same for the step from 0 to 1.
    if (hidden_level == 0 && window != nullptr)
        window->ViewTreeChanged(frame, parent);
}

void BView::Hide() {
    hidden_level++;
    if (hidden_level == 1 && window != nullptr)
        window->ViewTreeChanged(frame, parent);
}

bool BView::IsHidden() const {
    return IsHidden(nullptr);
}

// Walks up from this view and stops before looking_from, whose own hidden state does not count.
// The window's state counts only when no view is given to look from.
bool BView::IsHidden(const BView* looking_from) const {
    for (const BView* view = this; view != nullptr && view != looking_from; view = view->parent) {
        if (view->hidden_level > 0)
            return true;
    }
    return window != nullptr && looking_from == nullptr && window->IsHidden();
}

// The tree.

void BView::AddChild(BView* child, BView* before) {
    // A child that already has a parent is refused, not moved: it must be removed from the old
    // parent first.
    if (child == nullptr || child->parent != nullptr || child == this)
        return;
    // A null before, or one that is not a child of this view, is not found and gives the end of
    // the list, so the new child goes on top of its siblings.
    auto position = std::find(children.begin(), children.end(), before);
    children.insert(position, child);
    child->parent = this;
    child->SetNextHandler(this);
    if (window != nullptr) {
        // The three passes must stay apart and in this order: the whole subtree has its window and
        // handlers before the first hook runs, so AttachedToWindow may already use views further
        // down.
        child->Attach(window);
        child->CallAttached();
        child->CallAllAttached();
        window->ViewTreeChanged(child->frame, this);
    }
}

bool BView::RemoveChild(BView* child) {
    auto position = std::find(children.begin(), children.end(), child);
    if (child == nullptr || position == children.end())
        return false;
    // The frame and the window are noted before the child goes, since the area it covered has to
    // be reported after it has left the list.
    BRect old_frame = child->frame;
    BWindow* old_window = window;
    if (old_window != nullptr)
        child->Detach();
    children.erase(position);
    child->parent = nullptr;
    // Detach points the next handler at the parent, which is right for views deeper in the
    // subtree; the removed child itself must lose that link.
    child->SetNextHandler(nullptr);
    if (old_window != nullptr)
        old_window->ViewTreeChanged(old_frame, this);
    return true;
}

bool BView::RemoveSelf() {
    return parent != nullptr && parent->RemoveChild(this);
}

BView* BView::ChildAt(int32 index) const {
    return index >= 0 && index < CountChildren() ? children[size_t(index)] : nullptr;
}

BView* BView::NextSibling() const {
    if (parent == nullptr)
        return nullptr;
    auto& siblings = parent->children;
    auto position = std::find(siblings.begin(), siblings.end(), this);
    return position + 1 < siblings.end() ? *(position + 1) : nullptr;
}

BView* BView::PreviousSibling() const {
    if (parent == nullptr)
        return nullptr;
    auto& siblings = parent->children;
    auto position = std::find(siblings.begin(), siblings.end(), this);
    return position != siblings.begin() ? *(position - 1) : nullptr;
}

// Searches depth first: a child, then everything below it, then the next child. With equal names
// the first in that order wins. The view itself is not compared.
BView* BView::FindView(const char* name) const {
    if (name == nullptr)
        return nullptr;
    for (BView* child : children) {
        if (child->Name() != nullptr && strcmp(child->Name(), name) == 0)
            return child;
        if (BView* found = child->FindView(name))
            return found;
    }
    return nullptr;
}

// Attaching: the window adds the view's handler to its looper and tells it, parents first.

void BView::Attach(BWindow* new_window) {
    // The window must be set and the handler added before the children follow, because their next
    // handler is this view. The top view, having no parent, hands on to the window.
    window = new_window;
    window->AddHandler(this);
    SetNextHandler(parent != nullptr ? static_cast<BHandler*>(parent) : window);
    for (BView* child : children)
        child->Attach(new_window);
}

void BView::CallAttached() {
    AttachedToWindow();
    for (BView* child : children)
        child->CallAttached();
}

// The reverse of CallAttached: children come first, so a view's AllAttached runs when everything
// below it has had both hooks.
void BView::CallAllAttached() {
    for (BView* child : children)
        child->CallAllAttached();
    AllAttached();
}

// DetachedFromWindow runs from the top down and AllDetached from the bottom up. Both still find
// this view's window set, but in AllDetached the children have already lost theirs. The pointer is
// cleared only after the window has dropped the view and its handler.
void BView::Detach() {
    DetachedFromWindow();
    for (BView* child : children)
        child->Detach();
    AllDetached();
    window->ViewRemoved(this);
    window->RemoveHandler(this);
    SetNextHandler(parent);
    window = nullptr;
    // Both regions are in window coordinates and mean nothing without a window; an empty area also
    // makes ViewAt miss this view.
    area.MakeEmpty();
    visible_region.MakeEmpty();
}

// Geometry.

BRect BView::Bounds() const {
    return BRect(scroll_offset.x, scroll_offset.y, scroll_offset.x + frame.Width(),
                 scroll_offset.y + frame.Height());
}

void BView::MoveTo(BPoint where) {
    MoveBy(where.x - frame.left, where.y - frame.top);
}

void BView::MoveBy(float dx, float dy) {
    if (dx == 0 && dy == 0)
        return;
    BRect old_frame = frame;
    frame.OffsetBy(dx, dy);
    // The frame is in the parent's coordinates, and the union of old and new covers both the place
    // uncovered and the place now taken. The hook comes last, so it sees the new frame.
    if (window != nullptr)
        window->ViewTreeChanged(old_frame | frame, parent);
    if (flags & B_FRAME_EVENTS)
        FrameMoved(frame.LeftTop());
}

void BView::ResizeTo(float width, float height) {
    ResizeBy(width - frame.Width(), height - frame.Height());
}

void BView::ResizeBy(float dx, float dy) {
    if (dx == 0 && dy == 0)
        return;
    BRect old_frame = frame;
    frame.right += dx;
    frame.bottom += dy;
    // Children adjust before the window is told and before this view's FrameResized, so that hook
    // finds them already laid out. Each child that changes size passes its own change on to its
    // children in the same way.
    for (BView* child : children)
        child->ParentResized(dx, dy);
    // The whole view is drawn again after a resize, as with B_FULL_UPDATE_ON_RESIZE: simpler,
    // and a view that draws only its new strips draws the same pixels either way.
    if (window != nullptr)
        window->ViewTreeChanged(old_frame | frame, parent);
    if (flags & B_FRAME_EVENTS)
        FrameResized(frame.Width(), frame.Height());
}

// How a child follows its parent's new size: each axis keeps its distance to the edges it
// follows.
void BView::ParentResized(float dx, float dy) {
    // With a delta of 20, a child from 10 to 110 becomes 30 to 130 when it follows the right edge,
    // 10 to 130 when it follows both, and 20 to 120 when it is centred. In any other mode it stays
    // where it is.
    auto follow = [](uint32 mode, float delta, float* start, float* end) {
        switch (mode) {
        case B_FOLLOW_RIGHT:
            *start += delta;
            *end += delta;
            break;
        case B_FOLLOW_LEFT_RIGHT:
            *end += delta;
            break;
        case B_FOLLOW_H_CENTER:
            *start += delta / 2;
            *end += delta / 2;
            break;
        default:
            break;
        }
    };
    BRect new_frame = frame;
    // The low four bits hold the horizontal mode and the next four the vertical one; shifted down,
    // the vertical mode is compared with the same constants.
    follow(resizing_mode & 0x000f, dx, &new_frame.left, &new_frame.right);
    follow((resizing_mode & 0x00f0) >> 4, dy, &new_frame.top, &new_frame.bottom);
    // Both parts are taken from new_frame, worked out beforehand, so the move does not disturb the
    // resize. A part that has not changed is skipped.
    if (new_frame.LeftTop() != frame.LeftTop())
        MoveTo(new_frame.LeftTop());
    if (new_frame.Width() != frame.Width() || new_frame.Height() != frame.Height())
        ResizeTo(new_frame.Width(), new_frame.Height());
}

// The frame stays and only the offset used by Bounds and the conversions changes. No pixels are
// shifted: the whole view is marked to be drawn again.
void BView::ScrollTo(BPoint where) {
    scroll_offset = where;
    Invalidate();
}

void BView::ScrollBy(float dx, float dy) {
    ScrollTo(scroll_offset + BPoint(dx, dy));
}

// Takes the scrolling out, then adds the place in the parent. With a frame at (10, 20) scrolled to
// (0, 30), the point (5, 40) becomes (15, 30).
BPoint BView::ConvertToParent(BPoint point) const {
    return point - scroll_offset + frame.LeftTop();
}

BRect BView::ConvertToParent(BRect rect) const {
    return rect.OffsetByCopy(frame.left - scroll_offset.x, frame.top - scroll_offset.y);
}

BPoint BView::ConvertFromParent(BPoint point) const {
    return point - frame.LeftTop() + scroll_offset;
}

BRect BView::ConvertFromParent(BRect rect) const {
    return rect.OffsetByCopy(scroll_offset.x - frame.left, scroll_offset.y - frame.top);
}

BPoint BView::ConvertToWindow(BPoint point) const {
    for (const BView* view = this; view != nullptr; view = view->parent)
        point = view->ConvertToParent(point);
    return point;
}

BRect BView::ConvertToWindow(BRect rect) const {
    BPoint offset = ConvertToWindow(BPoint(0, 0));
    return rect.OffsetByCopy(offset.x, offset.y);
}

// Every conversion here only shifts, with no scaling, so taking away where the view's origin lands
// undoes the whole chain of parents. The rectangle and screen forms rest on the same fact.
BPoint BView::ConvertFromWindow(BPoint point) const {
    return point - ConvertToWindow(BPoint(0, 0));
}

BPoint BView::ConvertToScreen(BPoint point) const {
    point = ConvertToWindow(point);
    return window != nullptr ? window->ConvertToScreen(point) : point;
}

BRect BView::ConvertToScreen(BRect rect) const {
    BPoint offset = ConvertToScreen(BPoint(0, 0));
    return rect.OffsetByCopy(offset.x, offset.y);
}

BPoint BView::ConvertFromScreen(BPoint point) const {
    return point - ConvertToScreen(BPoint(0, 0));
}

BRect BView::ConvertFromScreen(BRect rect) const {
    BPoint offset = ConvertToScreen(BPoint(0, 0));
    return rect.OffsetByCopy(-offset.x, -offset.y);
}

void BView::SetFlags(uint32 new_flags) {
    flags = new_flags;
}

// Drawing state.

void BView::SetHighColor(uint8 red, uint8 green, uint8 blue, uint8 alpha) {
    SetHighColor(make_color(red, green, blue, alpha));
}

void BView::SetLowColor(uint8 red, uint8 green, uint8 blue, uint8 alpha) {
    SetLowColor(make_color(red, green, blue, alpha));
}

// The view colour is used only when the update pass erases the background, so it shows only after
// a redraw; the high and low colours simply apply to the next drawing call.
void BView::SetViewColor(rgb_color color) {
    view_color = color;
    Invalidate();
}

void BView::SetViewColor(uint8 red, uint8 green, uint8 blue, uint8 alpha) {
    SetViewColor(make_color(red, green, blue, alpha));
}

void BView::SetBlendingMode(source_alpha alpha_source, alpha_function function) {
    state.alpha_source = alpha_source;
    state.alpha_mode = function;
}

void BView::GetBlendingMode(source_alpha* alpha_source, alpha_function* function) const {
    if (alpha_source != nullptr)
        *alpha_source = state.alpha_source;
    if (function != nullptr)
        *function = state.alpha_mode;
}

void BView::SetFont(const BFont* font, uint32 mask) {
    if (font == nullptr)
        return;
    // A mask with all the bits of B_FONT_ALL, such as 0xffffffff, copies the font whole. Otherwise
    // only the parts chosen below are taken over and the rest of the view's font is kept.
    if ((mask & B_FONT_ALL) == B_FONT_ALL) {
        state.font = *font;
        return;
    }
    if (mask & B_FONT_FAMILY_AND_STYLE) {
        font_family family;
        font_style style;
        font->GetFamilyAndStyle(&family, &style);
        state.font.SetFamilyAndStyle(family, style);
    }
    if (mask & B_FONT_SIZE)
        state.font.SetSize(font->Size());
    if (mask & B_FONT_FACE)
        state.font.SetFace(font->Face());
}

void BView::GetFont(BFont* font) const {
    if (font != nullptr)
        *font = state.font;
}

void BView::SetFontSize(float size) {
    state.font.SetSize(size);
}

void BView::GetFontHeight(font_height* height) const {
    state.font.GetHeight(height);
}

float BView::StringWidth(const char* text) const {
    return state.font.StringWidth(text);
}

float BView::StringWidth(const char* text, int32 length) const {
    return state.font.StringWidth(text, length);
}

// A saved state is a full copy, with the font, colours, modes, pen size and pen position. Pushes
// and pops nest, and a pop with nothing saved leaves the state as it is.
void BView::PushState() {
    saved_states.push_back(state);
}

void BView::PopState() {
    if (saved_states.empty())
        return;
    state = saved_states.back();
    saved_states.pop_back();
}

// Regions, hit testing and pulses, driven by the window.

void BView::UpdateVisibleRegions(const BRegion& available) {
    area.MakeEmpty();
    visible_region.MakeEmpty();
    if (hidden_level > 0)
        return;
    area.Set(ConvertToWindow(Bounds()));
    area.IntersectWith(&available);
    visible_region = area;
    // Later children lie above earlier ones.
    BRegion remaining = area;
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        (*child)->UpdateVisibleRegions(remaining);
        // Take a parent across 0 to 99 with a child at 0 to 59 and a later one at 40 to 79. The
        // later child gets 40 to 79, the earlier one 0 to 39, and the parent itself may draw only
        // in 80 to 99.
        remaining.Exclude(&(*child)->area);
        visible_region.Exclude(&(*child)->area);
    }
}

// Looks from the topmost child down and answers the deepest view at the point. A hidden view has
// an empty area, so it and everything below it are passed over.
BView* BView::ViewAt(BPoint window_point) {
    if (!area.Contains(window_point))
        return nullptr;
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if (BView* found = (*child)->ViewAt(window_point))
            return found;
    }
    return this;
}

void BView::PulseTree() {
    if (hidden_level > 0)
        return;
    if (flags & B_PULSE_NEEDED)
        Pulse();
    for (BView* child : children)
        child->PulseTree();
}

// The region is given in view coordinates. During Draw it is narrowed to the part being updated;
// at other times it is all that the view can show.
void BView::GetClippingRegion(BRegion* region) const {
    if (region == nullptr)
        return;
    *region = visible_region;
    if (drawing_clip != nullptr)
        region->IntersectWith(drawing_clip);
    BPoint offset = ConvertToWindow(BPoint(0, 0));
    region->OffsetBy(-int32(offset.x), -int32(offset.y));
}

void BView::Invalidate() {
    Invalidate(Bounds());
}

void BView::Invalidate(BRect rect) {
    if (window != nullptr)
        // Children lie above their parent: what covers the rectangle is drawn again too.
        window->InvalidateRegion(ConvertToWindow(rect), area);
}

void BView::Flush() const {
    if (window != nullptr)
        window->Flush();
}

void BView::Sync() const {
    if (window != nullptr)
        window->Sync();
}

void BView::GetMouse(BPoint* where, uint32* buttons, bool) {
    BPoint screen_where;
    uint32 pressed = 0;
    if (window != nullptr)
        window->GetMouseState(&screen_where, &pressed);
    if (where != nullptr)
        *where = ConvertFromScreen(screen_where);
    if (buttons != nullptr)
        *buttons = pressed;
}

// Only the pointer bit counts: a mask with it starts the capture of the mouse for this view, one
// without it ends the capture. SetEventMask is the same call, so the later of the two decides.
status_t BView::SetMouseEventMask(uint32 mask, uint32) {
    if (window == nullptr)
        return B_ERROR;
    window->SetMouseCapture(this, (mask & B_POINTER_EVENTS) != 0);
    return B_OK;
}

status_t BView::SetEventMask(uint32 mask, uint32 options) {
    return SetMouseEventMask(mask, options);
}

// Drawing.

PainterState BView::CurrentPainterState() const {
    PainterState painter_state;
    painter_state.high_color = state.high_color;
    painter_state.low_color = state.low_color;
    painter_state.mode = state.mode;
    painter_state.blend_source = state.alpha_source;
    painter_state.blend_function = state.alpha_mode;
    painter_state.pen_size = state.pen_size;
    return painter_state;
}

// Answers false when there is nothing to draw on or when the view, a parent or the window is
// hidden; the painter must not be used then.
bool BView::PreparePainter(Painter* painter) const {
    if (window == nullptr || window->pixels == nullptr || IsHidden(nullptr))
        return false;
    painter->SetTarget(PainterTarget(window->pixels));
    BRegion clipping = visible_region;
    if (drawing_clip != nullptr)
        clipping.IntersectWith(drawing_clip);
    painter->SetClipping(clipping);
    painter->State() = CurrentPainterState();
    // This has to follow the line above, which replaces the whole state and would wipe out the
    // origin.
    painter->State().origin = ConvertToWindow(BPoint(0, 0));
    return true;
}

// Runs one drawing step with a painter for this view and marks its extent (view coordinates)
// as drawn, so that drawing outside Draw reaches the screen too.
template <typename Paint> void BView::PaintWith(BRect extent, Paint&& paint) {
    // A recorded step may run long after the call that made it, so paint must hold copies of what
    // it needs and no pointers to the caller's data. Recording needs no window.
    if (recording != nullptr) {
        recording->steps.push_back({CurrentPainterState(), extent, std::forward<Paint>(paint)});
        return;
    }
    Painter painter;
    if (!PreparePainter(&painter))
        return;
    paint(painter);
    // The update pass presents its whole region anyway; drawing outside it marks what it
    // can have touched.
    if (drawing_clip == nullptr)
        window->MarkDrawn(ConvertToWindow(extent), painter.Clipping());
}

namespace {

BRect Extent(BPoint first, BPoint second) {
    return BRect(std::min(first.x, second.x), std::min(first.y, second.y),
                 std::max(first.x, second.x), std::max(first.y, second.y));
}

// Reads the first point without a check, so count must be at least 1; the callers turn away empty
// lists or pass three points.
BRect Extent(const BPoint* points, int32 count) {
    BRect extent(points[0], points[0]);
    for (int32 index = 1; index < count; index++)
        extent = extent | Extent(points[index], points[index]);
    return extent;
}

} // namespace

void BView::StrokeLine(BPoint to, pattern fill) {
    StrokeLine(state.pen, to, fill);
}

void BView::StrokeLine(BPoint from, BPoint to, pattern fill) {
    PaintWith(Extent(from, to), [=](Painter& painter) { painter.StrokeLine(from, to, fill); });
    // The pen moves even when nothing could be painted, so a run of lines drawn from the pen keeps
    // its shape in a picture or in a hidden view.
    state.pen = to;
}

void BView::StrokeRect(BRect rect, pattern fill) {
    PaintWith(rect, [=](Painter& painter) { painter.StrokeRect(rect, fill); });
}

void BView::FillRect(BRect rect, pattern fill) {
    PaintWith(rect, [=](Painter& painter) { painter.FillRect(rect, fill); });
}

void BView::InvertRect(BRect rect) {
    PaintWith(rect, [=](Painter& painter) { painter.InvertRect(rect); });
}

void BView::FillRegion(BRegion* region, pattern fill) {
    if (region == nullptr)
        return;
    // The region is copied into the step, since the caller may change or delete it before a
    // picture is replayed. The polygon calls copy their points for the same reason.
    PaintWith(region->Frame(),
              [=, copy = *region](Painter& painter) { painter.FillRegion(copy, fill); });
}

void BView::StrokeEllipse(BRect rect, pattern fill) {
    PaintWith(rect, [=](Painter& painter) { painter.StrokeEllipse(rect, fill); });
}

void BView::FillEllipse(BRect rect, pattern fill) {
    PaintWith(rect, [=](Painter& painter) { painter.FillEllipse(rect, fill); });
}

void BView::FillTriangle(BPoint first, BPoint second, BPoint third, pattern fill) {
    BPoint points[] = {first, second, third};
    PaintWith(Extent(points, 3),
              [=](Painter& painter) { painter.FillTriangle(first, second, third, fill); });
}

void BView::FillPolygon(const BPoint* points, int32 count, pattern fill) {
    if (points == nullptr || count <= 0)
        return;
    PaintWith(Extent(points, count),
              [=, copy = std::vector<BPoint>(points, points + count)](Painter& painter) {
                  painter.FillPolygon(copy.data(), count, fill);
              });
}

void BView::StrokePolygon(const BPoint* points, int32 count, bool closed, pattern fill) {
    if (points == nullptr || count <= 0)
        return;
    PaintWith(Extent(points, count),
              [=, copy = std::vector<BPoint>(points, points + count)](Painter& painter) {
                  painter.StrokePolygon(copy.data(), count, closed, fill);
              });
}

void BView::DrawString(const char* text) {
    DrawString(text, state.pen);
}

void BView::DrawString(const char* text, BPoint where) {
    DrawString(text, text != nullptr ? int32(strlen(text)) : 0, where);
}

// The baseline lies on where.y and the pen starts at where.x; afterwards the pen stands after
// the text.
void BView::DrawString(const char* text, int32 length, BPoint where) {
    if (text == nullptr || length <= 0)
        return;
    TextMask mask = TextMask::Render(state.font, text, length);
    // The advance is read now because the mask is moved away below. It is needed even for an empty
    // mask: text without visible pixels still moves the pen.
    float advance = mask.advance;
    if (!mask.IsEmpty()) {
        // Text is placed on whole pixels. With where.x at 10.6 and origin_x at 2, left is 11 - 2 =
        // 9, and a mask 20 wide ends at pixel 28, since rectangles include their last pixel.
        int32 left = int32(std::lround(where.x)) - mask.origin_x;
        int32 top = int32(std::lround(where.y)) - mask.baseline_y;
        BRect extent(left, top, left + mask.width - 1, top + mask.height - 1);
        // The step holds the mask through a shared pointer, so copying the step does not copy the
        // coverage.
        auto shared_mask = std::make_shared<TextMask>(std::move(mask));
        rgb_color color = state.high_color;
        PaintWith(extent, [=](Painter& painter) {
            painter.BlendCoverage(left, top, shared_mask->coverage.data(), shared_mask->width,
                                  shared_mask->height, shared_mask->pitch, color);
        });
    }
    // The pen keeps the unrounded position, so the rounding of one string does not add up over
    // strings drawn one after another.
    state.pen = where + BPoint(advance, 0);
}

void BView::DrawBitmap(const BBitmap* bitmap) {
    DrawBitmap(bitmap, state.pen);
}

void BView::DrawBitmap(const BBitmap* bitmap, BPoint where) {
    if (bitmap != nullptr)
        DrawBitmap(bitmap, bitmap->Bounds(), bitmap->Bounds().OffsetToCopy(where));
}

void BView::DrawBitmap(const BBitmap* bitmap, BRect destination) {
    if (bitmap != nullptr)
        DrawBitmap(bitmap, bitmap->Bounds(), destination);
}

// When drawing at once, the shared pointer has a deleter that does nothing: the bitmap stays the
// caller's and need only last until the call returns.
void BView::DrawBitmap(const BBitmap* bitmap, BRect source, BRect destination) {
    if (bitmap == nullptr || bitmap->InitCheck() != B_OK)
        return;
    // A picture keeps its own copy: the bitmap may be gone when the picture is drawn.
    std::shared_ptr<const BBitmap> kept(bitmap, [](const BBitmap*) {});
    if (recording != nullptr)
        kept = std::make_shared<const BBitmap>(bitmap);
    PaintWith(destination,
              [=](Painter& painter) { painter.DrawBitmap(kept.get(), source, destination); });
}

// Drawing is done when the call returns, so the asynchronous forms are the same calls.
void BView::DrawBitmapAsync(const BBitmap* bitmap) {
    DrawBitmap(bitmap);
}

void BView::DrawBitmapAsync(const BBitmap* bitmap, BPoint where) {
    DrawBitmap(bitmap, where);
}

void BView::DrawBitmapAsync(const BBitmap* bitmap, BRect destination) {
    DrawBitmap(bitmap, destination);
}

void BView::DrawBitmapAsync(const BBitmap* bitmap, BRect source, BRect destination) {
    DrawBitmap(bitmap, source, destination);
}

// Only the pointer is kept and nothing here deletes the bitmap, so it must outlive its use as
// background: replace or clear it before deleting it.
void BView::SetViewBitmap(const BBitmap* bitmap) {
    view_bitmap = bitmap;
    Invalidate();
}

void BView::ClearViewBitmap() {
    SetViewBitmap(nullptr);
}

// The update pass: each view erases its part of the update with its colour, lays its
// background bitmap over it, then draws; children follow, above it.
void BView::DrawTree(const BRegion& update) {
    if (hidden_level > 0)
        return;
    EraseAndDraw(update);
    for (BView* child : children)
        child->DrawTree(update);
}

void BView::EraseAndDraw(const BRegion& update) {
    BRegion region = visible_region;
    region.IntersectWith(&update);
    if (region.CountRects() == 0)
        return;
    // Points at a local region, so it must be reset before returning. While it is set, painters
    // are clipped to the update and PaintWith does not mark what it draws.
    drawing_clip = &region;
    if (view_color != B_TRANSPARENT_COLOR) {
        Painter painter;
        if (PreparePainter(&painter)) {
            // These settings go to the temporary painter, so erasing leaves the view's own high
            // colour and mode alone. The origin is zero because the region is already in window
            // coordinates.
            painter.State().high_color = view_color;
            painter.State().mode = B_OP_COPY;
            painter.State().origin = BPoint(0, 0);
            painter.FillRegion(region);
        }
    }
    if (view_bitmap != nullptr && view_bitmap->InitCheck() == B_OK)
        TileViewBitmap(region);
    if (flags & B_WILL_DRAW) {
        BPoint offset = ConvertToWindow(BPoint(0, 0));
        // Draw gets the frame around the region in view coordinates. The frame may be larger than
        // the region itself, but the clipping still holds drawing to the region.
        Draw(region.Frame().OffsetByCopy(-offset.x, -offset.y));
    }
    drawing_clip = nullptr;
}

void BView::TileViewBitmap(const BRegion& region) {
    Painter painter;
    if (!PreparePainter(&painter))
        return;
    painter.State().mode = B_OP_COPY;
    BRect tile = view_bitmap->Bounds();
    // Rectangles include their last pixel, so a tile with bounds from 0 to 15 is 16 wide.
    float tile_width = tile.Width() + 1;
    float tile_height = tile.Height() + 1;
    BPoint offset = ConvertToWindow(BPoint(0, 0));
    BRect area = region.Frame().OffsetByCopy(-offset.x, -offset.y);
    // Tiles are counted from the view's origin, not from the update, so partial updates fit
    // together and the pattern moves with the scrolling. With tiles 16 wide, a left edge of 37
    // starts at 32; one of -5 starts at -16, where plain truncation would start at 0 and leave a
    // gap.
    float first_x = std::floor(area.left / tile_width) * tile_width;
    float first_y = std::floor(area.top / tile_height) * tile_height;
    for (float y = first_y; y <= area.bottom; y += tile_height) {
        for (float x = first_x; x <= area.right; x += tile_width)
            painter.DrawBitmap(view_bitmap, tile, tile.OffsetToCopy(x, y));
    }
}

void BView::SetViewCursor(const BCursor* new_cursor, bool) {
    cursor = new_cursor;
    if (window != nullptr)
        window->UpdateCursor();
}

void BView::DragMessage(BMessage* message, BRect drag_rect, BHandler*) {
    if (message != nullptr && window != nullptr)
        DragSession::Start(window, *message, ConvertToScreen(drag_rect), PointerOnScreen(),
                           nullptr, B_OP_COPY);
}

void BView::DragMessage(BMessage* message, BBitmap* bitmap, BPoint offset, BHandler* reply_to) {
    DragMessage(message, bitmap, B_OP_COPY, offset, reply_to);
}

void BView::DragMessage(BMessage* message, BBitmap* bitmap, drawing_mode mode, BPoint offset,
                        BHandler*) {
    if (message == nullptr || window == nullptr || bitmap == nullptr) {
        // The bitmap belongs to this call even when no drag can start, so the caller must not
        // delete it in either case.
        delete bitmap;
        return;
    }
    BPoint pointer = PointerOnScreen();
    // The offset is the pointer's place inside the bitmap: with the pointer at (100, 80) and an
    // offset of (10, 5), the outline starts at (90, 75).
    BRect outline = bitmap->Bounds().OffsetToCopy(pointer - offset);
    DragSession::Start(window, *message, outline, pointer, bitmap, mode);
}

// Where the pointer is: the place of the mouse message being handled, when there is one.
BPoint BView::PointerOnScreen() const {
    BPoint where;
    const BMessage* message = window->CurrentMessage();
    if (message != nullptr && message->FindPoint("where", &where) == B_OK)
        return window->ConvertToScreen(where);
    uint32 buttons = 0;
    window->GetMouseState(&where, &buttons);
    return where;
}

// Pictures: between BeginPicture and EndPicture every drawing step is kept instead of drawn,
// with the drawing state of its moment, and DrawPicture replays the steps at a point.

void BView::BeginPicture(BPicture* picture) {
    recording = picture;
    if (recording != nullptr)
        recording->steps.clear();
}

BPicture* BView::EndPicture() {
    BPicture* picture = recording;
    recording = nullptr;
    return picture;
}

void BView::DrawPicture(const BPicture* picture) {
    DrawPicture(picture, state.pen);
}

void BView::DrawPicture(const BPicture* picture, BPoint where) {
    if (picture == nullptr)
        return;
    for (const BPicture::Step& step : picture->steps) {
        Painter painter;
        if (!PreparePainter(&painter))
            return;
        // The origin is saved first because the recorded state replaces the painter's whole state
        // and carries no place of its own. A step recorded at (5, 5) and replayed at (20, 10)
        // lands at (25, 15) in the view.
        BPoint origin = painter.State().origin;
        painter.State() = step.state;
        painter.State().origin = origin + where;
        step.paint(painter);
        // Steps are painted here without PaintWith, so outside an update the extent, shifted to
        // the replay point, has to be marked as drawn here.
        if (drawing_clip == nullptr)
            window->MarkDrawn(ConvertToWindow(step.extent.OffsetByCopy(where.x, where.y)),
                              painter.Clipping());
    }
}

void BView::DrawPictureAsync(const BPicture* picture) {
    DrawPicture(picture);
}

void BView::DrawPictureAsync(const BPicture* picture, BPoint where) {
    DrawPicture(picture, where);
}
