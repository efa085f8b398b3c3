#include <Volume.h>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Mount points in /proc/self/mountinfo write a space, tab, newline and backslash as three octal
// digits after a backslash.
std::string Unescaped(const std::string& text) {
    auto is_octal = [&](size_t index) { return text[index] >= '0' && text[index] <= '7'; };
    std::string plain;
    for (size_t index = 0; index < text.size(); index++) {
        if (text[index] == '\\' && index + 3 < text.size() && is_octal(index + 1) &&
            is_octal(index + 2) && is_octal(index + 3)) {
            plain += char((text[index + 1] - '0') * 64 + (text[index + 2] - '0') * 8 +
                          (text[index + 3] - '0'));
            index += 3;
        } else {
            plain += text[index];
        }
    }
    return plain;
}

// Linux has no call to ask a device number for its file system, so the mount table is searched:
// first by the device numbers it lists, then, since some file systems (btrfs subvolumes) give
// their files other numbers than the table does, by the numbers of each mount point itself.
status_t FindMountPoint(dev_t device, std::string* mount_point) {
    std::ifstream table("/proc/self/mountinfo");
    if (!table)
        return B_ENTRY_NOT_FOUND;
    std::vector<std::string> mount_points;
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string mount_id, parent_id, numbers, root, point;
        if (!(fields >> mount_id >> parent_id >> numbers >> root >> point))
            continue;
        unsigned int major_number = 0;
        unsigned int minor_number = 0;
        point = Unescaped(point);
        if (sscanf(numbers.c_str(), "%u:%u", &major_number, &minor_number) == 2 &&
            makedev(major_number, minor_number) == device) {
            *mount_point = point;
            return B_OK;
        }
        mount_points.push_back(point);
    }
    for (const std::string& point : mount_points) {
        struct stat info;
        if (stat(point.c_str(), &info) == 0 && info.st_dev == device) {
            *mount_point = point;
            return B_OK;
        }
    }
    return B_ENTRY_NOT_FOUND;
}

} // namespace

BVolume::BVolume(dev_t new_device) {
    SetTo(new_device);
}

status_t BVolume::SetTo(dev_t new_device) {
    Unset();
    if (new_device == dev_t(-1))
        return status = B_BAD_VALUE;
    status = FindMountPoint(new_device, &mount_point);
    if (status == B_OK)
        device = new_device;
    return status;
}

void BVolume::Unset() {
    device = dev_t(-1);
    mount_point.clear();
    status = B_NO_INIT;
}

off_t BVolume::FreeBytes() const {
    if (status != B_OK)
        return status;
    struct statvfs info;
    if (statvfs(mount_point.c_str(), &info) != 0)
        return status_from_errno(errno);
    return off_t(info.f_bavail) * off_t(info.f_frsize);
}

off_t BVolume::Capacity() const {
    if (status != B_OK)
        return status;
    struct statvfs info;
    if (statvfs(mount_point.c_str(), &info) != 0)
        return status_from_errno(errno);
    return off_t(info.f_blocks) * off_t(info.f_frsize);
}

bool BVolume::IsReadOnly() const {
    struct statvfs info;
    return status == B_OK && statvfs(mount_point.c_str(), &info) == 0 &&
           (info.f_flag & ST_RDONLY) != 0;
}

bool BVolume::operator==(const BVolume& other) const {
    return status == other.status && device == other.device;
}
