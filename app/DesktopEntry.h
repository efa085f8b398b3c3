#pragma once

#include <SupportDefs.h>

#include <string>

// The editor's entry for the desktop's application menus and file managers: a freedesktop
// .desktop file that starts the executable with the chosen files and names the audio types it
// opens. It lives in $XDG_DATA_HOME/applications, or ~/.local/share/applications.
class DesktopEntry {
public:
    // The file's path; empty when neither folder can be named.
    static std::string Path();
    // The entry's text for the executable and its icon (a file or a theme's icon name), with
    // the comment in the user's language.
    static std::string Text(const std::string& executable, const std::string& icon,
                            const char* comment);
    // Writes the entry when it is missing, or always when `replace` is set. The file is written
    // beside its place and renamed there, so a reader never sees half of it.
    static status_t Install(bool replace);
};
