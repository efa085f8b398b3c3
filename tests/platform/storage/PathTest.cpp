/*
 * Checks how BPath turns text into a clean absolute path, and how it joins, climbs, compares and
 * fails. The paths need not exist, since these results follow from the text and, for relative
 * paths, from the working folder. A failed SetTo or Append leaves the object unset, with a null
 * Path(), instead of keeping the earlier value.
 */
#include <Path.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <string>

namespace {

// An empty answer means that getcwd failed; the caller asserts against that before using it.
std::string WorkingFolder() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof(buffer)) != nullptr ? buffer : "";
}

} // namespace

TEST(PathTest, CleansPathsAndJoinsLeaves) {
    struct Case {
        const char* path;
        const char* leaf;
        const char* expected;
    };
    // The leaf is joined first and the whole then cleaned: "/a/b" with "../c" becomes "/a/b/../c"
    // and so "/a/c". At the root, ".." has nowhere to go and is dropped.
    const Case cases[] = {
        {"/a/b/../c", nullptr, "/a/c"},
        {"/a/./b//c/", nullptr, "/a/b/c"},
        {"//", nullptr, "/"},
        {"/..", nullptr, "/"},
        {"/a/..", nullptr, "/"},
        {"/a", "b/c", "/a/b/c"},
        {"/a", "", "/a"},
        {"/a/b", "../c", "/a/c"},
        {"/a/b", "..", "/a"},
        {"/", "x", "/x"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.path) + " + " + (test.leaf != nullptr ? test.leaf : "null"));
        BPath path(test.path, test.leaf);
        ASSERT_EQ(path.InitCheck(), B_OK);
        EXPECT_STREQ(path.Path(), test.expected);
        // For these paths the third argument must make no difference to the result.
        EXPECT_EQ(BPath(test.path, test.leaf, true), path);
    }
}

TEST(PathTest, RelativePathsStartAtTheWorkingFolder) {
    std::string base = WorkingFolder();
    ASSERT_FALSE(base.empty());
    // In the root folder the prefix is empty, as "/" followed by "/x/y" would give two slashes.
    std::string prefix = base == "/" ? "" : base;
    EXPECT_STREQ(BPath("x/./y").Path(), (prefix + "/x/y").c_str());
    EXPECT_STREQ(BPath(".").Path(), base.c_str());
    EXPECT_STREQ(BPath("x", "y").Path(), (prefix + "/x/y").c_str());
}

TEST(PathTest, RefusesBadInput) {
    BPath unset;
    EXPECT_EQ(unset.InitCheck(), B_NO_INIT);
    EXPECT_EQ(unset.Path(), nullptr);
    EXPECT_EQ(unset.Leaf(), nullptr);

    std::string long_name = "/" + std::string(B_FILE_NAME_LENGTH, 'n');
    std::string long_path;
    // Nine characters are added per turn, so the names stay short and the total length is what is
    // refused.
    while (long_path.size() < B_PATH_NAME_LENGTH)
        long_path += "/abcdefgh";
    struct Case {
        const char* path;
        const char* leaf;
        status_t expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, B_BAD_VALUE},
        {"", nullptr, B_BAD_VALUE},
        {"/a", "/b", B_BAD_VALUE},
        {long_name.c_str(), nullptr, B_NAME_TOO_LONG},
        {long_path.c_str(), nullptr, B_NAME_TOO_LONG},
    };
    for (const Case& test : cases) {
        // Starting from a valid path shows that a failure clears it.
        BPath path("/previous");
        EXPECT_EQ(path.SetTo(test.path, test.leaf), test.expected);
        EXPECT_EQ(path.InitCheck(), test.expected);
        EXPECT_EQ(path.Path(), nullptr);
    }
}

TEST(PathTest, AppendAddsRelativePathsOnly) {
    BPath path("/folder");
    // Appending an empty or null text succeeds and changes nothing.
    EXPECT_EQ(path.Append(""), B_OK);
    EXPECT_STREQ(path.Path(), "/folder");
    EXPECT_EQ(path.Append(nullptr), B_OK);
    EXPECT_STREQ(path.Path(), "/folder");
    EXPECT_EQ(path.Append("Vexo/Vexo"), B_OK);
    EXPECT_STREQ(path.Path(), "/folder/Vexo/Vexo");
    EXPECT_STREQ(path.Leaf(), "Vexo");

    // An absolute path cannot be appended, and the attempt unsets the object, which is why the
    // next Append fails too.
    EXPECT_EQ(path.Append("/absolute"), B_BAD_VALUE);
    EXPECT_EQ(path.Path(), nullptr);
    EXPECT_EQ(path.Append("more"), B_BAD_VALUE);
}

TEST(PathTest, GetParentClimbsToTheRoot) {
    BPath path("/a/b");
    BPath parent;
    ASSERT_EQ(path.GetParent(&parent), B_OK);
    EXPECT_STREQ(parent.Path(), "/a");
    // The object is source and target in one call, so its old path must be read before it is
    // replaced.
    ASSERT_EQ(parent.GetParent(&parent), B_OK);
    EXPECT_STREQ(parent.Path(), "/");
    EXPECT_STREQ(parent.Leaf(), "");
    // The root has no parent, so a loop that climbs ends on this status.
    EXPECT_EQ(parent.GetParent(&parent), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(BPath().GetParent(&parent), B_NO_INIT);
}

TEST(PathTest, ComparesAndCopies) {
    BPath path("/a/b");
    BPath copy = path;
    EXPECT_EQ(copy, path);
    EXPECT_EQ(path, "/a/b");
    EXPECT_NE(path, "/a");
    EXPECT_NE(path, BPath());
    EXPECT_EQ(BPath(), BPath());
    // Assigned text is cleaned as well: "/c/../a/b/" becomes "/a/b".
    copy = "/c/../a/b/";
    EXPECT_EQ(copy, path);
}
