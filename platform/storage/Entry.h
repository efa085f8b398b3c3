#pragma once

#include <EntryRef.h>
#include <StorageDefs.h>

#include <ctime>
#include <string>

class BDirectory;
class BPath;

// A named place in a folder. The folder must exist; the entry itself may be missing (InitCheck
// B_OK, Exists false), as for a file about to be written. The folder part is kept with its
// links resolved; the entry's own name is not followed unless the caller asks to traverse.
class BEntry {
public:
    BEntry() = default;
    BEntry(const char* path, bool traverse = false);
    BEntry(const entry_ref* ref, bool traverse = false);
    BEntry(const BDirectory* directory, const char* path, bool traverse = false);
    BEntry(const BEntry& other) = default;
    BEntry& operator=(const BEntry& other) = default;

    status_t SetTo(const char* path, bool traverse = false);
    status_t SetTo(const entry_ref* ref, bool traverse = false);
    status_t SetTo(const BDirectory* directory, const char* path, bool traverse = false);
    void Unset();

    status_t InitCheck() const { return status; }
    bool Exists() const;
    bool IsFile() const;
    bool IsDirectory() const;
    bool IsSymLink() const;

    // Copies the name into a buffer of B_FILE_NAME_LENGTH bytes.
    status_t GetName(char* buffer) const;
    status_t GetPath(BPath* path) const;
    status_t GetRef(entry_ref* ref) const;
    // The folder holding the entry; B_ENTRY_NOT_FOUND for the root.
    status_t GetParent(BEntry* parent) const;
    status_t GetParent(BDirectory* parent) const;

    // Removes a file, a link or an empty folder; the entry stays set, naming a missing entry.
    status_t Remove();
    // Renames within the folder (or to an absolute path); without clobber an existing target
    // gives B_FILE_EXISTS. The entry follows the move.
    status_t Rename(const char* new_name, bool clobber = false);
    status_t MoveTo(BDirectory* directory, const char* path = nullptr, bool clobber = false);

    status_t GetSize(off_t* size) const;
    status_t GetModificationTime(time_t* time) const;

    bool operator==(const BEntry& other) const;
    bool operator!=(const BEntry& other) const { return !(*this == other); }

private:
    status_t Fail(status_t error);
    status_t LinkInfo(struct stat* info) const;
    status_t MoveToPath(const std::string& target, bool clobber);
    std::string Folder() const;

    std::string path;
    status_t status = B_NO_INIT;
};
