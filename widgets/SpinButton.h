#pragma once

#include <Control.h>

// A pair of small up and down arrows holding an integer between two limits. Clicking an arrow
// steps by one, dragging over the arrows steps by `step` every five pixels, the keys and the wheel
// step too; Return or Space restores the value it was made with. Every change the user makes
// invokes the control's message.
class SpinButton : public BControl {
public:
    SpinButton(BRect frame, const char* name, BMessage* message, int32 min, int32 max,
               int32 value, int32 step, uint32 resizing_mode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
               uint32 flags = B_WILL_DRAW | B_NAVIGABLE);

    // Clamped to the limits.
    void SetValue(int32 value) override;
    void GetLimitValues(int32* min, int32* max) const;
    // The current value is kept as it is.
    void SetLimitValues(int32 min, int32 max);

    // 1 the up arrow, 2 the down arrow, anything else the whole inner rectangle.
    BRect ButtonFrame(int32 which) const;
    // 1 in the upper half, 2 in the lower half, 0 outside.
    int32 ButtonAt(BPoint point) const;

    void Draw(BRect update_rect) override;
    void MouseDown(BPoint where) override;
    void MouseUp(BPoint where) override;
    void MouseMoved(BPoint where, uint32 transit, const BMessage* drag_message) override;
    void KeyDown(const char* bytes, int32 count) override;
    void MessageReceived(BMessage* message) override;
    void GetPreferredSize(float* width, float* height) override;

private:
    // Every change the user makes: sets the value (clamped), invokes when it changed, redraws
    // the held arrow. Wide, so that a step past the int32 range cannot overflow.
    void UpdateValue(int64 value);
    void DrawArrow(int32 which);
    rgb_color Tint(float tint) const;

    int32 min_value = 0;
    int32 max_value = 0;
    int32 default_value = 0;
    int32 step = 1;
    int32 pressed = 0; // 0 none, 1 up arrow held, 2 down arrow held, 3 dragging
    BPoint last_point;
};
