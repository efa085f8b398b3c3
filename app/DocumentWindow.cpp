/*
 * Sets the main window's title under its lock, taking a null file name as empty.
 */
#include "app/DocumentWindow.h"

#include <string>

void SetDocumentTitle(const char* file_name) {
    BWindow* window = Pool.main_window;
    if (window == nullptr || !window->Lock())
        return;
    window->SetTitle((std::string("Vexo - ") + (file_name != nullptr ? file_name : "")).c_str());
    window->Unlock();
}
