/*
 * Checks fonts from the choice of family and style, through heights and string widths, to the
 * coverage masks that text is drawn from, with a last test on a view that takes parts of a font.
 * The expected names and numbers rest on DejaVu Sans and DejaVu Sans Mono being installed. Where
 * possible a result is compared with another result of the same engine, such as a string's width
 * with the sum of its characters' widths, or a string's mask with its glyphs laid side by side.
 * The engine's state is shared by the whole process, so the case without fonts runs in a child
 * process.
 */
#include <Font.h>
#include <FontEngine.h>
#include <TextMask.h>
#include <View.h>

#include <TempFolder.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Copied while this file's static objects are constructed, in whatever order the linker put the
// files: it only holds the system font if be_bold_font is ready before any dynamic initialiser.
const BFont kBoldFontAtStart(be_bold_font);

// Null stands for the name that is not wanted. The array is returned as a std::string so that
// EXPECT_EQ compares the text and not two addresses.
std::string FamilyOf(const BFont& font) {
    font_family family;
    font.GetFamilyAndStyle(&family, nullptr);
    return family;
}

// The counterpart of FamilyOf, with the null in the family's place.
std::string StyleOf(const BFont& font) {
    font_style style;
    font.GetFamilyAndStyle(nullptr, &style);
    return style;
}

// Works on a copy, so the shared system fonts that the tests pass in keep their own size.
BFont WithSize(const BFont* base, float size) {
    BFont font(base);
    font.SetSize(size);
    return font;
}

// Right and bottom are exclusive: a single row y is asked for as (0, y, width, y + 1), and a box
// without rows or columns has no ink. A pixel counts however faint its coverage is.
bool HasInk(const TextMask& mask, int32 left, int32 top, int32 right, int32 bottom) {
    for (int32 y = top; y < bottom; y++) {
        for (int32 x = left; x < right; x++) {
            if (mask.At(x, y) != 0)
                return true;
        }
    }
    // Reached after the whole box was read, so false means that each pixel in it is zero.
    return false;
}

} // namespace

// Ties three things together for each system font: the names it reports, the font found by asking
// for those names, and the width both measure.
TEST(FontSystem, FontsAreDejaVuAtTwelvePixels) {
    struct Case {
        const BFont* font;
        const char* family;
        const char* style;
        uint16 face;
    };
    const Case cases[] = {
        {be_plain_font, "DejaVu Sans", "Book", B_REGULAR_FACE},
        {be_bold_font, "DejaVu Sans", "Bold", B_BOLD_FACE},
        {be_fixed_font, "DejaVu Sans Mono", "Book", B_REGULAR_FACE},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.family) + " " + test.style);
        EXPECT_EQ(FamilyOf(*test.font), test.family);
        EXPECT_EQ(StyleOf(*test.font), test.style);
        EXPECT_EQ(test.font->Face(), test.face);
        EXPECT_EQ(test.font->Size(), 12);

        // fontconfig finds the same names on this machine, and both fonts draw with one face.
        BFont found;
        // An assertion that ends the test, since after a failed lookup the comparisons below would
        // look at the default font instead.
        ASSERT_EQ(found.SetFamilyAndStyle(test.family, test.style), B_OK);
        EXPECT_EQ(found, *test.font);
        // Equality compares the font objects; the width shows that both also lead to the same
        // glyph metrics.
        EXPECT_EQ(found.StringWidth("Hello, World"), test.font->StringWidth("Hello, World"));
    }
    // A font made from nothing and one made from a null pointer both start as the plain font.
    EXPECT_EQ(BFont(), *be_plain_font);
    EXPECT_EQ(BFont(nullptr), *be_plain_font);
    EXPECT_EQ(kBoldFontAtStart, *be_bold_font);
    // Size is part of equality: the same face at 13 differs from the one at 12.
    EXPECT_NE(WithSize(be_plain_font, 13), *be_plain_font);
}

// A lookup either gives exactly the family and style asked for, in whatever case they were
// written, or fails and leaves the font as it was.
TEST(FontStyle, SetFamilyAndStyleFindsOnlyWhatThisMachineHas) {
    // Declared before the table because a row keeps a pointer into it; the string has to live as
    // long as the cases do.
    const std::string long_name(200, 'D');
    struct Case {
        // Null keeps the font's present family: with "Oblique" the plain font becomes DejaVu Sans
        // Oblique. A null style picks the family's ordinary one, "Book" for DejaVu Sans Mono.
        const char* family;
        const char* style;
        status_t status;
        // The defaults serve the failing rows, for which the loop goes on to the next case before
        // it reads these fields.
        const char* found_family = nullptr;
        const char* found_style = nullptr;
        uint16 face = 0;
    };
    const Case cases[] = {
        {"DejaVu Sans", "Bold", B_OK, "DejaVu Sans", "Bold", B_BOLD_FACE},
        {"dejavu sans", "bold oblique", B_OK, "DejaVu Sans", "Bold Oblique",
         B_BOLD_FACE | B_ITALIC_FACE},
        {"DejaVu Sans Mono", nullptr, B_OK, "DejaVu Sans Mono", "Book", B_REGULAR_FACE},
        {nullptr, "Oblique", B_OK, "DejaVu Sans", "Oblique", B_ITALIC_FACE},
        {"No Such Family", "Book", B_NAME_NOT_FOUND},
        {"DejaVu Sans", "No Such Style", B_NAME_NOT_FOUND},
        // fontconfig answers a generic name with a real family, which is not the one asked for.
        {"sans-serif", nullptr, B_NAME_NOT_FOUND},
        {"", "Book", B_NAME_NOT_FOUND},
        {long_name.c_str(), "Book", B_NAME_NOT_FOUND},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.family != nullptr ? test.family : "(null)") + " / " +
                     (test.style != nullptr ? test.style : "(null)"));
        BFont font;
        // A size other than the default 12, so the checks below can tell a kept size from a reset
        // one.
        font.SetSize(15);
        ASSERT_EQ(font.SetFamilyAndStyle(test.family, test.style), test.status);
        if (test.status != B_OK) {
            // After a failure the font still equals the plain font at 15: neither the name nor the
            // size has changed.
            EXPECT_EQ(font, WithSize(be_plain_font, 15));
            continue;
        }
        EXPECT_EQ(FamilyOf(font), test.found_family);
        EXPECT_EQ(StyleOf(font), test.found_style);
        EXPECT_EQ(font.Face(), test.face);
        EXPECT_EQ(font.Size(), 15);
    }
}

// SetFace stays in the font's family and replaces the style, so bits do not add up: bold asked for
// B_REGULAR_FACE becomes Book, not a mixture.
TEST(FontStyle, FaceChoosesTheStyleOfTheFamily) {
    struct Case {
        const BFont* start;
        uint16 face;
        const char* family;
        const char* style;
        // What Face() reports afterwards. It differs from the request in the row that asks for 0,
        // which reads back as B_REGULAR_FACE.
        uint16 found_face;
    };
    const Case cases[] = {
        {be_plain_font, B_BOLD_FACE, "DejaVu Sans", "Bold", B_BOLD_FACE},
        {be_plain_font, B_ITALIC_FACE, "DejaVu Sans", "Oblique", B_ITALIC_FACE},
        {be_plain_font, B_BOLD_FACE | B_ITALIC_FACE, "DejaVu Sans", "Bold Oblique",
         B_BOLD_FACE | B_ITALIC_FACE},
        {be_bold_font, B_REGULAR_FACE, "DejaVu Sans", "Book", B_REGULAR_FACE},
        {be_bold_font, 0, "DejaVu Sans", "Book", B_REGULAR_FACE},
        {be_fixed_font, B_BOLD_FACE, "DejaVu Sans Mono", "Bold", B_BOLD_FACE},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.style) + " from " + FamilyOf(*test.start));
        BFont font(test.start);
        font.SetFace(test.face);
        EXPECT_EQ(FamilyOf(font), test.family);
        EXPECT_EQ(StyleOf(font), test.style);
        EXPECT_EQ(font.Face(), test.found_face);
    }

    // Reaching bold through a face must give the very font that be_bold_font is, in equality and
    // in measured width.
    BFont bold;
    bold.SetFace(B_BOLD_FACE);
    EXPECT_EQ(bold, *be_bold_font);
    EXPECT_EQ(bold.StringWidth("Hello"), be_bold_font->StringWidth("Hello"));
    // An unknown family fails here as it does with a style name, and the next line checks that the
    // font stayed bold.
    EXPECT_EQ(bold.SetFamilyAndFace("No Such Family", B_REGULAR_FACE), B_NAME_NOT_FOUND);
    EXPECT_EQ(bold, *be_bold_font);
}

// Sizes within range are kept with their fraction, negative ones become 0 and large ones stop at
// kMaxSize. NaN has a row of its own because it fails every ordered comparison, so a clamp has to
// deal with it expressly; it ends as 0.
TEST(FontStyle, SizeIsClamped) {
    const std::pair<float, float> cases[] = {
        {12.5f, 12.5f}, {0, 0}, {-5, 0}, {NAN, 0}, {5000, BFont::kMaxSize}};
    for (auto [size, expected] : cases) {
        BFont font;
        font.SetSize(size);
        EXPECT_EQ(font.Size(), expected) << "size " << size;
    }
}

// Exact values for one size, which the bounds of the next test are too loose to pin down.
TEST(FontHeight, DejaVuSansAtTwelvePixels) {
    font_height height;
    be_plain_font->GetHeight(&height);
    EXPECT_EQ(height.ascent, 12);
    EXPECT_EQ(height.descent, 3);
    // Its line height (14) is less than ascent and descent together, which leaves no leading.
    EXPECT_EQ(height.leading, 0);
}

TEST(FontHeight, WholePixelsThatGrowWithTheSize) {
    font_height previous;
    // The sizes must stay in ascending order, since each round compares its heights with those of
    // the round before.
    for (float size : {6.0f, 9.5f, 12.0f, 18.0f, 24.0f, 48.0f}) {
        SCOPED_TRACE(size);
        font_height height;
        WithSize(be_plain_font, size).GetHeight(&height);
        for (float value : {height.ascent, height.descent, height.leading}) {
            EXPECT_GE(value, 0);
            EXPECT_EQ(value, std::floor(value));
        }
        // DejaVu Sans reaches 0.93 em above the baseline and 0.24 em below it.
        EXPECT_GE(height.ascent + height.descent, size);
        // At size 12 the heights are 12 + 3 + 0 = 15, which lies between 12 and 1.4 * 12 + 2 =
        // 18.8. The extra 2 leaves room for rounding at small sizes.
        EXPECT_LE(height.ascent + height.descent + height.leading, 1.4f * size + 2);
        // The first round, at size 6, has no earlier heights to compare with.
        if (size > 6) {
            EXPECT_GE(height.ascent, previous.ascent);
            EXPECT_GE(height.descent, previous.descent);
        }
        previous = height;
    }

    // Starts at ones, so a sum of zero proves that GetHeight wrote the fields even for a font of
    // size 0.
    font_height empty{1, 1, 1};
    WithSize(be_plain_font, 0).GetHeight(&empty);
    EXPECT_EQ(empty.ascent + empty.descent + empty.leading, 0);
}

// Empty text, null text, a length of zero or less and a font of size zero each measure as 0. Null
// stays 0 even when a positive length claims there are bytes to read.
TEST(FontWidth, NothingToMeasureIsZero) {
    EXPECT_EQ(be_plain_font->StringWidth(""), 0);
    EXPECT_EQ(be_plain_font->StringWidth(nullptr), 0);
    EXPECT_EQ(be_plain_font->StringWidth(nullptr, 5), 0);
    EXPECT_EQ(be_plain_font->StringWidth("Hello", 0), 0);
    EXPECT_EQ(be_plain_font->StringWidth("Hello", -3), 0);
    EXPECT_EQ(WithSize(be_plain_font, 0).StringWidth("Hello"), 0);
}

// Checks that a string is as wide as its characters measured one by one, so pairs such as "fj" are
// not drawn closer or joined into a narrower glyph.
TEST(FontWidth, IsTheSumOfTheCharactersAdvances) {
    struct Case {
        const char* text;
        std::vector<const char*> characters;
    };
    const Case cases[] = {
        {"ab", {"a", "b"}},
        {"Hello, World", {"H", "e", "l", "l", "o", ",", " ", "W", "o", "r", "l", "d"}},
        {"iiii", {"i", "i", "i", "i"}},
        {"fj", {"f", "j"}},
        {"Ä…x", {"Ä", "…", "x"}},
    };
    for (const BFont* font : {be_plain_font, be_bold_font, be_fixed_font}) {
        for (const Case& test : cases) {
            SCOPED_TRACE(FamilyOf(*font) + " " + StyleOf(*font) + ": " + test.text);
            std::vector<int32> lengths;
            // Starting from -1 makes an entry that GetStringWidths left unfilled fail the check
            // for a positive width.
            std::vector<float> widths(test.characters.size(), -1);
            // Lengths are in bytes, not characters: for "Ä…x" they are 2, 3 and 1.
            for (const char* character : test.characters)
                lengths.push_back(int32(std::strlen(character)));
            font->GetStringWidths(const_cast<const char**>(test.characters.data()), lengths.data(),
                                  int32(test.characters.size()), widths.data());
            float sum = 0;
            for (float width : widths) {
                EXPECT_GT(width, 0);
                EXPECT_EQ(width, std::floor(width));
                sum += width;
            }
            // Exact comparison of floats is sound here because each width was just found to be a
            // whole number.
            EXPECT_EQ(font->StringWidth(test.text), sum);
        }
    }
}

TEST(FontWidth, GrowsWithTheTextAndScalesWithTheSize) {
    const char* text = "The quick brown fox jumps over the lazy dog";
    EXPECT_GT(be_plain_font->StringWidth("Hell"), 0);
    EXPECT_GT(be_plain_font->StringWidth("Hello"), be_plain_font->StringWidth("Hell"));

    // Hinting rounds every advance to whole pixels, so sizes scale widths only roughly.
    const float at_twelve = be_plain_font->StringWidth(text);
    // At 24 the expected width is twice the one at 12, at 6 it is half, and a tenth of the
    // expected width is allowed either way.
    for (float size : {6.0f, 24.0f, 36.0f, 100.0f}) {
        const float expected = at_twelve * size / 12;
        EXPECT_NEAR(WithSize(be_plain_font, size).StringWidth(text), expected, 0.1f * expected)
            << "size " << size;
    }
}

// Narrow and wide letters tell the fonts apart: four "i" and four "M" are equally wide in the
// fixed font but not in the plain one.
TEST(FontWidth, FixedAdvancesAreEqualAndBoldIsWider) {
    EXPECT_EQ(be_fixed_font->StringWidth("iiii"), be_fixed_font->StringWidth("MMMM"));
    EXPECT_LT(be_plain_font->StringWidth("iiii"), be_plain_font->StringWidth("MMMM"));
    EXPECT_GT(be_bold_font->StringWidth("Hello, World"),
              be_plain_font->StringWidth("Hello, World"));
}

TEST(FontWidth, LengthCountsBytesAndStopsAtANullByte) {
    const BFont& font = *be_plain_font;
    EXPECT_EQ(font.StringWidth("Hello", 3), font.StringWidth("Hel"));
    EXPECT_EQ(font.StringWidth("Hello", 1000), font.StringWidth("Hello"));
    // The five bytes include the null, and measuring ends there although the length would allow
    // the "cd" behind it.
    EXPECT_EQ(font.StringWidth("ab\0cd", 5), font.StringWidth("ab"));
    // "a…b" takes 1 + 3 + 1 bytes, so a length of 4 ends just behind the ellipsis, while the
    // length of 3 used below cuts off its last byte.
    EXPECT_EQ(font.StringWidth("a…b", 4), font.StringWidth("a…"));
    // A character cut by the length is malformed and counts as U+FFFD.
    EXPECT_EQ(font.StringWidth("a…b", 3), font.StringWidth("a\xEF\xBF\xBD"));
}

// Every glyph of the fixed font has the same advance, so its widths count the characters.
TEST(FontWidth, EachCharacterOrMalformedSequenceIsOneGlyph) {
    // A sequence that is merely cut short, such as E2 80, counts once. Bytes that cannot belong
    // together count one by one: C0 starts no valid character and AF is a stray continuation,
    // which makes 2, and ED may not be followed by A0, which makes 3.
    const std::pair<const char*, int> cases[] = {
        {"A", 1},
        {"Ä", 1},
        {"…", 1},
        {"€", 1},
        {"\xF0\x9F\x8E\xB5", 1}, // missing from the font: its .notdef box
        {"\xEF\xBF\xBD", 1},
        {"\xFF", 1},
        {"\xC3", 1},
        {"\xE2\x80", 1},
        {"\xC0\xAF", 2},
        {"\xED\xA0\x80", 3},
        {"a\xFF"
         "b",
         3},
        {"\x80\x80\x80\x80", 4},
    };
    const float advance = be_fixed_font->StringWidth("M");
    // With an advance of 0 the comparisons below would pass for any number of glyphs.
    ASSERT_GT(advance, 0);
    for (auto [text, glyphs] : cases)
        EXPECT_EQ(be_fixed_font->StringWidth(text), glyphs * advance)
            << testing::PrintToString(text);
    // The accent sits above the letter and adds nothing to its advance.
    EXPECT_EQ(be_plain_font->StringWidth("Ä"), be_plain_font->StringWidth("A"));
}

// Tests the decoder on its own, so that a wrong code point shows even where its glyph would happen
// to have the right width.
TEST(FontUtf8, DecodesCharactersAndReplacesMalformedSequences) {
    constexpr uint32 kBad = FontEngine::kReplacementCharacter;
    struct Case {
        std::string bytes;
        std::vector<uint32> characters;
    };
    // For E2 80 A6 the payload bits are 2, 0 and 0x26, giving 2 * 4096 + 0 * 64 + 0x26 = 0x2026.
    // In E2 80 'x' the broken start yields one replacement and the 'x' survives as a character of
    // its own.
    const Case cases[] = {
        {"Az", {'A', 'z'}},
        {"\xC3\x84", {0xC4}},
        {"\xE2\x80\xA6", {0x2026}},
        {"\xF0\x9F\x8E\xB5", {0x1F3B5}},
        {"\xF4\x8F\xBF\xBF", {0x10FFFF}},
        {"\xC3", {kBad}},
        {"\xE2\x80", {kBad}},
        {"\xE2\x80x", {kBad, 'x'}},
        {"\xC0\xAF", {kBad, kBad}},                     // overlong
        {"\xE0\x80\xAF", {kBad, kBad, kBad}},           // overlong
        {"\xED\xA0\x80", {kBad, kBad, kBad}},           // a surrogate
        {"\xF4\x90\x80\x80", {kBad, kBad, kBad, kBad}}, // beyond U+10FFFF
        {"\xF8\x88\x80\x80\x80", {kBad, kBad, kBad, kBad, kBad}},
        {"a\xFF"
         "b",
         {'a', kBad, 'b'}},
    };
    for (const Case& test : cases) {
        std::vector<uint32> decoded;
        const char* text = test.bytes.data();
        const char* end = text + test.bytes.size();
        // NextCharacter moves `text` past the bytes it used, which is what ends the loop; it is
        // not called once the end is reached.
        while (text < end)
            decoded.push_back(FontEngine::NextCharacter(text, end));
        // Fails if a sequence cut off by the end, such as C3 alone, made the decoder step beyond
        // it.
        EXPECT_EQ(text, end);
        EXPECT_EQ(decoded, test.characters) << testing::PrintToString(test.bytes);
    }
}

// The mask has to cover the pen's run and the full line height even where nothing is drawn, and
// may be larger only where ink sticks out.
TEST(FontMask, IsTheSmallestBoxOfPenRunLineAndInk) {
    const char* texts[] = {"Hello",
                           "x",
                           "j",
                           "fj",
                           "_",
                           "g",
                           "Ä",
                           "…",
                           "   ",
                           ("a\xFF"
                            "b")};
    for (const BFont* font : {be_plain_font, be_fixed_font}) {
        font_height height;
        font->GetHeight(&height);
        const int32 ascent = int32(height.ascent);
        const int32 descent = int32(height.descent);
        for (const char* text : texts) {
            SCOPED_TRACE(FamilyOf(*font) + ": " + testing::PrintToString(text));
            const TextMask mask = TextMask::Render(*font, text);
            const int32 width = int32(font->StringWidth(text));
            EXPECT_EQ(mask.advance, width);
            ASSERT_FALSE(mask.IsEmpty());
            // Rows are `pitch` bytes apart and may be longer than `width`. These size checks come
            // before HasInk reads any pixel.
            ASSERT_GE(mask.pitch, mask.width);
            ASSERT_EQ(mask.coverage.size(), size_t(mask.pitch) * size_t(mask.height));

            // Columns to the left of the pen's start; the next value counts those to the right of
            // the pen's end.
            const int32 reach_left = mask.origin_x;
            const int32 reach_right = mask.width - mask.origin_x - width;
            // The baseline row is itself one of the ascent's rows. With ascent 12, descent 3 and
            // no ink outside, the mask has 15 rows and its baseline is row 11: 11 - (12 - 1) = 0
            // above and 15 - 1 - 11 - 3 = 0 below.
            const int32 reach_up = mask.baseline_y - (ascent - 1);
            const int32 reach_down = mask.height - 1 - mask.baseline_y - descent;
            EXPECT_GE(reach_left, 0);
            EXPECT_GE(reach_right, 0);
            EXPECT_GE(reach_up, 0);
            EXPECT_GE(reach_down, 0);
            // Any edge beyond the pen run and the line is there because ink reaches it.
            if (reach_left > 0) {
                EXPECT_TRUE(HasInk(mask, 0, 0, 1, mask.height));
            }
            if (reach_right > 0) {
                EXPECT_TRUE(HasInk(mask, mask.width - 1, 0, mask.width, mask.height));
            }
            if (reach_up > 0) {
                EXPECT_TRUE(HasInk(mask, 0, 0, mask.width, 1));
            }
            if (reach_down > 0) {
                EXPECT_TRUE(HasInk(mask, 0, mask.height - 1, mask.width, mask.height));
            }
            // Three spaces give a mask that is not empty, since the pen moves, but that holds no
            // ink.
            EXPECT_EQ(HasInk(mask, 0, 0, mask.width, mask.height), std::strcmp(text, "   ") != 0);
        }
    }
}

// Each glyph is drawn alone, then laid where the sum of the earlier widths puts its pen: the
// string's mask must be exactly those glyphs, so no ink is clipped, shifted or drawn elsewhere.
TEST(FontMask, GlyphsStandOnTheBaselineAtTheirPenPositions) {
    const std::vector<std::vector<const char*>> texts = {
        {"H", "e", "l", "l", "o"}, {"f", "j"}, {"A", "V", "A"}, {"Ä", "…", "g"}};
    for (const BFont* font : {be_plain_font, be_bold_font, be_fixed_font}) {
        for (const auto& characters : texts) {
            std::string text;
            for (const char* character : characters)
                text += character;
            SCOPED_TRACE(FamilyOf(*font) + " " + StyleOf(*font) + ": " + text);
            const TextMask mask = TextMask::Render(*font, text.c_str());
            ASSERT_FALSE(mask.IsEmpty());

            // Laid out with the string mask's own pitch, so the two vectors can be compared whole,
            // including bytes beyond the width, which must be zero.
            std::vector<uint8> expected(mask.coverage.size(), 0);
            int32 pen_x = 0;
            for (const char* character : characters) {
                const TextMask glyph = TextMask::Render(*font, character);
                for (int32 y = 0; y < glyph.height; y++) {
                    for (int32 x = 0; x < glyph.width; x++) {
                        // Subtracting the glyph's origin gives the distance from its own pen; the
                        // pen's place in the string and the string mask's origin are then added.
                        // With a glyph origin of 1, a pen at 4 and a mask origin of 0, column 0
                        // lands in column 3.
                        const int32 mask_x = x - glyph.origin_x + pen_x + mask.origin_x;
                        const int32 mask_y = y - glyph.baseline_y + mask.baseline_y;
                        // Blank pixels are skipped before the bounds check, since only ink has to
                        // fit inside the string's mask.
                        if (glyph.At(x, y) == 0)
                            continue;
                        ASSERT_TRUE(mask_x >= 0 && mask_x < mask.width && mask_y >= 0 &&
                                    mask_y < mask.height);
                        uint8& target = expected[size_t(mask_y) * mask.pitch + mask_x];
                        // Where neighbouring glyphs overlap the stronger coverage counts; the mask
                        // under test has to combine them in the same way.
                        target = std::max(target, glyph.At(x, y));
                    }
                }
                pen_x += int32(font->StringWidth(character));
            }
            EXPECT_EQ(mask.coverage, expected);
        }
    }

    // "x" sits on the baseline row; "g" hangs below it.
    auto lowest_ink_row = [](const TextMask& mask) {
        // Stays -1 for a mask without ink, which is no valid row.
        int32 lowest = -1;
        for (int32 y = 0; y < mask.height; y++) {
            if (HasInk(mask, 0, y, mask.width, y + 1))
                lowest = y;
        }
        return lowest;
    };
    const TextMask x = TextMask::Render(*be_plain_font, "x");
    EXPECT_EQ(lowest_ink_row(x), x.baseline_y);
    const TextMask g = TextMask::Render(*be_plain_font, "g");
    EXPECT_GT(lowest_ink_row(g), g.baseline_y);
    // The 3 is the descent of the plain font at this size, so the tail of "g" stays within the
    // line.
    EXPECT_LE(lowest_ink_row(g), g.baseline_y + 3);
}

// The inputs that measure as zero must also give an empty mask, and a length of 3 must draw
// "Hello" exactly as "Hel".
TEST(FontMask, NothingToDrawIsEmptyAndLengthIsHonoured) {
    EXPECT_TRUE(TextMask::Render(*be_plain_font, "").IsEmpty());
    EXPECT_TRUE(TextMask::Render(*be_plain_font, nullptr).IsEmpty());
    EXPECT_TRUE(TextMask::Render(*be_plain_font, "Hello", 0).IsEmpty());
    EXPECT_TRUE(TextMask::Render(*be_plain_font, "Hello", -1).IsEmpty());
    EXPECT_TRUE(TextMask::Render(WithSize(be_plain_font, 0), "Hello").IsEmpty());

    const TextMask cut = TextMask::Render(*be_plain_font, "Hello", 3);
    const TextMask whole = TextMask::Render(*be_plain_font, "Hel");
    EXPECT_EQ(cut.width, whole.width);
    EXPECT_EQ(cut.origin_x, whole.origin_x);
    EXPECT_EQ(cut.baseline_y, whole.baseline_y);
    EXPECT_EQ(cut.coverage, whole.coverage);
}

// Sizes no other test uses, so that the threads find the caches empty and race to fill them.
TEST(FontThreads, MeasureAndDrawAsOneThreadDoes) {
    // A face of 0 means that the base font's own style is kept.
    const std::pair<float, uint16> styles[] = {
        {11, 0}, {13.5f, 0}, {17, B_ITALIC_FACE}, {29, B_BOLD_FACE | B_ITALIC_FACE}};
    const char* texts[] = {"Hello, World", "iiii", "Ä…\xFF", "The lazy dog"};
    auto work = [&] {
        std::vector<uint64> results;
        for (const BFont* base : {be_plain_font, be_bold_font, be_fixed_font}) {
            for (auto [size, face] : styles) {
                BFont font = WithSize(base, size);
                // The test is needed because SetFace(0) would turn the bold font into Book.
                if (face != 0)
                    font.SetFace(face);
                font_height height;
                font.GetHeight(&height);
                // Packs both heights into one number: 12 and 3 become 12003.
                results.push_back(uint64(height.ascent * 1000 + height.descent));
                for (const char* text : texts) {
                    results.push_back(uint64(font.StringWidth(text)));
                    const TextMask mask = TextMask::Render(font, text);
                    uint64 hash = 14695981039346656037ULL;
                    for (uint8 value : mask.coverage)
                        hash = (hash ^ value) * 1099511628211ULL;
                    // Two masks can hold the same bytes in a different shape, so width and
                    // baseline are mixed into the high bits as well.
                    results.push_back(hash ^ (uint64(mask.width) << 48) ^
                                      (uint64(mask.baseline_y) << 32));
                }
            }
        }
        return results;
    };

    constexpr int kThreads = 8;
    // Sized before the threads start: each one writes to its own element and the vector is not
    // resized, so no lock is needed.
    std::vector<std::vector<uint64>> results(kThreads);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop goes on changing it while threads start.
    for (int index = 0; index < kThreads; index++)
        threads.emplace_back([&, index] { results[index] = work(); });
    for (std::thread& thread : threads)
        thread.join();

    // Runs after the joins; run earlier, it would fill the caches and leave the threads nothing to
    // race for.
    const std::vector<uint64> alone = work();
    for (const std::vector<uint64>& result : results)
        EXPECT_EQ(result, alone);
}

namespace {

// Runs in a process of its own whose fontconfig knows no fonts. The result becomes the exit code
// (1: something was measured or drawn, 2: not exactly one message), and the captured standard
// error is passed on for the parent to match.
int MeasureAndDrawWithoutFonts(const std::string& log_path) {
    // Text still buffered must leave before descriptor 2 is switched, or it would land in the log.
    std::fflush(stderr);
    // Redirecting the descriptor instead of the stream also catches output that does not go
    // through stderr's buffer.
    const int saved_error = dup(2);
    const int log = open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    dup2(log, 2);

    int failures = 0;
    for (const BFont* font : {be_plain_font, be_bold_font, be_fixed_font}) {
        font_height height{1, 1, 1};
        font->GetHeight(&height);
        // The sum is taken before the comparison, so each line adds 1 for a wrong result and 0 for
        // a right one.
        failures += height.ascent + height.descent + height.leading != 0;
        failures += font->StringWidth("Hello") != 0;
        failures += !TextMask::Render(*font, "Hello").IsEmpty();
    }
    BFont font;
    failures += font.SetFamilyAndStyle("DejaVu Sans", "Bold") != B_NAME_NOT_FOUND;
    failures += font.SetFamilyAndFace("DejaVu Sans", B_BOLD_FACE) != B_NAME_NOT_FOUND;

    // Flushed again before the old descriptor returns, so the messages are in the log when it is
    // read.
    std::fflush(stderr);
    dup2(saved_error, 2);
    std::ifstream file(log_path);
    std::stringstream captured;
    captured << file.rdbuf();
    const std::string text = captured.str();
    int messages = 0;
    // Counts the messages by their prefix, going on one character behind the last find.
    for (size_t at = text.find("Vexo: fonts:"); at != std::string::npos;
         at = text.find("Vexo: fonts:", at + 1))
        messages++;
    std::fputs(text.c_str(), stderr);
    // The two findings are separate bits, so an exit code of 3 means that both went wrong.
    return (failures != 0 ? 1 : 0) | (messages != 1 ? 2 : 0);
}

} // namespace

TEST(FontWithoutFonts, MeasuresZeroDrawsNothingAndSaysSoOnce) {
    // A fresh process, so that its engine starts with the empty configuration.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In the "threadsafe" style the child runs this test again from its start up to the
    // EXPECT_EXIT, so it creates a folder and sets the variable for itself.
    TempFolder folder;
    folder.WriteFile("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
    const char* old_value = std::getenv("FONTCONFIG_FILE");
    // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
    const std::string saved = old_value != nullptr ? old_value : "";
    setenv("FONTCONFIG_FILE", folder.File("fonts.conf").c_str(), 1);

    // The child leaves by exit, which skips the folder's destructor, so it removes the folder.
    EXPECT_EXIT(
        {
            const int result = MeasureAndDrawWithoutFonts(folder.File("log"));
            std::filesystem::remove_all(folder.Path());
            std::exit(result);
        },
        testing::ExitedWithCode(0), "Vexo: fonts: no usable font");

    // A variable that was unset is removed again instead of being left behind as an empty one.
    if (old_value != nullptr)
        setenv("FONTCONFIG_FILE", saved.c_str(), 1);
    else
        unsetenv("FONTCONFIG_FILE");
}

// A new view starts with the plain font at 12. Setting bold at 20 with B_FONT_SIZE alone must
// therefore leave "Book" at 20, and with B_FONT_FAMILY_AND_STYLE alone "Bold" at 12.
TEST(FontSystem, AViewTakesOnlyThePartsOfAFontItsMaskNames) {
    BFont bold_large(be_bold_font);
    bold_large.SetSize(20);
    struct Case {
        uint32 mask;
        const char* style;
        float size;
    };
    const Case cases[] = {
        {B_FONT_SIZE, "Book", 20},
        {B_FONT_FAMILY_AND_STYLE, "Bold", 12},
        {B_FONT_ALL, "Bold", 20},
    };
    for (const Case& test : cases) {
        BView view(BRect(0, 0, 9, 9), "view", B_FOLLOW_NONE, 0);
        view.SetFont(&bold_large, test.mask);
        BFont font;
        view.GetFont(&font);
        font_family family;
        font_style style;
        font.GetFamilyAndStyle(&family, &style);
        EXPECT_STREQ(style, test.style) << test.mask;
        EXPECT_EQ(font.Size(), test.size) << test.mask;
    }
}
