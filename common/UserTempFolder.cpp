/*
 * Settles on a folder for temporary files: the given one if this user owns it and neither group
 * nor others may write to it, otherwise a private subfolder named after the user id. SetTo makes
 * that choice and keeps its result in status, which the file operations test before they touch the
 * disk. They take single entry names and work from the directory opened there.
 */
#include "common/UserTempFolder.h"

#include <Entry.h>
#include <File.h>
#include <Volume.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr mode_t kPrivateFolderMode = 0700;

// A folder is shared when someone besides this user may add or remove its entries.
bool IsShared(const struct stat& info) {
    // A root-owned /tmp with mode 1777 is shared for an ordinary user; that user's own folder with
    // 0755 is not, as only write permission counts.
    return info.st_uid != geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// A slash or a dot entry could lead out of the folder.
bool IsPlainName(const char* name) {
    return name != nullptr && name[0] != '\0' && strchr(name, '/') == nullptr &&
           strcmp(name, ".") != 0 && strcmp(name, "..") != 0;
}

} // namespace

UserTempFolder::UserTempFolder(const char* temp_dir) {
    SetTo(temp_dir);
}

// Unset comes first, so a failed call does not leave the previous folder in use. A relative path
// is refused.
status_t UserTempFolder::SetTo(const char* temp_dir) {
    Unset();
    if (temp_dir == nullptr || temp_dir[0] != '/')
        return status = B_BAD_VALUE;
    struct stat info;
    if (stat(temp_dir, &info) != 0)
        return status = status_from_errno(errno);
    if (!S_ISDIR(info.st_mode))
        return status = B_NOT_A_DIRECTORY;
    if (IsShared(info))
        return status = OpenPrivateFolder(temp_dir);
    path = temp_dir;
    return status = directory.SetTo(temp_dir);
}

void UserTempFolder::Unset() {
    directory.Unset();
    path = "";
    status = B_NO_INIT;
}

// The private folder is checked without following a link, and then the folder opened must be
// the one checked, so that nobody can swap another folder in between.
status_t UserTempFolder::OpenPrivateFolder(const char* parent) {
    // User 1000 under /tmp gets /tmp/vexo-1000. SetTo has checked that parent starts with a slash,
    // so it has a last character to look at.
    path.SetToFormat("%s%svexo-%u", parent, parent[strlen(parent) - 1] == '/' ? "" : "/",
                     unsigned(geteuid()));
    // An existing entry is accepted here, as an earlier run may have made it; the checks below
    // decide whether it can be used.
    if (mkdir(path.String(), kPrivateFolderMode) != 0 && errno != EEXIST)
        return status_from_errno(errno);
    struct stat checked;
    if (lstat(path.String(), &checked) != 0)
        return status_from_errno(errno);
    if (!S_ISDIR(checked.st_mode) || checked.st_uid != geteuid())
        return B_NOT_ALLOWED;
    if ((checked.st_mode & 0777) != kPrivateFolderMode &&
        chmod(path.String(), kPrivateFolderMode) != 0)
        return status_from_errno(errno);
    status_t result = directory.SetTo(path.String());
    struct stat opened;
    if (result == B_OK)
        result = directory.GetStat(&opened);
    if (result == B_OK && (opened.st_dev != checked.st_dev || opened.st_ino != checked.st_ino))
        result = B_NOT_ALLOWED;
    if (result != B_OK)
        directory.Unset();
    return result;
}

BString UserTempFolder::FilePath(const char* name) const {
    BString file_path(path);
    file_path << "/" << name;
    return file_path;
}

// A bad name leaves the file as it was, while a folder that is not set up unsets it.
status_t UserTempFolder::OpenFile(const char* name, uint32 open_mode, BFile* file) const {
    if (file == nullptr || !IsPlainName(name))
        return B_BAD_VALUE;
    if (status != B_OK) {
        file->Unset();
        return status;
    }
    return file->SetTo(&directory, name, open_mode | B_PRIVATE_FILE);
}

bool UserTempFolder::Contains(const char* name) const {
    if (status != B_OK || !IsPlainName(name))
        return false;
    BEntry entry(&directory, name);
    return entry.Exists();
}

std::vector<BString> UserTempFolder::OwnFiles() const {
    std::vector<BString> names;
    if (status != B_OK)
        return names;
    // Reading entries advances a position, so each call lists through a directory object of its
    // own.
    BDirectory listing(&directory, ".");
    BEntry entry;
    while (listing.GetNextEntry(&entry) == B_OK) {
        struct stat info;
        char name[B_FILE_NAME_LENGTH];
        // lstat judges a symbolic link itself, not its target, so links are left out.
        if (entry.GetName(name) == B_OK && lstat(FilePath(name).String(), &info) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == geteuid())
            names.emplace_back(name);
    }
    return names;
}

status_t UserTempFolder::RemoveFile(const char* name) const {
    if (status != B_OK)
        return status;
    if (!IsPlainName(name))
        return B_BAD_VALUE;
    BEntry entry(&directory, name);
    return entry.InitCheck() == B_OK ? entry.Remove() : entry.InitCheck();
}

// Free space that cannot be determined (negative) counts as enough, but a folder that is not set
// up never does.
bool UserTempFolder::HasRoomFor(off_t bytes, off_t reserve) const {
    struct stat info;
    if (status != B_OK || directory.GetStat(&info) != B_OK)
        return false;
    BVolume volume(info.st_dev);
    const off_t free_bytes = volume.FreeBytes();
    if (free_bytes < 0)
        return true;
    return free_bytes >= reserve + bytes;
}
