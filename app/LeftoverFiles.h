#pragma once

#include <sys/types.h>

class UserTempFolder;

// What runs of the editor that ended without tidying up (killed, or crashed) left behind: undo
// and resample work files in the temporary folder, whose names end in the number of the process
// that made them, and the hidden new files of saves that never finished, which ReplacementFile
// records. A file whose process still runs is kept, even when that process is no editor (its
// number was given out again): such a file costs only room, while removing a running editor's
// file could lose its work. Files of other users, links, and names the editor does not give are
// never touched.
class LeftoverFiles {
public:
    // Removes the leftovers in the temporary folder and those of unfinished saves.
    static void Remove(const UserTempFolder& temp_folder);
    // Whether the name is one the editor gives a file of one run (the undo file, the resample
    // work file); its process goes to *owner.
    static bool IsRunFileName(const char* name, pid_t* owner);
    static bool IsRunning(pid_t process);
};
