#pragma once

#include <Directory.h>
#include <String.h>

#include <vector>

class BFile;

// Where the editor keeps its temporary files inside a temporary folder (the preferences').
// A folder that other users may write to, such as "/tmp", is shared by all of them, so there
// the files live in a private folder of this user inside it, "vexo-" and the user id, mode 0700:
// made when missing, refused when it is a link or another user's. A folder that belongs to this
// user and that only this user may write to is used as it is. The chosen folder is held open,
// so files are reached through the folder that was checked; they are opened without following a
// link, and made with mode 0600.
class UserTempFolder {
public:
    UserTempFolder() = default;
    explicit UserTempFolder(const char* temp_dir);

    // B_NOT_ALLOWED for a private folder refused as above, or the error that kept it from opening.
    status_t SetTo(const char* temp_dir);
    void Unset();
    status_t InitCheck() const { return status; }
    const char* Path() const { return path.String(); }
    BString FilePath(const char* name) const;

    // Opens a file of the folder (a plain name) with the open mode, as a private file.
    status_t OpenFile(const char* name, uint32 open_mode, BFile* file) const;
    bool Contains(const char* name) const;
    // The names of the plain files of this user in the folder; links and folders are left out.
    std::vector<BString> OwnFiles() const;
    status_t RemoveFile(const char* name) const;

    // Whether the folder's volume has room for `bytes` more besides `reserve` bytes that are
    // kept free. When the free space cannot be learnt, the write is let through: its errors are
    // handled where it happens.
    bool HasRoomFor(off_t bytes, off_t reserve) const;

private:
    status_t OpenPrivateFolder(const char* parent);

    BDirectory directory;
    BString path;
    status_t status = B_NO_INIT;
};
