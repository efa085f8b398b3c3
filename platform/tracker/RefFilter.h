#pragma once

#include <EntryRef.h>

#include <sys/stat.h>

class BNode;

// Decides which entries a file panel lists. The panel asks once for every entry it reads, hidden
// dot files aside: `ref` names the entry, `node` is it opened (links followed), `info` is what
// lstat(2) says about the entry itself (so a link shows as a link), and `mime_type` is its type
// ("application/x-vnd.Be-directory" for a folder, "application/x-vnd.Be-symlink" for a link).
// Returning false leaves the entry out.
class BRefFilter {
public:
    virtual ~BRefFilter();

    virtual bool Filter(const entry_ref* ref, BNode* node, struct stat* info,
                        const char* mime_type) = 0;
};
