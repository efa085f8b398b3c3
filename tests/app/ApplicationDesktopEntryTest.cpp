/*
 * Checks the text of the desktop entry, when it is written and where it goes. The tests point
 * XDG_DATA_HOME and HOME at temporary folders before anything is installed, so that the entry
 * lands there and not among the user's own applications.
 */
#include "app/CommonPool.h"
#include "app/DesktopEntry.h"

#include "ScopedVariable.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(DesktopEntry, NamesTheExecutableTheAudioTypesAndAnIcon) {
    // The path and the comment hold characters with a meaning in desktop entries: quotes inside
    // the quoted path get a backslash, % is doubled because a single one begins a field code such
    // as %F, and the line break becomes \n so that the comment stays on one line.
    const std::string text = DesktopEntry::Text("/opt/my \"tools\"/100% vexo",
                                                "/opt/Bitmaps/VexoIcon.png", "Edit\nsounds");
    EXPECT_NE(text.find("[Desktop Entry]\nType=Application\nName=Vexo\n"), std::string::npos);
    EXPECT_NE(text.find("\nComment=Edit\\nsounds\n"), std::string::npos);
    EXPECT_NE(text.find("\nExec=\"/opt/my \\\"tools\\\"/100%% vexo\" %F\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\nIcon=/opt/Bitmaps/VexoIcon.png\n"), std::string::npos);
    for (const char* type : {"audio/x-wav;", "audio/flac;", "audio/mpeg;", "audio/ogg;"})
        EXPECT_NE(text.find(type), std::string::npos) << type;
    EXPECT_NE(text.find("\nMimeType=audio/"), std::string::npos);
}

TEST(DesktopEntry, IsWrittenWhenMissingAndReplacedOnlyWhenAsked) {
    TempFolder data_home;
    ScopedVariable data("XDG_DATA_HOME", data_home.Path().c_str());
    const std::string path = data_home.File("applications/vexo.desktop");
    ASSERT_EQ(DesktopEntry::Path(), path);
    Pool.InstallMimeType(false);
    ASSERT_TRUE(data_home.Exists("applications/vexo.desktop"));
    EXPECT_NE(data_home.ReadFile("applications/vexo.desktop").find("MimeType=audio/"),
              std::string::npos);
    // Other content stands for an entry the user has edited: false must leave it alone, true must
    // replace it.
    data_home.WriteFile("applications/vexo.desktop", "the user's own");
    Pool.InstallMimeType(false);
    EXPECT_EQ(data_home.ReadFile("applications/vexo.desktop"), "the user's own");
    Pool.InstallMimeType(true);
    EXPECT_NE(data_home.ReadFile("applications/vexo.desktop").find("[Desktop Entry]"),
              std::string::npos);
    // No partly written file may remain beside the finished entry.
    EXPECT_FALSE(data_home.Exists("applications/vexo.desktop.partial"));
}

TEST(DesktopEntry, FallsBackToTheHomeFolderAndNeedsOneOfThem) {
    TempFolder home;
    ScopedVariable data("XDG_DATA_HOME", nullptr);
    ScopedVariable home_variable("HOME", home.Path().c_str());
    EXPECT_EQ(DesktopEntry::Path(), home.File(".local/share/applications/vexo.desktop"));
    EXPECT_EQ(DesktopEntry::Install(false), B_OK);
    EXPECT_TRUE(home.Exists(".local/share/applications/vexo.desktop"));
    // With neither variable there is no folder to write to: the path is empty and Install reports
    // an error.
    ScopedVariable no_home("HOME", nullptr);
    EXPECT_EQ(DesktopEntry::Path(), "");
    EXPECT_NE(DesktopEntry::Install(false), B_OK);
}

} // namespace
