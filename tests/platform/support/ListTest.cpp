/*
 * Checks the order, bounds and editing of BList, which holds plain pointers here.
 */
#include <List.h>

#include <gtest/gtest.h>

namespace {

// The tests compare the addresses of these elements and not their values.
int items[5] = {0, 1, 2, 3, 4};

} // namespace

TEST(BList, KeepsInsertionOrderAcrossGrowth) {
    // Five items against a 2 make the list grow.
    BList list(2);
    for (int& item : items)
        ASSERT_TRUE(list.AddItem(&item));
    ASSERT_EQ(list.CountItems(), 5);
    for (int index = 0; index < 5; index++)
        EXPECT_EQ(list.ItemAt(index), &items[index]);
    EXPECT_EQ(list.ItemAt(5), nullptr);
    EXPECT_EQ(list.ItemAt(-1), nullptr);
    EXPECT_EQ(list.LastItem(), &items[4]);
}

TEST(BList, InsertsRemovesAndMoves) {
    BList list;
    list.AddItem(&items[0]);
    list.AddItem(&items[2]);
    EXPECT_TRUE(list.AddItem(&items[1], 1));
    // Index 7 lies beyond the three items, so nothing is added.
    EXPECT_FALSE(list.AddItem(&items[3], 7));
    EXPECT_EQ(list.IndexOf(&items[1]), 1);
    // The cast picks removal by index over removal by pointer.
    EXPECT_EQ(list.RemoveItem(int32(0)), &items[0]);
    EXPECT_TRUE(list.RemoveItem(&items[2]));
    EXPECT_FALSE(list.RemoveItem(&items[2]));
    EXPECT_EQ(list.CountItems(), 1);
    list.AddItem(&items[3]);
    // The list goes from 1, 3 to 3, 1.
    EXPECT_TRUE(list.MoveItem(1, 0));
    EXPECT_EQ(list.FirstItem(), &items[3]);
    BList copy(list);
    list.MakeEmpty();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(copy.CountItems(), 2);
}
