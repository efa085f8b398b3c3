#pragma once

#include <MenuWindow.h>

#include <vector>

// The windows of the menus open at the moment, the outermost first.
std::vector<MenuWindow*> OpenMenuWindows();
// What an open menu shows, read under its window's lock.
std::vector<MenuEntry> EntriesOf(MenuWindow* menu);
// The outermost open menu's window, or null when no menu is open.
MenuWindow* OutermostMenuWindow();
