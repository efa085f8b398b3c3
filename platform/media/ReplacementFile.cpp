/*
 * Writes a new version of a file under a temporary name and renames it over the target at the end.
 * Create opens the temporary file, the caller fills it through the descriptor, and then either
 * Commit or Abandon ends it. An open descriptor and a non-empty temporary name mark unfinished
 * work, which the destructor abandons.
 */
#include <ReplacementFile.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kCreateAttempts = 100;
// Room for the dot, the dash and the suffix within a file name of 255 bytes.
constexpr size_t kLongestLeafPart = 200;

// Asks for the size first, then for the names, each ending in a zero byte. If the list has grown
// in between, the second call fails and the result is empty.
std::vector<char> ReadList(const char* path) {
    ssize_t size = listxattr(path, nullptr, 0);
    if (size <= 0)
        return {};
    std::vector<char> names(static_cast<size_t>(size));
    size = listxattr(path, names.data(), names.size());
    names.resize(size > 0 ? size_t(size) : 0);
    return names;
}

void CopyAttribute(const char* from_path, const char* name, int to_descriptor) {
    ssize_t size = getxattr(from_path, name, nullptr, 0);
    if (size < 0)
        return;
    std::vector<char> value(static_cast<size_t>(size));
    size = getxattr(from_path, name, value.data(), value.size());
    if (size >= 0)
        fsetxattr(to_descriptor, name, value.data(), size_t(size), 0);
}

} // namespace

ReplacementFile::~ReplacementFile() {
    Abandon();
}

status_t ReplacementFile::Create(const std::string& target_path, bool replace_target) {
    Abandon();
    target = target_path;
    replace = replace_target;
    struct stat existing;
    if (stat(target.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            return B_IS_A_DIRECTORY;
        if (!replace)
            return B_FILE_EXISTS;
    }
    return CreateUnique();
}

status_t ReplacementFile::CreateUnique() {
    size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? "." : target.substr(0, slash);
    std::string leaf = slash == std::string::npos ? target : target.substr(slash + 1);
    std::random_device entropy;
    for (int attempt = 0; attempt < kCreateAttempts; attempt++) {
        char suffix[16];
        snprintf(suffix, sizeof(suffix), "%08x", unsigned(entropy()));
        // For "/music/a.wav" this gives a name like "/music/.a.wav-0012abcd". Staying in the
        // target's folder lets a plain rename put the file in place.
        temporary = folder + "/." + leaf.substr(0, kLongestLeafPart) + "-" + suffix;
        // The kernel applies the user's umask, as for any new file.
        descriptor = open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0)
            return B_OK;
        // Only a name already in use is worth another try; O_EXCL makes sure that no existing file
        // is opened.
        if (errno != EEXIST)
            break;
    }
    status_t status = status_from_errno(errno);
    // Without this, Abandon would later unlink a name that may belong to someone else's file.
    temporary.clear();
    return status;
}

status_t ReplacementFile::Commit() {
    if (descriptor < 0)
        return B_NO_INIT;
    // Runs while the descriptor is open and before fsync, so that the sync covers the mode and
    // attributes too.
    TakeOverTarget();
    status_t status = fsync(descriptor) == 0 ? B_OK : status_from_errno(errno);
    if (close(descriptor) != 0 && status == B_OK)
        status = status_from_errno(errno);
    descriptor = -1;
    if (status == B_OK)
        status = MoveIntoPlace();
    if (status != B_OK)
        unlink(temporary.c_str());
    temporary.clear();
    return status;
}

void ReplacementFile::Abandon() {
    if (descriptor >= 0) {
        close(descriptor);
        descriptor = -1;
    }
    if (!temporary.empty()) {
        unlink(temporary.c_str());
        temporary.clear();
    }
}

// With no target, the mode from the umask stays. Otherwise fchmod sets the old mode exactly, say
// 0640 where the umask gave 0644. Failures here do not stop the commit.
void ReplacementFile::TakeOverTarget() const {
    struct stat existing;
    if (stat(target.c_str(), &existing) != 0)
        return;
    fchmod(descriptor, existing.st_mode & 07777);
    std::vector<char> names = ReadList(target.c_str());
    // Steps from name to name: "user.a" and "user.b" fill 14 bytes and start at 0 and 7.
    for (size_t start = 0; start < names.size(); start += strlen(&names[start]) + 1)
        CopyAttribute(target.c_str(), &names[start], descriptor);
}

// RENAME_NOREPLACE makes the kernel refuse a target that appeared after the check in Create.
status_t ReplacementFile::MoveIntoPlace() const {
    int result = replace ? rename(temporary.c_str(), target.c_str())
                         : renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(),
                                     RENAME_NOREPLACE);
    return result == 0 ? B_OK : status_from_errno(errno);
}
