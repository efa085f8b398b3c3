#include <Slider.h>

#include <Window.h>

#include <algorithm>
#include <cmath>

namespace {

// Room above and below the bar for the block thumb's overhang and for the hash marks.
constexpr float kMarkSpace = 6;
constexpr float kThumbHalfWidth = 5;
constexpr float kBlockOverhang = 3;
constexpr float kLabelGap = 3;
constexpr float kHashMarkGap = 2;
constexpr float kMinimumBarWidth = 60;

} // namespace

BSlider::BSlider(BRect frame, const char* name, const char* label, BMessage* message, int32 min,
                 int32 max, thumb_style thumb, uint32 resizing_mode, uint32 flags)
    : BControl(frame, name, label, message, resizing_mode, flags), style(thumb) {
    SetLimits(min, max);
}

BSlider::~BSlider() = default;

void BSlider::SetValue(int32 new_value) {
    BControl::SetValue(std::clamp(new_value, min_value, std::max(min_value, max_value)));
}

void BSlider::SetEnabled(bool enable) {
    if (!enable)
        tracking = false;
    BControl::SetEnabled(enable);
}

void BSlider::SetLimits(int32 min, int32 max) {
    min_value = min;
    max_value = std::max(min, max);
    SetValue(Value());
    Invalidate();
}

void BSlider::GetLimits(int32* min, int32* max) const {
    if (min != nullptr)
        *min = min_value;
    if (max != nullptr)
        *max = max_value;
}

void BSlider::SetModificationMessage(BMessage* message) {
    modification_message.reset(message);
}

void BSlider::SetHashMarks(hash_mark_location where) {
    hash_marks = where;
    Invalidate();
}

void BSlider::SetHashMarkCount(int32 count) {
    hash_mark_count = std::max(count, int32(0));
    Invalidate();
}

void BSlider::SetStyle(thumb_style new_style) {
    style = new_style;
    Invalidate();
}

void BSlider::SetBarColor(rgb_color color) {
    bar_color = color;
    Invalidate();
}

void BSlider::UseFillColor(bool use, const rgb_color* color) {
    use_fill_color = use;
    if (color != nullptr)
        fill_color = *color;
    Invalidate();
}

bool BSlider::FillColor(rgb_color* color) const {
    if (color != nullptr)
        *color = fill_color;
    return use_fill_color;
}

void BSlider::SetBarThickness(float thickness) {
    bar_thickness = std::max(thickness, 1.0f);
    Invalidate();
}

void BSlider::SetLimitLabels(const char* min_label, const char* max_label) {
    min_limit_label = min_label != nullptr ? min_label : "";
    max_limit_label = max_label != nullptr ? max_label : "";
    Invalidate();
}

const char* BSlider::MinLimitLabel() const {
    return min_limit_label.empty() ? nullptr : min_limit_label.c_str();
}

const char* BSlider::MaxLimitLabel() const {
    return max_limit_label.empty() ? nullptr : max_limit_label.c_str();
}

void BSlider::SetPosition(float position) {
    double fraction = std::clamp(double(position), 0.0, 1.0);
    SetValue(min_value + int32(std::lround(fraction * (double(max_value) - min_value))));
}

float BSlider::Position() const {
    if (max_value == min_value)
        return 0;
    return float((double(Value()) - min_value) / (double(max_value) - min_value));
}

int32 BSlider::ValueForPoint(BPoint point) const {
    BRect bar = BarFrame();
    if (bar.Width() <= 0)
        return min_value;
    double fraction = std::clamp((double(point.x) - bar.left) / bar.Width(), 0.0, 1.0);
    return int32(std::lround(double(min_value) + fraction * (double(max_value) - min_value)));
}

// The bar sits below the label, far enough in from both sides for the thumb to reach its ends.
float BSlider::BarTop() const {
    float top = Bounds().top + kMarkSpace;
    if (*Label() != '\0')
        top += LabelHeight() + kLabelGap;
    return top;
}

BRect BSlider::BarFrame() const {
    BRect bounds = Bounds();
    float top = BarTop();
    return BRect(bounds.left + kThumbHalfWidth, top, bounds.right - kThumbHalfWidth,
                 top + bar_thickness - 1);
}

BRect BSlider::HashMarksFrame() const {
    BRect bar = BarFrame();
    return BRect(bar.left, bar.top - kMarkSpace, bar.right, bar.bottom + kMarkSpace);
}

float BSlider::ThumbCentre() const {
    BRect bar = BarFrame();
    return bar.left + std::round(Position() * bar.Width());
}

BRect BSlider::ThumbFrame() const {
    BRect bar = BarFrame();
    float centre = ThumbCentre();
    if (style == B_TRIANGLE_THUMB) {
        float apex = bar.top + std::floor(bar_thickness / 2);
        return BRect(centre - kThumbHalfWidth, apex, centre + kThumbHalfWidth,
                     bar.bottom + kMarkSpace);
    }
    return BRect(centre - kThumbHalfWidth, bar.top - kBlockOverhang, centre + kThumbHalfWidth,
                 bar.bottom + kBlockOverhang);
}

// A disabled slider shows its colours washed out.
rgb_color BSlider::Shown(rgb_color color) const {
    return IsEnabled() ? color : tint_color(color, B_LIGHTEN_1_TINT);
}

void BSlider::Draw(BRect) {
    DrawText();
    DrawBar();
    DrawHashMarks();
    DrawThumb();
}

void BSlider::DrawBar() {
    BRect bar = BarFrame();
    DrawBevel(bar, Shown(bar_color), true);
    float thumb_centre = ThumbCentre();
    if (!use_fill_color || thumb_centre <= bar.left + 1)
        return;
    SetHighColor(Shown(fill_color));
    FillRect(BRect(bar.left + 1, bar.top + 1, thumb_centre, bar.bottom - 1));
}

void BSlider::DrawHashMarks() {
    if (hash_marks == B_HASH_MARKS_NONE || hash_mark_count < 2)
        return;
    BRect frame = HashMarksFrame();
    BRect bar = BarFrame();
    SetHighColor(Shown(tint_color(ViewColor(), B_DARKEN_2_TINT)));
    float spacing = frame.Width() / float(hash_mark_count - 1);
    for (int32 index = 0; index < hash_mark_count; index++) {
        float x = std::round(frame.left + spacing * float(index));
        if (hash_marks & B_HASH_MARKS_TOP)
            StrokeLine(BPoint(x, frame.top), BPoint(x, bar.top - kHashMarkGap));
        if (hash_marks & B_HASH_MARKS_BOTTOM)
            StrokeLine(BPoint(x, bar.bottom + kHashMarkGap), BPoint(x, frame.bottom));
    }
}

void BSlider::DrawThumb() {
    BRect frame = ThumbFrame();
    if (style == B_TRIANGLE_THUMB)
        DrawTriangleThumb(frame);
    else
        DrawBlockThumb(frame);
    // The focus mark: a line under the thumb.
    if (IsFocus() && IsEnabled()) {
        SetHighColor(ui_color(B_KEYBOARD_NAVIGATION_COLOR));
        StrokeLine(BPoint(frame.left, frame.bottom + 1), BPoint(frame.right, frame.bottom + 1));
    }
}

void BSlider::DrawBlockThumb(BRect frame) {
    DrawBevel(frame, ui_color(B_PANEL_BACKGROUND_COLOR), false);
    float centre = std::round((frame.left + frame.right) / 2);
    SetHighColor(Shown(tint_color(ViewColor(), B_DARKEN_2_TINT)));
    StrokeLine(BPoint(centre, frame.top + 2), BPoint(centre, frame.bottom - 2));
}

void BSlider::DrawTriangleThumb(BRect frame) {
    BPoint apex(std::round((frame.left + frame.right) / 2), frame.top);
    SetHighColor(ui_color(B_PANEL_BACKGROUND_COLOR));
    FillTriangle(apex, frame.LeftBottom(), frame.RightBottom());
    SetHighColor(tint_color(ViewColor(), B_LIGHTEN_MAX_TINT));
    StrokeLine(apex, frame.LeftBottom());
    SetHighColor(Shown(tint_color(ViewColor(), B_DARKEN_3_TINT)));
    StrokeLine(frame.LeftBottom(), frame.RightBottom());
    StrokeLine(apex);
}

void BSlider::DrawText() {
    if (*Label() != '\0') {
        BRect area = Bounds();
        area.bottom = area.top + LabelHeight() - 1;
        DrawLabel(area, B_ALIGN_LEFT);
    }
    DrawLimitLabels();
}

void BSlider::DrawLimitLabels() {
    if (min_limit_label.empty() && max_limit_label.empty())
        return;
    font_height height;
    GetFontHeight(&height);
    BRect bar = BarFrame();
    float baseline = bar.bottom + kMarkSpace + kLabelGap + std::ceil(height.ascent);
    SetHighColor(LabelColor());
    DrawString(min_limit_label.c_str(), BPoint(bar.left - kThumbHalfWidth, baseline));
    float max_width = StringWidth(max_limit_label.c_str());
    DrawString(max_limit_label.c_str(),
               BPoint(bar.right + kThumbHalfWidth + 1 - max_width, baseline));
}

void BSlider::DetachedFromWindow() {
    tracking = false;
    BControl::DetachedFromWindow();
}

// The thumb jumps to the press, wherever in the slider it is, and follows the pointer, which
// stays captured while the button is held.
void BSlider::MouseDown(BPoint where) {
    if (!IsEnabled())
        return;
    SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS | B_NO_POINTER_HISTORY);
    tracking = true;
    DragTo(where);
}

void BSlider::MouseMoved(BPoint where, uint32, const BMessage*) {
    if (tracking)
        DragTo(where);
}

void BSlider::MouseUp(BPoint where) {
    if (!tracking)
        return;
    DragTo(where);
    tracking = false;
    Invoke();
}

void BSlider::DragTo(BPoint where) {
    int32 previous = Value();
    SetValue(ValueForPoint(where));
    if (Value() != previous && modification_message != nullptr)
        Invoke(modification_message.get());
}

void BSlider::KeyDown(const char* bytes, int32 count) {
    if (count != 1 || (bytes[0] != B_LEFT_ARROW && bytes[0] != B_RIGHT_ARROW) || !IsEnabled()) {
        BControl::KeyDown(bytes, count);
        return;
    }
    int32 step = bytes[0] == B_LEFT_ARROW ? -key_increment : key_increment;
    int32 previous = Value();
    SetValue(int32(std::clamp(int64(previous) + step, int64(min_value), int64(max_value))));
    if (Value() != previous)
        Invoke();
}

// As wide as it is now, or as the labels and a short bar need; as tall as its parts.
void BSlider::GetPreferredSize(float* width, float* height) {
    if (width != nullptr) {
        float labels = StringWidth(min_limit_label.c_str()) + StringWidth(max_limit_label.c_str()) +
                       2 * kThumbHalfWidth;
        float needed = std::max({StringWidth(Label()), labels, kMinimumBarWidth});
        *width = std::max(Bounds().Width(), std::ceil(needed));
    }
    if (height != nullptr) {
        float bottom = BarTop() + bar_thickness - 1 + kMarkSpace + 1;
        if (!min_limit_label.empty() || !max_limit_label.empty())
            bottom += kLabelGap + LabelHeight();
        *height = bottom - Bounds().top;
    }
}
