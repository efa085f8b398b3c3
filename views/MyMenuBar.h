#pragma once

#include <MenuBar.h>

// The main window's menu bar. It never takes the keyboard focus, so that key presses keep
// reaching the window's key bindings.
class MyMenuBar : public BMenuBar {
public:
    MyMenuBar(BRect frame, const char* name);

    void MakeFocus(bool focus = true) override;
};
