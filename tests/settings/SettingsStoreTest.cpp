/*
 * Tests the settings store as a message kept in a file: the constructor reads the file, the
 * setters and finders work on the fields in memory, and the destructor writes them back. Scopes
 * therefore decide when data reaches the disk, and a second store on the same name shows what was
 * saved. Damaged input must leave an empty, usable store.
 */
#include "settings/ZuPreferences.h"

#include "TempFolder.h"

#include <File.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

class SettingsStore : public ::testing::Test {
protected:
    // The store does not create its folder, so nothing would be saved without this.
    void SetUp() override { std::filesystem::create_directories(home.SettingsFile("")); }

    SettingsHome home;
};

} // namespace

TEST_F(SettingsStore, AFileThatDoesNotExistYetIsCreatedEmpty) {
    {
        ZuPreferences store("Vexo/Test");
        // A missing file is reported as an error, yet the store is usable and leaves a valid file
        // behind when destroyed.
        EXPECT_NE(store.InitCheck(), B_OK);
        EXPECT_TRUE(store.IsEmpty());
    }
    ZuPreferences again("Vexo/Test");
    EXPECT_EQ(again.InitCheck(), B_OK);
    EXPECT_EQ(again.what, uint32('pref'));
    EXPECT_TRUE(again.IsEmpty());
}

TEST_F(SettingsStore, SettersReplaceWhatTheFileHeld) {
    {
        ZuPreferences store("Vexo/Test");
        store.SetInt32("keep_free", 100);
        // Setting the same name twice must replace the value. A message field can hold several
        // values, so plain adding would give a count of 2 and FindInt32 would return the old 100.
        store.SetInt32("keep_free", 200);
        store.SetString("temp_dir", "/tmp");
        store.SetString("temp_dir", "/var/tmp");
        store.SetRect("window_frame", BRect(1, 2, 3, 4));
        store.SetBool("save_undo", false);
    }
    ZuPreferences store("Vexo/Test");
    ASSERT_EQ(store.InitCheck(), B_OK);
    int32 count = 0;
    type_code type = 0;
    ASSERT_EQ(store.GetInfo("keep_free", &type, &count), B_OK);
    EXPECT_EQ(count, 1);
    int32 keep_free = 0;
    store.FindInt32("keep_free", &keep_free);
    EXPECT_EQ(keep_free, 200);
    // The string points into the store's own data and is valid only while the store keeps that
    // field.
    const char* temp_dir = nullptr;
    store.FindString("temp_dir", &temp_dir);
    EXPECT_STREQ(temp_dir, "/var/tmp");
    EXPECT_EQ(store.CountNames(B_ANY_TYPE), 4);
}

TEST_F(SettingsStore, AFieldOfAnotherTypeIsReplacedByTheSetter) {
    ZuPreferences store("Vexo/Test");
    // Added directly as a float to get a field whose type does not match the setter used next.
    store.AddFloat("keep_free", 1.5f);
    EXPECT_EQ(store.SetInt32("keep_free", 7), B_OK);
    int32 keep_free = 0;
    EXPECT_EQ(store.FindInt32("keep_free", &keep_free), B_OK);
    EXPECT_EQ(keep_free, 7);
}

TEST_F(SettingsStore, ColoursAreFourSignedBytes) {
    ZuPreferences store("Vexo/Test");
    EXPECT_EQ(store.SetColor("back_color", rgb_color{0x00, 0x73, 0x9D, 0xFF}), B_OK);
    int8 blue = 0;
    ASSERT_EQ(store.FindInt8("back_colorB", &blue), B_OK);
    // Stored as a signed byte, 0x9D (157) reads back as -99; the conversion to rgb_color must
    // restore 157.
    EXPECT_EQ(blue, int8(0x9D));
    rgb_color color{};
    EXPECT_EQ(store.FindColor("back_color", &color), B_OK);
    EXPECT_EQ(color, (rgb_color{0x00, 0x73, 0x9D, 0xFF}));

    store.RemoveName("back_colorA");
    rgb_color partial{1, 1, 1, 1};
    // With the alpha field gone the call fails after red, green and blue were filled in, so alpha
    // keeps the 1 it had. Callers needing all or nothing must read into a temporary.
    EXPECT_EQ(store.FindColor("back_color", &partial), B_ERROR);
    EXPECT_EQ(partial, (rgb_color{0x00, 0x73, 0x9D, 1}))
        << "the components before the missing one are already read";
}

TEST_F(SettingsStore, UnreadableFilesReadAsEmpty) {
    // The explicit length of 12 is needed because the text contains zero bytes, at which a plain
    // literal would be cut off.
    const std::vector<std::string> damaged = {"", "garbage that is no message",
                                              std::string("VXMS\x01\0\0\0\xff\xff\0\0", 12)};
    for (const std::string& contents : damaged) {
        home.Folder().WriteFile("Vexo/Test", contents);
        ZuPreferences store("Vexo/Test");
        EXPECT_NE(store.InitCheck(), B_OK);
        EXPECT_TRUE(store.IsEmpty());
        // A failed read must not leave the message with a code other than that of a new store.
        EXPECT_EQ(store.what, uint32('pref'));
    }
}

TEST_F(SettingsStore, OldBytesAfterTheMessageAreIgnored) {
    BMessage message('pref');
    message.AddInt32("keep_free", 42);
    std::string bytes(size_t(message.FlattenedSize()), '\0');
    message.Flatten(bytes.data(), ssize_t(bytes.size()));
    // The message must be read by its own length, not by the size of the file, so a longer tail
    // does no harm.
    home.Folder().WriteFile("Vexo/Test", bytes + "old settings left behind");
    ZuPreferences store("Vexo/Test");
    EXPECT_EQ(store.InitCheck(), B_OK);
    int32 keep_free = 0;
    store.FindInt32("keep_free", &keep_free);
    EXPECT_EQ(keep_free, 42);
}

TEST(SettingsStoreFolder, NothingIsWrittenWithoutTheFolder) {
    // Uses no fixture, because SettingsStore would create the folder whose absence is the point
    // here.
    SettingsHome home;
    { ZuPreferences store("Vexo/Test"); }
    EXPECT_FALSE(home.Folder().Exists("Vexo"));
}
