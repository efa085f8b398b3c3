#pragma once

#include <SupportDefs.h>

#include <string>

// A new file written beside a target (same folder, a unique hidden name) and put in the target's
// place only when it is complete, so that a failed write never destroys the previous file. The
// new file keeps the permissions and extended attributes of the file it replaces.
class ReplacementFile {
public:
    ReplacementFile() = default;
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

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

    std::string target;
    std::string temporary;
    int descriptor = -1;
    bool replace = true;
};
