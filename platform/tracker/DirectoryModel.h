#pragma once

#include <FolderEntry.h>

#include <SupportDefs.h>

#include <string>
#include <vector>

class BRefFilter;

// The columns a folder's entries are shown and sorted by.
enum class PoseColumn { Name, Size, Modified };

// The entries of one folder, sorted for showing: folders first, then by a column, either way.
class DirectoryModel {
public:
    // Replaces the entries with the folder's, leaving out dot files and whatever the filter
    // refuses, and sorts them. A folder that cannot be read leaves the list empty and gives the
    // reason.
    status_t Read(const char* path, BRefFilter* filter);
    void Clear() { entries.clear(); }

    void SortBy(PoseColumn column, bool reverse);
    PoseColumn SortColumn() const { return sort_column; }
    bool IsReversed() const { return reversed; }

    int32 CountEntries() const { return int32(entries.size()); }
    // Null outside the list.
    const FolderEntry* EntryAt(int32 index) const;
    // The index of the entry of that name, or −1.
    int32 IndexOf(const std::string& name) const;
    // The first entry, in the shown order, whose name starts with the prefix (letters compared
    // without regard to case), or −1.
    int32 FirstStartingWith(const std::string& prefix) const;

private:
    static bool ReadEntry(const char* path, const char* name, BRefFilter* filter,
                          FolderEntry* entry);
    bool Precedes(const FolderEntry& first, const FolderEntry& second) const;
    void Sort();

    std::vector<FolderEntry> entries;
    PoseColumn sort_column = PoseColumn::Name;
    bool reversed = false;
};
