#pragma once

#include <Window.h>

class BStatusBar;

// A small floating window with one progress bar, shown while a long operation runs. It is made
// once, hidden, and driven through the document pool, which locks it around every call.
class ProgressWindow : public BWindow {
public:
    explicit ProgressWindow(BRect frame);

    // Titles the window with the text's translation, resets the bar to the maximum and shows the
    // window centred on the main window's stored frame.
    void StartProgress(const char* text, int32 maximum);
    void SetProgress(int32 delta);

    BStatusBar* status_bar = nullptr;
};
