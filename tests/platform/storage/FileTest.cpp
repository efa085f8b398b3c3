/*
 * Runs BFile against real files inside a temporary folder that the fixture owns. A test usually
 * puts known bytes in place through the folder, acts on them through a BFile, and then compares
 * status codes, positions or contents. Contents come back by two routes: the folder's ReadFile,
 * which goes by name, and the fixture's Read, which goes through the BFile under test and so needs
 * one that was opened for reading. Tests that lean on the machine, such as those needing /dev/full
 * or /proc, skip themselves where it does not offer that.
 */
#include <Directory.h>
#include <Entry.h>
#include <File.h>

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// GoogleTest builds a new fixture for each test, so names such as "data" can be used again without
// one test seeing another's files.
class FileTest : public testing::Test {
protected:
    // Reads from offset 0 with ReadAt, so the file's own position stays where the test left it.
    // Failures come back as marker text, which then shows up in the failed comparison.
    std::string Read(const BFile& file) {
        off_t size = 0;
        if (file.GetSize(&size) != B_OK)
            return "<no size>";
        std::string bytes(size_t(size), '\0');
        // The cast gives ReadAt a non-const object, while callers may still pass a const file.
        BFile& reader = const_cast<BFile&>(file);
        ssize_t count = reader.ReadAt(0, bytes.data(), bytes.size());
        // The size is cast to the signed type so that a negative error code compares as negative
        // and ends up as a short read too.
        return count == ssize_t(bytes.size()) ? bytes : "<short read>";
    }

    // Being a fixture member, the folder outlives the BFile objects that are local to a test body.
    TempFolder folder;
};

// The flags of every descriptor this process has open on the path, from /proc.
std::vector<long> DescriptorFlags(const std::string& path) {
    std::vector<long> flags;
    DIR* descriptors = opendir("/proc/self/fd");
    // An empty list is also the answer without /proc; DescriptorsCloseOnExec takes it as its cue
    // to skip.
    if (descriptors == nullptr)
        return flags;
    while (const dirent* item = readdir(descriptors)) {
        char target[PATH_MAX];
        std::string link = std::string("/proc/self/fd/") + item->d_name;
        // readlink writes no terminating zero, so the text is built from the returned length.
        ssize_t length = readlink(link.c_str(), target, sizeof(target) - 1);
        // The entries "." and ".." are no links, so readlink fails on them and they drop out here.
        // /proc shows resolved names, so the path has to be absolute and without symbolic links to
        // match.
        if (length <= 0 || std::string(target, size_t(length)) != path)
            continue;
        std::ifstream info(std::string("/proc/self/fdinfo/") + item->d_name);
        std::string key;
        while (info >> key) {
            if (key == "flags:") {
                std::string octal;
                info >> octal;
                // Linux prints these flags in octal. On x86, "02000002" becomes 524290, which is
                // O_CLOEXEC (524288) plus O_RDWR (2).
                flags.push_back(std::stol(octal, nullptr, 8));
            }
        }
    }
    closedir(descriptors);
    return flags;
}

} // namespace

// Without B_OPEN_AT_END the first write starts at offset 0, so "XY" replaces "ab" and the other
// four bytes stay. Erasing empties the file at opening, which leaves just the two new bytes.
TEST_F(FileTest, OpenModesDecideWhatHappensToExistingBytes) {
    struct Case {
        const char* name;
        uint32 mode;
        const char* expected;
    };
    const Case cases[] = {
        {"write, create: overwrites in place", B_WRITE_ONLY | B_CREATE_FILE, "XYcdef"},
        {"read-write, create", B_READ_WRITE | B_CREATE_FILE, "XYcdef"},
        {"erase", B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE, "XY"},
        {"at end", B_WRITE_ONLY | B_CREATE_FILE | B_OPEN_AT_END, "abcdefXY"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The file is written afresh for each case, because the case before has changed it.
        folder.WriteFile("file", "abcdef");
        BFile file(folder.File("file").c_str(), test.mode);
        ASSERT_EQ(file.InitCheck(), B_OK);
        EXPECT_EQ(file.Write("XY", 2), 2);
        file.Unset();
        EXPECT_EQ(folder.ReadFile("file"), test.expected);
    }
}

// In append mode the offset does not matter: the seek to 0 succeeds, yet "two" lands after "one",
// and even WriteAt with offset 0 adds to the end. Linux treats pwrite on an O_APPEND descriptor
// the same way.
TEST_F(FileTest, OpenAtEndAppendsEveryWrite) {
    folder.WriteFile("log", "one\n");
    // Read access is needed besides writing, since the check at the end reads through this same
    // file.
    BFile file(folder.File("log").c_str(), B_READ_WRITE | B_OPEN_AT_END);
    ASSERT_EQ(file.InitCheck(), B_OK);
    EXPECT_EQ(file.Seek(0, SEEK_SET), 0);
    EXPECT_EQ(file.Write("two\n", 4), 4);
    EXPECT_EQ(file.WriteAt(0, "three\n", 6), 6);
    EXPECT_EQ(Read(file), "one\ntwo\nthree\n");
}

TEST_F(FileTest, CreatesMissingFiles) {
    // B_FAIL_IF_EXISTS makes a successful open prove that the file was created here and not found.
    BFile file(folder.File("new").c_str(), B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS);
    ASSERT_EQ(file.InitCheck(), B_OK);
    EXPECT_TRUE(file.IsReadable());
    EXPECT_TRUE(file.IsWritable());
    // Starting at -1 shows that the 0 expected below was stored by GetSize.
    off_t size = -1;
    EXPECT_EQ(file.GetSize(&size), B_OK);
    EXPECT_EQ(size, 0);
    EXPECT_TRUE(folder.Exists("new"));

    // The new file's permissions are the usual ones, limited by the umask.
    mode_t umask_now = umask(022);
    // The umask can be read only by replacing it, so the old value goes back at once; otherwise
    // the process would go on creating files under 022.
    umask(umask_now);
    struct stat info;
    ASSERT_EQ(stat(folder.File("new").c_str(), &info), 0);
    // With a umask of 022 this expects 0666 & ~022, which is 0644.
    EXPECT_EQ(info.st_mode & 07777, 0666 & ~umask_now);
}

TEST_F(FileTest, OpenErrorsAreStatusCodes) {
    folder.WriteFile("file", "x");
    // This also provides the folder that the B_IS_A_DIRECTORY cases try to open.
    folder.WriteFile("folder/inside", "x");
    struct Case {
        std::string path;
        uint32 mode;
        status_t expected;
    };
    // The table separates failures that look alike: a missing parent is B_ENTRY_NOT_FOUND, but a
    // regular file used as a parent is B_NOT_A_DIRECTORY. The bare access mask is refused as a
    // mode although the file exists, and a name of B_FILE_NAME_LENGTH characters is already one
    // that does not fit.
    const Case cases[] = {
        {folder.File("missing"), B_READ_ONLY, B_ENTRY_NOT_FOUND},
        {folder.File("missing"), B_READ_WRITE, B_ENTRY_NOT_FOUND},
        {folder.File("no folder/new"), B_WRITE_ONLY | B_CREATE_FILE, B_ENTRY_NOT_FOUND},
        {folder.File("folder"), B_READ_ONLY, B_IS_A_DIRECTORY},
        {folder.File("folder"), B_READ_WRITE, B_IS_A_DIRECTORY},
        {folder.File("file/below"), B_READ_ONLY, B_NOT_A_DIRECTORY},
        {folder.File("file"), B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS, B_FILE_EXISTS},
        {folder.File("file"), B_ACCESS_MODE_MASK, B_BAD_VALUE},
        {"", B_READ_ONLY, B_BAD_VALUE},
        {folder.File(std::string(B_FILE_NAME_LENGTH, 'n')), B_READ_ONLY, B_NAME_TOO_LONG},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.path);
        BFile file(test.path.c_str(), test.mode);
        EXPECT_EQ(file.InitCheck(), test.expected);
        EXPECT_FALSE(file.IsReadable());
        char byte;
        // A later Read repeats the error of the failed open, not a general B_NO_INIT.
        EXPECT_EQ(file.Read(&byte, 1), test.expected);
    }
    // None of the refused opens, including those that asked for writing, may have changed the
    // file.
    EXPECT_EQ(folder.ReadFile("file"), "x");
}

TEST_F(FileTest, PermissionIsRefused) {
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser may open any file";
    folder.WriteFile("locked", "x");
    // Mode 0 takes the read permission from the owner as well, and the owner is who runs this
    // test.
    ASSERT_EQ(chmod(folder.File("locked").c_str(), 0), 0);
    EXPECT_EQ(BFile(folder.File("locked").c_str(), B_READ_ONLY).InitCheck(), B_PERMISSION_DENIED);
}

TEST_F(FileTest, PositionedTransfersLeaveThePositionAlone) {
    BFile file(folder.File("data").c_str(), B_READ_WRITE | B_CREATE_FILE);
    ASSERT_EQ(file.Write("0123456789", 10), 10);
    EXPECT_EQ(file.Position(), 10);

    // The file ends at 10, so writing at 20 leaves a gap of ten bytes that read as zeros, and the
    // size becomes 20 + 3 = 23.
    EXPECT_EQ(file.WriteAt(20, "end", 3), 3);
    EXPECT_EQ(file.Position(), 10);
    off_t size = 0;
    ASSERT_EQ(file.GetSize(&size), B_OK);
    EXPECT_EQ(size, 23);
    EXPECT_EQ(Read(file), std::string("0123456789") + std::string(10, '\0') + "end");

    char buffer[8] = {};
    // Eight bytes are asked for and three remain, which gives a short count and no error. The
    // buffer began as zeros, so the bytes after "end" terminate it for the string comparison.
    EXPECT_EQ(file.ReadAt(20, buffer, sizeof(buffer)), 3);
    EXPECT_STREQ(buffer, "end");
    // Reading past the end is an empty read, while a negative offset is an error.
    EXPECT_EQ(file.ReadAt(100, buffer, sizeof(buffer)), 0);
    EXPECT_EQ(file.ReadAt(-1, buffer, 1), B_BAD_VALUE);
}

// The position goes 0, 1, 3; reading 'd' at index 3 makes it 4, and two back from the end is 6 - 2
// = 4 again.
TEST_F(FileTest, SeekMovesThePosition) {
    BFile file(folder.File("data").c_str(), B_READ_WRITE | B_CREATE_FILE);
    ASSERT_EQ(file.Write("abcdef", 6), 6);
    EXPECT_EQ(file.Seek(1, SEEK_SET), 1);
    EXPECT_EQ(file.Seek(2, SEEK_CUR), 3);
    char byte = 0;
    EXPECT_EQ(file.Read(&byte, 1), 1);
    EXPECT_EQ(byte, 'd');
    EXPECT_EQ(file.Seek(-2, SEEK_END), 4);
    // Both refused seeks must leave the position at 4, where the loop below picks up "ef".
    EXPECT_EQ(file.Seek(-10, SEEK_SET), B_BAD_VALUE);
    EXPECT_EQ(file.Seek(0, 99), B_BAD_VALUE);
    EXPECT_EQ(file.Position(), 4);

    // Reading a byte at a time ends with a zero count at the end of the file.
    std::string rest;
    while (file.Read(&byte, 1) == 1)
        rest += byte;
    EXPECT_EQ(rest, "ef");
    EXPECT_EQ(file.Read(&byte, 1), 0);
}

TEST_F(FileTest, SetSizeCutsAndExtends) {
    BFile file(folder.File("data").c_str(), B_READ_WRITE | B_CREATE_FILE);
    ASSERT_EQ(file.Write("abcdef", 6), 6);
    EXPECT_EQ(file.SetSize(2), B_OK);
    EXPECT_EQ(Read(file), "ab");
    // Growing again fills with zeros: the "cd" that was cut off must not come back.
    EXPECT_EQ(file.SetSize(4), B_OK);
    // The length is given because the literal holds zero bytes and would otherwise end after "ab".
    EXPECT_EQ(Read(file), std::string("ab\0\0", 4));
    EXPECT_EQ(file.SetSize(-1), B_BAD_VALUE);
}

TEST_F(FileTest, AccessFollowsTheOpenMode) {
    folder.WriteFile("data", "abc");
    char byte;
    BFile reader(folder.File("data").c_str(), B_READ_ONLY);
    EXPECT_TRUE(reader.IsReadable());
    EXPECT_FALSE(reader.IsWritable());
    EXPECT_EQ(reader.Write("x", 1), B_PERMISSION_DENIED);
    EXPECT_EQ(reader.WriteAt(0, "x", 1), B_PERMISSION_DENIED);
    // Changing the size counts as writing, so a reader may not do it.
    EXPECT_EQ(reader.SetSize(0), B_PERMISSION_DENIED);

    BFile writer(folder.File("data").c_str(), B_WRITE_ONLY);
    EXPECT_FALSE(writer.IsReadable());
    EXPECT_TRUE(writer.IsWritable());
    EXPECT_EQ(writer.Read(&byte, 1), B_PERMISSION_DENIED);
    EXPECT_EQ(writer.ReadAt(0, &byte, 1), B_PERMISSION_DENIED);
    // The refused calls above must have left the contents alone; B_WRITE_ONLY by itself does not
    // erase either.
    EXPECT_EQ(folder.ReadFile("data"), "abc");

    // A file that was never set answers B_NO_INIT, unlike one whose opening failed, which keeps
    // the error of that opening.
    BFile unset;
    EXPECT_EQ(unset.InitCheck(), B_NO_INIT);
    EXPECT_EQ(unset.Position(), B_NO_INIT);
    EXPECT_EQ(unset.Sync(), B_NO_INIT);
}

TEST_F(FileTest, AFullDiskIsReported) {
    // On Linux, writes to /dev/full fail with "no space left", so a full disk can be tested
    // without filling one.
    BFile full("/dev/full", B_WRITE_ONLY);
    if (full.InitCheck() != B_OK)
        GTEST_SKIP() << "no /dev/full";
    char block[4096] = {};
    EXPECT_EQ(full.Write(block, sizeof(block)), B_DEVICE_FULL);
    EXPECT_EQ(full.WriteAt(0, block, sizeof(block)), B_DEVICE_FULL);
}

TEST_F(FileTest, OpensThroughEntriesRefsAndFolders) {
    folder.WriteFile("sub/data", "abc");
    BEntry entry(folder.File("sub/data").c_str());
    entry_ref ref;
    ASSERT_EQ(entry.GetRef(&ref), B_OK);
    // The folder "sub" is the starting point for both folder forms below.
    BDirectory sub(folder.File("sub").c_str());

    BFile by_entry(&entry, B_READ_ONLY);
    BFile by_ref(&ref, B_READ_ONLY);
    BFile by_folder(&sub, "data", B_READ_ONLY);
    // An absolute path is taken as it stands; joined to "sub" it would name a file that does not
    // exist.
    BFile by_absolute_path(&sub, folder.File("sub/data").c_str(), B_READ_ONLY);
    for (BFile* file : {&by_entry, &by_ref, &by_folder, &by_absolute_path}) {
        ASSERT_EQ(file->InitCheck(), B_OK);
        EXPECT_EQ(Read(*file), "abc");
    }
    // The cast picks the constructor that takes a folder, to show that a null folder is a bad
    // value and not a crash.
    EXPECT_EQ(BFile(static_cast<const BDirectory*>(nullptr), "data", B_READ_ONLY).InitCheck(),
              B_BAD_VALUE);
}

// A child program must not inherit the editor's files.
TEST_F(FileTest, DescriptorsCloseOnExec) {
    std::string path = folder.File("data");
    BFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE);
    ASSERT_EQ(file.InitCheck(), B_OK);
    // The descriptor is looked up by path, so the check covers what the kernel really has open for
    // this file.
    std::vector<long> flags = DescriptorFlags(path);
    if (flags.empty())
        GTEST_SKIP() << "no /proc to look at descriptors";
    for (long value : flags)
        EXPECT_NE(value & O_CLOEXEC, 0);
}
