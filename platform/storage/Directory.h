#pragma once

#include <Node.h>

#include <dirent.h>

#include <memory>

class BEntry;
class BFile;
struct entry_ref;

// An open folder. Paths given to it may be relative to it or absolute. Its entries are listed
// in the order the file system gives them, without "." and "..".
class BDirectory : public BNode {
public:
    BDirectory() = default;
    BDirectory(const char* path);
    BDirectory(const entry_ref* ref);
    BDirectory(const BEntry* entry);
    BDirectory(const BDirectory* directory, const char* path);

    status_t SetTo(const char* path);
    status_t SetTo(const entry_ref* ref);
    status_t SetTo(const BEntry* entry);
    status_t SetTo(const BDirectory* directory, const char* path);
    void Unset();

    // The folder's entry where it is now, even when it was moved after opening.
    status_t GetEntry(BEntry* entry) const;
    bool IsRootDirectory() const;
    // Whether the path names an entry of one of the kinds, in this folder or below it.
    bool Contains(const char* path, int32 node_flags = B_ANY_NODE) const;
    // Finds an entry that exists; B_ENTRY_NOT_FOUND (and an unset entry) otherwise.
    status_t FindEntry(const char* path, BEntry* entry, bool traverse = false) const;

    // Creates a file open for reading and writing. An existing file is emptied, or refused
    // with B_FILE_EXISTS when fail_if_exists is set. The file may be null.
    status_t CreateFile(const char* path, BFile* file, bool fail_if_exists = false);
    // Creates a folder (B_FILE_EXISTS when there is one); the directory may be null.
    status_t CreateDirectory(const char* path, BDirectory* directory);

    // B_ENTRY_NOT_FOUND after the last entry.
    status_t GetNextEntry(BEntry* entry, bool traverse = false);
    status_t GetNextRef(entry_ref* ref);
    status_t Rewind();
    // The number of entries; the listing starts again from the first afterwards.
    int32 CountEntries();

private:
    struct ListingCloser {
        void operator()(DIR* listing) const { closedir(listing); }
    };

    status_t NextName(std::string* name);

    std::unique_ptr<DIR, ListingCloser> listing;
};

// Creates the folder and every missing folder above it with the mode (before the umask).
status_t create_directory(const char* path, mode_t mode);
