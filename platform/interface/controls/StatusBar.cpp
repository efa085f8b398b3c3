#include <StatusBar.h>

#include <algorithm>
#include <cmath>

namespace {

// Space between the text line and the bar, and between a label and its text.
constexpr float kTextGap = 2;
constexpr float kLabelGap = 4;

std::string TextOrEmpty(const char* text) {
    return text != nullptr ? text : "";
}

} // namespace

BStatusBar::BStatusBar(BRect frame, const char* name, const char* new_label,
                       const char* new_trailing_label)
    : BView(frame, name, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW), label(TextOrEmpty(new_label)),
      trailing_label(TextOrEmpty(new_trailing_label)) {}

void BStatusBar::AttachedToWindow() {
    rgb_color background =
        Parent() != nullptr ? Parent()->ViewColor() : ui_color(B_PANEL_BACKGROUND_COLOR);
    SetViewColor(background);
    SetLowColor(background);
}

void BStatusBar::GetPreferredSize(float* width, float* height) {
    if (width != nullptr)
        *width = Bounds().Width();
    if (height != nullptr)
        *height = TextLineHeight() + kTextGap + bar_height - 1;
}

void BStatusBar::Update(float delta, const char* new_text, const char* new_trailing_text) {
    SetTo(current_value + delta, new_text, new_trailing_text);
}

void BStatusBar::SetTo(float value, const char* new_text, const char* new_trailing_text) {
    bool text_changed = ReplaceText(&text, new_text);
    text_changed |= ReplaceText(&trailing_text, new_trailing_text);
    if (text_changed)
        InvalidateTextLine();
    SetValue(value);
}

void BStatusBar::Reset(const char* new_label, const char* new_trailing_label) {
    label = TextOrEmpty(new_label);
    trailing_label = TextOrEmpty(new_trailing_label);
    text.clear();
    trailing_text.clear();
    current_value = 0;
    Invalidate();
}

void BStatusBar::SetMaxValue(float max) {
    max_value = std::max(max, 0.0f);
    current_value = std::min(current_value, max_value);
    Invalidate(BarFrame());
}

void BStatusBar::SetText(const char* new_text) {
    if (ReplaceText(&text, TextOrEmpty(new_text).c_str()))
        InvalidateTextLine();
}

void BStatusBar::SetTrailingText(const char* new_text) {
    if (ReplaceText(&trailing_text, TextOrEmpty(new_text).c_str()))
        InvalidateTextLine();
}

void BStatusBar::SetBarColor(rgb_color color) {
    bar_color = color;
    Invalidate(BarFrame());
}

void BStatusBar::SetBarHeight(float height) {
    bar_height = std::max(height, 3.0f);
    Invalidate();
}

// Only the columns between the old and the new end of the fill are redrawn.
void BStatusBar::SetValue(float value) {
    float new_value = std::clamp(value, 0.0f, max_value);
    if (new_value == current_value)
        return;
    float old_right = FillRight(current_value);
    float new_right = FillRight(new_value);
    current_value = new_value;
    if (old_right == new_right)
        return;
    BRect interior = BarInterior();
    Invalidate(BRect(std::min(old_right, new_right) + 1, interior.top,
                     std::max(old_right, new_right), interior.bottom));
}

// False when the text stays as it was: null leaves it, and so does the same text.
bool BStatusBar::ReplaceText(std::string* target, const char* new_text) {
    if (new_text == nullptr || *target == new_text)
        return false;
    *target = new_text;
    return true;
}

void BStatusBar::InvalidateTextLine() {
    BRect bounds = Bounds();
    Invalidate(BRect(bounds.left, bounds.top, bounds.right, bounds.top + TextLineHeight() - 1));
}

float BStatusBar::TextLineHeight() const {
    font_height height;
    GetFontHeight(&height);
    return std::ceil(height.ascent + height.descent);
}

BRect BStatusBar::BarFrame() const {
    BRect bounds = Bounds();
    float top = bounds.top + TextLineHeight() + kTextGap;
    return BRect(bounds.left, top, bounds.right, top + bar_height - 1);
}

BRect BStatusBar::BarInterior() const {
    BRect interior = BarFrame();
    interior.InsetBy(1, 1);
    return interior;
}

float BStatusBar::FillRight(float value) const {
    BRect interior = BarInterior();
    float fraction = max_value > 0 ? value / max_value : 0;
    return interior.left + std::round((interior.Width() + 1) * fraction) - 1;
}

void BStatusBar::Draw(BRect update_rect) {
    if (update_rect.top < BarFrame().top)
        DrawTextLine();
    if (update_rect.Intersects(BarFrame()))
        DrawBar();
}

// The label with its text on the left; the trailing text with its trailing label on the right.
void BStatusBar::DrawTextLine() {
    font_height height;
    GetFontHeight(&height);
    BRect bounds = Bounds();
    float baseline = bounds.top + height.ascent - 1;
    SetHighColor(ui_color(B_PANEL_TEXT_COLOR));
    SetLowColor(ViewColor());
    auto joined = [](const std::string& first, const std::string& second) {
        return first.empty() || second.empty() ? first + second : first + " " + second;
    };
    std::string left = joined(label, text);
    std::string right = joined(trailing_text, trailing_label);
    DrawString(left.c_str(), BPoint(bounds.left, baseline));
    float right_width = StringWidth(right.c_str());
    float right_x = std::max(bounds.left + StringWidth(left.c_str()) + kLabelGap,
                             bounds.right - right_width + 1);
    DrawString(right.c_str(), BPoint(right_x, baseline));
}

// A sunken bevel: dark above and to the left, light below and to the right.
void BStatusBar::DrawBar() {
    BRect frame = BarFrame();
    rgb_color base = ViewColor();
    SetHighColor(tint_color(base, B_DARKEN_2_TINT));
    StrokeLine(frame.LeftBottom(), frame.LeftTop());
    StrokeLine(frame.RightTop());
    SetHighColor(tint_color(base, B_LIGHTEN_MAX_TINT));
    StrokeLine(BPoint(frame.left + 1, frame.bottom), frame.RightBottom());
    StrokeLine(BPoint(frame.right, frame.top + 1));

    BRect interior = BarInterior();
    float fill_right = FillRight(current_value);
    if (fill_right >= interior.left) {
        SetHighColor(bar_color);
        FillRect(BRect(interior.left, interior.top, fill_right, interior.bottom));
    }
    if (fill_right < interior.right) {
        SetHighColor(tint_color(base, B_LIGHTEN_2_TINT));
        FillRect(BRect(fill_right + 1, interior.top, interior.right, interior.bottom));
    }
}
