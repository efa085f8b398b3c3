/*
 * Builds the path from XDG_DATA_HOME or the home folder, creates what is missing, then checks the
 * result on disk, with an empty string standing for failure at every stage.
 */
#include "app/UserDataFolder.h"

#include <Directory.h>
#include <FindDirectory.h>
#include <Path.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr mode_t kPrivateMode = 0700;

std::string DataHome() {
    const char* data_home = getenv("XDG_DATA_HOME");
    // An unset, empty or relative value falls through to the home folder.
    if (data_home != nullptr && data_home[0] == '/')
        return data_home;
    BPath home;
    if (find_directory(B_USER_DIRECTORY, &home) != B_OK)
        return std::string();
    return std::string(home.Path()) + "/.local/share";
}

// The folder is this user's and a folder itself, not a link to one somewhere else; one that lost
// its private mode gets it back.
bool IsPrivateFolder(const std::string& path) {
    struct stat info;
    // lstat describes a link itself, where stat would follow it and let a linked folder pass.
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        return false;
    // A folder found at 0755 is set to 0700 here, and fails only if chmod does.
    return (info.st_mode & 0777) == kPrivateMode || chmod(path.c_str(), kPrivateMode) == 0;
}

} // namespace

std::string UserDataFolder::Subfolder(const char* name) {
    const std::string data_home = DataHome();
    if (data_home.empty())
        return std::string();
    const std::string own = data_home + "/Vexo";
    const std::string folder = own + "/" + name;
    const status_t made = create_directory(folder.c_str(), kPrivateMode);
    if (made != B_OK) {
        fprintf(stderr, "Cannot make the folder %s: %s\n", folder.c_str(), status_text(made));
        return std::string();
    }
    // Success above may mean the folders already existed, so both are checked: a link at the
    // parent would redirect a sound subfolder.
    return IsPrivateFolder(own) && IsPrivateFolder(folder) ? folder : std::string();
}
