/*
 * Builds a menu item that keeps its own copy of the format.
 */
#include "app/FileFormatMenuItem.h"

#include "app/SavePanel.h"

FileFormatMenuItem::FileFormatMenuItem(const media_file_format& format)
    : BMenuItem(format.pretty_name, new BMessage(SavePanel::kFormatChosen)), format(format) {}
