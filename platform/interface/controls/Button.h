#pragma once

#include <Control.h>

// A push button: a bevelled face with its label centred, drawn pressed while the mouse button is
// held over it. It sends its message when released over itself.
//
// The window has at most one default button, drawn with a darker outer frame and pressed by
// Return. As the window itself does not route Return, a default button takes the focus when
// made default while nothing else has it, the other controls hand Return on to it, and
// DefaultButton finds it for any view that wants to do the same.
class BButton : public BControl {
public:
    BButton(BRect frame, const char* name, const char* label, BMessage* message,
            uint32 resizing_mode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
            uint32 flags = B_WILL_DRAW | B_NAVIGABLE);

    // Making a button the default takes that role from the window's previous default button.
    virtual void MakeDefault(bool make_default);
    bool IsDefault() const { return is_default; }
    static BButton* DefaultButton(BWindow* window);

    void AttachedToWindow() override;
    void Draw(BRect update_rect) override;
    void GetPreferredSize(float* width, float* height) override;

protected:
    void Clicked() override;

private:
    bool is_default = false;
};
