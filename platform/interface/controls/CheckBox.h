#pragma once

#include <Control.h>

// A box, checked when the value is B_CONTROL_ON, with the label right of it. A click toggles the
// value and sends the message.
class BCheckBox : public BControl {
public:
    BCheckBox(BRect frame, const char* name, const char* label, BMessage* message,
              uint32 resizing_mode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
              uint32 flags = B_WILL_DRAW | B_NAVIGABLE);

    void Draw(BRect update_rect) override;
    void GetPreferredSize(float* width, float* height) override;

protected:
    void Clicked() override;
};
