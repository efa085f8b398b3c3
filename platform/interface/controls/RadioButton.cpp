#include <RadioButton.h>

namespace {

// How far the dot of a button that is on stays from the ring.
constexpr float kDotInset = 3;

} // namespace

BRadioButton::BRadioButton(BRect frame, const char* name, const char* label, BMessage* message,
                           uint32 resizing_mode, uint32 flags)
    : BControl(frame, name, label, message, resizing_mode, flags) {}

// A white disc, grey while pressed or disabled, in a shaded ring with a dark dot when on.
void BRadioButton::Draw(BRect) {
    BRect ring = MarkFrame();
    rgb_color base = ViewColor();
    bool lit = IsEnabled() && !IsPressed();
    SetHighColor(lit ? tint_color(base, B_LIGHTEN_MAX_TINT) : base);
    FillEllipse(ring);
    SetHighColor(tint_color(base, B_DARKEN_3_TINT));
    StrokeEllipse(ring);
    if (Value() == B_CONTROL_ON) {
        SetHighColor(IsEnabled() ? ui_color(B_CONTROL_TEXT_COLOR)
                                 : tint_color(base, B_DISABLED_LABEL_TINT));
        FillEllipse(ring.InsetByCopy(kDotInset, kDotInset));
    }
    DrawLabelRightOfMark();
}

void BRadioButton::GetPreferredSize(float* width, float* height) {
    GetMarkedPreferredSize(width, height);
}

void BRadioButton::Clicked() {
    BView* parent = Parent();
    for (int32 index = 0; parent != nullptr && index < parent->CountChildren(); index++) {
        auto* sibling = dynamic_cast<BRadioButton*>(parent->ChildAt(index));
        if (sibling != nullptr && sibling != this)
            sibling->SetValue(B_CONTROL_OFF);
    }
    SetValue(B_CONTROL_ON);
    Invoke();
}
