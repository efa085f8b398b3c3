#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <csignal>
#include <string>

// Limits of the process and small disks, for tests of what a full disk or a failed allocation
// does.

// A resource limit of the process, lowered for the life of the object.
class ScopedLimit {
public:
    ScopedLimit(int resource, rlim_t soft_limit);
    ~ScopedLimit();
    ScopedLimit(const ScopedLimit&) = delete;
    ScopedLimit& operator=(const ScopedLimit&) = delete;

private:
    int resource;
    rlimit old_limit;
};

// Limits the size of a file the process may write, so that a write beyond it fails as on a full
// disk (the signal that would end the process is ignored meanwhile).
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes);
    ~ScopedFileSizeLimit();

private:
    ScopedLimit limit;
    sighandler_t old_handler;
};

// Keeps the process from taking much more memory than it has now, so that a huge allocation
// fails. Sanitizers reserve address space of their own, so the tests that need this are skipped
// under them.
class ScopedMemoryLimit {
public:
    ScopedMemoryLimit();

private:
    ScopedLimit limit;
};

bool MemoryLimitWorks();

// A tmpfs of a few megabytes mounted for the life of the object, where the machine lets the
// test mount one.
class SmallDisk {
public:
    explicit SmallDisk(const std::string& mount_point, const char* size = "2m");
    ~SmallDisk();
    bool Mounted() const { return mounted; }
    // The bytes still free on it.
    off_t FreeBytes() const;

private:
    std::string mount_point;
    bool mounted = false;
};
