/*
 * Holds a path as cleaned absolute text beside a status. The SetTo overloads for folders and
 * references first obtain a path as text and pass it to the text overload, which joins the leaf
 * and runs CleanPath; an entry fills the object itself. Append and GetParent build new text and go
 * through the text overload again. Failures in setting end in Fail, which clears the text and
 * keeps the error for InitCheck.
 */
#include <Path.h>

#include <Directory.h>
#include <Entry.h>

#include <unistd.h>

#include <cerrno>

#include <vector>

namespace {

// The path made absolute against the working folder, with ".", ".." and empty components
// removed. ".." at the root stays at the root, as the kernel treats it.
status_t CleanPath(const std::string& text, std::string* clean) {
    std::string full;
    if (text[0] != '/') {
        char working_folder[B_PATH_NAME_LENGTH];
        if (getcwd(working_folder, sizeof(working_folder)) == nullptr)
            return status_from_errno(errno);
        full = working_folder;
        full += '/';
    }
    full += text;

    std::vector<std::string> components;
    size_t start = 0;
    // Each pass takes the text up to the next slash. "/a/./b/../c" pushes "a", skips ".", pushes
    // "b", pops it at ".." and pushes "c", giving "/a/c". A trailing slash yields one last empty
    // component, which is dropped.
    while (start <= full.size()) {
        size_t end = full.find('/', start);
        if (end == std::string::npos)
            end = full.size();
        std::string component = full.substr(start, end - start);
        // Checked before "..", so an overlong component fails the whole path even if a later ".."
        // would have removed it.
        if (component.size() >= B_FILE_NAME_LENGTH)
            return B_NAME_TOO_LONG;
        if (component == "..") {
            if (!components.empty())
                components.pop_back();
        } else if (!component.empty() && component != ".") {
            components.push_back(std::move(component));
        }
        start = end + 1;
    }

    // The result starts with a slash and ends in one only when it is the root. Leaf and GetParent
    // rely on this.
    clean->clear();
    for (const std::string& component : components)
        *clean += "/" + component;
    if (clean->empty())
        *clean = "/";
    // The limit applies to the cleaned text, so a longer input passes if cleaning shortens it
    // enough.
    return clean->size() < B_PATH_NAME_LENGTH ? B_OK : B_NAME_TOO_LONG;
}

} // namespace

BPath::BPath(const char* path, const char* leaf, bool normalize) {
    SetTo(path, leaf, normalize);
}

BPath::BPath(const BDirectory* directory, const char* leaf, bool normalize) {
    SetTo(directory, leaf, normalize);
}

BPath::BPath(const BEntry* entry) {
    SetTo(entry);
}

BPath::BPath(const entry_ref* ref) {
    SetTo(ref);
}

BPath& BPath::operator=(const char* new_path) {
    SetTo(new_path);
    return *this;
}

// The flag is accepted for the platform's signature: every path is cleaned the same way.
status_t BPath::SetTo(const char* new_path, const char* leaf, bool) {
    if (new_path == nullptr || new_path[0] == '\0')
        return Fail(B_BAD_VALUE);
    std::string text = new_path;
    if (leaf != nullptr && leaf[0] != '\0') {
        // A leaf must be relative, though its ".." components may still climb above the base path.
        if (leaf[0] == '/')
            return Fail(B_BAD_VALUE);
        text += '/';
        text += leaf;
    }
    std::string clean;
    status_t result = CleanPath(text, &clean);
    if (result != B_OK)
        return Fail(result);
    // The member changes only after cleaning has succeeded, so new_path may point into this
    // object's own text until then.
    path = std::move(clean);
    status = B_OK;
    return B_OK;
}

status_t BPath::SetTo(const BDirectory* directory, const char* leaf, bool normalize) {
    if (directory == nullptr)
        return Fail(B_BAD_VALUE);
    BEntry entry;
    status_t result = directory->GetEntry(&entry);
    if (result != B_OK)
        return Fail(result);
    BPath folder(&entry);
    if (folder.InitCheck() != B_OK)
        return Fail(folder.InitCheck());
    return SetTo(folder.Path(), leaf, normalize);
}

status_t BPath::SetTo(const BEntry* entry) {
    if (entry == nullptr)
        return Fail(B_BAD_VALUE);
    // The entry writes its path directly into this object; on failure, Fail clears whatever was
    // left there.
    status_t result = entry->GetPath(this);
    return result == B_OK ? B_OK : Fail(result);
}

status_t BPath::SetTo(const entry_ref* ref) {
    if (ref == nullptr)
        return Fail(B_BAD_VALUE);
    char text[B_PATH_NAME_LENGTH];
    status_t result = ref->get_path(text, sizeof(text));
    // An unset reference is reported as a bad argument, which keeps B_NO_INIT for a path that was
    // not given a value.
    if (result != B_OK)
        return Fail(result == B_NO_INIT ? B_BAD_VALUE : result);
    return SetTo(text);
}

void BPath::Unset() {
    path.clear();
    status = B_NO_INIT;
}

const char* BPath::Path() const {
    return status == B_OK ? path.c_str() : nullptr;
}

const char* BPath::Leaf() const {
    if (status != B_OK)
        return nullptr;
    // For "/a/b" the last slash is at 2, so the leaf starts at 3; for the root it is the empty
    // string at the end. The pointer refers to this object's text and lasts only until that
    // changes.
    return path.c_str() + path.rfind('/') + 1;
}

status_t BPath::GetParent(BPath* parent) const {
    if (parent == nullptr)
        return B_BAD_VALUE;
    if (status != B_OK)
        return status;
    if (path == "/")
        return B_ENTRY_NOT_FOUND;
    size_t slash = path.rfind('/');
    // A slash at 0 means the parent is the root: "/a" gives "/", while "/a/b" gives "/a".
    std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    return parent->SetTo(folder.c_str());
}

status_t BPath::Append(const char* relative_path, bool normalize) {
    // Appending to an unset path replaces its earlier error with B_BAD_VALUE.
    if (status != B_OK)
        return Fail(B_BAD_VALUE);
    std::string base = path;
    return SetTo(base.c_str(), relative_path, normalize);
}

bool BPath::operator==(const BPath& other) const {
    // Unset paths are equal to each other whatever their errors, and differ from any set path.
    if (status != B_OK || other.status != B_OK)
        return status != B_OK && other.status != B_OK;
    return path == other.path;
}

bool BPath::operator==(const char* other) const {
    if (status != B_OK || other == nullptr)
        return status != B_OK && other == nullptr;
    // The other text is compared as given, without cleaning, so "/a/" does not equal a path
    // holding "/a".
    return path == other;
}

status_t BPath::Fail(status_t error) {
    path.clear();
    status = error;
    return error;
}
