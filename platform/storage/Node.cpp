#include <Node.h>

#include <Directory.h>
#include <Entry.h>
#include <Path.h>
#include <TypeConstants.h>

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Attributes other tools read under their own names, stored as bare text without the NUL the
// platform keeps at the end (the freedesktop convention for "user.mime_type").
struct TextAttribute {
    const char* name;
    const char* xattr_name;
    type_code type;
};

constexpr TextAttribute kTextAttributes[] = {
    {"BEOS:TYPE", "user.mime_type", B_MIME_STRING_TYPE},
};

// Every other attribute is "user." and its name, holding the type code (most significant byte
// first, so it reads as its four characters) followed by the data.
constexpr size_t kTypeSize = 4;
constexpr size_t kXattrNameLength = 255;

const TextAttribute* FindTextAttribute(const char* name) {
    for (const TextAttribute& attribute : kTextAttributes) {
        if (strcmp(attribute.name, name) == 0)
            return &attribute;
    }
    return nullptr;
}

status_t XattrName(const char* name, std::string* xattr_name) {
    if (name == nullptr || name[0] == '\0')
        return B_BAD_VALUE;
    const TextAttribute* text_attribute = FindTextAttribute(name);
    *xattr_name =
        text_attribute != nullptr ? text_attribute->xattr_name : "user." + std::string(name);
    return xattr_name->size() <= kXattrNameLength ? B_OK : B_NAME_TOO_LONG;
}

} // namespace

BNode::BNode(const char* path) {
    SetTo(path);
}

BNode::BNode(const entry_ref* ref) {
    SetTo(ref);
}

BNode::BNode(const BEntry* entry) {
    SetTo(entry);
}

BNode::BNode(const BDirectory* directory, const char* path) {
    SetTo(directory, path);
}

BNode::~BNode() {
    Unset();
}

// A node is opened for reading only to reach its attributes; O_NONBLOCK keeps a named pipe from
// waiting for a writer.
status_t BNode::SetTo(const char* path) {
    return OpenNode(AT_FDCWD, path, O_RDONLY | O_NONBLOCK);
}

status_t BNode::SetTo(const entry_ref* ref) {
    BPath path(ref);
    if (path.InitCheck() != B_OK)
        return CloseWithError(path.InitCheck());
    return SetTo(path.Path());
}

status_t BNode::SetTo(const BEntry* entry) {
    BPath path;
    status_t result = entry != nullptr ? entry->GetPath(&path) : B_BAD_VALUE;
    if (result != B_OK)
        return CloseWithError(result);
    return SetTo(path.Path());
}

status_t BNode::SetTo(const BDirectory* directory, const char* path) {
    return OpenNode(FolderDescriptor(directory), path, O_RDONLY | O_NONBLOCK);
}

void BNode::Unset() {
    if (descriptor >= 0)
        close(descriptor);
    descriptor = -1;
    status = B_NO_INIT;
}

status_t BNode::GetStat(struct stat* info) const {
    if (info == nullptr)
        return B_BAD_VALUE;
    if (status != B_OK)
        return status;
    return fstat(descriptor, info) == 0 ? B_OK : status_from_errno(errno);
}

status_t BNode::Sync() {
    if (status != B_OK)
        return status;
    while (fsync(descriptor) != 0) {
        if (errno != EINTR)
            return status_from_errno(errno);
    }
    return B_OK;
}

ssize_t BNode::ReadAttr(const char* name, type_code, off_t offset, void* buffer,
                        size_t size) const {
    if (buffer == nullptr || offset < 0)
        return B_BAD_VALUE;
    uint32 type;
    std::string data;
    status_t result = ReadWholeAttr(name, &type, &data);
    if (result != B_OK)
        return result;
    if (size_t(offset) >= data.size())
        return 0;
    size_t count = std::min(size, data.size() - size_t(offset));
    memcpy(buffer, data.data() + offset, count);
    return ssize_t(count);
}

// The extended attribute that holds a platform attribute of this open node.
status_t BNode::AttrTarget(const char* name, std::string* xattr_name) const {
    return status != B_OK ? status : XattrName(name, xattr_name);
}

// Writing at offset 0 replaces the attribute; a later offset keeps the bytes around it.
ssize_t BNode::WriteAttr(const char* name, type_code type, off_t offset, const void* buffer,
                         size_t size) {
    if ((buffer == nullptr && size > 0) || offset < 0)
        return B_BAD_VALUE;
    std::string xattr_name;
    status_t result = AttrTarget(name, &xattr_name);
    if (result != B_OK)
        return result;

    std::string data;
    if (offset > 0) {
        uint32 old_type;
        result = ReadWholeAttr(name, &old_type, &data);
        if (result != B_OK && result != B_ENTRY_NOT_FOUND)
            return result;
    }
    if (data.size() < size_t(offset) + size)
        data.resize(size_t(offset) + size, '\0');
    if (size > 0)
        memcpy(data.data() + offset, buffer, size);

    std::string stored;
    if (FindTextAttribute(name) != nullptr) {
        stored = data.substr(0, data.find('\0'));
    } else {
        for (int shift = 24; shift >= 0; shift -= 8)
            stored += char((type >> shift) & 0xff);
        stored += data;
    }
    if (fsetxattr(descriptor, xattr_name.c_str(), stored.data(), stored.size(), 0) != 0)
        return status_from_errno(errno);
    return ssize_t(size);
}

status_t BNode::RemoveAttr(const char* name) {
    std::string xattr_name;
    status_t result = AttrTarget(name, &xattr_name);
    if (result != B_OK)
        return result;
    return fremovexattr(descriptor, xattr_name.c_str()) == 0 ? B_OK : status_from_errno(errno);
}

status_t BNode::GetAttrInfo(const char* name, attr_info* info) const {
    if (info == nullptr)
        return B_BAD_VALUE;
    uint32 type;
    std::string data;
    status_t result = ReadWholeAttr(name, &type, &data);
    if (result != B_OK)
        return result;
    info->type = type;
    info->size = off_t(data.size());
    return B_OK;
}

// The new node is opened before the old one is closed, so that a folder can be the base of
// its own SetTo.
status_t BNode::OpenNode(int folder, const char* path, int flags) {
    if (path == nullptr || path[0] == '\0' || (folder == kNoFolder && path[0] != '/'))
        return CloseWithError(B_BAD_VALUE);
    // New files get read and write for everyone the umask allows, as with any other program.
    int opened = openat(folder, path, flags | O_CLOEXEC, 0666);
    if (opened < 0)
        return CloseWithError(status_from_errno(errno));
    Unset();
    descriptor = opened;
    status = B_OK;
    return B_OK;
}

status_t BNode::CloseWithError(status_t error) {
    Unset();
    status = error;
    return error;
}

int BNode::FolderDescriptor(const BDirectory* directory) {
    return directory != nullptr && directory->InitCheck() == B_OK ? directory->descriptor
                                                                  : kNoFolder;
}

// The attribute as the platform sees it: its type and its bytes, text attributes with their
// NUL restored.
status_t BNode::ReadWholeAttr(const char* name, uint32* type, std::string* data) const {
    std::string xattr_name;
    status_t result = AttrTarget(name, &xattr_name);
    if (result != B_OK)
        return result;

    // The attribute may grow between asking its size and reading it; then ask again.
    std::string stored;
    while (true) {
        ssize_t size = fgetxattr(descriptor, xattr_name.c_str(), nullptr, 0);
        if (size < 0)
            return status_from_errno(errno);
        stored.resize(size_t(size));
        size = fgetxattr(descriptor, xattr_name.c_str(), stored.data(), stored.size());
        if (size >= 0) {
            stored.resize(size_t(size));
            break;
        }
        if (errno != ERANGE)
            return status_from_errno(errno);
    }

    if (const TextAttribute* text_attribute = FindTextAttribute(name)) {
        *type = text_attribute->type;
        *data = stored + '\0';
        return B_OK;
    }
    if (stored.size() < kTypeSize)
        return B_BAD_DATA;
    *type = 0;
    for (size_t index = 0; index < kTypeSize; index++)
        *type = (*type << 8) | uint8(stored[index]);
    *data = stored.substr(kTypeSize);
    return B_OK;
}
