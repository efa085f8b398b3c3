/*
 * Checks a table of interface texts that is read from a language file and looked up by key. Most
 * tests write a file into a temporary folder, select it by name, and compare what get returns; a
 * key found neither there nor in the English file comes back as its own text. InitCheck reports on
 * the latest step, be it a load or a lookup, so the order of the calls in a test matters. Further
 * tests cover appending entries, reloading during lookups and filling in values.
 */
#include "lang/ZuLanguageClass.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// A language table reading the file "Test" from a temporary folder.
class LanguageFile : public ::testing::Test {
protected:
    // The file is written before SetName, which reads it again even when the name has not changed.
    // Tests rely on this to load several contents in turn.
    void Load(const std::string& contents) {
        folder.WriteFile("Test", contents);
        language.SetName("Test");
    }

    // Must stay declared before language, whose initializer uses its path; members are built in
    // the order of their declaration.
    TempFolder folder;
    ZuLanguageClass language{folder.Path().c_str()};
};

} // namespace

TEST_F(LanguageFile, ReadsEntriesByTheirRules) {
    struct Case {
        const char* line;
        const char* key;
        const char* text; // null: the line yields no entry
    };
    // The key is what stands before " = ", so a second blank belongs to it, and quotes inside the
    // text are kept. In the file, \n becomes a line feed, but \\n becomes a backslash and an n,
    // because the escaped backslash is taken first. The unknown escape \x keeps its backslash.
    const Case cases[] = {
        {"FILE_OPEN = \"Open...\" // the File menu", "FILE_OPEN", "Open..."},
        {"QUOTED = \"say \"hello\" twice\"", "QUOTED", "say \"hello\" twice"},
        {"NEWLINE = \"one\\ntwo\"", "NEWLINE", "one\ntwo"},
        {"BACKSLASH_N = \"one\\\\ntwo\"", "BACKSLASH_N", "one\\ntwo"},
        {"ESCAPES = \"\\t\\\"\\x\"", "ESCAPES", "\t\"\\x"},
        {"EMPTY_TEXT = \"\"", "EMPTY_TEXT", ""},
        {"KEY  = \"two blanks\"", "KEY ", "two blanks"},
        {"NO_BLANKS=\"text\"", "NO_BLANKS", nullptr},
        {"UNQUOTED = text", "UNQUOTED", nullptr},
        {"UNCLOSED = \"text", "UNCLOSED", nullptr},
        {"// a = b", "// a", nullptr},
    };
    for (const Case& test_case : cases) {
        Load(std::string(test_case.line) + "\n");
        const char* text = language.get(test_case.key);
        if (test_case.text == nullptr) {
            // EXPECT_EQ on two char pointers compares addresses, so this proves a miss, which a
            // text that merely equals the key would not.
            EXPECT_EQ(text, test_case.key) << test_case.line;
            EXPECT_EQ(language.InitCheck(), B_ERROR);
        } else {
            EXPECT_STREQ(text, test_case.text) << test_case.line;
            EXPECT_EQ(language.InitCheck(), B_OK);
        }
    }
}

TEST_F(LanguageFile, StatusTellsWhetherEveryLineWasWellFormed) {
    Load("// Vexo test texts\nOK = \"OK\"\n");
    language.get("OK");
    EXPECT_EQ(language.InitCheck(), B_OK);
    Load("OK = \"OK\"\nnot an entry\nCANCEL = \"Cancel\"\n");
    // Asked before any lookup, because a successful get would set the status to B_OK and hide the
    // malformed line.
    EXPECT_EQ(language.InitCheck(), B_ERROR);
    EXPECT_STREQ(language.get("CANCEL"), "Cancel") << "a malformed line is skipped, not fatal";
}

TEST_F(LanguageFile, AnEmptyLineEndsTheFileAndLaterKeysWin) {
    // SAVE appears twice and the second text replaces the first. LOAD stands behind the empty line
    // and is therefore not read.
    Load("SAVE = \"Save\"\nSAVE = \"Store\"\n\nLOAD = \"Load\"\n");
    EXPECT_STREQ(language.get("SAVE"), "Store");
    const char* key = "LOAD";
    EXPECT_EQ(language.get(key), key) << "a miss returns the very pointer it was given";
    EXPECT_EQ(language.InitCheck(), B_ERROR);
}

TEST_F(LanguageFile, MissingOrRefusedFilesShowKeys) {
    // No name, a file that does not exist, a path that leaves the folder, and two directory names.
    const char* names[] = {"", "Missing", "../Test", ".", ".."};
    folder.WriteFile("Test", "OK = \"OK\"\n");
    for (const char* name : names) {
        language.SetName(name);
        EXPECT_NE(language.InitCheck(), B_OK) << '"' << name << '"';
        EXPECT_STREQ(language.get("OK"), "OK");
        // The name is kept even though nothing could be loaded under it.
        EXPECT_STREQ(language.Name(), name);
    }
}

TEST_F(LanguageFile, LinesWithoutEndAndOverlongLinesAreHandled) {
    Load("LAST = \"no line feed at the end\"");
    EXPECT_STREQ(language.get("LAST"), "no line feed at the end");
    // The overlong line is dropped up to its line feed, so AFTER is still read from the start of
    // its own line.
    Load("LONG = \"" + std::string(100000, 'x') + "\"\nAFTER = \"after\"\n");
    EXPECT_EQ(language.InitCheck(), B_ERROR);
    EXPECT_STREQ(language.get("AFTER"), "after");
    EXPECT_STREQ(language.get("LONG"), "LONG");
}

TEST_F(LanguageFile, InstallAppendsOnlyNewKeys) {
    ZuLanguageClass unnamed(folder.Path().c_str());
    EXPECT_EQ(unnamed.Install("KEY", "text", nullptr), B_ERROR);
    // Without a chosen language there is no file to append to, and the failed call must not create
    // one under a placeholder name.
    EXPECT_FALSE(folder.Exists("UN_SET"));

    Load("OK = \"OK\"\n");
    // A key that exists already counts as success, but neither its text nor the file is changed.
    EXPECT_EQ(language.Install("OK", "Other", nullptr), B_OK);
    EXPECT_EQ(folder.ReadFile("Test"), "OK = \"OK\"\n");

    // The text holds quotes, a backslash, a tab and a line feed. They are written as escapes, so
    // the entry stays on one line and reads back unchanged after LoadLang.
    EXPECT_EQ(language.Install("TRICKY", "a \"b\" \\n\tc\nd", "a note"), B_OK);
    EXPECT_EQ(folder.ReadFile("Test"),
              "OK = \"OK\"\nTRICKY = \"a \\\"b\\\" \\\\n\\tc\\nd\" // a note\n");
    EXPECT_STREQ(language.get("TRICKY"), "TRICKY") << "the table changes on the next load";
    language.LoadLang();
    EXPECT_STREQ(language.get("TRICKY"), "a \"b\" \\n\tc\nd");
    EXPECT_EQ(language.InitCheck(), B_OK);
    // The table's own file is refused as the source of new entries.
    EXPECT_EQ(language.InstallFromFile(folder.File("Test").c_str()), B_ERROR);
}

TEST_F(LanguageFile, TextsStayValidWhileAnotherThreadReloads) {
    Load("OK = \"OK\"\nCANCEL = \"Cancel\"\n");
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done) {
            const char* text = language.get("CANCEL");
            // The key is accepted too, since a lookup during a reload may miss. What must hold is
            // that the returned text stays readable. A failed assertion leaves only this lambda,
            // so the join below still returns.
            ASSERT_TRUE(strcmp(text, "Cancel") == 0 || strcmp(text, "CANCEL") == 0);
        }
    });
    for (int reload = 0; reload < 200; reload++)
        language.LoadLang();
    // Must come before the join, or the reader would loop forever.
    done = true;
    reader.join();
    EXPECT_STREQ(language.get("OK"), "OK");
}

TEST_F(LanguageFile, KeysTheChosenLanguageLacksAreShownInEnglish) {
    folder.WriteFile("English", "OK = \"OK\"\nCANCEL = \"Cancel\"\n");
    folder.WriteFile("Deutsch", "OK = \"Gut\"\n");
    folder.WriteFile("Garbled", "OK = Gut\n\xff\xfe = \"\nCANCEL");
    struct Case {
        const char* language;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"Deutsch", "OK", "Gut"},
        {"Deutsch", "CANCEL", "Cancel"},
        {"Missing", "CANCEL", "Cancel"},
        {"Garbled", "OK", "OK"},
        {"", "OK", "OK"},
        {"Deutsch", "UNTITLED", "UNTITLED"},
        {"English", "OK", "OK"},
        {"English", "UNTITLED", "UNTITLED"},
    };
    for (const Case& test_case : cases) {
        language.SetName(test_case.language);
        EXPECT_STREQ(language.get(test_case.key), test_case.text)
            << test_case.language << ": " << test_case.key;
        // The status follows the lookup and not the chosen file: CANCEL under "Missing" gives B_OK
        // because English supplies the text, while UNTITLED is in neither file and gives B_ERROR.
        EXPECT_EQ(language.InitCheck(), strcmp(test_case.key, "UNTITLED") == 0 ? B_ERROR : B_OK);
    }
}

TEST_F(LanguageFile, TheChosenLanguageKeepsItsOwnStatusAndItsOwnFile) {
    folder.WriteFile("English", "CANCEL = \"Cancel\"\nnot an entry\n");
    Load("OK = \"Gut\"\n");
    EXPECT_EQ(language.InitCheck(), B_OK) << "a damaged English file is not the chosen one's";
    EXPECT_STREQ(language.get("CANCEL"), "Cancel");
    // A text borrowed from English does not count as present, so CANCEL is still new to the chosen
    // file and is appended there.
    EXPECT_EQ(language.Install("CANCEL", "Abbrechen", nullptr), B_OK);
    EXPECT_EQ(folder.ReadFile("Test"), "OK = \"Gut\"\nCANCEL = \"Abbrechen\"\n");
    language.LoadLang();
    EXPECT_STREQ(language.get("CANCEL"), "Abbrechen");
}

// Each "%s" takes the next value; a value is never read as a format or searched again, and
// values beyond the places, or places beyond the values, are left as they are.
TEST_F(LanguageFile, TextWithFillsThePlacesInTurn) {
    Load("TWO = \"%s of %s\"\nONE = \"at %s\"\nNONE = \"plain\"\n");
    struct Case {
        const char* key;
        // An initializer_list only points at its values. Those in the array below live as long as
        // the array does, but in a vector of cases they would be gone after its initialization.
        std::initializer_list<const char*> values;
        const char* expected;
    };
    // In the second case "%s%n" fills the first place and the search goes on behind it, so "x"
    // lands in the text's own second place and gives "%s%n of x". For MISSING the key itself
    // serves as the text and has no place to fill.
    const Case cases[] = {
        {"TWO", {"1:00", "2:00"}, "1:00 of 2:00"},
        {"TWO", {"%s%n", "x"}, "%s%n of x"},
        {"TWO", {"only"}, "only of %s"},
        {"ONE", {"a", "b"}, "at a"},
        {"NONE", {"a"}, "plain"},
        {"MISSING", {"a"}, "MISSING"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(language.TextWith(test.key, test.values), test.expected) << test.key;
}
