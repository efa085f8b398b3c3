#include <CheckBox.h>

namespace {

// How far the check mark's strokes stay from the box's edge.
constexpr float kMarkInset = 3;

} // namespace

BCheckBox::BCheckBox(BRect frame, const char* name, const char* label, BMessage* message,
                     uint32 resizing_mode, uint32 flags)
    : BControl(frame, name, label, message, resizing_mode, flags) {}

// A sunken white box with a dark inner frame, grey while pressed or disabled, crossed by a
// two-pixel-wide mark.
void BCheckBox::Draw(BRect) {
    BRect box = MarkFrame();
    rgb_color base = ViewColor();
    bool lit = IsEnabled() && !IsPressed();
    DrawBevel(box, lit ? tint_color(base, B_LIGHTEN_MAX_TINT) : base, true);
    SetHighColor(tint_color(base, B_DARKEN_3_TINT));
    StrokeRect(box.InsetByCopy(1, 1));
    if (Value() == B_CONTROL_ON) {
        SetHighColor(IsEnabled() ? ui_color(B_CONTROL_TEXT_COLOR)
                                 : tint_color(base, B_DISABLED_LABEL_TINT));
        BRect mark = box.InsetByCopy(kMarkInset, kMarkInset);
        for (float shift = 0; shift < 2; shift++) {
            StrokeLine(BPoint(mark.left + shift, mark.top),
                       BPoint(mark.right, mark.bottom - shift));
            StrokeLine(BPoint(mark.left + shift, mark.bottom),
                       BPoint(mark.right, mark.top + shift));
        }
    }
    DrawLabelRightOfMark();
}

void BCheckBox::GetPreferredSize(float* width, float* height) {
    GetMarkedPreferredSize(width, height);
}

void BCheckBox::Clicked() {
    SetValue(Value() == B_CONTROL_ON ? B_CONTROL_OFF : B_CONTROL_ON);
    Invoke();
}
