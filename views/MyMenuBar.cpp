/*
 * Lays the bar out as one row that resizes with the window and looks up items by command code.
 */
#include "views/MyMenuBar.h"

#include <MenuItem.h>

MyMenuBar::MyMenuBar(BRect frame, const char* name)
    : BMenuBar(frame, name, B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_ITEMS_IN_ROW, true) {}

void MyMenuBar::MakeFocus(bool) {}

std::optional<bool> MyMenuBar::CommandEnabled(uint32 code) const {
    if (const BMenuItem* item = FindItem(code))
        return item->IsEnabled();
    return std::nullopt;
}
