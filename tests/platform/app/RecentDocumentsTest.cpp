/*
 * Checks the list of recent documents, a text file in the settings folder with one path a line,
 * newest first. The tests add real files through RecentDocuments, or write the list file by hand,
 * and compare the paths that Get() returns with the expected ones in order. The file is the only
 * state shared between the list object and be_roster, which is why a document added through one
 * shows up in the other.
 */
#include "TempFolder.h"

#include <Message.h>
#include <RecentDocuments.h>
#include <Roster.h>

#include <Node.h>
#include <NodeInfo.h>

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class RecentDocumentsTest : public testing::Test {
protected:
    // Makes the file and adds it to the list.
    void AddNew(const std::string& name, const std::string& contents = "") {
        documents.WriteFile(name, contents);
        Add(documents.File(name));
    }
    // A failed ASSERT here returns from this helper only; the calling test goes on.
    void Add(const std::string& path) {
        entry_ref ref;
        ASSERT_EQ(get_ref_for_path(path.c_str(), &ref), B_OK);
        ASSERT_EQ(recent.Add(&ref), B_OK) << path;
    }

    // The default count is higher than the number of documents any test here adds, so it does not
    // shorten the result.
    std::vector<std::string> Listed(int32 max_count = 100, const char* of_type = nullptr) const {
        BMessage refs;
        EXPECT_EQ(recent.Get(&refs, max_count, of_type), B_OK);
        return PathsIn(refs);
    }

    static std::vector<std::string> PathsIn(const BMessage& refs) {
        std::vector<std::string> paths;
        entry_ref ref;
        char path[PATH_MAX];
        // The references are numbered from 0 without gaps, so the first index that is not found
        // ends the list; a message without any gives an empty vector.
        for (int32 index = 0; refs.FindRef("refs", index, &ref) == B_OK; index++) {
            ref.get_path(path, sizeof(path));
            paths.push_back(path);
        }
        return paths;
    }

    std::vector<std::string> Files(const std::vector<std::string>& names) const {
        std::vector<std::string> paths;
        for (const std::string& name : names)
            paths.push_back(documents.File(name));
        return paths;
    }

    // Members are constructed in this order, so the settings home is in place before `recent` is
    // made and outlives it.
    SettingsHome home;
    TempFolder documents;
    RecentDocuments recent;
};

TEST_F(RecentDocumentsTest, KeepsTheLastTwentyMostRecentFirst) {
    EXPECT_EQ(recent.Path(), home.SettingsFile("RecentDocuments"));
    EXPECT_TRUE(Listed().empty()) << "no file yet";
    std::vector<std::string> expected;
    for (int number = 1; number <= 25; number++) {
        const std::string name = "take " + std::to_string(number) + ".wav";
        AddNew(name);
        expected.insert(expected.begin(), documents.File(name));
    }
    // The oldest additions fall off the end: with a limit of 20, "take 25.wav" down to "take
    // 6.wav" remain and the first five are dropped.
    expected.resize(RecentDocuments::kMaxDocuments);
    EXPECT_EQ(Listed(), expected);
    EXPECT_EQ(Listed(3), std::vector<std::string>(expected.begin(), expected.begin() + 3));
    EXPECT_TRUE(Listed(0).empty());

    // One already listed moves to the front instead of appearing twice.
    Add(documents.File("take 10.wav"));
    // Erasing before inserting keeps the length the same, as moving an entry must not push another
    // one out.
    std::erase(expected, documents.File("take 10.wav"));
    expected.insert(expected.begin(), documents.File("take 10.wav"));
    EXPECT_EQ(Listed(), expected);

    std::string lines;
    for (const std::string& path : expected)
        lines += path + "\n";
    EXPECT_EQ(home.Folder().ReadFile("Vexo/RecentDocuments"), lines) << "one path a line";
    // The empty braces make the end iterator, so this counts the folder's entries: the list file
    // alone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.Folder().File("Vexo")), {}), 1)
        << "no temporary file left";
}

TEST_F(RecentDocumentsTest, LeavesOutDocumentsThatAreGone) {
    AddNew("first.wav");
    AddNew("second.wav");
    AddNew("third.wav");
    AddNew("fourth.wav");
    // The stored order is fourth, third, second, first. With third deleted and a folder in the
    // place of first, two documents are left; a limit of 2 must still reach second, past the
    // missing third.
    std::filesystem::remove(documents.File("third.wav"));
    std::filesystem::remove(documents.File("first.wav"));
    std::filesystem::create_directory(documents.File("first.wav"));
    EXPECT_EQ(Listed(), Files({"fourth.wav", "second.wav"}));
    EXPECT_EQ(Listed(2), Files({"fourth.wav", "second.wav"})) << "the count is of files found";

    // A document that comes back is listed again in its old place.
    std::filesystem::remove(documents.File("first.wav"));
    // The file is written without Add(), so its old place can only come from the stored list:
    // reading must leave out missing documents without deleting their lines.
    documents.WriteFile("third.wav", "");
    EXPECT_EQ(Listed(), Files({"fourth.wav", "third.wav", "second.wav"}));
}

TEST_F(RecentDocumentsTest, AGarbledListReadsAsTheLinesThatAreStillPaths) {
    documents.WriteFile("kept.wav", "");
    const std::string kept = documents.File("kept.wav");
    struct Case {
        const char* what;
        std::string contents;
        std::vector<std::string> listed;
    };
    // The lengths 18 and 2 are given because a string made from a literal alone would end at its
    // first zero byte. A line counts only if it starts as an absolute path, so the indented copy
    // of the path is dropped. A file that is too large yields nothing, not even its valid first
    // line.
    const Case cases[] = {
        {"binary noise", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18), {}},
        {"a path with a zero byte", kept + std::string("\0x", 2) + "\n", {}},
        {"relative and blank lines", "kept.wav\n\n  " + kept + "\n" + kept + "\n", {kept}},
        {"no final line break", kept, {kept}},
        {"the same path twice", kept + "\n" + kept + "\n", {kept}},
        {"a file far too large", kept + "\n" + std::string(2 * 1024 * 1024, '/'), {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        home.Folder().WriteFile("Vexo/RecentDocuments", test.contents);
        EXPECT_EQ(Listed(), test.listed);
    }

    // A garbled list is replaced by the next document added.
    AddNew("next.wav");
    // The last case left the oversized file in place, so kept.wav is not carried over although it
    // still exists.
    EXPECT_EQ(Listed(), Files({"next.wav"}));

    std::filesystem::remove(home.Folder().File("Vexo/RecentDocuments"));
    std::filesystem::create_directory(home.Folder().File("Vexo/RecentDocuments"));
    EXPECT_TRUE(Listed().empty()) << "a folder in the file's place";
}

TEST_F(RecentDocumentsTest, AcceptsOnlyReferencesThatMakeOneLine) {
    entry_ref unset;
    EXPECT_EQ(recent.Add(nullptr), B_BAD_VALUE);
    EXPECT_EQ(recent.Add(&unset), B_BAD_VALUE);
    // A file name may contain a line break, but in the list it would turn into two lines.
    documents.WriteFile("two\nlines.wav", "");
    entry_ref two_lines;
    ASSERT_EQ(get_ref_for_path(documents.File("two\nlines.wav").c_str(), &two_lines), B_OK);
    EXPECT_EQ(recent.Add(&two_lines), B_BAD_VALUE);
    EXPECT_TRUE(Listed().empty());
    EXPECT_EQ(recent.Get(nullptr, 10), B_BAD_VALUE);
}

TEST_F(RecentDocumentsTest, KeepsTheDocumentsOfTheWantedType) {
    AddNew("song.wav", "RIFF");
    AddNew("notes.txt", "words");
    AddNew("loop.aiff", "FORM");
    AddNew("typed", "no extension");
    {
        // This file has neither an extension nor telling contents, so only the type stored here
        // can make it audio.
        BNode node(documents.File("typed").c_str());
        BNodeInfo info(&node);
        ASSERT_EQ(info.SetType("audio/x-special"), B_OK);
    }
    // The length covers the zero bytes: 4 for RIFF, 4 zeros and 8 for "WAVEfmt " make 16. Without
    // an extension, the contents must give the type away.
    AddNew("wave-without-extension", std::string("RIFF\0\0\0\0WAVEfmt ", 16));
    struct Case {
        const char* type;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"audio", {"wave-without-extension", "typed", "loop.aiff", "song.wav"}},
        {"AUDIO", {"wave-without-extension", "typed", "loop.aiff", "song.wav"}},
        {"audio/x-wav", {"wave-without-extension", "song.wav"}},
        {"text", {"notes.txt"}},
        {"image", {}},
        {"", {"wave-without-extension", "typed", "loop.aiff", "notes.txt", "song.wav"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.type);
        EXPECT_EQ(Listed(100, test.type), Files(test.names));
    }
    EXPECT_EQ(Listed(2, "audio"), Files({"wave-without-extension", "typed"}));
    BMessage refs;
    EXPECT_EQ(recent.Get(&refs, 10, "not a type"), B_BAD_VALUE);
    EXPECT_TRUE(refs.IsEmpty());
}

TEST_F(RecentDocumentsTest, TheRosterKeepsTheSameList) {
    documents.WriteFile("first.wav", "");
    documents.WriteFile("second.txt", "");
    for (const char* name : {"first.wav", "second.txt"}) {
        entry_ref ref;
        ASSERT_EQ(get_ref_for_path(documents.File(name).c_str(), &ref), B_OK);
        be_roster->AddToRecentDocuments(&ref, "application/x-vnd.Vexo-Vexo");
    }
    BMessage refs;
    be_roster->GetRecentDocuments(&refs, 10, "audio");
    EXPECT_EQ(PathsIn(refs), Files({"first.wav"}));
    EXPECT_EQ(Listed(), Files({"second.txt", "first.wav"}));
    // A null message must be tolerated; the check is that the call returns.
    be_roster->GetRecentDocuments(nullptr, 10);
}

} // namespace
