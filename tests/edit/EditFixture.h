#pragma once

#include "app/CommonPool.h"

#include <ShownAlert.h>
#include <TempFolder.h>
#include <WindowDriver.h>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <functional>
#include <string>
#include <vector>

// `count` samples, each different from its neighbours.
std::vector<float> Ramp(int64 count);

// A document in the pool made of a few known samples, a temporary folder of its own as the
// preferences' temp_dir, and the clipboard and the undo history opened there afresh.
class EditTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the temporary folder the preferences' temp_dir and opens the clipboard and the
    // undo history in it again.
    void UseTempDir(const std::string& folder);
    // A document of interleaved samples; the view shows all of it and nothing is selected.
    void SetDocument(int32 channels, const std::vector<float>& samples);
    void Select(int64 first, int64 last, int32 selection = BOTH);
    // The document's samples, interleaved.
    std::vector<float> Samples() const;
    // A clip written straight into the clipboard file, as another instance may have left it.
    void WriteClip(int32 channels, const std::vector<float>& samples, float frequency = 22050,
                   int32 bits = 8);
    std::string ClipFile() const { return temp.File("VexoClipBoard"); }

    // Runs the action in a thread of its own, presses the default button of the alert it shows
    // and returns the alert's text; "" when no alert came.
    std::string AlertDuring(const std::function<void()>& action);

    SettingsHome home;
    TempFolder temp;
};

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
