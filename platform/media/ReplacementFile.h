#pragma once

#include <SupportDefs.h>

#include <string>

// A new file written beside a target (same folder, a unique hidden name) and put in the target's
// place only when it is complete, so that a failed write never destroys the previous file. The
// new file keeps the permissions and extended attributes of the file it replaces.
//
// The hidden name is "." and the target's name, a dash, the process id, a dash and eight hex
// digits. A process that dies while it writes cannot remove its new file, which may be as large
// as the target, and nobody could find it beside an arbitrary target; so, once a folder for
// records is set, every new file is recorded there before it is made: a small file that names it
// and that the writing process holds locked until the new file has taken the target's place or
// is removed. The lock goes with the process however it ends, so an unlocked record is one a
// dead run left, and RemoveLeftovers removes it with the new file it names.
class ReplacementFile {
public:
    ReplacementFile() = default;
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // The folder for the records of new files (made with mode 0700 when missing); empty, as at
    // the start, keeps no records.
    static void KeepRecordsIn(const std::string& folder);
    // Removes the new files and records of the record folder that no running process holds.
    // Only files of this user with the names this class gives are removed.
    static void RemoveLeftovers();

    // Creates the new file. Without `replace` an existing target is refused with B_FILE_EXISTS.
    status_t Create(const std::string& target_path, bool replace);
    // The new file's descriptor, open for reading and writing; -1 before Create.
    int Descriptor() const { return descriptor; }
    // Syncs and closes the new file and renames it over the target.
    status_t Commit();
    // Closes and removes the new file; the target stays as it was.
    void Abandon();

private:
    status_t CreateUnique();
    void TakeOverTarget() const;
    status_t MoveIntoPlace() const;
    void StartRecord();
    void WriteRecord() const;
    void ForgetRecord();

    std::string target;
    std::string temporary;
    int descriptor = -1;
    bool replace = true;
    // The record of the new file, locked while it is open, and its path.
    int record_descriptor = -1;
    std::string record;
};
