#pragma once

#include <string>

// The folder the file panels of this process showed last, where a new panel starts when it is
// given none. Any thread may use it.
class LastFolder {
public:
    static void Remember(const std::string& path);
    // The remembered folder while it still is one, else the user's home folder, else the root.
    static std::string StartFolder();
};
