/*
 * Keeps a reference to an entry as device and inode numbers plus two texts, the name and the
 * folder's path, which each reference owns as its own heap copies. get_ref_for_path fills all four
 * from a path, and get_path goes the other way using the texts alone, so the numbers matter only
 * for comparison here.
 */
#include <EntryRef.h>

#include <Path.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The copy comes from strdup and must be released with free, not delete. Null stays null.
char* CopyText(const char* text) {
    return text != nullptr ? strdup(text) : nullptr;
}

// Copies before freeing, so the new text may be the field's own, as in ref.set_name(ref.name).
void ReplaceText(char*& field, const char* text) {
    char* copy = CopyText(text);
    free(field);
    field = copy;
}

} // namespace

entry_ref::entry_ref() = default;

// The folder path stays null, so get_path gives B_NO_INIT until set_directory_path is called.
entry_ref::entry_ref(dev_t device, ino_t directory, const char* name)
    : device(device), directory(directory), name(CopyText(name)) {}

entry_ref::entry_ref(const entry_ref& other)
    : device(other.device), directory(other.directory), name(CopyText(other.name)),
      folder_path(CopyText(other.folder_path)) {}

entry_ref::~entry_ref() {
    free(name);
    free(folder_path);
}

entry_ref& entry_ref::operator=(const entry_ref& other) {
    if (this != &other) {
        device = other.device;
        directory = other.directory;
        ReplaceText(name, other.name);
        ReplaceText(folder_path, other.folder_path);
    }
    return *this;
}

status_t entry_ref::set_name(const char* new_name) {
    ReplaceText(name, new_name);
    return B_OK;
}

status_t entry_ref::set_directory_path(const char* path) {
    ReplaceText(folder_path, path);
    return B_OK;
}

status_t entry_ref::get_path(char* buffer, size_t size) const {
    if (buffer == nullptr || size == 0)
        return B_BAD_VALUE;
    if (folder_path == nullptr || name == nullptr) {
        buffer[0] = '\0';
        return B_NO_INIT;
    }
    bool at_root = strcmp(folder_path, "/") == 0;
    int length = snprintf(buffer, size, "%s%s%s", folder_path, at_root ? "" : "/", name);
    // snprintf returns the length it needed: "/a/b" needs 4 characters, so a size of 4 leaves the
    // cut text "/a/" and gives B_NAME_TOO_LONG, while 5 is enough.
    return length >= 0 && size_t(length) < size ? B_OK : B_NAME_TOO_LONG;
}

// The folder path counts too: references with equal numbers and names differ when only one has a
// path.
bool entry_ref::operator==(const entry_ref& other) const {
    auto same_text = [](const char* a, const char* b) {
        return a == b || (a != nullptr && b != nullptr && strcmp(a, b) == 0);
    };
    return device == other.device && directory == other.directory && same_text(name, other.name) &&
           same_text(folder_path, other.folder_path);
}

status_t get_ref_for_path(const char* path, entry_ref* ref) {
    if (path == nullptr || path[0] == '\0' || ref == nullptr)
        return B_BAD_VALUE;
    BPath normalized(path);
    if (normalized.InitCheck() != B_OK)
        return normalized.InitCheck();
    BPath folder;
    if (normalized.GetParent(&folder) != B_OK)
        return B_BAD_VALUE; // the root has no folder to be named in

    // A missing folder is no error: the numbers become -1, and the reference still works through
    // its texts.
    struct stat folder_info;
    if (stat(folder.Path(), &folder_info) == 0) {
        ref->device = folder_info.st_dev;
        ref->directory = folder_info.st_ino;
    } else {
        ref->device = dev_t(-1);
        ref->directory = ino_t(-1);
    }
    ref->set_name(normalized.Leaf());
    ref->set_directory_path(folder.Path());
    return B_OK;
}
