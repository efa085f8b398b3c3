#pragma once

#include <StorageDefs.h>

#include <string>

class BDirectory;
class BEntry;
struct entry_ref;

// An absolute path in text. Every path is made absolute against the working folder and cleaned
// of ".", ".." and repeated slashes by text alone, so it need not exist and links stay as they
// are. A failed SetTo or Append leaves the object unset, with InitCheck giving the reason.
class BPath {
public:
    BPath() = default;
    BPath(const char* path, const char* leaf = nullptr, bool normalize = false);
    BPath(const BDirectory* directory, const char* leaf = nullptr, bool normalize = false);
    BPath(const BEntry* entry);
    BPath(const entry_ref* ref);
    BPath(const BPath& other) = default;
    BPath& operator=(const BPath& other) = default;
    BPath& operator=(const char* path);

    status_t SetTo(const char* path, const char* leaf = nullptr, bool normalize = false);
    status_t SetTo(const BDirectory* directory, const char* leaf = nullptr, bool normalize = false);
    status_t SetTo(const BEntry* entry);
    status_t SetTo(const entry_ref* ref);
    void Unset();

    status_t InitCheck() const { return status; }
    // Null when the path is not set.
    const char* Path() const;
    // The last component, "" for the root, null when the path is not set.
    const char* Leaf() const;
    // The folder holding this path; B_ENTRY_NOT_FOUND for the root.
    status_t GetParent(BPath* parent) const;
    // Adds a relative path; an empty or null one leaves the path as it is.
    status_t Append(const char* path, bool normalize = false);

    bool operator==(const BPath& other) const;
    bool operator==(const char* path) const;
    bool operator!=(const BPath& other) const { return !(*this == other); }
    bool operator!=(const char* path) const { return !(*this == path); }

private:
    status_t Fail(status_t error);

    std::string path;
    status_t status = B_NO_INIT;
};
