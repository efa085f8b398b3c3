#include "ScratchEnvironment.h"

#include <FindDirectory.h>
#include <Path.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

// The variables pointed into the scratch folder, and the name of each one's folder there.
constexpr std::pair<const char*, const char*> kFolders[] = {
    {"HOME", "home"},
    {"XDG_CONFIG_HOME", "config"},
    {"XDG_DATA_HOME", "data"},
    {"XDG_CACHE_HOME", "cache"},
    {"XDG_RUNTIME_DIR", "runtime"},
    {"TMPDIR", "tmp"},
};

std::string MakeScratchFolder() {
    BPath temporary;
    if (find_directory(B_SYSTEM_TEMP_DIRECTORY, &temporary) != B_OK)
        throw std::system_error(ENAMETOOLONG, std::generic_category(),
                                "cannot find the temporary folder for the tests' scratch folder");
    std::string pattern = std::string(temporary.Path()) + "/vexo-scratch-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(),
                                "cannot make the tests' scratch folder " + pattern);
    for (const auto& [variable, name] : kFolders) {
        const std::string folder = pattern + "/" + name;
        if (mkdir(folder.c_str(), 0700) != 0) {
            const int error = errno;
            std::error_code ignored;
            std::filesystem::remove_all(pattern, ignored);
            throw std::system_error(error, std::generic_category(), "cannot make " + folder);
        }
    }
    return pattern;
}

// Null for a variable that stays unset.
const char* OrUnset(const std::string& value) {
    return value.empty() ? nullptr : value.c_str();
}

// X clients read the authority file $HOME/.Xauthority unless XAUTHORITY names one.
std::string XAuthority() {
    if (const char* value = getenv("XAUTHORITY"))
        return value;
    const char* home = getenv("HOME");
    return home != nullptr ? std::string(home) + "/.Xauthority" : "";
}

// A Wayland client looks for a socket with a relative name in $XDG_RUNTIME_DIR.
std::string WaylandDisplay() {
    const char* value = getenv("WAYLAND_DISPLAY");
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (value == nullptr || value[0] == '/' || runtime == nullptr)
        return value != nullptr ? value : "";
    return std::string(runtime) + "/" + value;
}

} // namespace

ScratchEnvironment::ScratchEnvironment() : path(MakeScratchFolder()) {
    variables.emplace_back("XAUTHORITY", OrUnset(XAuthority()));
    variables.emplace_back("WAYLAND_DISPLAY", OrUnset(WaylandDisplay()));
    for (const auto& [variable, name] : kFolders)
        variables.emplace_back(variable, (path + "/" + name).c_str());
}

ScratchEnvironment::~ScratchEnvironment() {
    if (getpid() != owner)
        return;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

// Before every other global of the program, the editor's among them (the preferences ask for the
// temporary folder when they are made): 101 is the first priority a program may use.
static ScratchEnvironment process_scratch __attribute__((init_priority(101)));

const ScratchEnvironment& ScratchEnvironment::OfProcess() {
    return process_scratch;
}
