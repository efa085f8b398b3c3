/*
 * Finds open menus by going through the process's registered loopers and keeping those that are
 * menu windows, in registry order.
 */
#include "OpenMenus.h"

#include <LooperRegistry.h>

std::vector<MenuWindow*> OpenMenuWindows() {
    std::vector<MenuWindow*> windows;
    const LooperRegistry& registry = LooperRegistry::Default();
    for (int32 index = 0; BLooper* looper = registry.LooperAt(index); index++) {
        if (auto* window = dynamic_cast<MenuWindow*>(looper))
            windows.push_back(window);
    }
    return windows;
}

std::vector<MenuEntry> EntriesOf(MenuWindow* menu) {
    std::vector<MenuEntry> entries;
    // A menu that cannot be locked gives an empty list, just like one without entries.
    if (menu->Lock()) {
        entries = menu->Entries();
        menu->Unlock();
    }
    return entries;
}

MenuWindow* OutermostMenuWindow() {
    const std::vector<MenuWindow*> windows = OpenMenuWindows();
    return windows.empty() ? nullptr : windows.front();
}
