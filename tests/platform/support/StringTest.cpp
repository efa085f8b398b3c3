/*
 * Checks building, searching and cutting text in BString, and that null counts as empty text.
 */
#include <String.h>

#include <gtest/gtest.h>

TEST(BString, BuildsAndSearchesText) {
    BString text("Vexo");
    text << " - " << int32(3) << '!';
    EXPECT_STREQ(text.String(), "Vexo - 3!");
    // That is 4 + 3 + 1 + 1 characters.
    EXPECT_EQ(text.Length(), 9);
    EXPECT_EQ(text.FindFirst(" = "), B_ERROR);
    EXPECT_EQ(text.FindFirst('-'), 5);
    EXPECT_EQ(text.FindLast('!'), 8);
    // An index past the end gives a zero byte.
    EXPECT_EQ(text.ByteAt(100), 0);

    BString part;
    text.CopyInto(part, 0, 4);
    EXPECT_STREQ(part.String(), "Vexo");
    // The 3 limits the append to " ed".
    text.Truncate(4).Append(" editor", 3);
    EXPECT_STREQ(text.String(), "Vexo ed");
    text.ReplaceAll("e", "E");
    EXPECT_EQ(text, "VExo Ed");
}

TEST(BString, NullTextIsEmpty) {
    BString text(nullptr);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_STREQ(text.String(), "");
    // Appending null to an empty string must be harmless.
    text.Append(nullptr);
    text.SetToFormat("SCHEME%d", 5);
    EXPECT_STREQ(text.String(), "SCHEME5");
}
