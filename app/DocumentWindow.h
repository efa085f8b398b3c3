#pragma once

#include "app/CommonPool.h"

#include <Window.h>

// Titles the main window after the document's file: "Vexo - " and the file's name, with "*"
// before it while there are unsaved changes.
void SetDocumentTitle(const char* file_name);

// The views read the document in the window's thread: loading and saving change what they read
// with the main window locked (when there is one), and never for long.
template <typename Action> void WithDocumentWindowLocked(Action action) {
    BWindow* window = Pool.main_window;
    const bool locked = window != nullptr && window->Lock();
    action();
    if (locked)
        window->Unlock();
}
