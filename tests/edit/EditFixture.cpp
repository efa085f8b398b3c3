#include "EditFixture.h"

#include "edit/EditSupport.h"
#include "edit/History.h"
#include "edit/MyClipBoard.h"
#include "settings/Preferences.h"

#include <Alert.h>
#include <LooperRegistry.h>

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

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

std::vector<float> Ramp(int64 count) {
    std::vector<float> samples(count);
    for (int64 index = 0; index < count; index++)
        samples[index] = float(index % 4096) / 4096.0f - 0.5f;
    return samples;
}

void EditTest::SetUp() {
    ASSERT_TRUE(kHeadlessDisplay);
    Prefs.save_undo = true;
    Prefs.select_paste = true;
    Prefs.keep_free = 0;
    UseTempDir(temp.Path());
}

void EditTest::TearDown() {
    free(Pool.sample_memory);
    Pool.sample_memory = nullptr;
    Pool.Init();
    Prefs.keep_free = 0;
    UseTempDir(temp.Path());
}

void EditTest::UseTempDir(const std::string& folder) {
    Prefs.SetString(Prefs.temp_dir, folder.c_str());
    ClipBoard.Init();
    Hist.Init();
}

void EditTest::SetDocument(int32 channels, const std::vector<float>& samples) {
    const int64 size = int64(samples.size()) / channels - 1;
    free(Pool.sample_memory);
    Pool.sample_memory = static_cast<float*>(calloc(1, SampleMemoryBytes(channels, size)));
    memcpy(Pool.sample_memory, samples.data(), samples.size() * sizeof(float));
    Pool.channels = channels;
    Pool.size = size;
    Pool.frequency = 44100;
    Pool.sample_bits = 16;
    Pool.pointer = 0;
    Pool.r_sel_pointer = 0;
    Pool.selection = NONE;
    Pool.l_pointer = 0;
    Pool.r_pointer = size;
    Pool.changed = false;
}

void EditTest::Select(int64 first, int64 last, int32 selection) {
    Pool.pointer = first;
    Pool.r_sel_pointer = last;
    Pool.selection = selection;
}

std::vector<float> EditTest::Samples() const {
    const float* memory = Pool.sample_memory;
    return std::vector<float>(memory, memory + (Pool.size + 1) * Pool.channels);
}

void EditTest::WriteClip(int32 channels, const std::vector<float>& samples, float frequency,
                         int32 bits) {
    const int32 header[5] = {1, int32(samples.size() * sizeof(float)), channels, 0, bits};
    std::string bytes(reinterpret_cast<const char*>(header), sizeof(header));
    memcpy(bytes.data() + 12, &frequency, sizeof(frequency));
    bytes.append(reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(float));
    temp.WriteFile("VexoClipBoard", bytes);
}

std::string EditTest::AlertDuring(const std::function<void()>& action) {
    std::thread acting(action);
    BAlert* alert = ShownAlert();
    const BLooper* chosen = alert;
    std::string text;
    if (alert != nullptr) {
        text = alert->Text();
        BMessage key(B_KEY_DOWN);
        key.AddString("bytes", "\n");
        key.AddInt32("raw_char", B_RETURN);
        alert->PostMessage(&key);
    }
    acting.join();
    // The alert quits itself once chosen; the next one looked for must not be this one. It is
    // looked up by its address alone, since it may be gone already.
    for (int attempt = 0;
         chosen != nullptr && attempt < 500 && LooperRegistry::Default().PortOf(chosen) != nullptr;
         attempt++)
        snooze(10000);
    return text;
}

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
