/*
 * Names a place in the file system as an absolute path whose folder part realpath has already
 * resolved, together with a status. The SetTo forms build a path text and hand it to the plain
 * path form, which runs AbsolutePath, ResolveEntry and, when asked, FollowLinks before it stores
 * anything. No descriptor stays open: the queries look at the disk anew through LinkInfo, so their
 * answers can change between calls. Rename and MoveTo meet in MoveToPath, which also updates the
 * stored path.
 */
#include <Entry.h>

#include <Directory.h>
#include <Path.h>

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// Linux gives up a lookup after as many links.
constexpr int kLinkLimit = 40;

// The root already ends in a slash, so it gets no second one: "/" and "etc" give "/etc", "/usr"
// and "lib" give "/usr/lib".
std::string Join(const std::string& folder, const std::string& leaf) {
    return folder == "/" ? "/" + leaf : folder + "/" + leaf;
}

// Splits an absolute path into its folder and leaf, ignoring trailing slashes; the root has
// the leaf "".
void Split(const std::string& path, std::string* folder, std::string* leaf) {
    // For "/a//b/" end is 4 (the "b") and slash is 3, so the leaf is "b". The second search then
    // steps back over both slashes to index 1, which makes the folder "/a".
    size_t end = path.find_last_not_of('/');
    if (end == std::string::npos) {
        *folder = "/";
        leaf->clear();
        return;
    }
    size_t slash = path.rfind('/', end);
    *leaf = path.substr(slash + 1, end - slash);
    // Nothing but slashes before the leaf, as in "/b", means that the folder is the root.
    size_t folder_end = path.find_last_not_of('/', slash);
    *folder = folder_end == std::string::npos ? "/" : path.substr(0, folder_end + 1);
}

status_t AbsolutePath(const char* path, std::string* absolute) {
    if (path == nullptr || path[0] == '\0')
        return B_BAD_VALUE;
    absolute->clear();
    // The working folder is read at this moment, so a later chdir does not change what a relative
    // path was taken to mean.
    if (path[0] != '/') {
        char working_folder[B_PATH_NAME_LENGTH];
        if (getcwd(working_folder, sizeof(working_folder)) == nullptr)
            return status_from_errno(errno);
        *absolute = working_folder;
        *absolute += '/';
    }
    *absolute += path;
    return B_OK;
}

status_t RealPath(const std::string& path, std::string* real) {
    // With a null buffer realpath allocates the result itself, hence the free below. It fails when
    // a part of the path is missing, the last one included.
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return status_from_errno(errno);
    *real = resolved;
    free(resolved);
    return B_OK;
}

// The entry's path with the kernel resolving its folder part (links, "." and ".."), so that
// two names of one entry give the same path. The leaf itself is kept unless it is "." or "..",
// which name a folder that must then exist.
status_t ResolveEntry(const std::string& absolute, std::string* resolved) {
    std::string folder;
    std::string leaf;
    Split(absolute, &folder, &leaf);
    // These leaves are no names of their own, so the whole path is resolved: "/a/b/.." becomes
    // "/a" when b is a real folder and not a link.
    if (leaf.empty() || leaf == "." || leaf == "..")
        return RealPath(absolute, resolved);
    // A leaf must stay below the limit so that it still fits with its terminating null into the
    // buffer GetName fills.
    if (leaf.size() >= B_FILE_NAME_LENGTH)
        return B_NAME_TOO_LONG;

    std::string real_folder;
    status_t result = RealPath(folder, &real_folder);
    if (result != B_OK)
        return result;
    struct stat info;
    // realpath also succeeds on a regular file, so "/etc/passwd/x" gets this far and is refused
    // here with B_NOT_A_DIRECTORY.
    if (stat(real_folder.c_str(), &info) != 0)
        return status_from_errno(errno);
    if (!S_ISDIR(info.st_mode))
        return B_NOT_A_DIRECTORY;
    *resolved = Join(real_folder, leaf);
    return resolved->size() < B_PATH_NAME_LENGTH ? B_OK : B_NAME_TOO_LONG;
}

// Follows the entry while it is a symbolic link; a dangling link ends at its missing target.
status_t FollowLinks(std::string* path) {
    for (int hops = 0;; hops++) {
        struct stat info;
        // A failed lstat ends the walk with B_OK, which is how a missing target becomes the entry.
        if (lstat(path->c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return B_OK;
        // Tested only once the path is known to be a link: 40 links are followed, and finding a
        // 41st gives B_LINK_LIMIT.
        if (hops == kLinkLimit)
            return B_LINK_LIMIT;
        char target[B_PATH_NAME_LENGTH];
        ssize_t length = readlink(path->c_str(), target, sizeof(target));
        if (length < 0)
            return status_from_errno(errno);
        // readlink cuts a long target without an error and adds no null, so a completely filled
        // buffer may hold only part of the target.
        if (size_t(length) == sizeof(target))
            return B_NAME_TOO_LONG;
        std::string next(target, size_t(length));
        // A relative target counts from the folder holding the link, not from the working folder:
        // "/a/l" pointing to "../b" becomes "/a/../b", which ResolveEntry turns into "/b".
        if (next[0] != '/') {
            std::string folder;
            std::string leaf;
            Split(*path, &folder, &leaf);
            next = Join(folder, next);
        }
        // Resolving again after each hop keeps the folder part free of links. It also means that a
        // target whose folder is missing is an error, while a missing leaf is not.
        status_t result = ResolveEntry(next, path);
        if (result != B_OK)
            return result;
    }
}

// Gets the folder's path through its entry, passing on the first error and leaving the output
// untouched in that case.
status_t FolderPath(const BDirectory* directory, std::string* path) {
    if (directory == nullptr)
        return B_BAD_VALUE;
    BEntry folder;
    status_t result = directory->GetEntry(&folder);
    BPath folder_path;
    if (result == B_OK)
        result = folder.GetPath(&folder_path);
    if (result == B_OK)
        *path = folder_path.Path();
    return result;
}

} // namespace

BEntry::BEntry(const char* path, bool traverse) {
    SetTo(path, traverse);
}

BEntry::BEntry(const entry_ref* ref, bool traverse) {
    SetTo(ref, traverse);
}

BEntry::BEntry(const BDirectory* directory, const char* path, bool traverse) {
    SetTo(directory, path, traverse);
}

// Works on local strings and stores the path only when each step has succeeded. On an error the
// entry does not keep its former path: Fail clears it, and InitCheck then reports the error.
status_t BEntry::SetTo(const char* new_path, bool traverse) {
    std::string absolute;
    status_t result = AbsolutePath(new_path, &absolute);
    std::string resolved;
    if (result == B_OK)
        result = ResolveEntry(absolute, &resolved);
    if (result == B_OK && traverse)
        result = FollowLinks(&resolved);
    if (result != B_OK)
        return Fail(result);
    path = std::move(resolved);
    status = B_OK;
    return B_OK;
}

status_t BEntry::SetTo(const entry_ref* ref, bool traverse) {
    if (ref == nullptr)
        return Fail(B_BAD_VALUE);
    char text[B_PATH_NAME_LENGTH];
    status_t result = ref->get_path(text, sizeof(text));
    // A reference without a path is a bad argument here; passing on B_NO_INIT would make the entry
    // look as if it had never been set.
    if (result != B_OK)
        return Fail(result == B_NO_INIT ? B_BAD_VALUE : result);
    return SetTo(text, traverse);
}

// Without a path the entry is the folder's own.
status_t BEntry::SetTo(const BDirectory* directory, const char* relative_path, bool traverse) {
    // An absolute path makes the directory irrelevant, so it is not looked at and may even be
    // null.
    if (relative_path != nullptr && relative_path[0] == '/')
        return SetTo(relative_path, traverse);
    std::string folder;
    status_t result = FolderPath(directory, &folder);
    if (result != B_OK)
        return Fail(result);
    if (relative_path == nullptr || relative_path[0] == '\0')
        return SetTo(folder.c_str(), traverse);
    return SetTo(Join(folder, relative_path).c_str(), traverse);
}

void BEntry::Unset() {
    path.clear();
    status = B_NO_INIT;
}

// A dangling link exists by this test, since the link itself is examined. Any lookup error, such
// as a folder that may not be searched, also gives false.
bool BEntry::Exists() const {
    struct stat info;
    return LinkInfo(&info) == B_OK;
}

bool BEntry::IsFile() const {
    struct stat info;
    return LinkInfo(&info) == B_OK && S_ISREG(info.st_mode);
}

// A link to a folder gives false here unless the entry was set with traverse, which stores the
// target's path instead.
bool BEntry::IsDirectory() const {
    struct stat info;
    return LinkInfo(&info) == B_OK && S_ISDIR(info.st_mode);
}

bool BEntry::IsSymLink() const {
    struct stat info;
    return LinkInfo(&info) == B_OK && S_ISLNK(info.st_mode);
}

status_t BEntry::GetName(char* buffer) const {
    if (buffer == nullptr)
        return B_BAD_VALUE;
    if (status != B_OK)
        return status;
    std::string folder;
    std::string leaf;
    Split(path, &folder, &leaf);
    // Split gives the root an empty leaf, so its name is reported as "/".
    snprintf(buffer, B_FILE_NAME_LENGTH, "%s", leaf.empty() ? "/" : leaf.c_str());
    return B_OK;
}

status_t BEntry::GetPath(BPath* target) const {
    if (target == nullptr)
        return B_BAD_VALUE;
    if (status != B_OK)
        return status;
    return target->SetTo(path.c_str());
}

status_t BEntry::GetRef(entry_ref* ref) const {
    if (ref == nullptr)
        return B_BAD_VALUE;
    if (status != B_OK)
        return status;
    return get_ref_for_path(path.c_str(), ref);
}

status_t BEntry::GetParent(BEntry* parent) const {
    if (parent == nullptr)
        return B_BAD_VALUE;
    if (status != B_OK)
        return status;
    if (path == "/")
        return B_ENTRY_NOT_FOUND;
    // Folder returns a new string, so an entry may be passed as its own parent to climb one level.
    return parent->SetTo(Folder().c_str());
}

status_t BEntry::GetParent(BDirectory* parent) const {
    if (parent == nullptr)
        return B_BAD_VALUE;
    BEntry parent_entry;
    status_t result = GetParent(&parent_entry);
    return result == B_OK ? parent->SetTo(&parent_entry) : result;
}

status_t BEntry::Remove() {
    struct stat info;
    status_t result = LinkInfo(&info);
    if (result != B_OK)
        return result;
    // The kind comes from lstat, so a link to a folder is unlinked and its target stays. rmdir
    // refuses a folder that still has entries.
    int removed = S_ISDIR(info.st_mode) ? rmdir(path.c_str()) : unlink(path.c_str());
    return removed == 0 ? B_OK : status_from_errno(errno);
}

status_t BEntry::Rename(const char* new_name, bool clobber) {
    if (new_name == nullptr || new_name[0] == '\0')
        return B_BAD_VALUE;
    if (status != B_OK)
        return status;
    // A relative name counts from the entry's own folder and may contain slashes, so "sub/x" moves
    // the entry into an existing subfolder.
    std::string target = new_name[0] == '/' ? std::string(new_name) : Join(Folder(), new_name);
    return MoveToPath(target, clobber);
}

status_t BEntry::MoveTo(BDirectory* directory, const char* new_path, bool clobber) {
    if (status != B_OK)
        return status;
    std::string name;
    if (new_path != nullptr && new_path[0] != '\0') {
        name = new_path;
    } else {
        // Without a new name the entry keeps its present leaf in the other folder.
        std::string folder;
        Split(path, &folder, &name);
    }
    if (name[0] == '/')
        return MoveToPath(name, clobber);
    std::string folder;
    status_t result = FolderPath(directory, &folder);
    if (result != B_OK)
        return result;
    return MoveToPath(Join(folder, name), clobber);
}

status_t BEntry::GetSize(off_t* size) const {
    if (size == nullptr)
        return B_BAD_VALUE;
    struct stat info;
    status_t result = LinkInfo(&info);
    // For a link this is the size of the link itself, not of the file it points to.
    if (result == B_OK)
        *size = info.st_size;
    return result;
}

status_t BEntry::GetModificationTime(time_t* time) const {
    if (time == nullptr)
        return B_BAD_VALUE;
    struct stat info;
    status_t result = LinkInfo(&info);
    if (result == B_OK)
        *time = info.st_mtime;
    return result;
}

bool BEntry::operator==(const BEntry& other) const {
    // Two entries that are not set are equal whatever their errors; a set one never equals an
    // unset one. Set entries are compared by path text, so two hard links to one file differ.
    if (status != B_OK || other.status != B_OK)
        return status != B_OK && other.status != B_OK;
    return path == other.path;
}

status_t BEntry::Fail(status_t error) {
    path.clear();
    status = error;
    return error;
}

// The entry's own status, a link not followed.
status_t BEntry::LinkInfo(struct stat* info) const {
    if (status != B_OK)
        return status;
    return lstat(path.c_str(), info) == 0 ? B_OK : status_from_errno(errno);
}

// Moves the entry to a path whose folder must exist. Without clobber the kernel refuses to
// replace an existing entry in the same step, so no other program can slip one in between.
status_t BEntry::MoveToPath(const std::string& target, bool clobber) {
    std::string resolved;
    status_t result = ResolveEntry(target, &resolved);
    if (result != B_OK)
        return result;
    // Moving an entry onto itself succeeds without touching the disk; without clobber the kernel
    // would report the existing entry as a conflict.
    if (resolved == path)
        return B_OK;
    int moved = renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, resolved.c_str(),
                          clobber ? 0 : RENAME_NOREPLACE);
    // EINVAL also comes from moving a folder into itself; if nothing exists at the target, the
    // plain rename below fails the same way and that error is returned.
    if (moved != 0 && !clobber && errno == EINVAL) {
        // The file system cannot refuse by itself; check first, accepting the small race.
        struct stat info;
        // lstat makes a dangling link at the target count as existing too.
        if (lstat(resolved.c_str(), &info) == 0)
            return B_FILE_EXISTS;
        moved = rename(path.c_str(), resolved.c_str());
    }
    if (moved != 0)
        return status_from_errno(errno);
    // Only a successful move changes the path. Other BEntry objects for the old place are not told
    // and go on naming it.
    path = std::move(resolved);
    return B_OK;
}

std::string BEntry::Folder() const {
    std::string folder;
    std::string leaf;
    Split(path, &folder, &leaf);
    return folder;
}
