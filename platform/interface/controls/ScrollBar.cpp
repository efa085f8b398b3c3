/*
 * Turns clicks, held buttons, thumb drags and wheel turns into a value between min and max and
 * scrolls the target to it. Each of these ends in SetValue, which clamps, redraws and calls
 * ValueChanged. The geometry runs the other way, from value and proportion to the thumb's
 * position, and drawing and hit testing share it. Along and SpanRect hide the direction, so the
 * same arithmetic serves both orientations. A press leaves its state in dragging or repeating
 * until MouseUp clears both.
 */
#include <ScrollBar.h>

#include <Message.h>
#include <Messenger.h>

#include <algorithm>

namespace {

// The thumb gets no shorter than this unless the track itself is.
const float kMinThumbLength = 10;
const float kWheelSteps = 3;
// A held arrow steps again every 50 ms, starting 300 ms after the press.
constexpr uint32 kRepeatCode = '_SBR';
constexpr bigtime_t kRepeatInterval = 50000;
constexpr int32 kRepeatDelayTicks = 5;

} // namespace

BScrollBar::BScrollBar(BRect frame, const char* name, BView* target, float min, float max,
                       orientation direction)
    : BView(frame, name,
            direction == B_VERTICAL ? B_FOLLOW_RIGHT | B_FOLLOW_TOP_BOTTOM
                                    : B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM,
            B_WILL_DRAW),
      target(target), min(min), max(std::max(min, max)), direction(direction) {
    SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
}

void BScrollBar::SetTarget(BView* new_target) {
    target = new_target;
}

void BScrollBar::SetValue(float new_value) {
    // std::clamp requires that min does not exceed max; the constructor and SetRange see to that.
    new_value = std::clamp(new_value, min, max);
    if (new_value == value)
        return;
    value = new_value;
    Invalidate();
    ValueChanged(value);
}

void BScrollBar::ValueChanged(float new_value) {
    if (target == nullptr)
        return;
    // Only the bar's own axis changes; the other keeps the target's present offset.
    BPoint offset = target->Bounds().LeftTop();
    if (direction == B_VERTICAL)
        offset.y = new_value;
    else
        offset.x = new_value;
    target->ScrollTo(offset);
}

void BScrollBar::SetProportion(float new_proportion) {
    proportion = std::clamp(new_proportion, 0.0f, 1.0f);
    Invalidate();
}

void BScrollBar::SetRange(float new_min, float new_max) {
    min = new_min;
    max = std::max(new_min, new_max);
    Invalidate();
    // The value stays inside the range; the target follows when that moves it.
    float clamped = std::clamp(value, min, max);
    if (clamped != value)
        SetValue(clamped);
}

void BScrollBar::GetRange(float* min_out, float* max_out) const {
    if (min_out != nullptr)
        *min_out = min;
    if (max_out != nullptr)
        *max_out = max;
}

void BScrollBar::SetSteps(float new_small_step, float new_large_step) {
    small_step = new_small_step;
    large_step = new_large_step;
}

void BScrollBar::GetSteps(float* small_out, float* large_out) const {
    if (small_out != nullptr)
        *small_out = small_step;
    if (large_out != nullptr)
        *large_out = large_step;
}

float BScrollBar::Along(BPoint point) const {
    return direction == B_VERTICAL ? point.y : point.x;
}

float BScrollBar::Thickness() const {
    // BRect sizes are one less than the pixel count: a bar 14 pixels wide has thickness 13, and
    // TrackStart adds 1 to begin just past the arrow, at 14.
    BRect bounds = Bounds();
    return direction == B_VERTICAL ? bounds.Width() : bounds.Height();
}

// The arrows are square, so the track starts one thickness in from each end.
float BScrollBar::TrackStart() const {
    return Along(Bounds().LeftTop()) + Thickness() + 1;
}

float BScrollBar::TrackEnd() const {
    return Along(Bounds().RightBottom()) - Thickness() - 1;
}

float BScrollBar::ThumbLength() const {
    float track = TrackEnd() - TrackStart();
    if (track <= 0)
        return 0;
    if (max <= min)
        return track;
    // With a track of 71, a proportion of 0.5 gives 35.5, while 0.1 gives 7.1 and is raised to 10.
    // The inner std::min keeps the lower bound from exceeding a very short track.
    return std::clamp(track * proportion, std::min(kMinThumbLength, track), track);
}

float BScrollBar::ThumbStart() const {
    // An empty range would divide by zero below.
    if (max <= min)
        return TrackStart();
    float travel = TrackEnd() - TrackStart() - ThumbLength();
    return TrackStart() + travel * (value - min) / (max - min);
}

// A rectangle across the bar between two coordinates along its axis.
BRect BScrollBar::SpanRect(float start, float end) const {
    BRect bounds = Bounds();
    if (direction == B_VERTICAL)
        return BRect(bounds.left, start, bounds.right, end);
    return BRect(start, bounds.top, end, bounds.bottom);
}

// Only the position along the axis counts, so a held pointer that drifts off sideways is still on
// its part.
BScrollBar::Part BScrollBar::PartAt(BPoint where) const {
    float along = Along(where);
    if (along < TrackStart())
        return Part::DecrementArrow;
    if (along > TrackEnd())
        return Part::IncrementArrow;
    float thumb_start = ThumbStart();
    if (along < thumb_start)
        return Part::TrackBefore;
    if (along > thumb_start + ThumbLength())
        return Part::TrackAfter;
    return Part::Thumb;
}

void BScrollBar::DrawBevel(BRect rect) {
    rgb_color base = ui_color(B_PANEL_BACKGROUND_COLOR);
    SetHighColor(base);
    FillRect(rect);
    SetHighColor(tint_color(base, B_LIGHTEN_MAX_TINT));
    StrokeLine(rect.LeftBottom(), rect.LeftTop());
    // StrokeLine with one point continues from where the last line ended, so the order of the four
    // edges matters.
    StrokeLine(rect.RightTop());
    SetHighColor(tint_color(base, B_DARKEN_2_TINT));
    StrokeLine(rect.RightBottom());
    StrokeLine(rect.LeftBottom());
}

void BScrollBar::DrawArrow(BRect rect, bool decrement) {
    DrawBevel(rect);
    BRect inner = rect.InsetByCopy(4, 4);
    BPoint center((inner.left + inner.right) / 2, (inner.top + inner.bottom) / 2);
    SetHighColor(tint_color(ui_color(B_PANEL_BACKGROUND_COLOR), B_DARKEN_MAX_TINT));
    if (direction == B_VERTICAL) {
        float tip = decrement ? inner.top : inner.bottom;
        float base = decrement ? inner.bottom : inner.top;
        FillTriangle(BPoint(center.x, tip), BPoint(inner.left, base), BPoint(inner.right, base));
    } else {
        float tip = decrement ? inner.left : inner.right;
        float base = decrement ? inner.right : inner.left;
        FillTriangle(BPoint(tip, center.y), BPoint(base, inner.top), BPoint(base, inner.bottom));
    }
}

void BScrollBar::Draw(BRect) {
    BRect bounds = Bounds();
    SetHighColor(tint_color(ui_color(B_PANEL_BACKGROUND_COLOR), B_DARKEN_1_TINT));
    FillRect(bounds);
    float start = Along(bounds.LeftTop());
    float end = Along(bounds.RightBottom());
    DrawArrow(SpanRect(start, start + Thickness()), true);
    DrawArrow(SpanRect(end - Thickness(), end), false);
    if (ThumbLength() > 0 && max > min)
        DrawBevel(SpanRect(ThumbStart(), ThumbStart() + ThumbLength()));
}

void BScrollBar::MouseDown(BPoint where) {
    last_pointer = where;
    Part part = PartAt(where);
    if (part == Part::Thumb) {
        dragging = true;
        // Kept so that the thumb does not jump to put its start under the pointer.
        grab_offset = Along(where) - ThumbStart();
        // Pointer events are needed from outside the bar too, or a release there would leave the
        // drag running.
        SetMouseEventMask(B_POINTER_EVENTS);
    } else if (part != Part::None) {
        // The first step comes at once; only the repeats wait for the delay.
        Step(part);
        StartRepeating(part);
    }
}

void BScrollBar::Step(Part part) {
    switch (part) {
    case Part::DecrementArrow:
        SetValue(value - small_step);
        break;
    case Part::IncrementArrow:
        SetValue(value + small_step);
        break;
    case Part::TrackBefore:
        SetValue(value - large_step);
        break;
    case Part::TrackAfter:
        SetValue(value + large_step);
        break;
    default:
        break;
    }
}

void BScrollBar::StartRepeating(Part part) {
    repeating = part;
    repeat_ticks = 0;
    SetMouseEventMask(B_POINTER_EVENTS);
    BMessage tick(kRepeatCode);
    // Assigning replaces a runner that is still there. Each tick reaches Repeat through
    // MessageReceived.
    repeat_runner = std::make_unique<BMessageRunner>(BMessenger(this), &tick, kRepeatInterval);
}

void BScrollBar::StopRepeating() {
    repeating = Part::None;
    repeat_runner.reset();
}

// On the track the steps end once the thumb has reached the pointer.
void BScrollBar::Repeat() {
    // A tick may still be queued when the button is released, and is then dropped. Ticks 1 to 5
    // are only counted; the sixth, at 300 ms, is the first to step.
    if (repeating == Part::None || ++repeat_ticks <= kRepeatDelayTicks)
        return;
    // The part is looked up anew because the thumb moves. repeating stays set when the pointer
    // leaves, so coming back resumes the steps.
    if (PartAt(last_pointer) == repeating)
        Step(repeating);
}

void BScrollBar::MouseUp(BPoint) {
    dragging = false;
    StopRepeating();
}

// The thumb keeps the point where it was grabbed under the pointer.
void BScrollBar::MouseMoved(BPoint where, uint32, const BMessage*) {
    last_pointer = where;
    if (!dragging)
        return;
    float travel = TrackEnd() - TrackStart() - ThumbLength();
    // An empty range makes the thumb fill the track, leaving no travel to divide by.
    if (travel <= 0)
        return;
    float thumb_start = Along(where) - grab_offset;
    // The inverse of ThumbStart: with a range of 0 to 200, a travel of 40 and the thumb 10 past
    // the track's start, the value becomes 50. Dragging past an end is clamped by SetValue.
    SetValue(min + (thumb_start - TrackStart()) / travel * (max - min));
}

void BScrollBar::ScrollByWheel(const BMessage* message) {
    // A delta missing from the message counts as 0.
    float delta_x = 0;
    float delta_y = 0;
    message->FindFloat("be:wheel_delta_x", &delta_x);
    message->FindFloat("be:wheel_delta_y", &delta_y);
    // A horizontal bar takes the vertical wheel too, for mice with only that one.
    float delta = direction == B_HORIZONTAL && delta_x != 0 ? delta_x : delta_y;
    SetValue(value + delta * kWheelSteps * small_step);
}

void BScrollBar::MessageReceived(BMessage* message) {
    if (message->what == B_MOUSE_WHEEL_CHANGED)
        ScrollByWheel(message);
    else if (message->what == kRepeatCode)
        Repeat();
    else
        BView::MessageReceived(message);
}
