#pragma once

#include <EntryRef.h>

#include <ctime>
#include <string>

// One entry of a folder as a file panel lists it. A link shows what it points to: a link to a
// folder counts as a folder, and its size and date are its target's (a broken link keeps its own).
struct FolderEntry {
    std::string name;
    entry_ref ref;
    bool is_folder = false;
    bool is_link = false;
    off_t size = 0;
    time_t modified = 0;
};
