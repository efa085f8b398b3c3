/*
 * Gives access to a folder through an open descriptor, so that names are resolved against the
 * folder itself and not against a path that may have changed. Each `SetTo` drops the old listing
 * before it opens the new node. The listing is opened by `NextName` when first needed, and
 * `GetNextEntry`, `GetNextRef` and `CountEntries` all advance its single position.
 * `create_directory` stands apart and works on paths alone.
 */
#include <Directory.h>

#include <Entry.h>
#include <File.h>
#include <Path.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// O_DIRECTORY makes the opening fail for anything that is not a folder.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY;

// Devices, sockets and pipes count as files. A link is recognised only in a mode from `lstat`,
// since `stat` follows it.
int32 FlavorOf(mode_t mode) {
    if (S_ISDIR(mode))
        return B_DIRECTORY_NODE;
    if (S_ISLNK(mode))
        return B_SYMLINK_NODE;
    return B_FILE_NODE;
}

} // namespace

// A constructor cannot return the status of `SetTo`; callers ask `InitCheck`.
BDirectory::BDirectory(const char* path) {
    SetTo(path);
}

BDirectory::BDirectory(const entry_ref* ref) {
    SetTo(ref);
}

BDirectory::BDirectory(const BEntry* entry) {
    SetTo(entry);
}

BDirectory::BDirectory(const BDirectory* directory, const char* path) {
    SetTo(directory, path);
}

status_t BDirectory::SetTo(const char* path) {
    // Kept, the old listing would go on giving the previous folder's names.
    listing.reset();
    return OpenNode(AT_FDCWD, path, kFolderFlags);
}

status_t BDirectory::SetTo(const entry_ref* ref) {
    BPath path(ref);
    if (path.InitCheck() != B_OK) {
        // The failing path never reaches the other `SetTo`, so it drops the listing itself.
        listing.reset();
        return CloseWithError(path.InitCheck());
    }
    return SetTo(path.Path());
}

status_t BDirectory::SetTo(const BEntry* entry) {
    BPath path;
    // A null entry is an error like a failed lookup, and leaves the directory closed.
    status_t result = entry != nullptr ? entry->GetPath(&path) : B_BAD_VALUE;
    if (result != B_OK) {
        listing.reset();
        return CloseWithError(result);
    }
    return SetTo(path.Path());
}

status_t BDirectory::SetTo(const BDirectory* directory, const char* path) {
    listing.reset();
    return OpenNode(FolderDescriptor(directory), path, kFolderFlags);
}

void BDirectory::Unset() {
    listing.reset();
    BNode::Unset();
}

// Asks the kernel for the path behind the descriptor, so a folder moved since it was opened is
// found at its new place. On failure the entry is unset.
status_t BDirectory::GetEntry(BEntry* entry) const {
    if (entry == nullptr)
        return B_BAD_VALUE;
    status_t result = InitCheck();
    struct stat info;
    if (result == B_OK)
        result = GetStat(&info);
    // A removed folder has no place any more; the kernel would name it "... (deleted)".
    if (result == B_OK && info.st_nlink == 0)
        result = B_ENTRY_NOT_FOUND;
    char path[B_PATH_NAME_LENGTH];
    if (result == B_OK) {
        char descriptor_path[32];
        snprintf(descriptor_path, sizeof(descriptor_path), "/proc/self/fd/%d", Descriptor());
        // `readlink` writes no terminator, so one byte is kept free for it.
        ssize_t length = readlink(descriptor_path, path, sizeof(path) - 1);
        if (length < 0)
            result = status_from_errno(errno);
        else
            path[length] = '\0';
    }
    if (result != B_OK) {
        entry->Unset();
        return result;
    }
    return entry->SetTo(path);
}

// True for the root of any mounted volume, not only for "/": there the parent lies on another
// device, while at "/" the parent is the folder itself.
bool BDirectory::IsRootDirectory() const {
    struct stat folder;
    struct stat parent;
    if (GetStat(&folder) != B_OK || fstatat(Descriptor(), "..", &parent, 0) != 0)
        return false;
    return folder.st_dev != parent.st_dev || folder.st_ino == parent.st_ino;
}

// True at any depth below the folder, for an existing entry of a kind in `node_flags`. `lstat`
// judges a link as a link, not by its target.
bool BDirectory::Contains(const char* path, int32 node_flags) const {
    if (path == nullptr || path[0] == '\0' || InitCheck() != B_OK)
        return false;
    BEntry entry(this, path);
    BEntry folder;
    BPath entry_path;
    BPath folder_path;
    struct stat info;
    if (entry.GetPath(&entry_path) != B_OK || GetEntry(&folder) != B_OK ||
        folder.GetPath(&folder_path) != B_OK || lstat(entry_path.Path(), &info) != 0)
        return false;
    if ((FlavorOf(info.st_mode) & node_flags) == 0)
        return false;
    std::string prefix = folder_path.Path();
    // The slash keeps "/a/bc" from counting as inside "/a/b". "/" already ends in one.
    if (prefix != "/")
        prefix += '/';
    return strncmp(entry_path.Path(), prefix.c_str(), prefix.size()) == 0 &&
           strlen(entry_path.Path()) > prefix.size();
}

status_t BDirectory::FindEntry(const char* path, BEntry* entry, bool traverse) const {
    if (entry == nullptr)
        return B_BAD_VALUE;
    if (path == nullptr || path[0] == '\0') {
        entry->Unset();
        return B_BAD_VALUE;
    }
    status_t result = entry->SetTo(this, path, traverse);
    // Setting an entry can succeed for a name that does not exist, so existence is tested
    // separately.
    if (result == B_OK && !entry->Exists()) {
        entry->Unset();
        result = B_ENTRY_NOT_FOUND;
    }
    return result;
}

// An existing file is emptied unless `fail_if_exists` is set. With a null `file` the file is still
// created, through a local object.
status_t BDirectory::CreateFile(const char* path, BFile* file, bool fail_if_exists) {
    BFile unused;
    BFile* target = file != nullptr ? file : &unused;
    uint32 mode = B_READ_WRITE | B_CREATE_FILE | (fail_if_exists ? B_FAIL_IF_EXISTS : B_ERASE_FILE);
    return target->SetTo(this, path, mode);
}

// Makes one level only, and an existing folder is an error. The mode is narrowed by the process's
// umask.
status_t BDirectory::CreateDirectory(const char* path, BDirectory* directory) {
    if (path == nullptr || path[0] == '\0')
        return B_BAD_VALUE;
    if (InitCheck() != B_OK)
        return InitCheck();
    if (mkdirat(Descriptor(), path, 0777) != 0)
        return status_from_errno(errno);
    // A failure to open is returned even though the folder has been made by then.
    return directory != nullptr ? directory->SetTo(this, path) : B_OK;
}

status_t BDirectory::GetNextEntry(BEntry* entry, bool traverse) {
    if (entry == nullptr)
        return B_BAD_VALUE;
    std::string name;
    status_t result = NextName(&name);
    // The end of the listing comes as B_ENTRY_NOT_FOUND, with the entry unset.
    if (result != B_OK) {
        entry->Unset();
        return result;
    }
    return entry->SetTo(this, name.c_str(), traverse);
}

status_t BDirectory::GetNextRef(entry_ref* ref) {
    if (ref == nullptr)
        return B_BAD_VALUE;
    std::string name;
    // The name is consumed even if making the ref fails, so the next call goes on with the
    // following one.
    status_t result = NextName(&name);
    if (result != B_OK)
        return result;
    BEntry entry(this, name.c_str());
    return entry.GetRef(ref);
}

status_t BDirectory::Rewind() {
    if (InitCheck() != B_OK)
        return InitCheck();
    // Without a listing there is nothing to rewind: the next read opens one at its start.
    if (listing != nullptr)
        rewinddir(listing.get());
    return B_OK;
}

// Returns the error status in place of a count if the folder is not open. A listing in progress is
// lost, as it starts again from the first name afterwards.
int32 BDirectory::CountEntries() {
    status_t result = Rewind();
    if (result != B_OK)
        return result;
    int32 count = 0;
    std::string name;
    while (NextName(&name) == B_OK)
        count++;
    Rewind();
    return count;
}

// The listing reads through a descriptor of its own, so its position is not shared with the
// folder's descriptor.
status_t BDirectory::NextName(std::string* name) {
    if (InitCheck() != B_OK)
        return InitCheck();
    if (listing == nullptr) {
        // Opening "." creates a separate read position; a duplicated descriptor would share it.
        int copy = openat(Descriptor(), ".", kFolderFlags | O_CLOEXEC);
        if (copy < 0)
            return status_from_errno(errno);
        listing.reset(fdopendir(copy));
        if (listing == nullptr) {
            // After a failed `fdopendir` the descriptor is still ours to close, and closing may
            // change `errno`. After success the listing owns it.
            int error = errno;
            close(copy);
            return status_from_errno(error);
        }
    }
    while (true) {
        // `readdir` returns null both at the end and on an error, and only `errno` tells them
        // apart.
        errno = 0;
        const dirent* item = readdir(listing.get());
        if (item == nullptr)
            return errno != 0 ? status_from_errno(errno) : B_ENTRY_NOT_FOUND;
        if (strcmp(item->d_name, ".") != 0 && strcmp(item->d_name, "..") != 0) {
            *name = item->d_name;
            return B_OK;
        }
    }
}

// Makes a folder with any missing parents, and succeeds if it is already there.
status_t create_directory(const char* path, mode_t mode) {
    BPath full(path);
    if (full.InitCheck() != B_OK)
        return full.InitCheck();
    std::string text = full.Path();
    // For "/a/b/c" the prefixes are "/a", "/a/b" and the whole path, which comes when no slash is
    // left. The search starts at 1 to pass over the root's slash.
    for (size_t slash = text.find('/', 1);; slash = text.find('/', slash + 1)) {
        std::string prefix = text.substr(0, slash);
        // Trying first and looking afterwards also copes with another process making the folder in
        // between.
        if (mkdir(prefix.c_str(), mode) != 0) {
            int error = errno;
            struct stat info;
            if (error != EEXIST)
                return status_from_errno(error);
            // `stat` follows links, so a link to a folder serves as a parent.
            if (stat(prefix.c_str(), &info) != 0)
                return status_from_errno(errno);
            if (!S_ISDIR(info.st_mode))
                return B_NOT_A_DIRECTORY;
        }
        if (slash == std::string::npos)
            return B_OK;
    }
}
