#pragma once

#include <Control.h>

// A round mark, filled when the value is B_CONTROL_ON, with the label right of it. A click turns
// the button on, never off, and turns off the radio buttons beside it (those of the same parent)
// without their sending anything; then the clicked one sends its message.
class BRadioButton : public BControl {
public:
    BRadioButton(BRect frame, const char* name, const char* label, BMessage* message,
                 uint32 resizing_mode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
                 uint32 flags = B_WILL_DRAW | B_NAVIGABLE);

    void Draw(BRect update_rect) override;
    void GetPreferredSize(float* width, float* height) override;

protected:
    void Clicked() override;
};
