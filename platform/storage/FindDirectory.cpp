/*
 * Finds the user's settings and home folders and the temporary folder from environment variables,
 * with fallbacks when these are unset or relative. The BPath form of find_directory does the work
 * and can create the folder; the buffer form calls it and copies the result out.
 */
#include <FindDirectory.h>

#include <Directory.h>
#include <Path.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Only the owner gets access to folders created here, including missing ones further up the path.
constexpr mode_t kPrivateFolderMode = 0700;

// The variable's value when it is an absolute path; relative values are ignored, as the XDG
// rules ask.
const char* AbsoluteVariable(const char* name) {
    // An empty value fails the slash test and so counts as unset.
    const char* value = getenv(name);
    return value != nullptr && value[0] == '/' ? value : nullptr;
}

bool HomeFolder(std::string* home) {
    if (const char* value = AbsoluteVariable("HOME")) {
        *home = value;
        return true;
    }
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no suggestion; 16384 bytes are used then.
    std::vector<char> buffer(suggested > 0 ? size_t(suggested) : 16384);
    passwd entry;
    passwd* found = nullptr;
    // getpwuid_r returns 0 even when the user has no record, so found must be checked as well.
    // pw_dir points into the local buffer and has to be copied before returning.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/')
        return false;
    *home = found->pw_dir;
    return true;
}

bool FolderPath(directory_which which, std::string* folder) {
    switch (which) {
    case B_USER_SETTINGS_DIRECTORY:
        if (const char* value = AbsoluteVariable("XDG_CONFIG_HOME")) {
            *folder = value;
            return true;
        }
        if (!HomeFolder(folder))
            return false;
        *folder += "/.config";
        return true;
    case B_USER_DIRECTORY:
        return HomeFolder(folder);
    case B_SYSTEM_TEMP_DIRECTORY: {
        const char* value = AbsoluteVariable("TMPDIR");
        *folder = value != nullptr ? value : "/tmp";
        return true;
    }
    }
    // Reached for kinds the switch does not handle; find_directory turns this into
    // B_ENTRY_NOT_FOUND.
    return false;
}

} // namespace

status_t find_directory(directory_which which, BPath* path, bool create_it, BVolume*) {
    if (path == nullptr)
        return B_BAD_VALUE;
    std::string folder;
    if (!FolderPath(which, &folder)) {
        path->Unset();
        return B_ENTRY_NOT_FOUND;
    }
    status_t result = path->SetTo(folder.c_str());
    // Without create_it, success says nothing about whether the folder exists.
    if (result == B_OK && create_it)
        result = create_directory(path->Path(), kPrivateFolderMode);
    return result;
}

status_t find_directory(directory_which which, dev_t, bool create_it, char* path, int32 length) {
    if (path == nullptr || length <= 0)
        return B_BAD_VALUE;
    BPath found;
    status_t result = find_directory(which, &found, create_it);
    if (result != B_OK)
        return result;
    int written = snprintf(path, size_t(length), "%s", found.Path());
    // The length includes the terminating null, so "/tmp" needs 5. With create_it the folder has
    // already been made when B_NAME_TOO_LONG is returned.
    return written < length ? B_OK : B_NAME_TOO_LONG;
}
