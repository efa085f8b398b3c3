#pragma once

#include <View.h>

class BAlert;

// The face of an alert: its stripe, text and buttons, which it presses for the mouse and keys.
class AlertView : public BView {
public:
    AlertView(BRect frame, BAlert* alert);

    void Draw(BRect update_rect) override;
    void MouseDown(BPoint where) override;
    void MouseUp(BPoint where) override;
    void KeyDown(const char* bytes, int32 count) override;

    // The text broken into lines that fit the given width, at spaces where it can be.
    static std::vector<std::string> WrapText(const BView* view, const std::string& text,
                                             float width);

private:
    void DrawButton(int32 index);
    int32 ButtonAt(BPoint where) const;

    BAlert* alert;
    int32 pressed = -1;
};
