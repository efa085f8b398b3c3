/*
 * Checks that the folder variables point into a private scratch folder, both for the environment
 * of the whole process and for one nested inside a test. The nested one is built and destroyed
 * within a scope, so the tests can compare the variables before, during and after it. The last
 * test covers the display variables, which have to be rewritten because the folders they depend on
 * are moved away.
 */
#include "settings/Preferences.h"

#include "ScopedVariable.h"
#include "ScratchEnvironment.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* kFolderVariables[] = {
    "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "TMPDIR",
};

// What the preferences, made before main, took for their temporary folder.
const std::string temp_dir_at_start = Prefs.temp_dir;

// Keeps an unset variable apart from an empty one. The value is copied at once, since the pointer
// from getenv may not survive a later change of the environment.
std::optional<std::string> Variable(const char* name) {
    const char* value = getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

// Asks the user database and not HOME, so it still gives the real home folder while HOME is
// redirected. Without an entry the result is empty.
std::string PasswordHome() {
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

// Every folder variable names a folder of its own right inside the scratch folder, private to
// this user.
void ExpectFoldersIn(const std::string& scratch) {
    // A set drops duplicates, so its final size equals the number of variables only if no two of
    // them share a folder.
    std::set<std::string> folders;
    for (const char* name : kFolderVariables) {
        SCOPED_TRACE(name);
        const std::optional<std::string> value = Variable(name);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(std::filesystem::path(*value).parent_path(), scratch);
        struct stat status;
        // lstat does not follow links, so a symbolic link to a folder fails the mode check. That
        // check compares type and permission bits together and allows access to the owner alone.
        ASSERT_EQ(lstat(value->c_str(), &status), 0);
        EXPECT_EQ(status.st_mode, S_IFDIR | 0700);
        EXPECT_EQ(status.st_uid, geteuid());
        folders.insert(*value);
    }
    EXPECT_EQ(folders.size(), std::size(kFolderVariables));
}

TEST(ScratchEnvironment, EveryTestRunsInAScratchFolderOfItsOwn) {
    const std::string scratch = ScratchEnvironment::OfProcess().Path();
    ExpectFoldersIn(scratch);
    EXPECT_NE(scratch, PasswordHome());
    EXPECT_NE(Variable("HOME"), PasswordHome());
    EXPECT_EQ(temp_dir_at_start, *Variable("TMPDIR"))
        << "the preferences were made after the scratch environment";
}

TEST(ScratchEnvironment, GoesWithoutATraceAndGivesTheOldValuesBack) {
    std::vector<const char*> names(std::begin(kFolderVariables), std::end(kFolderVariables));
    // These two are no folder variables, but the environment may rewrite them as well, so they
    // must also be given back.
    names.insert(names.end(), {"XAUTHORITY", "WAYLAND_DISPLAY"});
    std::vector<std::optional<std::string>> before;
    for (const char* name : names)
        before.push_back(Variable(name));
    // Copied before the nested environment redirects TMPDIR, because the nested folder is created
    // inside the outer one.
    const std::string outer_temporary = *Variable("TMPDIR");
    std::string path;
    {
        const ScratchEnvironment nested;
        path = nested.Path();
        EXPECT_EQ(std::filesystem::path(path).parent_path(), outer_temporary);
        ExpectFoldersIn(path);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    // Comparing optionals makes sure that a variable unset before is unset again, not left empty.
    for (size_t index = 0; index < names.size(); index++)
        EXPECT_EQ(Variable(names[index]), before[index]) << names[index];
}

// The tests of real windows still reach the desktop's display.
TEST(ScratchEnvironment, KeepsTheDisplayReachable) {
    struct Case {
        const char* variable;
        const char* value;
        // Where the display's own file was found: HOME for the X authority file, the runtime
        // folder for the Wayland socket.
        const char* found_through;
        const char* found_through_value;
        const char* expected;
    };
    // An absolute path stays as it is and a bare Wayland name is joined to the runtime folder, so
    // "wayland-1" becomes "/run/user/7/wayland-1". An unset XAUTHORITY becomes .Xauthority under
    // HOME. Without the folder to look in, the variable keeps its state.
    const Case cases[] = {
        {"XAUTHORITY", nullptr, "HOME", "/home/someone", "/home/someone/.Xauthority"},
        {"XAUTHORITY", "/run/user/7/auth", "HOME", "/home/someone", "/run/user/7/auth"},
        {"XAUTHORITY", nullptr, "HOME", nullptr, nullptr},
        {"WAYLAND_DISPLAY", "wayland-1", "XDG_RUNTIME_DIR", "/run/user/7", "/run/user/7/wayland-1"},
        {"WAYLAND_DISPLAY", "/run/compositor", "XDG_RUNTIME_DIR", "/run/user/7", "/run/compositor"},
        {"WAYLAND_DISPLAY", "wayland-1", "XDG_RUNTIME_DIR", nullptr, "wayland-1"},
        {"WAYLAND_DISPLAY", nullptr, "XDG_RUNTIME_DIR", "/run/user/7", nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message()
                     << test.variable << " " << (test.value ? test.value : "unset") << ", "
                     << test.found_through << " "
                     << (test.found_through_value ? test.found_through_value : "unset"));
        // Both variables must be set before the nested environment is built, as it derives the new
        // value from them. Destruction runs in reverse, so the nested one restores its variables
        // first.
        const ScopedVariable variable(test.variable, test.value);
        const ScopedVariable found_through(test.found_through, test.found_through_value);
        const ScratchEnvironment nested;
        EXPECT_EQ(Variable(test.variable), test.expected != nullptr
                                               ? std::optional<std::string>(test.expected)
                                               : std::nullopt);
    }
}

} // namespace
