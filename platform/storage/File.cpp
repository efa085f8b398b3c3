#include <File.h>

#include <Directory.h>
#include <Entry.h>
#include <Path.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace {

// The open(2) flags of an open mode; -1 for an access mode that does not exist.
int OpenFlags(uint32 open_mode) {
    int flags;
    switch (open_mode & B_ACCESS_MODE_MASK) {
    case B_READ_ONLY:
        flags = O_RDONLY;
        break;
    case B_WRITE_ONLY:
        flags = O_WRONLY;
        break;
    case B_READ_WRITE:
        flags = O_RDWR;
        break;
    default:
        return -1;
    }
    if ((open_mode & B_CREATE_FILE) != 0) {
        flags |= O_CREAT;
        if ((open_mode & B_FAIL_IF_EXISTS) != 0)
            flags |= O_EXCL;
    }
    if ((open_mode & B_ERASE_FILE) != 0)
        flags |= O_TRUNC;
    if ((open_mode & B_OPEN_AT_END) != 0)
        flags |= O_APPEND;
    return flags;
}

// Repeats a read or write step until every byte has moved or the file ends. A read that fails
// after some bytes reports those bytes; a write that fails reports the error, since a short
// write would hide a full disk.
template <typename Step> ssize_t TransferAll(size_t size, bool writing, Step step) {
    if (size > size_t(SSIZE_MAX))
        return B_BAD_VALUE;
    size_t done = 0;
    while (done < size) {
        ssize_t moved = step(done);
        if (moved < 0) {
            if (errno == EINTR)
                continue;
            if (writing || done == 0)
                return status_from_errno(errno);
            break;
        }
        if (moved == 0)
            break;
        done += size_t(moved);
    }
    return ssize_t(done);
}

constexpr mode_t kPrivateFileMode = 0600;

// Makes a missing private file with its own mode before the file is opened for its real access,
// since the node layer makes files with the mode every program uses. The entry is not followed
// when it is a link, and a special file is not waited on.
status_t CreatePrivate(int folder, const char* path, int flags) {
    if ((flags & O_CREAT) == 0)
        return B_OK;
    if (path == nullptr || path[0] == '\0')
        return B_BAD_VALUE;
    const int created = openat(
        folder, path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_CREAT | (flags & O_EXCL),
        kPrivateFileMode);
    if (created < 0)
        return errno == ELOOP ? B_NOT_ALLOWED : status_from_errno(errno);
    close(created);
    return B_OK;
}

} // namespace

BFile::BFile(const char* path, uint32 open_mode) {
    SetTo(path, open_mode);
}

BFile::BFile(const entry_ref* ref, uint32 open_mode) {
    SetTo(ref, open_mode);
}

BFile::BFile(const BEntry* entry, uint32 open_mode) {
    SetTo(entry, open_mode);
}

BFile::BFile(const BDirectory* directory, const char* path, uint32 open_mode) {
    SetTo(directory, path, open_mode);
}

status_t BFile::SetTo(const char* path, uint32 mode) {
    return Open(AT_FDCWD, path, mode);
}

status_t BFile::SetTo(const entry_ref* ref, uint32 mode) {
    BPath path(ref);
    if (path.InitCheck() != B_OK) {
        open_mode = 0;
        return CloseWithError(path.InitCheck());
    }
    return SetTo(path.Path(), mode);
}

status_t BFile::SetTo(const BEntry* entry, uint32 mode) {
    BPath path;
    status_t result = entry != nullptr ? entry->GetPath(&path) : B_BAD_VALUE;
    if (result != B_OK) {
        open_mode = 0;
        return CloseWithError(result);
    }
    return SetTo(path.Path(), mode);
}

status_t BFile::SetTo(const BDirectory* directory, const char* path, uint32 mode) {
    return Open(FolderDescriptor(directory), path, mode);
}

void BFile::Unset() {
    BNode::Unset();
    open_mode = 0;
}

bool BFile::IsReadable() const {
    return CheckAccess(B_READ_ONLY) == B_OK;
}

bool BFile::IsWritable() const {
    return CheckAccess(B_WRITE_ONLY) == B_OK;
}

ssize_t BFile::Read(void* buffer, size_t size) {
    status_t result = buffer != nullptr ? CheckAccess(B_READ_ONLY) : B_BAD_VALUE;
    if (result != B_OK)
        return result;
    char* bytes = static_cast<char*>(buffer);
    return TransferAll(size, false,
                       [&](size_t done) { return read(Descriptor(), bytes + done, size - done); });
}

ssize_t BFile::Write(const void* buffer, size_t size) {
    status_t result = buffer != nullptr ? CheckAccess(B_WRITE_ONLY) : B_BAD_VALUE;
    if (result != B_OK)
        return result;
    const char* bytes = static_cast<const char*>(buffer);
    return TransferAll(size, true,
                       [&](size_t done) { return write(Descriptor(), bytes + done, size - done); });
}

ssize_t BFile::ReadAt(off_t position, void* buffer, size_t size) {
    status_t result = buffer != nullptr && position >= 0 ? CheckAccess(B_READ_ONLY) : B_BAD_VALUE;
    if (result != B_OK)
        return result;
    char* bytes = static_cast<char*>(buffer);
    return TransferAll(size, false, [&](size_t done) {
        return pread(Descriptor(), bytes + done, size - done, position + off_t(done));
    });
}

// On a file opened with B_OPEN_AT_END the kernel appends whatever the position.
ssize_t BFile::WriteAt(off_t position, const void* buffer, size_t size) {
    status_t result = buffer != nullptr && position >= 0 ? CheckAccess(B_WRITE_ONLY) : B_BAD_VALUE;
    if (result != B_OK)
        return result;
    const char* bytes = static_cast<const char*>(buffer);
    return TransferAll(size, true, [&](size_t done) {
        return pwrite(Descriptor(), bytes + done, size - done, position + off_t(done));
    });
}

off_t BFile::Seek(off_t position, uint32 seek_mode) {
    if (InitCheck() != B_OK)
        return InitCheck();
    if (seek_mode != SEEK_SET && seek_mode != SEEK_CUR && seek_mode != SEEK_END)
        return B_BAD_VALUE;
    off_t result = lseek(Descriptor(), position, int(seek_mode));
    return result >= 0 ? result : status_from_errno(errno);
}

off_t BFile::Position() const {
    if (InitCheck() != B_OK)
        return InitCheck();
    off_t result = lseek(Descriptor(), 0, SEEK_CUR);
    return result >= 0 ? result : status_from_errno(errno);
}

status_t BFile::SetSize(off_t size) {
    if (size < 0)
        return B_BAD_VALUE;
    status_t result = CheckAccess(B_WRITE_ONLY);
    if (result != B_OK)
        return result;
    return ftruncate(Descriptor(), size) == 0 ? B_OK : status_from_errno(errno);
}

status_t BFile::GetSize(off_t* size) const {
    if (size == nullptr)
        return B_BAD_VALUE;
    struct stat info;
    status_t result = GetStat(&info);
    if (result == B_OK)
        *size = info.st_size;
    return result;
}

// Opening a folder for reading succeeds on Linux, so a folder is refused after the open.
status_t BFile::Open(int folder, const char* path, uint32 mode) {
    open_mode = 0;
    int flags = OpenFlags(mode);
    if (flags < 0)
        return CloseWithError(B_BAD_VALUE);
    status_t result = B_OK;
    const bool private_file = (mode & B_PRIVATE_FILE) != 0;
    if (private_file) {
        result = CreatePrivate(folder, path, flags);
        flags = (flags & ~(O_CREAT | O_EXCL)) | O_NOFOLLOW | O_NONBLOCK;
    }
    if (result == B_OK)
        result = OpenNode(folder, path, flags);
    if (result == B_LINK_LIMIT && private_file)
        result = B_NOT_ALLOWED;
    struct stat info;
    if (result == B_OK)
        result = GetStat(&info);
    if (result == B_OK && S_ISDIR(info.st_mode))
        result = B_IS_A_DIRECTORY;
    if (result == B_OK && private_file)
        result = CheckPrivate(info);
    if (result != B_OK)
        return CloseWithError(result);
    open_mode = mode;
    return B_OK;
}

// A private file of this user may be read and written by nobody else.
status_t BFile::CheckPrivate(const struct stat& info) {
    if (!S_ISREG(info.st_mode) || info.st_uid != geteuid())
        return B_NOT_ALLOWED;
    if ((info.st_mode & 0777) != kPrivateFileMode && fchmod(Descriptor(), kPrivateFileMode) != 0)
        return status_from_errno(errno);
    return B_OK;
}

// Whether the file is open for the wanted access: B_READ_ONLY asks for reading, B_WRITE_ONLY
// for writing.
status_t BFile::CheckAccess(uint32 wanted) const {
    if (InitCheck() != B_OK)
        return InitCheck();
    uint32 access = open_mode & B_ACCESS_MODE_MASK;
    bool allowed = access == B_READ_WRITE || access == wanted;
    return allowed ? B_OK : B_PERMISSION_DENIED;
}
