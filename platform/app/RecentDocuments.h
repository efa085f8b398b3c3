#pragma once

#include <SupportDefs.h>

#include <string>
#include <vector>

class BMessage;
struct entry_ref;

// The documents opened last, most recent first: the text file "Vexo/RecentDocuments" in the
// user's settings folder, one absolute path a line, at most kMaxDocuments of them. The file is
// replaced as a whole (written anew, then renamed over the old one), so a reader never sees
// half of it. Lines that are no absolute paths are ignored, and so is a file too large for such
// a list.
class RecentDocuments {
public:
    static constexpr size_t kMaxDocuments = 20;

    // The file in the settings folder of the current environment.
    RecentDocuments();

    // Puts the document first, moving it there when it is listed already. B_BAD_VALUE for a
    // reference without a path, or a path that cannot be one line.
    status_t Add(const entry_ref* document) const;
    // Adds the references of up to `max_count` listed documents to the field "refs", most
    // recent first, leaving out those that are no longer files. With a type, only files of that
    // type count (a supertype alone, such as "audio", stands for all its types); a file's type is
    // the one stored with it, else the one guessed from its name and contents.
    status_t Get(BMessage* refs, int32 max_count, const char* of_type = nullptr) const;

    const std::string& Path() const { return path; }

private:
    std::vector<std::string> Read() const;
    status_t Write(const std::vector<std::string>& paths) const;

    std::string folder;
    std::string path;
};
