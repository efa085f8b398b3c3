#include "ResourceLimits.h"

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cstdlib>
#include <fstream>

namespace {

// The address space the process uses now, from /proc.
rlim_t AddressSpaceInUse() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmSize:", 0) == 0)
            return rlim_t(std::strtoull(line.c_str() + 7, nullptr, 10)) * 1024;
    }
    return 0;
}

} // namespace

ScopedLimit::ScopedLimit(int resource, rlim_t soft_limit) : resource(resource) {
    getrlimit(resource, &old_limit);
    rlimit lowered = old_limit;
    lowered.rlim_cur = soft_limit;
    setrlimit(resource, &lowered);
}

ScopedLimit::~ScopedLimit() {
    setrlimit(resource, &old_limit);
}

ScopedFileSizeLimit::ScopedFileSizeLimit(rlim_t bytes)
    : limit(RLIMIT_FSIZE, bytes), old_handler(signal(SIGXFSZ, SIG_IGN)) {}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
    signal(SIGXFSZ, old_handler);
}

ScopedMemoryLimit::ScopedMemoryLimit()
    : limit(RLIMIT_AS, AddressSpaceInUse() + (rlim_t(1) << 30)) {}

// The sanitizers' allocators reserve address space of their own and end the process when an
// allocation fails, instead of returning null. GCC names them with macros, clang with features.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VEXO_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VEXO_SANITIZED_ALLOCATOR 1
#endif
#endif

bool MemoryLimitWorks() {
#ifdef VEXO_SANITIZED_ALLOCATOR
    return false;
#else
    return AddressSpaceInUse() > 0;
#endif
}

SmallDisk::SmallDisk(const std::string& mount_point, const char* size) : mount_point(mount_point) {
    const std::string options = std::string("mode=0700,size=") + size;
    mounted = mount("tmpfs", mount_point.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
    if (mounted)
        umount2(mount_point.c_str(), MNT_DETACH);
}

off_t SmallDisk::FreeBytes() const {
    struct statvfs info;
    if (statvfs(mount_point.c_str(), &info) != 0)
        return -1;
    return off_t(info.f_bavail) * off_t(info.f_frsize);
}
