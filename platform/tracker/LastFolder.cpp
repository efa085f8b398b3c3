/*
 * Keeps one folder path for the whole process behind a mutex and, when asked where to start,
 * checks it against the disk and falls back step by step if it no longer names a folder.
 */
#include <LastFolder.h>

#include <Entry.h>
#include <FindDirectory.h>
#include <Path.h>

#include <mutex>

namespace {

struct Remembered {
    std::mutex lock;
    std::string folder;
};

// Never destroyed: a panel's window may still go somewhere while static objects are destroyed.
Remembered& Memory() {
    static Remembered* memory = new Remembered;
    return *memory;
}

bool IsFolder(const std::string& path) {
    return !path.empty() && BEntry(path.c_str(), true).IsDirectory();
}

} // namespace

void LastFolder::Remember(const std::string& path) {
    std::lock_guard guard(Memory().lock);
    Memory().folder = path;
}

std::string LastFolder::StartFolder() {
    std::string remembered;
    {
        // Copies the path out and frees the lock before the disk is asked, so a slow volume cannot
        // hold up another thread's Remember.
        std::lock_guard guard(Memory().lock);
        remembered = Memory().folder;
    }
    if (IsFolder(remembered))
        return remembered;
    BPath home;
    if (find_directory(B_USER_DIRECTORY, &home) == B_OK && IsFolder(home.Path()))
        return home.Path();
    return "/";
}
