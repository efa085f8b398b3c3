/*
 * Draws a push button and manages the default role. That role is a flag in each button, not a
 * record in the window, so DefaultButton searches the window's views for it. MakeDefault uses that
 * search to clear the previous holder before it sets its own flag.
 */
#include <Button.h>

#include <Window.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kLabelPadding = 12;
constexpr float kMinimumWidth = 75;
// Frame, bevel and the space around the label, above and below it.
constexpr float kVerticalPadding = 6;

} // namespace

BButton::BButton(BRect frame, const char* name, const char* label, BMessage* message,
                 uint32 resizing_mode, uint32 flags)
    : BControl(frame, name, label, message, resizing_mode, flags) {}

void BButton::MakeDefault(bool make_default) {
    // Beyond saving a redraw, this ensures the search below cannot return this button as the
    // previous default.
    if (make_default == is_default)
        return;
    if (make_default) {
        BButton* previous = DefaultButton(Window());
        if (previous != nullptr)
            previous->MakeDefault(false);
    }
    is_default = make_default;
    // Focus is taken only when no view has it, so a text field in use, for example, keeps its
    // input.
    if (is_default && Window() != nullptr && Window()->CurrentFocus() == nullptr)
        MakeFocus(true);
    Invalidate();
}

BButton* BButton::DefaultButton(BWindow* window) {
    for (BView* view : ViewsOf(window)) {
        auto* button = dynamic_cast<BButton*>(view);
        if (button != nullptr && button->IsDefault())
            return button;
    }
    return nullptr;
}

// A button made default before it had a window takes the focus now.
void BButton::AttachedToWindow() {
    BControl::AttachedToWindow();
    if (is_default && Window()->CurrentFocus() == nullptr)
        MakeFocus(true);
}

void BButton::Draw(BRect) {
    BRect face = Bounds();
    rgb_color base = ViewColor();
    if (is_default) {
        SetHighColor(tint_color(base, B_DARKEN_MAX_TINT));
        StrokeRect(face);
        // The default outline uses up the outermost pixel, so the face shrinks by one on each side
        // within the same bounds.
        face.InsetBy(1, 1);
    }
    SetHighColor(tint_color(base, B_DARKEN_4_TINT));
    StrokeRect(face);
    face.InsetBy(1, 1);
    bool pressed = IsPressed();
    DrawBevel(face, tint_color(base, pressed ? B_DARKEN_2_TINT : B_LIGHTEN_1_TINT), pressed);
    DrawLabel(face, B_ALIGN_CENTER);
}

void BButton::GetPreferredSize(float* width, float* height) {
    // A label 40 wide needs 40 + 24 = 64 and gets the minimum 75; one 60 wide gets 84. Either
    // pointer may be null when the caller wants just one size.
    if (width != nullptr)
        *width = std::max(kMinimumWidth, std::ceil(StringWidth(Label())) + 2 * kLabelPadding);
    if (height != nullptr)
        *height = LabelHeight() + 2 * kVerticalPadding;
}

void BButton::Clicked() {
    Invoke();
}
