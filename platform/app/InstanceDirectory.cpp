/*
 * Opens or makes the folder where running instances meet, and translates between its file names
 * and the applications behind them. Construction opens the folder once and keeps its descriptor;
 * the methods that touch entries go through that descriptor and return an empty or failing result
 * when it is negative. RunningInstances takes the entries that parse as socket names and keeps
 * those that accept a connection. SocketName and ParseSocketName are two halves of one naming
 * scheme and need no open folder, so a change to either must be matched in the other.
 */
#include <InstanceDirectory.h>

#include <FindDirectory.h>
#include <InstanceConnection.h>
#include <Path.h>

#include <dirent.h>
#include <strings.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr mode_t kPrivateMode = 0700;
constexpr char kRuntimeFolderName[] = "vexo";
// How long looking for instances waits for one that is too busy to take a connection.
constexpr bigtime_t kProbePatience = 200000;

// '%' is left out because it starts an escape, and '/' because it would split the file name. The
// spelled-out ranges do not depend on the locale.
bool IsSafeNameByte(unsigned char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= '0' && byte <= '9') || byte == '.' || byte == '-' || byte == '_';
}

// Takes upper case only, which is what SocketName writes; "%2f" therefore makes a name fail to
// parse.
int HexValue(char digit) {
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

// Nine digits at most, so the largest value, 999999999, fits in 32 bits and the later std::stol
// cannot throw.
bool IsAllDigits(const std::string& text) {
    return !text.empty() && text.size() <= 9 &&
           std::all_of(text.begin(), text.end(),
                       [](char digit) { return digit >= '0' && digit <= '9'; });
}

// $XDG_RUNTIME_DIR when it is an absolute path to a folder of this user; its path goes to
// `path`.
int OpenRuntimeFolder(std::string* path) {
    const char* value = getenv("XDG_RUNTIME_DIR");
    if (value == nullptr || value[0] != '/')
        return -1;
    const int folder = open(value, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat status;
    // The owner is checked on the open descriptor rather than the path, so the folder checked is
    // the one returned. Any failure gives -1, which sends Open to the temporary folder.
    if (folder >= 0 && fstat(folder, &status) == 0 && status.st_uid == geteuid()) {
        *path = value;
        return folder;
    }
    if (folder >= 0)
        close(folder);
    return -1;
}

// The system's temporary folder, which other users may share: $TMPDIR when that is an absolute
// path, else /tmp.
status_t OpenTemporaryFolder(std::string* path, int* folder) {
    BPath found;
    const status_t result = find_directory(B_SYSTEM_TEMP_DIRECTORY, &found);
    if (result != B_OK)
        return result;
    *path = found.Path();
    *folder = open(found.Path(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return *folder >= 0 ? B_OK : status_from_errno(errno);
}

// Opens the folder `name` in `parent` without following a link, making it when missing; a
// folder of this user gets the private mode back should it have lost it.
status_t OpenPrivateFolder(int parent, const char* name, int* folder) {
    *folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (*folder < 0 && errno == ENOENT) {
        // EEXIST means another process made the folder since the first attempt. That is no error:
        // the second openat takes it, and the checks below apply to it as well.
        if (mkdirat(parent, name, kPrivateMode) != 0 && errno != EEXIST)
            return status_from_errno(errno);
        *folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    // O_NOFOLLOW and O_DIRECTORY make the open fail with one of these two codes when the name is a
    // link or no folder; both are reported as a refusal.
    if (*folder < 0)
        return errno == ELOOP || errno == ENOTDIR ? B_NOT_ALLOWED : status_from_errno(errno);
    struct stat status;
    status_t result = B_OK;
    // The order matters: the mode is touched only once the descriptor is known to be a folder of
    // this user.
    if (fstat(*folder, &status) != 0)
        result = status_from_errno(errno);
    else if (!S_ISDIR(status.st_mode) || status.st_uid != geteuid())
        result = B_NOT_ALLOWED;
    else if ((status.st_mode & 0777) != kPrivateMode && fchmod(*folder, kPrivateMode) != 0)
        result = status_from_errno(errno);
    if (result != B_OK) {
        // Callers take a negative descriptor as "no folder", so a refused one must not stay in the
        // output.
        close(*folder);
        *folder = -1;
    }
    return result;
}

} // namespace

InstanceDirectory::InstanceDirectory() {
    status = Open();
}

InstanceDirectory::~InstanceDirectory() {
    if (folder >= 0)
        close(folder);
}

status_t InstanceDirectory::Open() {
    std::string parent_path;
    std::string name = kRuntimeFolderName;
    int parent = OpenRuntimeFolder(&parent_path);
    if (parent < 0) {
        const status_t opened = OpenTemporaryFolder(&parent_path, &parent);
        if (opened != B_OK)
            return opened;
        // The temporary folder may be shared, so the user id keeps users apart: user 1000 gets
        // "vexo-1000".
        name = "vexo-" + std::to_string(geteuid());
    }
    const status_t result = OpenPrivateFolder(parent, name.c_str(), &folder);
    // The parent is needed only to open the folder by name; the folder's own descriptor stays
    // valid without it.
    close(parent);
    path = parent_path + (parent_path.ends_with('/') ? "" : "/") + name;
    return result;
}

std::vector<InstanceDirectory::Instance>
InstanceDirectory::RunningInstances(const char* signature) const {
    std::vector<Instance> running;
    // One deadline covers the whole sweep, not each instance, so several busy instances together
    // hold the caller for about 200000 microseconds instead of that long apiece.
    const bigtime_t deadline = system_time() + kProbePatience;
    for (Instance& instance : PublishedInstances()) {
        // The signature is compared first, so instances of other applications are not connected
        // to.
        if ((signature == nullptr || strcasecmp(instance.signature.c_str(), signature) == 0) &&
            Answers(instance.name, deadline))
            running.push_back(std::move(instance));
    }
    // Directory order is arbitrary; sorting gives callers a stable order.
    std::sort(running.begin(), running.end(), [](const Instance& first, const Instance& second) {
        return first.team < second.team;
    });
    return running;
}

bool InstanceDirectory::Answers(const std::string& name, bigtime_t deadline) const {
    // Connecting is the whole test: no message is written, and the probe goes out of scope at
    // once.
    InstanceConnection probe;
    return probe.Connect(*this, name, deadline) == B_OK;
}

std::vector<InstanceDirectory::Instance> InstanceDirectory::PublishedInstances() const {
    std::vector<Instance> published;
    if (folder < 0)
        return published;
    // A listing of its own, so that listings in several threads never share a position.
    const int listing_descriptor = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = listing_descriptor >= 0 ? fdopendir(listing_descriptor) : nullptr;
    if (listing == nullptr) {
        // After a successful fdopendir the listing owns the descriptor and closedir closes it;
        // closing by hand is right only when no listing was made.
        if (listing_descriptor >= 0)
            close(listing_descriptor);
        return published;
    }
    while (const dirent* entry = readdir(listing)) {
        Instance instance;
        instance.name = entry->d_name;
        struct stat status;
        // "." and ".." drop out in the parser, as no digits follow their last dot. The entry
        // itself is examined, so a link that leads to a socket is not listed.
        if (!ParseSocketName(instance.name, &instance.signature, &instance.team) ||
            fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISSOCK(status.st_mode))
            continue;
        published.push_back(std::move(instance));
    }
    closedir(listing);
    return published;
}

status_t InstanceDirectory::AddressOf(const std::string& name, sockaddr_un* address,
                                      socklen_t* length) const {
    if (folder < 0)
        return status;
    memset(address, 0, sizeof(*address));
    address->sun_family = AF_UNIX;
    // The folder's own descriptor stands for its path: it is the folder that was checked, and
    // the address stays short however long the path is.
    const int written = snprintf(address->sun_path, sizeof(address->sun_path),
                                 "/proc/self/fd/%d/%s", folder, name.c_str());
    // Equality is refused too, because the terminating null would no longer fit. A "/proc/self"
    // address has meaning only in this process and only while the folder stays open.
    if (written < 0 || size_t(written) >= sizeof(address->sun_path))
        return B_NAME_TOO_LONG;
    *length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(written) + 1);
    return B_OK;
}

void InstanceDirectory::RemoveSocket(const std::string& name, ino_t inode) const {
    // InodeOf gives 0 for a missing entry, so 0 must never count as a match. Comparing inodes
    // leaves a file alone that has taken over the name with a different inode.
    if (folder >= 0 && inode != 0 && InodeOf(name) == inode)
        unlinkat(folder, name.c_str(), 0);
}

ino_t InstanceDirectory::InodeOf(const std::string& name) const {
    struct stat status;
    if (folder < 0 || fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return 0;
    return status.st_ino;
}

// For "application/x-vnd.Vexo-Vexo" and team 42 the '/' is byte 0x2F, written as "%2F", which
// gives "application%2Fx-vnd.Vexo-Vexo.42". A null signature gives ".42", which ParseSocketName
// rejects.
std::string InstanceDirectory::SocketName(const char* signature, team_id team) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string name;
    for (const char* byte = signature; byte != nullptr && *byte != '\0'; byte++) {
        // Unsigned, because a byte above 127 could be negative as a plain char and index outside
        // the digit table.
        const auto value = static_cast<unsigned char>(*byte);
        if (IsSafeNameByte(value)) {
            name += char(value);
        } else {
            name += '%';
            name += kHexDigits[value >> 4];
            name += kHexDigits[value & 0xF];
        }
    }
    return name + "." + std::to_string(team);
}

bool InstanceDirectory::ParseSocketName(const std::string& name, std::string* signature,
                                        team_id* team) {
    // A signature may contain dots itself, so only the last one separates the team.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || !IsAllDigits(name.substr(dot + 1)))
        return false;
    std::string decoded;
    for (size_t index = 0; index < dot; index++) {
        const auto value = static_cast<unsigned char>(name[index]);
        if (IsSafeNameByte(value)) {
            decoded += char(value);
            continue;
        }
        // Both hex digits must lie before the dot: in "a%2.42" the dot is at 3 and the '%' at 1,
        // so 1 + 2 reaches the dot and the name is refused.
        if (value != '%' || index + 2 >= dot)
            return false;
        const int high = HexValue(name[index + 1]);
        const int low = HexValue(name[index + 2]);
        // "%00" is refused because a null byte would cut the signature short wherever it is read
        // as a C string.
        if (high < 0 || low < 0 || (high << 4 | low) == 0)
            return false;
        decoded += char(high << 4 | low);
        // Skips the two digits; the loop's own step passes the '%'. For "%2F" the values 2 and 15
        // combine to 47, the '/'.
        index += 2;
    }
    // The outputs are written only after this last check, so a failed parse leaves the caller's
    // values unchanged.
    const team_id number = team_id(std::stol(name.substr(dot + 1)));
    if (number <= 0)
        return false;
    *signature = decoded;
    *team = number;
    return true;
}
