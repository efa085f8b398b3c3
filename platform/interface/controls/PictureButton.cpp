/*
 * Picks one of up to four pictures by value, press and enabled state and draws it as the button.
 * BControl tracks the press; the mouse handlers call it first and then FollowPress, which copies
 * the press into the value of a one-state button. A two-state button keeps its value until
 * Clicked, and PictureToShow previews the coming state meanwhile.
 */
#include <PictureButton.h>

BPictureButton::BPictureButton(BRect frame, const char* name, BPicture* off, BPicture* on,
                               BMessage* message, uint32 behavior, uint32 resizing_mode,
                               uint32 flags)
    : BControl(frame, name, nullptr, message, resizing_mode, flags), behavior(behavior) {
    SetPicture(&enabled_off, off);
    SetPicture(&enabled_on, on);
}

BPictureButton::~BPictureButton() = default;

// The new copy is made before the old picture is freed, so a slot can be given its own picture.
// Pointers got earlier from that slot's getter go stale.
void BPictureButton::SetPicture(std::unique_ptr<BPicture>* slot, const BPicture* picture) {
    *slot = picture != nullptr ? std::make_unique<BPicture>(*picture) : nullptr;
    Invalidate();
}

void BPictureButton::SetEnabledOff(BPicture* picture) {
    SetPicture(&enabled_off, picture);
}

void BPictureButton::SetEnabledOn(BPicture* picture) {
    SetPicture(&enabled_on, picture);
}

void BPictureButton::SetDisabledOff(BPicture* picture) {
    SetPicture(&disabled_off, picture);
}

void BPictureButton::SetDisabledOn(BPicture* picture) {
    SetPicture(&disabled_on, picture);
}

void BPictureButton::SetBehavior(uint32 new_behavior) {
    behavior = new_behavior;
}

void BPictureButton::SetEnabled(bool enabled) {
    // Read first, because BControl::SetEnabled may end the press, and FollowPress must then turn a
    // one-state button off.
    bool was_pressed = IsPressed();
    BControl::SetEnabled(enabled);
    if (was_pressed)
        FollowPress();
}

const BPicture* BPictureButton::PictureToShow() const {
    bool on = Value() != B_CONTROL_OFF;
    // A pressed toggle at off shows its on picture; a one-state button already has the press in
    // its value and needs no flip.
    if (behavior == B_TWO_STATE_BUTTON && IsPressed())
        on = !on;
    const BPicture* enabled = on ? enabled_on.get() : enabled_off.get();
    const BPicture* disabled = on ? disabled_on.get() : disabled_off.get();
    return IsEnabled() || disabled == nullptr ? enabled : disabled;
}

void BPictureButton::Draw(BRect) {
    DrawPicture(PictureToShow(), BPoint(0, 0));
    if (IsFocus() && IsEnabled()) {
        SetHighColor(ui_color(B_KEYBOARD_NAVIGATION_COLOR));
        StrokeRect(Bounds());
    }
}

void BPictureButton::MouseDown(BPoint where) {
    BControl::MouseDown(where);
    FollowPress();
}

void BPictureButton::MouseMoved(BPoint where, uint32 transit, const BMessage* drag_message) {
    BControl::MouseMoved(where, transit, drag_message);
    FollowPress();
}

void BPictureButton::MouseUp(BPoint where) {
    BControl::MouseUp(where);
    FollowPress();
}

void BPictureButton::FollowPress() {
    if (behavior == B_ONE_STATE_BUTTON)
        SetValue(IsPressed() ? B_CONTROL_ON : B_CONTROL_OFF);
}

void BPictureButton::Clicked() {
    if (behavior == B_TWO_STATE_BUTTON)
        SetValue(Value() == B_CONTROL_OFF ? B_CONTROL_ON : B_CONTROL_OFF);
    else
        SetValue(B_CONTROL_OFF);
    // Comes last, so that a receiver reading the value finds it settled.
    Invoke();
}
