/*
 * Turns clicks, drags, keys and wheel moves into steps of a bounded integer. Each input handler
 * computes a wide target and hands it to UpdateValue, which clamps it through SetValue and invokes
 * the message only on a real change. The field `pressed` links the mouse handlers with the
 * drawing: it is set on a press, becomes kDragging at the first drag step and is cleared on
 * release.
 */
#include "widgets/SpinButton.h"

#include <InterfaceDefs.h>
#include <Message.h>
#include <Window.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPreferredWidth = 14;
constexpr float kPreferredHeight = 17;
// A drag over the arrows steps once the pointer has moved more than this many pixels.
constexpr int32 kDragDistance = 4;

// The first three values also serve as arrow numbers for ButtonFrame and ButtonAt; kDragging
// matches no arrow, so both are drawn raised.
enum : int32 {
    kNoArrow = 0,
    kUpArrow = 1,
    kDownArrow = 2,
    kDragging = 3,
};

} // namespace

// The limits must be set before SetValue clamps to them. The frame gives only the position, as the
// size is replaced by the preferred one.
SpinButton::SpinButton(BRect frame, const char* name, BMessage* message, int32 min, int32 max,
                       int32 value, int32 step, uint32 resizing_mode, uint32 flags)
    : BControl(frame, name, "", message, resizing_mode, flags), min_value(min), max_value(max),
      default_value(value), step(step) {
    SetValue(value);
    ResizeToPreferred();
}

void SpinButton::SetValue(int32 value) {
    // If the limits are ever crossed, the lower one wins; std::clamp would be undefined there.
    BControl::SetValue(std::max(min_value, std::min(value, max_value)));
}

void SpinButton::GetLimitValues(int32* min, int32* max) const {
    if (min != nullptr)
        *min = min_value;
    if (max != nullptr)
        *max = max_value;
}

// A value left outside the new limits is pulled in by the next SetValue: 50 with new limits 0 to
// 10 becomes 10 at the next step up.
void SpinButton::SetLimitValues(int32 min, int32 max) {
    min_value = min;
    max_value = max;
}

// The middle row goes to the lower arrow, so that both arrows are equally tall in the
// preferred size.
BRect SpinButton::ButtonFrame(int32 which) const {
    BRect inner = Bounds().InsetByCopy(1, 1);
    // In the preferred size the inner rows run from 1 to 16 and 8.5 rounds to 9, so the arrows get
    // rows 1 to 8 and 9 to 16.
    float middle = std::round(inner.top + (inner.bottom - inner.top) / 2);
    switch (which) {
    case kUpArrow:
        return BRect(inner.left, inner.top, inner.right, middle - 1);
    case kDownArrow:
        return BRect(inner.left, middle, inner.right, inner.bottom);
    default:
        return inner;
    }
}

int32 SpinButton::ButtonAt(BPoint point) const {
    if (ButtonFrame(kUpArrow).Contains(point))
        return kUpArrow;
    if (ButtonFrame(kDownArrow).Contains(point))
        return kDownArrow;
    // The one-pixel frame around the arrows belongs to neither.
    return kNoArrow;
}

void SpinButton::UpdateValue(int64 value) {
    int32 previous = Value();
    // Narrowed to the int32 range before the cast; SetValue then applies the limits.
    SetValue(int32(std::clamp(value, int64(INT32_MIN), int64(INT32_MAX))));
    if (Value() != previous)
        Invoke();
    // Redrawn even when the value stayed the same, so that an arrow pressed at a limit still looks
    // held.
    if (pressed == kUpArrow || pressed == kDownArrow)
        Invalidate(ButtonFrame(pressed));
}

void SpinButton::MouseDown(BPoint where) {
    if (!IsEnabled())
        return;
    // Set before UpdateValue, which redraws the arrow named here.
    pressed = ButtonAt(where);
    if (pressed == kNoArrow)
        return;
    // Pointer events keep coming until the release even when the pointer leaves this small view.
    SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
    UpdateValue(int64(Value()) + (pressed == kUpArrow ? 1 : -1));
    last_point = where;
}

void SpinButton::MouseMoved(BPoint where, uint32, const BMessage*) {
    if (!IsEnabled() || pressed == kNoArrow)
        return;
    // The fraction is cut off, so 4.9 pixels do not step yet. last_point moves only with a step,
    // which lets slow movements add up; one long jump still gives a single step.
    int32 distance = int32(where.y - last_point.y);
    if (distance >= -kDragDistance && distance <= kDragDistance)
        return;
    // Called while `pressed` still names the arrow, so that its area is invalidated; the later
    // Draw finds kDragging and paints it raised.
    UpdateValue(int64(Value()) + (distance < 0 ? step : -step));
    last_point = where;
    // No arrow is drawn held while dragging.
    pressed = kDragging;
}

// A button disabled while held forgets the press too, so that no later move drags.
void SpinButton::MouseUp(BPoint) {
    if (pressed == kNoArrow)
        return;
    if (pressed != kDragging)
        Invalidate(ButtonFrame(pressed));
    pressed = kNoArrow;
}

void SpinButton::KeyDown(const char* bytes, int32 count) {
    // Longer sequences are multi-byte characters, which are no key of this control.
    if (count != 1 || !IsEnabled()) {
        BControl::KeyDown(bytes, count);
        return;
    }
    int64 value = Value();
    switch (bytes[0]) {
    case B_UP_ARROW:
        UpdateValue(value + 1);
        break;
    case B_DOWN_ARROW:
        UpdateValue(value - 1);
        break;
    case B_PAGE_UP:
        UpdateValue(value + step);
        break;
    case B_PAGE_DOWN:
        UpdateValue(value - step);
        break;
    case B_HOME:
        UpdateValue(max_value);
        break;
    case B_END:
        UpdateValue(min_value);
        break;
    // Handled here so that BControl does not treat these keys as a press that toggles the value.
    case B_RETURN:
    case B_SPACE:
        UpdateValue(default_value);
        break;
    default:
        BControl::KeyDown(bytes, count);
        break;
    }
}

void SpinButton::MessageReceived(BMessage* message) {
    float delta = 0;
    if (message->what != B_MOUSE_WHEEL_CHANGED ||
        message->FindFloat("be:wheel_delta_y", &delta) != B_OK) {
        BControl::MessageReceived(message);
        return;
    }
    // The size of the wheel movement does not matter, only its sign. A disabled control swallows
    // the event.
    if (IsEnabled())
        UpdateValue(int64(Value()) + (delta < 0 ? step : -step));
}

void SpinButton::GetPreferredSize(float* width, float* height) {
    if (width != nullptr)
        *width = kPreferredWidth;
    if (height != nullptr)
        *height = kPreferredHeight;
}

rgb_color SpinButton::Tint(float tint) const {
    return tint_color(ViewColor(), tint);
}

// The frame: the focus colour all round, or a bevel darker on the right and bottom.
void SpinButton::Draw(BRect) {
    BRect bounds = Bounds();
    if (IsFocus()) {
        SetHighColor(ui_color(B_KEYBOARD_NAVIGATION_COLOR));
        StrokeRect(bounds);
    } else {
        SetHighColor(Tint(B_DARKEN_2_TINT));
        StrokeLine(bounds.LeftBottom(), bounds.LeftTop());
        StrokeLine(bounds.RightTop());
        SetHighColor(Tint(IsEnabled() ? B_DARKEN_4_TINT : B_DARKEN_3_TINT));
        // Starts one pixel in, and the next line stops one pixel short of the top, so the corners
        // keep the first colour.
        StrokeLine(BPoint(bounds.left + 1, bounds.bottom), bounds.RightBottom());
        StrokeLine(BPoint(bounds.right, bounds.top + 1));
    }
    DrawArrow(kUpArrow);
    DrawArrow(kDownArrow);
}

// A raised button, sunken while held, with a small triangle pointing up or down.
void SpinButton::DrawArrow(int32 which) {
    BRect frame = ButtonFrame(which);
    bool held = pressed == which;
    SetHighColor(Tint(held ? B_DARKEN_1_TINT : float(B_LIGHTEN_MAX_TINT)));
    StrokeLine(frame.LeftBottom(), frame.LeftTop());
    StrokeLine(frame.RightTop());
    SetHighColor(Tint(held ? B_LIGHTEN_2_TINT : B_DARKEN_1_TINT));
    StrokeLine(BPoint(frame.left + 1, frame.bottom), frame.RightBottom());
    StrokeLine(BPoint(frame.right, frame.top + 1));
    SetHighColor(Tint(B_LIGHTEN_1_TINT));
    FillRect(frame.InsetByCopy(1, 1));

    // Three lines of 5, 3 and 1 pixels, each one closer to the point.
    float centre_x = std::floor((frame.left + frame.right) / 2);
    // In the preferred size the upper arrow's centre is 4.25, giving rows 5, 4 and 3; the lower
    // one's is 12.25, giving rows 11, 12 and 13. Held arrows sit one row lower.
    float centre_y = (frame.top + frame.bottom) / 2 - 0.25f;
    float towards_point = which == kUpArrow ? -1 : 1;
    float x = centre_x - 2;
    float y = std::floor(centre_y - towards_point) + (held ? 1 : 0);
    SetHighColor(Tint(IsEnabled() ? B_DARKEN_4_TINT : B_DARKEN_3_TINT));
    for (float length = 5; length > 0; length -= 2) {
        StrokeLine(BPoint(x, y), BPoint(x + length - 1, y));
        x += 1;
        y += towards_point;
    }
}
