/*
 * Compares the text made for sizes, dates, counts and shortened names with exact strings, or with
 * rules where the result depends on the font.
 */
#include <PoseText.h>

#include <View.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

TEST(PoseText, SizesAreInBytesBelowAKibibyteAndInBinaryUnitsAbove) {
    // One decimal is shown for 1.5 KiB but none for 10 KiB, and 1000 KiB stays below the next unit
    // at 1024. The last case is 2000 / 1024 = 1.95, rounded to 2.0. The casts to off_t keep the
    // shifts from overflowing an int.
    const struct {
        off_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 bytes"},
        {1, "1 byte"},
        {1023, "1023 bytes"},
        {1024, "1.0 KiB"},
        {1536, "1.5 KiB"},
        {10 * 1024, "10 KiB"},
        {1000 * 1024, "1000 KiB"},
        {5 * 1024 * 1024 + 512 * 1024, "5.5 MiB"},
        {off_t(3) << 30, "3.0 GiB"},
        {off_t(2000) << 40, "2.0 PiB"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(PoseText::Size(test.bytes), test.text) << test.bytes;
}

TEST(PoseText, DatesAreLocalTime) {
    const char* old_zone = getenv("TZ");
    // Copied because setenv may invalidate what getenv returned.
    std::string saved = old_zone != nullptr ? old_zone : "";
    setenv("TZ", "UTC0", 1);
    tzset();
    EXPECT_EQ(PoseText::Date(0), "1970-01-01 00:00");
    // POSIX zones count westwards, so -9 means nine hours ahead of UTC: 22:13 on the 14th becomes
    // 07:13 on the 15th.
    setenv("TZ", "JST-9", 1);
    tzset();
    EXPECT_EQ(PoseText::Date(1700000000), "2023-11-15 07:13");
    if (old_zone != nullptr)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(PoseText, CountsAndFittedNames) {
    EXPECT_EQ(PoseText::Count(0), "0 items");
    EXPECT_EQ(PoseText::Count(1), "1 item");
    EXPECT_EQ(PoseText::Count(12), "12 items");

    BView view(BRect(0, 0, 99, 19), "measure", B_FOLLOW_NONE, 0);
    EXPECT_EQ(PoseText::Fitted(&view, "short", 100), "short");
    std::string name = "a rather long name for a file \xc3\xa9\xc3\xa9\xc3\xa9";
    for (float width : {40.0f, 150.0f, 190.0f}) {
        std::string fitted = PoseText::Fitted(&view, name, width);
        EXPECT_LE(view.StringWidth(fitted.c_str()), width);
        ASSERT_GE(fitted.size(), 3u);
        EXPECT_EQ(fitted.substr(fitted.size() - 3), "\xe2\x80\xa6") << "ends in an ellipsis";
        EXPECT_EQ(name.compare(0, fitted.size() - 3, fitted, 0, fitted.size() - 3), 0);
        // 0xc3 is the first of the two bytes of each accented letter, so finding it just before
        // the ellipsis would mean a split letter.
        EXPECT_NE(uint8(fitted[fitted.size() - 4]), 0xc3) << "no character is cut in half";
    }
    EXPECT_EQ(PoseText::Fitted(&view, name, 2), "");
}

} // namespace
