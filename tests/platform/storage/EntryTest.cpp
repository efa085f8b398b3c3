/*
 * Tests BEntry, which names a place in a folder whether or not something is there yet. Setting an
 * entry resolves the folder part of its path and leaves the last name alone unless links are to be
 * followed. The tests compare the resulting paths with Real, which resolves the temporary folder
 * through the system. Further tests turn entries into refs and back, climb to parents, and check
 * that removing, renaming and moving change both the disk and the entry.
 */
#include <Directory.h>
#include <Entry.h>
#include <Message.h>
#include <Path.h>

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// Real gives the expected path and PathOf the one an entry reports, so most path checks compare
// these two.
class EntryTest : public testing::Test {
protected:
    // The temporary folder's name with its links resolved, as entries keep their folder.
    std::string Real(const std::string& name = "") {
        char real[PATH_MAX];
        std::string base = realpath(folder.Path().c_str(), real) != nullptr ? real : "";
        // The name is appended without being resolved, so it may stand for something missing, as
        // in Real("nowhere").
        return name.empty() ? base : base + "/" + name;
    }

    std::string PathOf(const BEntry& entry) {
        BPath path;
        // The placeholder turns a failed GetPath into a readable mismatch. The string is built
        // before path is destroyed.
        return entry.GetPath(&path) == B_OK ? path.Path() : "<no path>";
    }

    TempFolder folder;
};

} // namespace

TEST_F(EntryTest, AMissingEntryInAnExistingFolderIsValid) {
    BEntry entry(folder.File("not yet").c_str());
    EXPECT_EQ(entry.InitCheck(), B_OK);
    EXPECT_FALSE(entry.Exists());
    EXPECT_FALSE(entry.IsFile());
    off_t size;
    // The entry is valid and knows its name, but calls that need the file itself fail with
    // B_ENTRY_NOT_FOUND.
    EXPECT_EQ(entry.GetSize(&size), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(entry.Remove(), B_ENTRY_NOT_FOUND);
    char name[B_FILE_NAME_LENGTH];
    ASSERT_EQ(entry.GetName(name), B_OK);
    EXPECT_STREQ(name, "not yet");
}

TEST_F(EntryTest, SetToErrors) {
    folder.WriteFile("file", "x");
    struct Case {
        std::string path;
        status_t expected;
    };
    // The folder part must exist and be a folder. That also holds for "missing/..", which is not
    // shortened as text to the folder above.
    const Case cases[] = {
        {folder.File("missing/entry"), B_ENTRY_NOT_FOUND},
        {folder.File("file/entry"), B_NOT_A_DIRECTORY},
        {folder.File("missing/.."), B_ENTRY_NOT_FOUND},
        {folder.File(std::string(B_FILE_NAME_LENGTH, 'n')), B_NAME_TOO_LONG},
        {"", B_BAD_VALUE},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.path);
        // Starts from a valid entry, so a failed SetTo has to replace the good status and drop the
        // old place.
        BEntry entry(folder.Path().c_str());
        EXPECT_EQ(entry.SetTo(test.path.c_str()), test.expected);
        EXPECT_EQ(entry.InitCheck(), test.expected);
        EXPECT_FALSE(entry.Exists());
    }
    EXPECT_EQ(BEntry().InitCheck(), B_NO_INIT);
    EXPECT_EQ(BEntry(static_cast<const entry_ref*>(nullptr)).InitCheck(), B_BAD_VALUE);
}

TEST_F(EntryTest, FolderNamesAreResolvedButTheLeafIsNot) {
    folder.WriteFile("real/file", "abc");
    ASSERT_EQ(symlink("real", folder.File("folder link").c_str()), 0);
    ASSERT_EQ(symlink("real/file", folder.File("file link").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", folder.File("dangling").c_str()), 0);

    EXPECT_EQ(PathOf(BEntry(folder.File("folder link/file").c_str())), Real("real/file"));
    EXPECT_EQ(PathOf(BEntry(folder.File("real/../real/./file").c_str())), Real("real/file"));
    // A path that ends in ".." names the parent folder, here the temporary folder itself.
    EXPECT_EQ(PathOf(BEntry(folder.File("real/..").c_str())), Real());

    // The same path gives two entries: the link itself by default, and its target when the second
    // argument is true.
    BEntry link(folder.File("file link").c_str());
    EXPECT_TRUE(link.IsSymLink());
    EXPECT_FALSE(link.IsFile());
    BEntry followed(folder.File("file link").c_str(), true);
    EXPECT_TRUE(followed.IsFile());
    EXPECT_EQ(PathOf(followed), Real("real/file"));

    // A dangling link, followed, names its missing target.
    BEntry target(folder.File("dangling").c_str(), true);
    EXPECT_EQ(target.InitCheck(), B_OK);
    EXPECT_FALSE(target.Exists());
    EXPECT_EQ(PathOf(target), Real("nowhere"));

    // The link points at itself, so following it has no end and must stop with an error.
    ASSERT_EQ(symlink("loop", folder.File("loop").c_str()), 0);
    EXPECT_EQ(BEntry(folder.File("loop").c_str(), true).InitCheck(), B_LINK_LIMIT);
}

TEST_F(EntryTest, RefsAndPathsRoundTripThroughMessages) {
    folder.WriteFile("sound file.wav", "RIFF");
    BEntry entry(folder.File("sound file.wav").c_str());
    entry_ref ref;
    ASSERT_EQ(entry.GetRef(&ref), B_OK);
    // A ref is the device and inode number of the folder plus the last name, which is why the
    // folder, not the file, is passed to stat.
    EXPECT_STREQ(ref.name, "sound file.wav");
    struct stat info;
    ASSERT_EQ(stat(folder.Path().c_str(), &info), 0);
    EXPECT_EQ(ref.device, info.st_dev);
    EXPECT_EQ(ref.directory, info.st_ino);

    BMessage message('refs');
    ASSERT_EQ(message.AddRef("refs", &ref), B_OK);
    // Filled from the message alone, so the entry rebuilt from it shows that nothing of the
    // original is needed.
    entry_ref found;
    ASSERT_EQ(message.FindRef("refs", &found), B_OK);
    EXPECT_EQ(found, ref);

    BEntry again(&found);
    EXPECT_EQ(again, entry);
    EXPECT_TRUE(again.IsFile());
    EXPECT_EQ(PathOf(again), Real("sound file.wav"));
    EXPECT_EQ(BPath(&found), BPath(&entry));
}

TEST_F(EntryTest, GetParentClimbsToTheRoot) {
    folder.WriteFile("sub/file", "x");
    BEntry entry(folder.File("sub/file").c_str());
    BEntry parent;
    ASSERT_EQ(entry.GetParent(&parent), B_OK);
    EXPECT_EQ(PathOf(parent), Real("sub"));
    BDirectory directory;
    // The second form of GetParent opens the folder as a BDirectory instead of naming it.
    ASSERT_EQ(entry.GetParent(&directory), B_OK);
    EXPECT_TRUE(directory.Contains("file"));

    BEntry root("/");
    EXPECT_TRUE(root.IsDirectory());
    EXPECT_EQ(root.GetParent(&parent), B_ENTRY_NOT_FOUND);
    // The entry is both source and result, so the parent must be worked out before it is
    // overwritten. The comparison also needs parent to still name "sub" after the failed call on
    // the root.
    ASSERT_EQ(entry.GetParent(&entry), B_OK);
    EXPECT_EQ(entry, parent);
}

TEST_F(EntryTest, RemoveDeletesFilesAndEmptyFolders) {
    folder.WriteFile("full/file", "x");
    ASSERT_EQ(mkdir(folder.File("empty").c_str(), 0700), 0);
    ASSERT_EQ(symlink("full", folder.File("link").c_str()), 0);

    BEntry file(folder.File("full/file").c_str());
    BEntry empty(folder.File("empty").c_str());
    BEntry full(folder.File("full").c_str());
    BEntry link(folder.File("link").c_str());
    // Removing the link leaves the folder it points to in place.
    EXPECT_EQ(link.Remove(), B_OK);
    EXPECT_TRUE(full.Exists());
    EXPECT_EQ(full.Remove(), B_DIRECTORY_NOT_EMPTY);
    // The order matters: full can be removed only once its file is gone.
    for (BEntry* entry : {&file, &empty, &full}) {
        EXPECT_EQ(entry->Remove(), B_OK);
        // The entry outlives what it named and becomes a valid entry for a missing file.
        EXPECT_EQ(entry->InitCheck(), B_OK);
        EXPECT_FALSE(entry->Exists());
    }
}

TEST_F(EntryTest, RenameAndMoveToRespectClobber) {
    folder.WriteFile("a", "A");
    folder.WriteFile("b", "B");
    ASSERT_EQ(mkdir(folder.File("other").c_str(), 0700), 0);

    BEntry entry(folder.File("a").c_str());
    // Without the clobber argument an existing name is refused and both files stay as they were.
    EXPECT_EQ(entry.Rename("b"), B_FILE_EXISTS);
    EXPECT_EQ(folder.ReadFile("b"), "B");
    // Renaming to the present name succeeds even without clobber, though that name exists.
    EXPECT_EQ(entry.Rename("a"), B_OK);
    EXPECT_EQ(entry.Rename("b", true), B_OK);
    EXPECT_EQ(folder.ReadFile("b"), "A");
    EXPECT_FALSE(folder.Exists("a"));
    // The entry follows its file to the new name.
    EXPECT_EQ(PathOf(entry), Real("b"));

    BDirectory other(folder.File("other").c_str());
    EXPECT_EQ(entry.MoveTo(&other), B_OK);
    EXPECT_EQ(PathOf(entry), Real("other/b"));
    // The optional name renames during the move, which also works within the same folder.
    EXPECT_EQ(entry.MoveTo(&other, "c"), B_OK);
    EXPECT_EQ(folder.ReadFile("other/c"), "A");
    // An absolute path lets Rename leave the folder, here from other/c up to d.
    EXPECT_EQ(entry.Rename(folder.File("d").c_str()), B_OK);
    EXPECT_EQ(folder.ReadFile("d"), "A");

    EXPECT_EQ(entry.Rename("missing folder/e"), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(entry.Rename(""), B_BAD_VALUE);
    EXPECT_EQ(entry.MoveTo(nullptr), B_BAD_VALUE);
    // The entry itself is valid, so the error comes from there being no file to rename.
    BEntry missing(folder.File("missing").c_str());
    EXPECT_EQ(missing.Rename("f"), B_ENTRY_NOT_FOUND);
}

TEST_F(EntryTest, SizeAndModificationTime) {
    folder.WriteFile("file", "12345");
    time_t before = time(nullptr);
    BEntry entry(folder.File("file").c_str());
    off_t size = 0;
    ASSERT_EQ(entry.GetSize(&size), B_OK);
    EXPECT_EQ(size, 5);
    time_t modified = 0;
    ASSERT_EQ(entry.GetModificationTime(&modified), B_OK);
    // The file was written just before the clock was read, and its time stamp may differ slightly
    // either way, so five seconds are allowed in both directions.
    EXPECT_LE(std::abs(modified - before), 5);
}

TEST_F(EntryTest, SetToFromAFolder) {
    folder.WriteFile("sub/file", "x");
    BDirectory directory(folder.Path().c_str());
    EXPECT_EQ(PathOf(BEntry(&directory, "sub/file")), Real("sub/file"));
    // A null path stands for the folder itself, while an absolute path such as "/" ignores the
    // folder.
    EXPECT_EQ(PathOf(BEntry(&directory, nullptr)), Real());
    EXPECT_EQ(PathOf(BEntry(&directory, "/")), "/");
    // A null folder is an error even though the path is given.
    EXPECT_EQ(BEntry(static_cast<const BDirectory*>(nullptr), "file").InitCheck(), B_BAD_VALUE);
}
