#pragma once

#include <StorageDefs.h>

class BPath;
class BVolume;

// The folders find_directory knows. The values are this layer's own.
enum directory_which {
    B_USER_DIRECTORY = 3000,
    B_USER_SETTINGS_DIRECTORY = 3006,
    B_SYSTEM_TEMP_DIRECTORY = 1100,
};

// Where a folder is on this machine. The user settings folder is $XDG_CONFIG_HOME, else
// $HOME/.config, else the password entry's home folder and "/.config"; the user folder is $HOME
// (or the password entry's); the temporary folder is $TMPDIR, else "/tmp". Only absolute
// values of the variables count. The path is given whether or not the folder exists; with
// create_it a missing folder is made (mode 0700). There is a single tree of folders, so the
// volume is not used. B_ENTRY_NOT_FOUND when there is no way to tell.
status_t find_directory(directory_which which, BPath* path, bool create_it = false,
                        BVolume* volume = nullptr);
// The same into a buffer of the given length; the device is not used.
status_t find_directory(directory_which which, dev_t device, bool create_it, char* path,
                        int32 length);
