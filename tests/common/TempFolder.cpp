/*
 * Makes temporary folders for tests, and redirects the settings variables into such a folder until
 * the object ends, when their former state returns.
 */
#include "TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vexo-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in the string itself, so pattern holds the real path
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    path = pattern;
}

TempFolder::~TempFolder() {
    // With an error code remove_all reports trouble without throwing, which a destructor must not
    // do.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

void TempFolder::WriteFile(const std::string& name, const std::string& contents) const {
    std::filesystem::create_directories(std::filesystem::path(File(name)).parent_path());
    std::ofstream(File(name), std::ios::binary) << contents;
}

std::string TempFolder::ReadFile(const std::string& name) const {
    // A file that cannot be opened reads as an empty string.
    std::ifstream stream(File(name), std::ios::binary);
    std::ostringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

bool TempFolder::Exists(const std::string& name) const {
    return std::filesystem::exists(File(name));
}

namespace {

void Restore(const char* variable, bool had_value, const std::string& value) {
    if (had_value)
        setenv(variable, value.c_str(), 1);
    else
        unsetenv(variable);
}

} // namespace

// Whether each variable existed is kept apart from its value, since unset and empty differ.
SettingsHome::SettingsHome()
    : had_config_home(getenv("XDG_CONFIG_HOME") != nullptr), had_home(getenv("HOME") != nullptr) {
    if (had_config_home)
        old_config_home = getenv("XDG_CONFIG_HOME");
    if (had_home)
        old_home = getenv("HOME");
    setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1);
    setenv("HOME", folder.Path().c_str(), 1);
}

SettingsHome::~SettingsHome() {
    Restore("XDG_CONFIG_HOME", had_config_home, old_config_home);
    Restore("HOME", had_home, old_home);
}
