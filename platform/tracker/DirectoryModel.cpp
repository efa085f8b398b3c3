/*
 * Reads a folder into a list of entries and keeps that list in display order. Read drops the old
 * list, has ReadEntry collect the ref and stat data of each name and ask the filter, then sorts
 * what was kept. SortBy stores the column and direction, so a later Read sorts the same way. The
 * lookups work on positions in the current order, so an index or entry pointer is good only until
 * the next Read, Clear or SortBy.
 */
#include <DirectoryModel.h>

#include <RefFilter.h>

#include <Directory.h>
#include <Entry.h>
#include <MimeType.h>
#include <NodeInfo.h>
#include <Path.h>

#include <algorithm>
#include <strings.h>
#include <sys/stat.h>

namespace {

constexpr char kFolderType[] = "application/x-vnd.Be-directory";
constexpr char kLinkType[] = "application/x-vnd.Be-symlink";

// The type a ref filter sees: the node's own type, else one guessed from the name.
std::string TypeOf(const FolderEntry& entry, BNode* node) {
    if (entry.is_link)
        return kLinkType;
    if (entry.is_folder)
        return kFolderType;
    char type[B_MIME_TYPE_LENGTH];
    if (node->InitCheck() == B_OK && BNodeInfo(node).GetType(type) == B_OK)
        return type;
    BMimeType guessed;
    BMimeType::GuessMimeType(entry.name.c_str(), &guessed);
    return guessed.Type() != nullptr ? guessed.Type() : "";
}

// Names sort as a person reads them: letters without regard to case, then by case to keep the
// order stable.
int CompareNames(const std::string& first, const std::string& second) {
    // "a" and "A" tie without case, and the second comparison puts "A" first, so only identical
    // names compare equal.
    int result = strcasecmp(first.c_str(), second.c_str());
    return result != 0 ? result : first.compare(second);
}

template <typename Value> int CompareValues(Value first, Value second) {
    return first < second ? -1 : (second < first ? 1 : 0);
}

} // namespace

status_t DirectoryModel::Read(const char* path, BRefFilter* filter) {
    // Cleared before the checks, so that a failed read leaves no entries of an earlier folder
    // behind.
    entries.clear();
    if (path == nullptr)
        return B_BAD_VALUE;
    BDirectory folder(path);
    if (folder.InitCheck() != B_OK)
        return folder.InitCheck();
    BEntry item;
    while (folder.GetNextEntry(&item) == B_OK) {
        char name[B_FILE_NAME_LENGTH];
        // The dot test also drops "." and "..", should they be listed.
        if (item.GetName(name) != B_OK || name[0] == '.')
            continue;
        FolderEntry entry;
        if (ReadEntry(path, name, filter, &entry))
            entries.push_back(std::move(entry));
    }
    Sort();
    return B_OK;
}

// False for an entry that vanished meanwhile or that the filter refuses.
bool DirectoryModel::ReadEntry(const char* folder, const char* name, BRefFilter* filter,
                               FolderEntry* entry) {
    BPath path(folder, name);
    struct stat own_info;
    if (path.InitCheck() != B_OK || lstat(path.Path(), &own_info) != 0 ||
        get_ref_for_path(path.Path(), &entry->ref) != B_OK)
        return false;
    struct stat target_info = own_info;
    entry->name = name;
    entry->is_link = S_ISLNK(own_info.st_mode);
    // A link whose target cannot be reached is described by its own data: it shows as a non-folder
    // with the size and time of the link itself.
    if (entry->is_link && stat(path.Path(), &target_info) != 0)
        target_info = own_info;
    entry->is_folder = S_ISDIR(target_info.st_mode);
    entry->size = target_info.st_size;
    entry->modified = target_info.st_mtime;
    // Without a filter the node is not opened and no type is worked out, which spares that work
    // for each entry.
    if (filter == nullptr)
        return true;
    BNode node(&entry->ref);
    std::string type = TypeOf(*entry, &node);
    // The filter gets the entry's own stat data, so it can tell a link from its target, while
    // is_folder above follows the link.
    return filter->Filter(&entry->ref, &node, &own_info, type.c_str());
}

void DirectoryModel::SortBy(PoseColumn column, bool reverse) {
    sort_column = column;
    reversed = reverse;
    Sort();
}

void DirectoryModel::Sort() {
    std::sort(entries.begin(), entries.end(),
              [this](const FolderEntry& first, const FolderEntry& second) {
                  return Precedes(first, second);
              });
}

// Folders come first either way; equal values fall back to the names.
bool DirectoryModel::Precedes(const FolderEntry& first, const FolderEntry& second) const {
    if (first.is_folder != second.is_folder)
        return first.is_folder;
    int order = 0;
    // Folders are not compared by size: in the size column they go by name among themselves.
    if (sort_column == PoseColumn::Size && !first.is_folder)
        order = CompareValues(first.size, second.size);
    else if (sort_column == PoseColumn::Modified)
        order = CompareValues(first.modified, second.modified);
    if (order == 0)
        order = CompareNames(first.name, second.name);
    // Both directions compare strictly, so equal entries precede each other in neither; std::sort
    // needs that.
    return reversed ? order > 0 : order < 0;
}

const FolderEntry* DirectoryModel::EntryAt(int32 index) const {
    return index >= 0 && index < CountEntries() ? &entries[size_t(index)] : nullptr;
}

int32 DirectoryModel::IndexOf(const std::string& name) const {
    auto found = std::find_if(entries.begin(), entries.end(),
                              [&](const FolderEntry& entry) { return entry.name == name; });
    return found != entries.end() ? int32(found - entries.begin()) : -1;
}

int32 DirectoryModel::FirstStartingWith(const std::string& prefix) const {
    auto found = std::find_if(entries.begin(), entries.end(), [&](const FolderEntry& entry) {
        // An empty prefix compares no characters and so matches the first entry, if there is one.
        return strncasecmp(entry.name.c_str(), prefix.c_str(), prefix.size()) == 0;
    });
    return found != entries.end() ? int32(found - entries.begin()) : -1;
}
