#pragma once

#include <Window.h>

class BStringView;

// The borderless yellow window that shows a tool tip's text beside the pointer. It floats above
// every window and never takes the focus; it is built hidden and runs from the start.
class ToolTipWindow : public BWindow {
public:
    ToolTipWindow();

    // Shows the text with the window's top left corner 16 pixels right of and below the point.
    void Tip(BPoint screen_point, const char* text);
    void Bye();

    const char* Text() const;

private:
    BStringView* text_view = nullptr;
};
