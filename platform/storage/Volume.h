#pragma once

#include <StorageDefs.h>

#include <string>

// A mounted file system, found by its device number (the st_dev of any file on it, and the
// device of an entry_ref).
class BVolume {
public:
    BVolume() = default;
    BVolume(dev_t device);

    // B_ENTRY_NOT_FOUND when no mounted file system has the device number.
    status_t SetTo(dev_t device);
    void Unset();
    status_t InitCheck() const { return status; }

    dev_t Device() const { return device; }
    // The bytes an ordinary user may still write, or an error.
    off_t FreeBytes() const;
    // The size of the file system in bytes, or an error.
    off_t Capacity() const;
    bool IsReadOnly() const;

    bool operator==(const BVolume& other) const;
    bool operator!=(const BVolume& other) const { return !(*this == other); }

private:
    dev_t device = dev_t(-1);
    std::string mount_point;
    status_t status = B_NO_INIT;
};
