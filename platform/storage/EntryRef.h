#pragma once

#include <SupportDefs.h>

#include <sys/types.h>

// A reference to a named entry in a folder; the entry itself need not exist yet (a file about
// to be saved). Linux cannot find a folder by its inode number, so besides the platform's device,
// folder inode and name the reference keeps the folder's absolute path.
struct entry_ref {
    entry_ref();
    entry_ref(dev_t device, ino_t directory, const char* name);
    entry_ref(const entry_ref& other);
    ~entry_ref();
    entry_ref& operator=(const entry_ref& other);

    status_t set_name(const char* name);
    status_t set_directory_path(const char* path);
    const char* directory_path() const { return folder_path; }
    // The folder's path and the name joined, or an empty text when the reference is not set.
    status_t get_path(char* buffer, size_t size) const;

    bool operator==(const entry_ref& other) const;
    bool operator!=(const entry_ref& other) const { return !(*this == other); }

    dev_t device = dev_t(-1);
    ino_t directory = ino_t(-1);
    char* name = nullptr;

private:
    char* folder_path = nullptr;
};

// Makes a reference for a path (absolute or relative to the working folder). The entry may be
// missing; its folder is looked up for the device and inode numbers.
status_t get_ref_for_path(const char* path, entry_ref* ref);
