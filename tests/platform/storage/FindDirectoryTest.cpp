/*
 * Checks which paths find_directory gives for the settings, user and temporary folders as
 * environment variables change. The settings tests start from a SettingsHome and lay
 * ScopedVariable overrides over it, each in a block of its own so that its life ends before the
 * next case. The BPath form and the buffer form are both called, with refused arguments as well as
 * accepted ones.
 */
#include <FindDirectory.h>
#include <Path.h>

#include "ScopedVariable.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace {

// On failure the status text takes the place of the path, so a failed comparison shows which error
// came back.
std::string Found(directory_which which) {
    BPath path;
    status_t status = find_directory(which, &path);
    return status == B_OK ? path.Path() : status_text(status);
}

} // namespace

TEST(FindDirectoryTest, SettingsFollowXdgConfigHome) {
    SettingsHome home;
    std::string base = home.Folder().Path();
    EXPECT_EQ(Found(B_USER_SETTINGS_DIRECTORY), base);
    EXPECT_EQ(Found(B_USER_DIRECTORY), base);
    {
        ScopedVariable unset("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(Found(B_USER_SETTINGS_DIRECTORY), base + "/.config");
    }
    {
        // An empty value counts as unset, and so does the relative path below: both fall back to
        // .config in the home folder.
        ScopedVariable empty("XDG_CONFIG_HOME", "");
        EXPECT_EQ(Found(B_USER_SETTINGS_DIRECTORY), base + "/.config");
    }
    {
        ScopedVariable relative("XDG_CONFIG_HOME", "relative/config");
        EXPECT_EQ(Found(B_USER_SETTINGS_DIRECTORY), base + "/.config");
    }
}

TEST(FindDirectoryTest, WithoutHomeThePasswordEntryIsUsed) {
    SettingsHome home;
    ScopedVariable no_config("XDG_CONFIG_HOME", nullptr);
    ScopedVariable no_home("HOME", nullptr);
    BPath path;
    status_t status = find_directory(B_USER_SETTINGS_DIRECTORY, &path);
    if (status == B_ENTRY_NOT_FOUND)
        GTEST_SKIP() << "this user has no home folder in the password database";
    ASSERT_EQ(status, B_OK);
    EXPECT_STREQ(path.Leaf(), ".config");
    // find gives 0 only when the path starts with the temporary folder, so this proves that the
    // home came from elsewhere.
    EXPECT_NE(std::string(path.Path()).find(home.Folder().Path()), 0u);
}

TEST(FindDirectoryTest, CreatesAMissingSettingsFolderPrivately) {
    SettingsHome home;
    std::string settings = home.Folder().File("deeper/config");
    ScopedVariable config("XDG_CONFIG_HOME", settings.c_str());
    BPath path;
    ASSERT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, &path), B_OK);
    // Without the create argument the path is still returned, but nothing is made on disk, not
    // even the parent.
    EXPECT_FALSE(home.Folder().Exists("deeper"));
    ASSERT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, &path, true), B_OK);
    EXPECT_STREQ(path.Path(), settings.c_str());
    struct stat info;
    ASSERT_EQ(stat(settings.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(FindDirectoryTest, TemporaryFolder) {
    {
        ScopedVariable unset("TMPDIR", nullptr);
        EXPECT_EQ(Found(B_SYSTEM_TEMP_DIRECTORY), "/tmp");
    }
    {
        // The trailing slash is dropped from the result.
        ScopedVariable set("TMPDIR", "/var/tmp/");
        EXPECT_EQ(Found(B_SYSTEM_TEMP_DIRECTORY), "/var/tmp");
    }
}

TEST(FindDirectoryTest, BufferForm) {
    SettingsHome home;
    std::string base = home.Folder().Path();
    char buffer[B_PATH_NAME_LENGTH];
    ASSERT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, -1, false, buffer, sizeof(buffer)), B_OK);
    EXPECT_EQ(buffer, base);
    // The length must include the terminating null: a path of 20 characters needs 21 bytes, and 20
    // are offered here.
    EXPECT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, -1, false, buffer, int32(base.size())),
              B_NAME_TOO_LONG);
    EXPECT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, -1, false, nullptr, 10), B_BAD_VALUE);
    EXPECT_EQ(find_directory(directory_which(1), nullptr), B_BAD_VALUE);
    // Starting from a valid path shows that a failed lookup clears it instead of leaving the old
    // value.
    BPath path("/previous");
    EXPECT_EQ(find_directory(directory_which(1), &path), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(path.InitCheck(), B_NO_INIT);
}
