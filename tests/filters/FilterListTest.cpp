/*
 * Pins the filter table down by position, because a filter is picked by its index: the bass boost
 * tests open row 7.
 */
#include "filters/FilterList.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(FilterList, RowsAreInTheirFixedOrder) {
    struct Row {
        int index;
        const char* name;
        uint32 flags;
        int32 passes;
    };
    const Row rows[] = {
        {0, "---", 15, 1},       {1, "SILENCE", 3, 1},    {3, "FADE_IN", 3, 1},
        {5, "NORMALIZE", 11, 2}, {7, "BASSBOOST", 15, 1}, {8, "COMPRESSOR", 15, 1},
        {9, "AMPLIFIER", 15, 1}, {11, "DELAY", 15, 1},    {13, "ROOM", 15, 1},
        {15, "INVERT", 3, 1},    {16, "SWAP", 2, 1},
    };
    for (const Row& row : rows) {
        const FilterEntry& entry = __FilterList[row.index];
        EXPECT_STREQ(entry.name, row.name) << row.index;
        EXPECT_EQ(entry.flags, row.flags) << row.index;
        EXPECT_EQ(entry.passes, row.passes) << row.index;
    }
    // A row with a null name ends the table: rows 0 to 16 count as 17, and row 17 is that end,
    // whose flags have to be 0.
    int count = 0;
    while (__FilterList[count].name != nullptr)
        count++;
    EXPECT_EQ(count, 17);
    EXPECT_EQ(__FilterList[17].flags, 0u);
    EXPECT_TRUE(__FilterList[16].flags & FILTER_STEREO);
    EXPECT_FALSE(__FilterList[16].flags & FILTER_MONO) << "swapping needs two channels";
}
