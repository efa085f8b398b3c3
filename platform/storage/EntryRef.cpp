#include <EntryRef.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

char* CopyText(const char* text) {
    return text != nullptr ? strdup(text) : nullptr;
}

void ReplaceText(char*& field, const char* text) {
    char* copy = CopyText(text);
    free(field);
    field = copy;
}

// Makes a path absolute and removes ".", ".." and repeated slashes, without following links.
std::string NormalizedPath(const char* path) {
    std::string full;
    if (path[0] != '/') {
        char working_folder[PATH_MAX];
        if (getcwd(working_folder, sizeof(working_folder)) != nullptr)
            full = working_folder;
        full += '/';
    }
    full += path;

    std::vector<std::string> components;
    size_t start = 0;
    while (start <= full.size()) {
        size_t end = full.find('/', start);
        if (end == std::string::npos)
            end = full.size();
        std::string component = full.substr(start, end - start);
        if (component == "..") {
            if (!components.empty())
                components.pop_back();
        } else if (!component.empty() && component != ".") {
            components.push_back(component);
        }
        start = end + 1;
    }
    std::string normalized;
    for (const std::string& component : components)
        normalized += "/" + component;
    return normalized.empty() ? "/" : normalized;
}

} // namespace

entry_ref::entry_ref() = default;

entry_ref::entry_ref(dev_t device, ino_t directory, const char* name)
    : device(device), directory(directory), name(CopyText(name)) {}

entry_ref::entry_ref(const entry_ref& other)
    : device(other.device), directory(other.directory), name(CopyText(other.name)),
      folder_path(CopyText(other.folder_path)) {}

entry_ref::~entry_ref() {
    free(name);
    free(folder_path);
}

entry_ref& entry_ref::operator=(const entry_ref& other) {
    if (this != &other) {
        device = other.device;
        directory = other.directory;
        ReplaceText(name, other.name);
        ReplaceText(folder_path, other.folder_path);
    }
    return *this;
}

status_t entry_ref::set_name(const char* new_name) {
    ReplaceText(name, new_name);
    return B_OK;
}

status_t entry_ref::set_directory_path(const char* path) {
    ReplaceText(folder_path, path);
    return B_OK;
}

status_t entry_ref::get_path(char* buffer, size_t size) const {
    if (buffer == nullptr || size == 0)
        return B_BAD_VALUE;
    if (folder_path == nullptr || name == nullptr) {
        buffer[0] = '\0';
        return B_NO_INIT;
    }
    bool at_root = strcmp(folder_path, "/") == 0;
    int length = snprintf(buffer, size, "%s%s%s", folder_path, at_root ? "" : "/", name);
    return length >= 0 && size_t(length) < size ? B_OK : B_NAME_TOO_LONG;
}

bool entry_ref::operator==(const entry_ref& other) const {
    auto same_text = [](const char* a, const char* b) {
        return a == b || (a != nullptr && b != nullptr && strcmp(a, b) == 0);
    };
    return device == other.device && directory == other.directory && same_text(name, other.name) &&
           same_text(folder_path, other.folder_path);
}

status_t get_ref_for_path(const char* path, entry_ref* ref) {
    if (path == nullptr || path[0] == '\0' || ref == nullptr)
        return B_BAD_VALUE;
    std::string normalized = NormalizedPath(path);
    if (normalized == "/")
        return B_BAD_VALUE; // the root has no folder to be named in
    size_t slash = normalized.rfind('/');
    std::string folder = slash == 0 ? "/" : normalized.substr(0, slash);
    std::string leaf = normalized.substr(slash + 1);
    if (leaf.size() > NAME_MAX || normalized.size() >= PATH_MAX)
        return B_NAME_TOO_LONG;

    struct stat folder_info;
    if (stat(folder.c_str(), &folder_info) == 0) {
        ref->device = folder_info.st_dev;
        ref->directory = folder_info.st_ino;
    } else {
        ref->device = dev_t(-1);
        ref->directory = ino_t(-1);
    }
    ref->set_name(leaf.c_str());
    ref->set_directory_path(folder.c_str());
    return B_OK;
}
