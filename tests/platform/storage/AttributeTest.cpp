/*
 * Checks how the storage kit maps node attributes to Linux extended attributes, by writing through
 * one side and reading through the other. The fixture makes one file, opens a BNode on it and
 * offers RawAttribute to see the stored bytes without the kit. The MIME type is stored as bare
 * text under user.mime_type, while other attributes get the prefix "user." and four bytes of type
 * code before their data. The tests also fix the error codes for bad names, bad data and unset
 * nodes.
 */
#include <File.h>
#include <Node.h>
#include <NodeInfo.h>
#include <TypeConstants.h>

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/xattr.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// Attributes need a file system that keeps user extended attributes; tmpfs before Linux 6.6
// and some container file systems do not.
class AttributeTest : public testing::Test {
protected:
    // The file has to exist before the probe can be set on it. A refused probe skips the test, so
    // the bodies can count on working attributes and an open node.
    void SetUp() override {
        folder.WriteFile("sound.wav", "RIFF");
        path = folder.File("sound.wav");
        if (setxattr(path.c_str(), "user.probe", "1", 1, 0) != 0)
            GTEST_SKIP() << "the temporary folder refuses extended attributes: " << strerror(errno);
        // Removes the probe so that the tests start without it.
        removexattr(path.c_str(), "user.probe");
        ASSERT_EQ(node.SetTo(path.c_str()), B_OK);
    }

    // Builds the string from the returned size, which keeps zero bytes inside the value. A failed
    // read gives "<missing>", and so does a value longer than 512 bytes.
    std::string RawAttribute(const char* name) {
        char value[512];
        ssize_t size = getxattr(path.c_str(), name, value, sizeof(value));
        return size >= 0 ? std::string(value, size_t(size)) : "<missing>";
    }

    // Declared before node, so it is destroyed after it.
    TempFolder folder;
    std::string path;
    BNode node;
};

} // namespace

TEST_F(AttributeTest, TypeIsStoredWhereFreedesktopToolsLook) {
    BNodeInfo info(&node);
    ASSERT_EQ(info.InitCheck(), B_OK);
    char type[B_MIME_TYPE_LENGTH];
    EXPECT_EQ(info.GetType(type), B_ENTRY_NOT_FOUND);

    // The second type is shorter, 11 characters after 24, so leftovers of the first would show in
    // the comparison.
    ASSERT_EQ(info.SetType("application/octet-stream"), B_OK);
    ASSERT_EQ(info.SetType("audio/x-wav"), B_OK);
    EXPECT_EQ(RawAttribute("user.mime_type"), "audio/x-wav");
    ASSERT_EQ(info.GetType(type), B_OK);
    EXPECT_STREQ(type, "audio/x-wav");

    attr_info attribute;
    ASSERT_EQ(node.GetAttrInfo("BEOS:TYPE", &attribute), B_OK);
    EXPECT_EQ(attribute.type, uint32(B_MIME_STRING_TYPE));
    // The kit counts a terminating zero that is not stored: 11 bytes on disk are reported as 12.
    EXPECT_EQ(attribute.size, off_t(strlen("audio/x-wav") + 1));

    // A null type removes the attribute, and doing so again is still B_OK, unlike a second
    // RemoveAttr.
    ASSERT_EQ(info.SetType(nullptr), B_OK);
    EXPECT_EQ(RawAttribute("user.mime_type"), "<missing>");
    EXPECT_EQ(info.SetType(nullptr), B_OK);
}

TEST_F(AttributeTest, TypeWrittenByAnotherProgramIsRead) {
    // The 10 bytes leave out the terminating zero, so GetType has to add it.
    ASSERT_EQ(setxattr(path.c_str(), "user.mime_type", "audio/flac", 10, 0), 0);
    BNodeInfo info(&node);
    char type[B_MIME_TYPE_LENGTH];
    ASSERT_EQ(info.GetType(type), B_OK);
    EXPECT_STREQ(type, "audio/flac");

    // This many characters leave no room for the terminating zero. Read from the disk that is bad
    // data, passed in by the caller it is a bad value.
    std::string too_long(B_MIME_TYPE_LENGTH, 'x');
    ASSERT_EQ(setxattr(path.c_str(), "user.mime_type", too_long.data(), too_long.size(), 0), 0);
    EXPECT_EQ(info.GetType(type), B_BAD_DATA);
    EXPECT_EQ(info.SetType(too_long.c_str()), B_BAD_VALUE);
}

// A BFile is a BNode too, and write access is enough to set the type.
TEST_F(AttributeTest, TypeIsSetThroughAnOpenFile) {
    BFile file(path.c_str(), B_WRITE_ONLY);
    BNodeInfo info(&file);
    ASSERT_EQ(info.SetType("audio/x-aiff"), B_OK);
    EXPECT_EQ(RawAttribute("user.mime_type"), "audio/x-aiff");
}

TEST_F(AttributeTest, AttributesKeepTypeAndBytes) {
    const char data[] = {'a', '\0', 'b', 'c'};
    EXPECT_EQ(node.WriteAttr("Vexo:marks", B_RAW_TYPE, 0, data, sizeof(data)), 4);
    // The explicit length 8 covers four bytes of type and four of data; without it the string
    // would end at the zero byte.
    EXPECT_EQ(RawAttribute("user.Vexo:marks"), std::string("RAWTa\0bc", 8));

    attr_info info;
    ASSERT_EQ(node.GetAttrInfo("Vexo:marks", &info), B_OK);
    EXPECT_EQ(info.type, uint32(B_RAW_TYPE));
    EXPECT_EQ(info.size, 4);

    char buffer[8] = {};
    // Offsets count from the data, after the type code: four bytes less offset 2 leave two, and an
    // offset past the end reads 0 bytes without an error.
    EXPECT_EQ(node.ReadAttr("Vexo:marks", B_RAW_TYPE, 2, buffer, sizeof(buffer)), 2);
    EXPECT_EQ(std::string(buffer, 2), "bc");
    EXPECT_EQ(node.ReadAttr("Vexo:marks", B_RAW_TYPE, 10, buffer, sizeof(buffer)), 0);

    // A later offset keeps the bytes before it; offset 0 replaces the whole value.
    EXPECT_EQ(node.WriteAttr("Vexo:marks", B_RAW_TYPE, 6, "z", 1), 1);
    // Writing one byte at offset 6 of a four-byte value fills bytes 4 and 5 with zeros and makes
    // it seven long.
    EXPECT_EQ(node.ReadAttr("Vexo:marks", B_RAW_TYPE, 0, buffer, sizeof(buffer)), 7);
    EXPECT_EQ(std::string(buffer, 7), std::string("a\0bc\0\0z", 7));
    // The write at offset 0 changes the type along with the data and shrinks the value from seven
    // bytes to two.
    EXPECT_EQ(node.WriteAttr("Vexo:marks", B_STRING_TYPE, 0, "x", 2), 2);
    ASSERT_EQ(node.GetAttrInfo("Vexo:marks", &info), B_OK);
    EXPECT_EQ(info.type, uint32(B_STRING_TYPE));
    EXPECT_EQ(info.size, 2);

    EXPECT_EQ(node.RemoveAttr("Vexo:marks"), B_OK);
    EXPECT_EQ(node.RemoveAttr("Vexo:marks"), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(node.ReadAttr("Vexo:marks", B_RAW_TYPE, 0, buffer, sizeof(buffer)),
              B_ENTRY_NOT_FOUND);
    EXPECT_EQ(node.GetAttrInfo("Vexo:marks", &info), B_ENTRY_NOT_FOUND);
}

TEST_F(AttributeTest, BadNamesAndUnsetNodes) {
    char buffer[4];
    // The limit includes the terminating zero, so a name of exactly B_ATTR_NAME_LENGTH characters
    // is one too long.
    std::string long_name(B_ATTR_NAME_LENGTH, 'n');
    EXPECT_EQ(node.WriteAttr(long_name.c_str(), B_RAW_TYPE, 0, "x", 1), B_NAME_TOO_LONG);
    EXPECT_EQ(node.WriteAttr("", B_RAW_TYPE, 0, "x", 1), B_BAD_VALUE);
    EXPECT_EQ(node.ReadAttr(nullptr, B_RAW_TYPE, 0, buffer, 1), B_BAD_VALUE);

    // An attribute too short to hold its type was not written by this layer.
    ASSERT_EQ(setxattr(path.c_str(), "user.short", "ab", 2, 0), 0);
    EXPECT_EQ(node.ReadAttr("short", B_RAW_TYPE, 0, buffer, sizeof(buffer)), B_BAD_DATA);

    BNode unset;
    EXPECT_EQ(unset.ReadAttr("x", B_RAW_TYPE, 0, buffer, 1), B_NO_INIT);
    EXPECT_EQ(unset.WriteAttr("x", B_RAW_TYPE, 0, "x", 1), B_NO_INIT);
    // An unset node reports B_NO_INIT itself, but a BNodeInfo built on it, or on null, reports
    // B_BAD_VALUE.
    BNodeInfo info(&unset);
    EXPECT_EQ(info.InitCheck(), B_BAD_VALUE);
    EXPECT_EQ(info.SetType("audio/x-wav"), B_BAD_VALUE);
    EXPECT_EQ(BNodeInfo(nullptr).InitCheck(), B_BAD_VALUE);
}
