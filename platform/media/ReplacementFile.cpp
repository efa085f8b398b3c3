/*
 * Creates a file under a hidden name beside its target, then renames it to the target's name or
 * removes it. Create claims the name, the caller writes through the descriptor, and Commit or
 * Abandon ends the write; the destructor calls Abandon. When a record folder is set, a record
 * locked with flock spans that life, and RemoveLeftovers uses the lock to tell abandoned records
 * from those in use. The folder's path is shared by the whole process behind a mutex, while the
 * other state belongs to one object.
 */
#include <ReplacementFile.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kCreateAttempts = 100;
// Room for the dot, the process id, the dashes and the suffix within a file name of 255 bytes.
constexpr size_t kLongestLeafPart = 200;
// CreateUnique, StartRecord and the name checks share this length, so names written with another
// one would no longer be recognised as leftovers.
constexpr size_t kSuffixDigits = 8;
constexpr char kRecordEnding[] = ".record";

struct RecordFolder {
    std::mutex lock;
    std::string path;
};

RecordFolder& Records() {
    static RecordFolder folder;
    return folder;
}

// Returns a copy made under the lock, so that a caller can go on using it while KeepRecordsIn sets
// another folder.
std::string RecordFolderPath() {
    RecordFolder& folder = Records();
    std::lock_guard hold(folder.lock);
    return folder.path;
}

std::string RandomSuffix(std::random_device& entropy) {
    char suffix[kSuffixDigits + 1];
    // The zero padding matters: a draw of 255 gives 000000ff, the full length that IsSuffix
    // demands.
    snprintf(suffix, sizeof(suffix), "%08x", unsigned(entropy()));
    return suffix;
}

bool IsDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

bool IsSuffix(const std::string& text) {
    return text.size() == kSuffixDigits &&
           text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// "." and a name, "-", digits, "-" and the suffix, as CreateUnique names a new file.
bool IsNewFileName(const std::string& leaf) {
    // The shortest valid name has 13 characters: dot, one character, dash, one digit, dash and
    // eight hex digits. Refusing shorter ones also keeps the subtractions below from wrapping.
    if (leaf.size() < kSuffixDigits + 5 || leaf[0] != '.')
        return false;
    const size_t suffix_dash = leaf.size() - kSuffixDigits - 1;
    // Searching from the right lets the target's own name contain dashes: in
    // .my-song.wav-42-0badf00d the suffix dash is at 15 and the process dash at 12.
    const size_t process_dash = leaf.rfind('-', suffix_dash - 1);
    return leaf[suffix_dash] == '-' && IsSuffix(leaf.substr(suffix_dash + 1)) &&
           process_dash != std::string::npos && process_dash > 1 &&
           IsDigits(leaf.substr(process_dash + 1, suffix_dash - process_dash - 1));
}

// Digits, "-", the suffix and ".record", as StartRecord names a record.
bool IsRecordName(const std::string& name) {
    // In 42-0badf00d.record the ending starts at 11 and the dash is at 2, which leaves eight
    // characters for the suffix. The minimum keeps a name shorter than the ending from wrapping.
    const size_t ending = name.size() - std::min(name.size(), strlen(kRecordEnding));
    const size_t dash = name.find('-');
    return name.ends_with(kRecordEnding) && dash != std::string::npos &&
           IsDigits(name.substr(0, dash)) && IsSuffix(name.substr(dash + 1, ending - dash - 1));
}

// Whether the entry `name` of the folder (or a path, with AT_FDCWD) is still the open file.
bool IsLinkedAs(int descriptor, int folder, const char* name) {
    struct stat opened;
    struct stat linked;
    // Device and inode number together identify a file, so a name that was removed and made again
    // since the open does not match.
    return fstat(descriptor, &opened) == 0 &&
           fstatat(folder, name, &linked, AT_SYMLINK_NOFOLLOW) == 0 &&
           opened.st_dev == linked.st_dev && opened.st_ino == linked.st_ino;
}

// The cleaning process may run in another folder, where a relative path would lead elsewhere. If
// getcwd fails the path stays relative, and RemoveNewFile ignores it.
std::string AbsolutePath(const std::string& path) {
    if (path.starts_with('/'))
        return path;
    char folder[PATH_MAX];
    return getcwd(folder, sizeof(folder)) != nullptr ? std::string(folder) + "/" + path : path;
}

// The new file a record names, when it is one of this user's new files.
void RemoveNewFile(const std::string& path) {
    const size_t slash = path.rfind('/');
    struct stat info;
    // The path is a record's content, so its name, type and owner are all checked before the
    // unlink. With lstat a symbolic link fails the regular file test.
    if (!path.starts_with('/') || !IsNewFileName(path.substr(slash + 1)) ||
        lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid())
        return;
    unlink(path.c_str());
}

// A record that its process no longer holds: the lock is free and the name still the file's.
void RemoveLeftover(int folder, const char* name) {
    // O_NONBLOCK keeps the open from waiting on a pipe with a record's name.
    const int record = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (record < 0)
        return;
    struct stat info;
    // A refused lock means that a running process holds the record, which is then left alone. The
    // name is compared after locking, since the owner may have removed the record between the open
    // and the lock.
    if (fstat(record, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
        info.st_size < PATH_MAX && flock(record, LOCK_EX | LOCK_NB) == 0 &&
        IsLinkedAs(record, folder, name)) {
        std::string path(size_t(info.st_size), '\0');
        // An empty record, left by a process that died before writing the path, yields an empty
        // path: RemoveNewFile ignores it and the record alone goes.
        if (pread(record, path.data(), path.size(), 0) == ssize_t(path.size()))
            RemoveNewFile(path);
        unlinkat(folder, name, 0);
    }
    close(record);
}

std::vector<char> ReadList(const char* path) {
    // The first call asks for the size. If the list grows before the second call, that call fails
    // and the result is empty.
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
    // The result is ignored, so a file system that refuses an attribute does not stop the commit.
    if (size >= 0)
        fsetxattr(to_descriptor, name, value.data(), size_t(size), 0);
}

} // namespace

ReplacementFile::~ReplacementFile() {
    Abandon();
}

void ReplacementFile::KeepRecordsIn(const std::string& folder) {
    // A failure is ignored, as when the folder already exists. Parent folders are not made.
    if (!folder.empty())
        mkdir(folder.c_str(), 0700);
    RecordFolder& records = Records();
    std::lock_guard hold(records.lock);
    records.path = folder;
}

void ReplacementFile::RemoveLeftovers() {
    const std::string folder_path = RecordFolderPath();
    const int folder =
        folder_path.empty() ? -1 : open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    // A listing of its own, so that the folder's descriptor stays for removing.
    const int listing_descriptor = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = listing_descriptor >= 0 ? fdopendir(listing_descriptor) : nullptr;
    // After a successful fdopendir the descriptor belongs to the listing and closedir closes it;
    // only a failure leaves it to be closed here.
    if (listing == nullptr && listing_descriptor >= 0)
        close(listing_descriptor);
    while (const dirent* entry = listing != nullptr ? readdir(listing) : nullptr) {
        if (IsRecordName(entry->d_name))
            RemoveLeftover(folder, entry->d_name);
    }
    if (listing != nullptr)
        closedir(listing);
    close(folder);
}

status_t ReplacementFile::Create(const std::string& target_path, bool replace_target) {
    // A second Create first drops the unfinished file of the one before.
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

// Each name is recorded before the file is made, so that no moment passes in which a new file
// exists unrecorded.
status_t ReplacementFile::CreateUnique() {
    size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? "." : target.substr(0, slash);
    std::string leaf = slash == std::string::npos ? target : target.substr(slash + 1);
    // For target /music/a.wav and process 42 a full name is /music/.a.wav-42-0badf00d.
    const std::string stem =
        folder + "/." + leaf.substr(0, kLongestLeafPart) + "-" + std::to_string(getpid()) + "-";
    std::random_device entropy;
    StartRecord();
    for (int attempt = 0; attempt < kCreateAttempts; attempt++) {
        temporary = stem + RandomSuffix(entropy);
        WriteRecord();
        // The kernel applies the user's umask, as for any new file.
        descriptor = open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0)
            return B_OK;
        // Another name helps only when this one was taken; an error such as a missing folder would
        // come again.
        if (errno != EEXIST)
            break;
    }
    // The error is taken first, because ForgetRecord makes calls that may change errno. The name
    // is cleared without an unlink, since a file found under it is not this object's.
    status_t status = status_from_errno(errno);
    temporary.clear();
    ForgetRecord();
    return status;
}

// A cleaner of leftovers that opened the new record before it was locked here may hold it, or
// may already have removed it: then another name is tried.
void ReplacementFile::StartRecord() {
    const std::string folder = RecordFolderPath();
    if (folder.empty())
        return;
    std::random_device entropy;
    for (int attempt = 0; attempt < kCreateAttempts; attempt++) {
        const std::string path =
            folder + "/" + std::to_string(getpid()) + "-" + RandomSuffix(entropy) + kRecordEnding;
        const int made =
            open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (made < 0 && errno != EEXIST)
            break;
        if (made < 0)
            continue;
        if (flock(made, LOCK_EX | LOCK_NB) == 0 && IsLinkedAs(made, AT_FDCWD, path.c_str())) {
            record_descriptor = made;
            record = path;
            return;
        }
        close(made);
    }
    // This is only a warning: the record descriptor stays -1, WriteRecord and ForgetRecord do
    // nothing, and the new file is made unrecorded.
    fprintf(stderr, "Cannot record the new file for %s in %s: %s\n", target.c_str(), folder.c_str(),
            strerror(errno));
}

void ReplacementFile::WriteRecord() const {
    if (record_descriptor < 0)
        return;
    const std::string path = AbsolutePath(temporary);
    // The record must hold exactly one path and no remains of an earlier one, since RemoveLeftover
    // takes the file's size as the path's length.
    if (ftruncate(record_descriptor, 0) != 0 ||
        pwrite(record_descriptor, path.data(), path.size(), 0) != ssize_t(path.size()))
        fprintf(stderr, "Cannot write the record %s: %s\n", record.c_str(), strerror(errno));
}

// The record goes after its new file, and its lock last.
void ReplacementFile::ForgetRecord() {
    if (record_descriptor < 0)
        return;
    unlink(record.c_str());
    close(record_descriptor);
    record_descriptor = -1;
    record.clear();
}

status_t ReplacementFile::Commit() {
    if (descriptor < 0)
        return B_NO_INIT;
    // Mode and attributes are set before the sync, which then covers them, and before the rename,
    // while the descriptor is still open.
    TakeOverTarget();
    status_t status = fsync(descriptor) == 0 ? B_OK : status_from_errno(errno);
    // Closing may report a write error of its own; an earlier error from the sync is kept.
    if (close(descriptor) != 0 && status == B_OK)
        status = status_from_errno(errno);
    descriptor = -1;
    if (status == B_OK)
        status = MoveIntoPlace();
    if (status != B_OK)
        unlink(temporary.c_str());
    temporary.clear();
    ForgetRecord();
    return status;
}

// Does nothing when no write is open, so the destructor can call it after a Commit.
void ReplacementFile::Abandon() {
    if (descriptor >= 0) {
        close(descriptor);
        descriptor = -1;
    }
    if (!temporary.empty()) {
        unlink(temporary.c_str());
        temporary.clear();
    }
    ForgetRecord();
}

void ReplacementFile::TakeOverTarget() const {
    struct stat existing;
    if (stat(target.c_str(), &existing) != 0)
        return;
    // The mask drops the file type and keeps the permission bits: 0100644 becomes 0644.
    fchmod(descriptor, existing.st_mode & 07777);
    std::vector<char> names = ReadList(target.c_str());
    // The names lie end to end, each closed by a null byte: user.a and user.bc start at 0 and 7,
    // and the loop ends at 15.
    for (size_t start = 0; start < names.size(); start += strlen(&names[start]) + 1)
        CopyAttribute(target.c_str(), &names[start], descriptor);
}

status_t ReplacementFile::MoveIntoPlace() const {
    // A rename within one folder is atomic, so other processes see the old file or the new one.
    // RENAME_NOREPLACE refuses a target that appeared after Create looked for it.
    int result = replace ? rename(temporary.c_str(), target.c_str())
                         : renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(),
                                     RENAME_NOREPLACE);
    return result == 0 ? B_OK : status_from_errno(errno);
}
