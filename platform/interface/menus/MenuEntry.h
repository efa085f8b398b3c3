#pragma once

#include <Rect.h>

#include <string>

// What is shown of one menu item, copied from it: an open menu's window draws these, so that
// it never reads a menu that belongs to another window's thread.
struct MenuEntry {
    std::string label;
    std::string shortcut; // as shown, empty for none
    // The underlined letter: where it stands in the label, in bytes; a length of 0 for none.
    size_t mnemonic_offset = 0;
    size_t mnemonic_length = 0;
    BRect frame; // in the menu's coordinates
    bool separator = false;
    bool enabled = true;
    bool marked = false;
    bool submenu = false;
};
