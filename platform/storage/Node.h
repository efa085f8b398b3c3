#pragma once

#include <StorageDefs.h>

#include <sys/stat.h>

#include <string>

class BDirectory;
class BEntry;
struct entry_ref;

// What GetAttrInfo reports about an attribute.
struct attr_info {
    uint32 type = 0;
    off_t size = 0;
};

// An open file system node: a file, a folder or whatever a path names, links followed.
// Attributes are Linux extended attributes in the "user." namespace.
class BNode {
public:
    BNode() = default;
    BNode(const char* path);
    BNode(const entry_ref* ref);
    BNode(const BEntry* entry);
    BNode(const BDirectory* directory, const char* path);
    BNode(const BNode&) = delete;
    BNode& operator=(const BNode&) = delete;
    virtual ~BNode();

    status_t SetTo(const char* path);
    status_t SetTo(const entry_ref* ref);
    status_t SetTo(const BEntry* entry);
    status_t SetTo(const BDirectory* directory, const char* path);
    void Unset();

    status_t InitCheck() const { return status; }
    status_t GetStat(struct stat* info) const;
    // Waits until the node's data has reached the disk.
    status_t Sync();

    // Reads the attribute's bytes from the offset on; the size read, or an error
    // (B_ENTRY_NOT_FOUND when the node has no such attribute).
    ssize_t ReadAttr(const char* name, type_code type, off_t offset, void* buffer,
                     size_t size) const;
    // Writes the bytes at the offset, keeping the attribute's other bytes; the size written.
    ssize_t WriteAttr(const char* name, type_code type, off_t offset, const void* buffer,
                      size_t size);
    status_t RemoveAttr(const char* name);
    status_t GetAttrInfo(const char* name, attr_info* info) const;

protected:
    // Opens the path with the given open(2) flags (O_CLOEXEC is always added), relative to the
    // folder's descriptor when it is not absolute, and keeps the descriptor as the node.
    status_t OpenNode(int folder, const char* path, int flags);
    // The descriptor of a set folder, or kNoFolder.
    static int FolderDescriptor(const BDirectory* directory);
    static constexpr int kNoFolder = -1;
    int Descriptor() const { return descriptor; }
    // Closes the node and leaves the error for InitCheck.
    status_t CloseWithError(status_t error);

private:
    status_t AttrTarget(const char* name, std::string* xattr_name) const;
    status_t ReadWholeAttr(const char* name, uint32* type, std::string* data) const;

    int descriptor = -1;
    status_t status = B_NO_INIT;
};
