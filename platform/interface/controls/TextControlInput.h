#pragma once

#include <TextView.h>

class BTextControl;

// The one-line field of a BTextControl. Return commits the control's text and losing the focus
// commits it when the user changed it; every change the user makes is reported to the control.
// Tab moves the focus on, since the field takes no tabs, and Return never reaches a default
// button. The text rectangle follows the field's size, with the line centred in it.
class TextControlInput : public BTextView {
public:
    TextControlInput(BRect frame, BTextControl* control, uint32 flags);

    void KeyDown(const char* bytes, int32 count) override;
    void MessageReceived(BMessage* message) override;
    // Taking the focus selects the whole text.
    void MakeFocus(bool focus = true) override;
    void FrameResized(float new_width, float new_height) override;

    void FitTextRect();

protected:
    void InsertText(const char* text, int32 length, int32 offset) override;
    void DeleteText(int32 from, int32 to) override;

private:
    // Runs what the user did and tells the control when it changed the text.
    template <typename Action> void AsUser(Action&& action);

    BTextControl* control;
    int32 changes = 0;
};
