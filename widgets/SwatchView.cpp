/*
 * Shows one colour in a framed control that can be clicked, dragged away as a message and given a
 * new colour by a drop. SetColor and SetEnabled change the state and then call DrawOffscreen,
 * which paints the whole look into a bitmap; Draw only copies that bitmap to the view. Init must
 * therefore create the bitmap and its view before anything is painted. MouseDown tells a click,
 * which invokes, from a drag, whose message carries the same colour field that TakeDroppedColor
 * reads, so one swatch can be dropped on another.
 */
#include "widgets/SwatchView.h"

#include <AppDefs.h>
#include <Bitmap.h>
#include <Message.h>
#include <OS.h>
#include <TypeConstants.h>
#include <Window.h>

#include <memory>

#include <cstdio>
#include <cstring>

namespace {

const uint32 SET_COLOR = 'setC';

const rgb_color kBlack = make_color(0, 0, 0);
const rgb_color kWhite = make_color(255, 255, 255);
const rgb_color kDisabledLight = make_color(239, 239, 239);
const rgb_color kDisabledShadow = make_color(152, 152, 152);
const rgb_color kPanel = make_color(216, 216, 216);
const rgb_color kOuterShadow = make_color(184, 184, 184);
const rgb_color kInnerShadow = make_color(96, 96, 96);
const rgb_color kCheckerDark = make_color(226, 226, 226);

constexpr float kCheckerSquare = 4;
// Both times are in microseconds: the mouse is polled every 10 ms.
constexpr bigtime_t kMousePollInterval = 10000;
constexpr bigtime_t kDragDelay = 40000;
// The edges of a BRect are inclusive, so 0 to 12 makes 13 pixels and the hold point (6, 6) is the
// middle one.
const BRect kDragImageBounds(0, 0, 12, 12);
const BPoint kDragImageHold(6, 6);

// A translucent colour shows what lies under it: over an opaque picture, or (composite) over a
// transparent one, whose alpha becomes the colour's.
void FillBlended(BView* view, BRect rect, rgb_color color, alpha_function blending) {
    view->SetDrawingMode(B_OP_ALPHA);
    view->SetBlendingMode(B_PIXEL_ALPHA, blending);
    view->SetHighColor(color);
    view->FillRect(rect);
    // Back to plain copying, so that what the caller draws next, such as the frame of the drag
    // image, is not blended.
    view->SetDrawingMode(B_OP_COPY);
}

// The message a drag carries: the colour's bytes, and its text for targets that take text.
BMessage DragMessageFor(rgb_color color) {
    BMessage message(B_PASTE);
    message.AddData("RGBColor", B_RGB_COLOR_TYPE, &color, sizeof(color));
    char* text = RGBtoText(color);
    // The length leaves out the terminating null, so the data is the seven characters alone.
    message.AddData("text/plain", B_MIME_TYPE, text, ssize_t(strlen(text)));
    delete[] text;
    message.AddString("be:types", "text/plain");
    // A drop target may copy the dragged colour, or throw it away.
    message.AddInt32("be:actions", int32(B_COPY_TARGET));
    message.AddInt32("be:actions", int32(B_TRASH_TARGET));
    return message;
}

// A small square of the colour, framed in black.
BBitmap* NewDragImage(rgb_color color) {
    auto* image = new BBitmap(kDragImageBounds, B_RGBA32, true);
    auto* view = new BView(kDragImageBounds, "drag image", B_FOLLOW_NONE, 0);
    image->AddChild(view);
    if (image->Lock()) {
        FillBlended(view, kDragImageBounds, color, B_ALPHA_COMPOSITE);
        view->SetHighColor(kBlack);
        view->StrokeRect(kDragImageBounds);
        view->Sync();
        image->Unlock();
    }
    return image;
}

} // namespace

// The caller must delete[] the result. Eight bytes hold the '#', six hex digits and the null.
// Alpha is left out: red 255, green 128, blue 0 gives "#FF8000".
char* RGBtoText(const rgb_color& color) {
    char* text = new char[8];
    snprintf(text, 8, "#%02X%02X%02X", color.red, color.green, color.blue);
    return text;
}

SwatchView::SwatchView(BRect frame, const char* name, BMessage* message)
    : BControl(frame, name, "", message, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW) {
    Init();
}

SwatchView::SwatchView(BRect frame, const char* name, rgb_color initial_color, BMessage* message)
    : BControl(frame, name, "", message, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW) {
    Init();
    color = initial_color;
    // Init has already painted its black, so the colour set after it needs a second painting.
    DrawOffscreen();
}

SwatchView::~SwatchView() = default;

void SwatchView::Init() {
    offscreen_bitmap = std::make_unique<BBitmap>(Bounds(), B_RGB32, true);
    offscreen_view = new BView(Bounds(), "offscreen", B_FOLLOW_NONE, 0);
    // The bitmap owns the view from here on and deletes it with itself.
    offscreen_bitmap->AddChild(offscreen_view);
    color.red = color.green = color.blue = 0;
    DrawOffscreen();
}

// Sends nothing: a caller that reports a change by the user invokes afterwards, as
// TakeDroppedColor does.
void SwatchView::SetColor(const rgb_color& new_color) {
    color = new_color;
    DrawOffscreen();
}

void SwatchView::SetEnabled(bool enabled) {
    BControl::SetEnabled(enabled);
    DrawOffscreen();
}

void SwatchView::Draw(BRect) {
    SetDrawingMode(B_OP_COPY);
    DrawBitmap(offscreen_bitmap.get(), Bounds());
}

// The look goes to the bitmap first; the view shows it at once when its window can be locked.
void SwatchView::DrawOffscreen() {
    if (!offscreen_bitmap->Lock())
        return;
    const BRect bounds = offscreen_bitmap->Bounds();
    offscreen_view->SetDrawingMode(B_OP_COPY);
    // Disabled wins over active, so a disabled swatch never shows the active frame.
    if (!IsEnabled())
        DrawDisabled(bounds);
    else if (active)
        DrawActiveFrame(bounds);
    else
        DrawSunkenFrame(bounds);
    // Drawing is queued; without waiting for it here, the copy below could show a half-painted
    // bitmap.
    offscreen_view->Sync();
    offscreen_bitmap->Unlock();
    if (Window() != nullptr && LockLooper()) {
        Draw(Bounds());
        Flush();
        UnlockLooper();
    }
}

void SwatchView::StrokeEdge(BPoint from, BPoint to, rgb_color edge_color) {
    offscreen_view->SetHighColor(edge_color);
    offscreen_view->StrokeLine(from, to);
}

// No colour is shown; the edges the frame leaves out keep the panel colour.
void SwatchView::DrawDisabled(BRect bounds) {
    const BRect inner = bounds.InsetByCopy(1, 1);
    offscreen_view->SetHighColor(kPanel);
    offscreen_view->FillRect(bounds);
    StrokeEdge(BPoint(inner.left, bounds.bottom), bounds.RightBottom(), kDisabledLight);
    StrokeEdge(bounds.RightBottom(), bounds.RightTop(), kDisabledLight);
    StrokeEdge(inner.LeftBottom(), inner.LeftTop(), kDisabledShadow);
    StrokeEdge(inner.LeftTop(), inner.RightTop(), kDisabledShadow);
    offscreen_view->SetHighColor(kDisabledLight);
    offscreen_view->FillRect(inner.InsetByCopy(1, 1));
}

// Three one-pixel rings, black, white and black, so the colour starts 3 pixels in, against 2 in
// the sunken frame.
void SwatchView::DrawActiveFrame(BRect bounds) {
    const BRect inner = bounds.InsetByCopy(1, 1);
    offscreen_view->SetHighColor(kBlack);
    offscreen_view->StrokeRect(bounds);
    offscreen_view->SetHighColor(kWhite);
    offscreen_view->StrokeRect(inner);
    offscreen_view->SetHighColor(kBlack);
    offscreen_view->StrokeRect(inner.InsetByCopy(1, 1));
    DrawColorInside(inner.InsetByCopy(2, 2));
}

// The order of the strokes settles the shared corners, where the later line wins: white takes the
// outer bottom left and top right, the inner shadow takes the same two corners of the inner ring.
void SwatchView::DrawSunkenFrame(BRect bounds) {
    const BRect inner = bounds.InsetByCopy(1, 1);
    StrokeEdge(bounds.LeftBottom(), bounds.LeftTop(), kOuterShadow);
    StrokeEdge(bounds.LeftTop(), bounds.RightTop(), kOuterShadow);
    StrokeEdge(bounds.LeftBottom(), bounds.RightBottom(), kWhite);
    StrokeEdge(bounds.RightBottom(), bounds.RightTop(), kWhite);
    StrokeEdge(inner.LeftBottom(), inner.RightBottom(), kPanel);
    StrokeEdge(inner.RightBottom(), inner.RightTop(), kPanel);
    StrokeEdge(inner.LeftBottom(), inner.LeftTop(), kInnerShadow);
    StrokeEdge(inner.LeftTop(), inner.RightTop(), kInnerShadow);
    DrawColorInside(inner.InsetByCopy(1, 1));
}

// A checkerboard under the colour, so that a translucent colour shows as such.
void SwatchView::DrawColorInside(BRect inside) {
    for (float top = inside.top; top <= inside.bottom; top += kCheckerSquare) {
        for (float left = inside.left; left <= inside.right; left += kCheckerSquare) {
            // Counts squares across plus squares down; even sums are dark. Offsets (0, 0) give 0,
            // dark; (4, 0) gives 1, white; (4, 4) gives 2, dark again.
            const bool dark =
                int32((top - inside.top + left - inside.left) / kCheckerSquare) % 2 == 0;
            BRect square(left, top, left + kCheckerSquare - 1, top + kCheckerSquare - 1);
            offscreen_view->SetHighColor(dark ? kCheckerDark : kWhite);
            // Cuts off squares that would run over the frame when the inside is no multiple of 4
            // pixels.
            offscreen_view->FillRect(square & inside);
        }
    }
    FillBlended(offscreen_view, inside, color, B_ALPHA_OVERLAY);
}

// A click invokes; moving with the button held drags the colour away instead.
void SwatchView::MouseDown(BPoint where) {
    if (!IsEnabled())
        return;
    for (;;) {
        BPoint pointer;
        uint32 buttons = 0;
        GetMouse(&pointer, &buttons, true);
        // Tested before the movement, so a release still counts as a click even if the pointer has
        // moved by then.
        if (buttons == 0) {
            Invoke();
            return;
        }
        if (pointer != where)
            break;
        snooze(kMousePollInterval);
    }
    snooze(kDragDelay);
    StartDrag();
}

void SwatchView::StartDrag() {
    BMessage message = DragMessageFor(color);
    // DragMessage takes over the image and frees it, so it is not deleted here.
    DragMessage(&message, NewDragImage(color), B_OP_ALPHA, kDragImageHold, Window());
}

bool SwatchView::TakeDroppedColor(const BMessage* message) {
    const void* data = nullptr;
    ssize_t size = 0;
    // The size must match exactly, since the copy below reads a whole rgb_color from the message's
    // data.
    if (message->FindData("RGBColor", B_RGB_COLOR_TYPE, &data, &size) != B_OK ||
        size != ssize_t(sizeof(rgb_color)))
        return false;
    rgb_color dropped;
    memcpy(&dropped, data, sizeof(dropped));
    SetColor(dropped);
    Invoke();
    return true;
}

void SwatchView::MessageReceived(BMessage* message) {
    switch (message->what) {
    case B_PASTE:
    case 0:
        if (IsEnabled())
            TakeDroppedColor(message);
        break;
    case SET_COLOR:
        // This message needs a "Title" string beside the colour data; without one it is ignored.
        if (message->HasString("Title"))
            TakeDroppedColor(message);
        break;
    default:
        BControl::MessageReceived(message);
        break;
    }
}
