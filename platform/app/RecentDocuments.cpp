/*
 * Keeps a newest-first list of document paths in a text file. Nothing is cached: Add reads the
 * file, changes the list in memory and writes all of it back, while Get reads it and filters what
 * it hands out. Read and Add apply the same line check, so what Add stores can be read again.
 */
#include <RecentDocuments.h>

#include <Message.h>

#include <Directory.h>
#include <EntryRef.h>
#include <FindDirectory.h>
#include <MimeType.h>
#include <Node.h>
#include <NodeInfo.h>
#include <Path.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>

namespace {

constexpr char kFolderName[] = "Vexo";
constexpr char kFileName[] = "RecentDocuments";
constexpr mode_t kFolderMode = 0700;
// Far more than kMaxDocuments paths take; anything larger is not this list.
constexpr off_t kMaxFileSize = 1024 * 1024;

bool IsListablePath(const std::string& line) {
    // The explicit length 2 makes the null character part of the search set; without it the
    // literal would end after the newline. Staying below PATH_MAX leaves room for a terminator.
    return !line.empty() && line[0] == '/' && line.size() < PATH_MAX &&
           line.find_first_of(std::string("\n\0", 2)) == std::string::npos;
}

bool IsRegularFile(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The type stored with the file, else the one guessed from it.
BMimeType TypeOf(const entry_ref& file) {
    BMimeType type;
    char stored[B_MIME_TYPE_LENGTH] = {};
    BNode node(&file);
    BNodeInfo info(&node);
    // Any failure along this chain, from an unreadable node to a stored string that is no type,
    // falls back to guessing.
    if (info.InitCheck() != B_OK || info.GetType(stored) != B_OK || type.SetTo(stored) != B_OK)
        BMimeType::GuessMimeType(&file, &type);
    return type;
}

bool IsOfType(const entry_ref& file, const BMimeType& wanted) {
    const BMimeType type = TypeOf(file);
    // A full type such as "audio/x-wav" must match exactly; "audio" alone is compared with the
    // file's supertype.
    if (!wanted.IsSupertypeOnly())
        return type == wanted;
    BMimeType supertype;
    return type.GetSupertype(&supertype) == B_OK && supertype == wanted;
}

bool ReadWhole(const std::string& path, std::string* contents) {
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    struct stat status;
    // The checks use the open descriptor, so they concern the very file that is read, and the size
    // is limited before memory is taken for it.
    bool complete =
        fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= kMaxFileSize;
    if (complete) {
        contents->resize(size_t(status.st_size));
        size_t done = 0;
        while (done < contents->size()) {
            const ssize_t count = read(file, contents->data() + done, contents->size() - done);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                break;
            done += size_t(count);
        }
        // If the file shrank after fstat, read returns 0 early; cutting the string to what arrived
        // keeps filler nulls out of the parsed lines.
        contents->resize(done);
    }
    close(file);
    return complete;
}

status_t WriteWhole(int file, const std::string& contents) {
    size_t done = 0;
    while (done < contents.size()) {
        const ssize_t count = write(file, contents.data() + done, contents.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return status_from_errno(errno);
        // Without this, a write that takes nothing would repeat for ever.
        if (count == 0)
            return B_IO_ERROR;
        done += size_t(count);
    }
    return B_OK;
}

} // namespace

RecentDocuments::RecentDocuments() {
    BPath settings;
    // On failure `path` stays empty, which Add reports as B_ENTRY_NOT_FOUND and Read treats as an
    // empty list.
    if (find_directory(B_USER_SETTINGS_DIRECTORY, &settings) != B_OK)
        return;
    folder = std::string(settings.Path()) + "/" + kFolderName;
    path = folder + "/" + kFileName;
}

status_t RecentDocuments::Add(const entry_ref* document) const {
    char document_path[PATH_MAX];
    if (document == nullptr || document->get_path(document_path, sizeof(document_path)) != B_OK ||
        !IsListablePath(document_path))
        return B_BAD_VALUE;
    if (path.empty())
        return B_ENTRY_NOT_FOUND;
    std::vector<std::string> paths = Read();
    // Erasing first turns a repeated document into a move: adding c to a, b, c gives c, a, b. A
    // new path on a full list makes 21 entries, and the last is dropped.
    std::erase(paths, std::string(document_path));
    paths.insert(paths.begin(), document_path);
    if (paths.size() > kMaxDocuments)
        paths.resize(kMaxDocuments);
    return Write(paths);
}

status_t RecentDocuments::Get(BMessage* refs, int32 max_count, const char* of_type) const {
    if (refs == nullptr)
        return B_BAD_VALUE;
    BMimeType wanted;
    const bool filtered = of_type != nullptr && of_type[0] != '\0';
    if (filtered && wanted.SetTo(of_type) != B_OK)
        return B_BAD_VALUE;
    int32 count = 0;
    for (const std::string& listed : Read()) {
        // Only references actually added are counted, so skipped entries do not use up
        // `max_count`, and a maximum of 0 or less yields none.
        if (count >= max_count)
            break;
        entry_ref ref;
        if (!IsRegularFile(listed) || get_ref_for_path(listed.c_str(), &ref) != B_OK ||
            (filtered && !IsOfType(ref, wanted)))
            continue;
        if (refs->AddRef("refs", &ref) == B_OK)
            count++;
    }
    return B_OK;
}

std::vector<std::string> RecentDocuments::Read() const {
    std::vector<std::string> paths;
    std::string contents;
    if (path.empty() || !ReadWhole(path, &contents))
        return paths;
    size_t start = 0;
    // For "/a", an empty line and "/b" without a final newline, the starts are 0, 3 and 4; the
    // empty line is dropped and the last one runs to the end of the text.
    while (start < contents.size() && paths.size() < kMaxDocuments) {
        size_t end = contents.find('\n', start);
        if (end == std::string::npos)
            end = contents.size();
        std::string line = contents.substr(start, end - start);
        // Of duplicates the first is kept, which is the more recent one.
        if (IsListablePath(line) && std::find(paths.begin(), paths.end(), line) == paths.end())
            paths.push_back(std::move(line));
        start = end + 1;
    }
    return paths;
}

status_t RecentDocuments::Write(const std::vector<std::string>& paths) const {
    status_t result = create_directory(folder.c_str(), kFolderMode);
    if (result != B_OK)
        return result;
    std::string contents;
    for (const std::string& each : paths)
        contents += each + "\n";
    // The temporary file sits in the same folder because rename replaces a file atomically only
    // within one file system. mkostemp overwrites the X's in place, so the string must be
    // writable.
    std::string temporary = path + ".XXXXXX";
    const int file = mkostemp(temporary.data(), O_CLOEXEC);
    if (file < 0)
        return status_from_errno(errno);
    result = WriteWhole(file, contents);
    // The file is closed whatever happened before, and a failed close counts because it can report
    // a late write error; an earlier error is kept.
    if (close(file) != 0 && result == B_OK)
        result = status_from_errno(errno);
    if (result == B_OK && rename(temporary.c_str(), path.c_str()) != 0)
        result = status_from_errno(errno);
    // After a failure only the temporary file is removed; the previous list stays as it was.
    if (result != B_OK)
        unlink(temporary.c_str());
    return result;
}
