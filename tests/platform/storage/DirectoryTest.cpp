/*
 * Tests BDirectory and the free function create_directory on a small real folder tree. The fixture
 * builds the tree and opens the directory on it, and the tests compare what the kit reports with
 * what the system calls and TempFolder see. Listing is stateful: GetNextEntry and GetNextRef move
 * a position in the directory, which Rewind and CountEntries set back to the start. The other
 * tests cover creating, finding and opening entries, and folders that are renamed or deleted while
 * in use.
 */
#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Path.h>

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// The tree has four entries at the top, first.txt, second.txt, sub and link, which is where the
// counts of 4 below come from. The file sub/inner.txt lies deeper and is not counted.
class DirectoryTest : public testing::Test {
protected:
    void SetUp() override {
        folder.WriteFile("first.txt", "1");
        folder.WriteFile("second.txt", "22");
        folder.WriteFile("sub/inner.txt", "3");
        // The target is relative, so it is looked up in the folder that holds the link.
        ASSERT_EQ(symlink("first.txt", folder.File("link").c_str()), 0);
        ASSERT_EQ(directory.SetTo(folder.Path().c_str()), B_OK);
    }

    // The names as the kernel lists them, without "." and "..".
    std::vector<std::string> KernelOrder() {
        // Uses a listing of its own, so the position of directory does not move.
        std::vector<std::string> names;
        DIR* listing = opendir(folder.Path().c_str());
        // If the folder could not be opened the loop ends at once and the list stays empty, which
        // the size check in the test catches.
        while (const dirent* item = listing != nullptr ? readdir(listing) : nullptr) {
            if (strcmp(item->d_name, ".") != 0 && strcmp(item->d_name, "..") != 0)
                names.push_back(item->d_name);
        }
        if (listing != nullptr)
            closedir(listing);
        return names;
    }

    // Reads from the current position to the end and leaves it there. A second call gives nothing
    // unless the position was set back in between.
    std::vector<std::string> ListNames() {
        std::vector<std::string> names;
        BEntry entry;
        char name[B_FILE_NAME_LENGTH];
        while (directory.GetNextEntry(&entry) == B_OK) {
            EXPECT_EQ(entry.GetName(name), B_OK);
            names.push_back(name);
        }
        return names;
    }

    TempFolder folder;
    BDirectory directory;
};

} // namespace

TEST_F(DirectoryTest, ListsEntriesInTheKernelsOrder) {
    std::vector<std::string> expected = KernelOrder();
    // Keeps two empty lists from passing as equal.
    ASSERT_EQ(expected.size(), 4u);
    EXPECT_EQ(ListNames(), expected);

    BEntry entry;
    EXPECT_EQ(directory.GetNextEntry(&entry), B_ENTRY_NOT_FOUND);
    // Reaching the end also resets the entry, so it does not keep the last one found.
    EXPECT_EQ(entry.InitCheck(), B_NO_INIT);

    EXPECT_EQ(directory.Rewind(), B_OK);
    EXPECT_EQ(ListNames(), expected);

    // Counting starts the listing again.
    EXPECT_EQ(directory.CountEntries(), 4);
    EXPECT_EQ(ListNames(), expected);
}

TEST_F(DirectoryTest, EntriesTellFilesFromFoldersAndLinks) {
    std::set<std::string> files;
    std::set<std::string> folders;
    std::set<std::string> links;
    std::set<std::string> followed_files;
    BEntry entry;
    char name[B_FILE_NAME_LENGTH];
    while (directory.GetNextEntry(&entry) == B_OK) {
        entry.GetName(name);
        // The three questions are asked independently, so an entry that counted as two kinds would
        // turn up in two sets.
        if (entry.IsFile())
            files.insert(name);
        if (entry.IsDirectory())
            folders.insert(name);
        if (entry.IsSymLink())
            links.insert(name);
    }
    directory.Rewind();
    while (directory.GetNextEntry(&entry, true) == B_OK) {
        // A followed link has its target's name. If it kept its own, "link" would appear as a
        // third file below.
        entry.GetName(name);
        if (entry.IsFile())
            followed_files.insert(name);
    }
    EXPECT_EQ(files, (std::set<std::string>{"first.txt", "second.txt"}));
    EXPECT_EQ(folders, std::set<std::string>{"sub"});
    EXPECT_EQ(links, std::set<std::string>{"link"});
    // The followed link is the entry it points at.
    EXPECT_EQ(followed_files, (std::set<std::string>{"first.txt", "second.txt"}));
}

TEST_F(DirectoryTest, GetNextRefGivesUsableRefs) {
    std::set<std::string> paths;
    entry_ref ref;
    while (directory.GetNextRef(&ref) == B_OK) {
        BPath path(&ref);
        ASSERT_EQ(path.InitCheck(), B_OK);
        paths.insert(path.Path());
    }
    // Four different paths also mean that the link keeps its own path; resolved to first.txt it
    // would leave three.
    EXPECT_EQ(paths.size(), 4u);
    char real[PATH_MAX];
    // The temporary folder's name may itself contain links, so the expected path is resolved
    // before it is compared.
    ASSERT_NE(realpath(folder.File("second.txt").c_str(), real), nullptr);
    EXPECT_EQ(paths.count(real), 1u);
}

TEST_F(DirectoryTest, OpenErrors) {
    EXPECT_EQ(BDirectory(folder.File("first.txt").c_str()).InitCheck(), B_NOT_A_DIRECTORY);
    EXPECT_EQ(BDirectory(folder.File("missing").c_str()).InitCheck(), B_ENTRY_NOT_FOUND);
    // The cast picks the constructor that takes a path, as a bare nullptr would fit several.
    EXPECT_EQ(BDirectory(static_cast<const char*>(nullptr)).InitCheck(), B_BAD_VALUE);
    BDirectory unset;
    EXPECT_EQ(unset.InitCheck(), B_NO_INIT);
    BEntry entry;
    EXPECT_EQ(unset.GetNextEntry(&entry), B_NO_INIT);
    EXPECT_EQ(unset.CountEntries(), B_NO_INIT);
    EXPECT_EQ(unset.CreateDirectory("x", nullptr), B_NO_INIT);
    // Unlike CreateDirectory just above, CreateFile on an unset directory answers B_BAD_VALUE.
    EXPECT_EQ(unset.CreateFile("x", nullptr), B_BAD_VALUE);
}

TEST_F(DirectoryTest, CreateFileReplacesUnlessAskedToFail) {
    BFile file;
    // The third argument makes an existing file an error. The BFile then holds the same status,
    // and the contents stay as they were.
    EXPECT_EQ(directory.CreateFile("first.txt", &file, true), B_FILE_EXISTS);
    EXPECT_EQ(file.InitCheck(), B_FILE_EXISTS);
    EXPECT_EQ(folder.ReadFile("first.txt"), "1");

    ASSERT_EQ(directory.CreateFile("first.txt", &file, false), B_OK);
    off_t size = -1;
    EXPECT_EQ(file.GetSize(&size), B_OK);
    // Without that argument the old contents are cut to nothing when the file is opened.
    EXPECT_EQ(size, 0);
    EXPECT_EQ(file.Write("new", 3), 3);
    char byte;
    // The new file is open for reading as well as writing.
    EXPECT_EQ(file.ReadAt(0, &byte, 1), 1);
    // Closes the file before its contents are read by name.
    file.Unset();
    EXPECT_EQ(folder.ReadFile("first.txt"), "new");

    // A null BFile is allowed: the file is made and not handed back. The path may lead into a
    // subfolder, but that folder must exist.
    EXPECT_EQ(directory.CreateFile("sub/made", nullptr, true), B_OK);
    EXPECT_TRUE(folder.Exists("sub/made"));
    EXPECT_EQ(directory.CreateFile("sub", &file), B_IS_A_DIRECTORY);
    EXPECT_EQ(directory.CreateFile("missing/file", &file), B_ENTRY_NOT_FOUND);
}

TEST_F(DirectoryTest, CreateDirectoryMakesOneFolder) {
    BDirectory made;
    ASSERT_EQ(directory.CreateDirectory("Vexo", &made), B_OK);
    ASSERT_EQ(made.InitCheck(), B_OK);
    // made must be open on the new folder, so a file of the same name created through it lands one
    // level down.
    EXPECT_EQ(made.CreateFile("Vexo", nullptr), B_OK);
    EXPECT_TRUE(folder.Exists("Vexo/Vexo"));

    EXPECT_EQ(directory.CreateDirectory("Vexo", nullptr), B_FILE_EXISTS);
    EXPECT_EQ(directory.CreateDirectory("first.txt", nullptr), B_FILE_EXISTS);
    // The folder "a" does not exist, and this method makes no parents, whereas create_directory
    // does.
    EXPECT_EQ(directory.CreateDirectory("a/b", nullptr), B_ENTRY_NOT_FOUND);
}

TEST_F(DirectoryTest, FindEntryAndContains) {
    BEntry entry;
    EXPECT_EQ(directory.FindEntry("sub/inner.txt", &entry), B_OK);
    EXPECT_TRUE(entry.IsFile());
    EXPECT_EQ(directory.FindEntry("link", &entry, true), B_OK);
    EXPECT_EQ(entry, BEntry(folder.File("first.txt").c_str()));
    EXPECT_EQ(directory.FindEntry("missing", &entry), B_ENTRY_NOT_FOUND);
    // A failed search clears the entry that the earlier calls had set.
    EXPECT_EQ(entry.InitCheck(), B_NO_INIT);

    struct Case {
        std::string path;
        int32 flags;
        bool expected;
    };
    // Relative and absolute paths both work. The flags narrow the match by kind without following
    // links, so "link" is a symlink and not a file. The folder itself, its parent and the root are
    // not contained.
    const Case cases[] = {
        {"first.txt", B_ANY_NODE, true},
        {"sub/inner.txt", B_FILE_NODE, true},
        {folder.File("sub/inner.txt"), B_ANY_NODE, true},
        {"sub", B_DIRECTORY_NODE, true},
        {"sub", B_FILE_NODE, false},
        {"link", B_SYMLINK_NODE, true},
        {"link", B_FILE_NODE, false},
        {"missing", B_ANY_NODE, false},
        {".", B_ANY_NODE, false},
        {"../", B_ANY_NODE, false},
        {"/", B_ANY_NODE, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.path);
        EXPECT_EQ(directory.Contains(test.path.c_str(), test.flags), test.expected);
    }
}

TEST_F(DirectoryTest, GetEntryFollowsAMovedFolder) {
    // Opened before the rename, so GetEntry has to find the folder's present name and cannot rely
    // on the one given here.
    BDirectory sub(&directory, "sub");
    ASSERT_EQ(sub.InitCheck(), B_OK);
    ASSERT_EQ(rename(folder.File("sub").c_str(), folder.File("moved").c_str()), 0);
    BEntry entry;
    ASSERT_EQ(sub.GetEntry(&entry), B_OK);
    EXPECT_EQ(entry, BEntry(folder.File("moved").c_str()));

    // The directory is its own starting point, so "moved" has to be resolved before the old folder
    // is let go.
    ASSERT_EQ(directory.SetTo(&directory, "moved"), B_OK);
    EXPECT_EQ(directory.CountEntries(), 1);

    ASSERT_EQ(unlink(folder.File("moved/inner.txt").c_str()), 0);
    // rmdir takes empty folders only, so the file goes first. After that sub refers to a folder
    // without a name, and GetEntry has nothing to return.
    ASSERT_EQ(rmdir(folder.File("moved").c_str()), 0);
    EXPECT_EQ(sub.GetEntry(&entry), B_ENTRY_NOT_FOUND);
}

TEST_F(DirectoryTest, RootDirectory) {
    EXPECT_TRUE(BDirectory("/").IsRootDirectory());
    EXPECT_FALSE(directory.IsRootDirectory());
}

TEST_F(DirectoryTest, CreateDirectoryFunctionMakesEveryParent) {
    std::string deep = folder.File("a/b/c");
    EXPECT_EQ(create_directory(deep.c_str(), 0700), B_OK);
    struct stat info;
    ASSERT_EQ(stat(deep.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // An existing folder is a success here, while the CreateDirectory method reports
    // B_FILE_EXISTS.
    EXPECT_EQ(create_directory(deep.c_str(), 0700), B_OK);
    // A plain file in the way gives the same error as a parent and as the last name.
    EXPECT_EQ(create_directory(folder.File("first.txt/x").c_str(), 0700), B_NOT_A_DIRECTORY);
    EXPECT_EQ(create_directory(folder.File("second.txt").c_str(), 0700), B_NOT_A_DIRECTORY);
    EXPECT_EQ(create_directory(nullptr, 0700), B_BAD_VALUE);
}
