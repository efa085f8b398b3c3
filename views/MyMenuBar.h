#pragma once

#include <MenuBar.h>

#include <optional>

// The main window's menu bar. It never takes the keyboard focus, so that key presses keep
// reaching the window's key bindings.
class MyMenuBar : public BMenuBar {
public:
    MyMenuBar(BRect frame, const char* name);

    void MakeFocus(bool focus = true) override;

    // Whether the command's menu item is enabled; nothing for a command without an item. Keys
    // and toolbar buttons follow the menus through it.
    std::optional<bool> CommandEnabled(uint32 code) const;
};
