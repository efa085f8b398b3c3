/*
 * Checks BMimeType in two parts: the syntax, supertype and comparison of type strings, and the
 * guessing of a type from a name, from leading bytes or from a file. The guessing tests build on
 * each other, since a file is judged by its extension first and by its content only when the name
 * tells nothing. An unknown extension or content is no error but gives application/octet-stream,
 * so errors are left for bad arguments and files that cannot be found.
 */
#include <EntryRef.h>
#include <MimeType.h>

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>

// Runs each string through the constructor and the static IsValid, which must agree. A null string
// leaves the object uninitialised with B_NO_INIT, while an empty or malformed one is B_BAD_VALUE;
// in both cases Type() is null. A lone supertype such as "audio" is valid, but "audio/" is not.
TEST(MimeTypeTest, AcceptsOnlyValidSyntax) {
    struct Case {
        const char* type;
        status_t expected;
        bool supertype_only;
    };
    // The six characters of "audio/" come on top of a subtype that already has the full
    // B_MIME_TYPE_LENGTH, so the string is too long whatever that constant is.
    std::string too_long = "audio/" + std::string(B_MIME_TYPE_LENGTH, 'x');
    const Case cases[] = {
        {"audio/x-wav", B_OK, false},
        {"application/vnd.ms-excel+xml", B_OK, false},
        {"audio", B_OK, true},
        {nullptr, B_NO_INIT, false},
        {"", B_BAD_VALUE, false},
        {"audio/", B_BAD_VALUE, false},
        {"/x-wav", B_BAD_VALUE, false},
        {"audio/x/wav", B_BAD_VALUE, false},
        {"audio/x wav", B_BAD_VALUE, false},
        {"audio/x;wav", B_BAD_VALUE, false},
        {"audio/\xc3\xa9", B_BAD_VALUE, false},
        {too_long.c_str(), B_BAD_VALUE, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.type != nullptr ? test.type : "null");
        BMimeType type(test.type);
        EXPECT_EQ(type.InitCheck(), test.expected);
        EXPECT_EQ(type.IsValid(), test.expected == B_OK);
        EXPECT_EQ(BMimeType::IsValid(test.type), test.expected == B_OK);
        EXPECT_EQ(type.IsSupertypeOnly(), test.supertype_only);
        if (test.expected == B_OK)
            EXPECT_STREQ(type.Type(), test.type);
        else
            EXPECT_EQ(type.Type(), nullptr);
    }
}

// The letter case given to a type is kept when its supertype is taken, yet comparison ignores it.
// Two uninitialised types are equal to each other, but not to a set one.
TEST(MimeTypeTest, SupertypesAndComparison) {
    BMimeType type("Audio/X-WAV");
    BMimeType supertype;
    ASSERT_EQ(type.GetSupertype(&supertype), B_OK);
    EXPECT_STREQ(supertype.Type(), "Audio");
    EXPECT_TRUE(supertype.IsSupertypeOnly());
    // The object is both source and result here. "Audio" has no slash and so no supertype of its
    // own.
    EXPECT_EQ(supertype.GetSupertype(&supertype), B_BAD_VALUE);
    EXPECT_EQ(BMimeType().GetSupertype(&supertype), B_NO_INIT);

    EXPECT_EQ(type, "audio/x-wav");
    EXPECT_EQ(type, BMimeType("audio/x-wav"));
    EXPECT_NE(type, BMimeType("audio/x-aiff"));
    EXPECT_NE(type, BMimeType());
    EXPECT_EQ(BMimeType(), BMimeType());
}

// Only the last extension of the last path component counts, in any letter case: "archive.tar.wav"
// is a wave, while "/folder.wav/file" has no extension although its folder does. The names are
// plain strings here, so no such files need to exist.
TEST(MimeTypeTest, GuessesFromTheExtension) {
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"take.wav", "audio/x-wav"},
        {"TAKE.WAV", "audio/x-wav"},
        {"a.aif", "audio/x-aiff"},
        {"a.aiff", "audio/x-aiff"},
        {"a.aifc", "audio/x-aiff"},
        {"a.au", "audio/basic"},
        {"a.snd", "audio/basic"},
        {"a.flac", "audio/flac"},
        {"a.ogg", "audio/ogg"},
        {"a.oga", "audio/ogg"},
        {"a.opus", "audio/ogg"},
        {"a.mp3", "audio/mpeg"},
        {"a.caf", "audio/x-caf"},
        {"a.w64", "audio/x-w64"},
        {"a.rf64", "audio/x-rf64"},
        {"a.voc", "audio/x-voc"},
        {"a.sd2", "audio/x-sd2"},
        {"a.xi", "audio/x-xi"},
        {"a.SF", "audio/x-ircam"},
        {"help.htm", "text/html"},
        {"help.html", "text/html"},
        {"notes.txt", "text/plain"},
        {"picture.png", "image/png"},
        {"/some/path/archive.tar.wav", "audio/x-wav"},
        {"no extension", "application/octet-stream"},
        {"/folder.wav/file", "application/octet-stream"},
        {"ends with dot.", "application/octet-stream"},
        {"a.xyz", "application/octet-stream"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        BMimeType type;
        ASSERT_EQ(BMimeType::GuessMimeType(test.name, &type), B_OK);
        EXPECT_STREQ(type.Type(), test.expected);
    }
    BMimeType type;
    // The cast picks the overload taking a name; a bare nullptr would fit the entry_ref one as
    // well.
    EXPECT_EQ(BMimeType::GuessMimeType(static_cast<const char*>(nullptr), &type), B_BAD_VALUE);
}

TEST(MimeTypeTest, GuessesFromTheFirstBytes) {
    struct Case {
        std::string bytes;
        const char* expected;
    };
    // Strings with zero bytes inside carry an explicit length, as they would otherwise end at the
    // first zero. The FORM literals are split because the "A" after \x20 is a hex digit and would
    // be read as part of the escape.
    const Case cases[] = {
        {std::string("RIFF\x24\0\0\0WAVEfmt ", 16), "audio/x-wav"},
        {std::string("RF64\xff\xff\xff\xffWAVEds64", 16), "audio/x-rf64"},
        {std::string("riff\x2e\x91\xcf\x11\xa5\xd6\x28\xdb\x04\xc1\0\0", 16), "audio/x-w64"},
        {std::string("FORM\0\0\0\x20"
                     "AIFFCOMM",
                     16),
         "audio/x-aiff"},
        {std::string("FORM\0\0\0\x20"
                     "AIFCFVER",
                     16),
         "audio/x-aiff"},
        {std::string(".snd\0\0\0\x18", 8), "audio/basic"},
        {"fLaC", "audio/flac"},
        {"OggS", "audio/ogg"},
        {"caff", "audio/x-caf"},
        {"Creative Voice File\x1a", "audio/x-voc"},
        {"ID3\x04", "audio/mpeg"},
        {"\xff\xfb\x90\x64", "audio/mpeg"},
        {"\x89PNG\r\n\x1a\n", "image/png"},
        // A RIFF file that is not a wave, a frame sync with a reserved layer, a bit rate index
        // that does not exist, and bytes too short for any signature.
        {std::string("RIFF\x24\0\0\0AVI LIST", 16), "application/octet-stream"},
        {"\xff\xf9\x90\x64", "application/octet-stream"},
        {"\xff\xfb\xf0\x64", "application/octet-stream"},
        {"RIF", "application/octet-stream"},
        {"", "application/octet-stream"},
    };
    for (const Case& test : cases) {
        // PrintToString escapes the unprintable bytes, so the trace names the case legibly.
        SCOPED_TRACE(testing::PrintToString(test.bytes));
        BMimeType type;
        ASSERT_EQ(BMimeType::GuessMimeType(test.bytes.data(), int32(test.bytes.size()), &type),
                  B_OK);
        EXPECT_STREQ(type.Type(), test.expected);
    }
    BMimeType type;
    // A null buffer or a negative length is refused, whereas the empty string above, a valid
    // pointer with length 0, is merely of unknown type.
    EXPECT_EQ(BMimeType::GuessMimeType(nullptr, 4, &type), B_BAD_VALUE);
    EXPECT_EQ(BMimeType::GuessMimeType("RIFF", -1, &type), B_BAD_VALUE);
}

// "named.wav" holds plain text and "about to be saved.flac" is never created, yet both get the
// type of their extension, so a name that settles the matter needs no readable file. "take" has no
// extension and is known by its FORM and AIFF bytes. "missing" has neither an extension nor
// content to read, so it fails.
TEST(MimeTypeTest, GuessesAFileByNameThenByContent) {
    TempFolder folder;
    folder.WriteFile("named.wav", "not really a wave");
    folder.WriteFile("take", std::string("FORM\0\0\0\x20"
                                         "AIFFCOMM",
                                         16));
    folder.WriteFile("mystery", "plain bytes");
    struct Case {
        const char* name;
        status_t status;
        const char* expected;
    };
    const Case cases[] = {
        {"named.wav", B_OK, "audio/x-wav"},      {"about to be saved.flac", B_OK, "audio/flac"},
        {"take", B_OK, "audio/x-aiff"},          {"mystery", B_OK, "application/octet-stream"},
        {"missing", B_ENTRY_NOT_FOUND, nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        entry_ref ref;
        // A ref can be made for an entry that does not exist as long as its folder does, so this
        // succeeds for "missing" too.
        ASSERT_EQ(get_ref_for_path(folder.File(test.name).c_str(), &ref), B_OK);
        BMimeType type;
        EXPECT_EQ(BMimeType::GuessMimeType(&ref, &type), test.status);
        if (test.expected != nullptr) {
            EXPECT_STREQ(type.Type(), test.expected);
        }
    }
    BMimeType type;
    EXPECT_EQ(BMimeType::GuessMimeType(static_cast<const entry_ref*>(nullptr), &type), B_BAD_VALUE);
}
