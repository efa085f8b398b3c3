#pragma once

#include <Control.h>

class BTextControl;
class SpinButton;

// A labelled number field with a spin button at its right edge. The value can be typed (committed
// by Return or by leaving the field), stepped, dragged or wheeled, and may be shown scaled: with
// a scale of 10 the value 125 reads "12.50".
class SpinControl : public BControl {
public:
    SpinControl(BRect frame, const char* name, const char* label, BMessage* message, int32 min,
                int32 max, int32 value, int32 step,
                uint32 resizing_mode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
                uint32 flags = B_WILL_DRAW | B_NAVIGABLE);

    void SetValue(int32 value) override;
    void SetLabel(const char* label) override;
    void SetEnabled(bool enabled) override;
    void SetScale(float scale);
    float Scale() const { return scale; }
    void GetLimitValues(int32* min, int32* max) const;
    void SetLimitValues(int32 min, int32 max);
    float Divider() const;
    void SetDivider(float divider);

    BTextControl* TextControl() const { return text_control; }
    SpinButton* Button() const { return spin_button; }

    void MessageReceived(BMessage* message) override;
    void AttachedToWindow() override;
    void FrameResized(float width, float height) override;
    void GetPreferredSize(float* width, float* height) override;

private:
    // The field shows the value, scaled.
    void ShowValue();
    // The field was committed: its number becomes the value.
    void TakeTypedValue();

    BTextControl* text_control = nullptr;
    SpinButton* spin_button = nullptr;
    float scale = 1;
};
