#pragma once

#include <DataIO.h>
#include <Node.h>

class BDirectory;
class BEntry;
struct entry_ref;

// An open mode flag of this layer's own, for temporary files in a private folder: the last
// part of the path is never followed when it is a symbolic link (B_NOT_ALLOWED), a file it
// creates gets mode 0600, and an existing file must be a regular file of this user, whose mode
// is narrowed to 0600.
enum : uint32 {
    B_PRIVATE_FILE = 0x1000,
};

// An open regular file, read and written through the stream calls. With B_OPEN_AT_END every
// write goes to the end of the file. Transfers are repeated until done, so a short count means
// the end of the file; a full disk gives B_DEVICE_FULL.
class BFile : public BNode, public BPositionIO {
public:
    BFile() = default;
    BFile(const char* path, uint32 open_mode);
    BFile(const entry_ref* ref, uint32 open_mode);
    BFile(const BEntry* entry, uint32 open_mode);
    BFile(const BDirectory* directory, const char* path, uint32 open_mode);

    status_t SetTo(const char* path, uint32 open_mode);
    status_t SetTo(const entry_ref* ref, uint32 open_mode);
    status_t SetTo(const BEntry* entry, uint32 open_mode);
    status_t SetTo(const BDirectory* directory, const char* path, uint32 open_mode);
    void Unset();

    bool IsReadable() const;
    bool IsWritable() const;

    ssize_t Read(void* buffer, size_t size) override;
    ssize_t Write(const void* buffer, size_t size) override;
    ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
    ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
    off_t Seek(off_t position, uint32 seek_mode) override;
    off_t Position() const override;
    status_t SetSize(off_t size) override;
    status_t GetSize(off_t* size) const override;

private:
    status_t Open(int folder, const char* path, uint32 mode);
    status_t CheckPrivate(const struct stat& info);
    status_t CheckAccess(uint32 wanted) const;

    uint32 open_mode = 0;
};
