#pragma once

#include <string>

// The editor's folder among the user's data, which outlives a run and a restart: "Vexo" in
// $XDG_DATA_HOME when that is an absolute path, else in ~/.local/share, as the XDG rules place a
// program's data. Only this user may enter it or the folders made in it (mode 0700).
class UserDataFolder {
public:
    // The folder `name` inside the editor's data folder, made with its parents when missing;
    // empty when there is no home to tell it by, or the folder cannot be made or is a link or
    // another user's.
    static std::string Subfolder(const char* name);
};
