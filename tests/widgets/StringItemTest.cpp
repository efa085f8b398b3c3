/*
 * Checks a list item that draws its own label: first the item alone, for its copied label and its
 * defaults, then in a real list, by reading pixels from the window. The drawing test needs the
 * list shown and an item selected before it takes the frames and the pixels, all in window
 * coordinates.
 */
#include "widgets/StringItem.h"

#include <ListView.h>
#include <Window.h>
#include <WindowDriver.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const rgb_color kSelected = make_color(150, 190, 230);
const rgb_color kWhite = make_color(255, 255, 255);


} // namespace

TEST(StringItem, KeepsItsOwnCopyOfTheLabel) {
    char text[] = "Colours";
    StringItem item(text, 1, false);
    // Changing the caller's buffer would show in the item if it had kept the pointer. A null label
    // reads as an empty string.
    text[0] = 'X';
    EXPECT_STREQ(item.Label(), "Colours");
    EXPECT_NE(item.Label(), text);
    EXPECT_EQ(item.OutlineLevel(), 1u);
    EXPECT_FALSE(item.IsExpanded());
    StringItem empty(nullptr);
    EXPECT_STREQ(empty.Label(), "");
    EXPECT_EQ(empty.OutlineLevel(), 0u);
    EXPECT_TRUE(empty.IsExpanded());
}

// A list at (10, 10) of the window, 180 pixels wide, with two items; the second is selected.
TEST(StringItem, DrawsItsLabelOnWhiteOrOnLightBlueAcrossTheWholeLine) {
    ASSERT_TRUE(kHeadlessDisplay);
    WindowDriver driver(new BWindow(BRect(100, 100, 299, 199), "List", B_TITLED_WINDOW, 0));
    auto* list = new BListView(BRect(10, 10, 189, 89), "list");
    auto* general = new StringItem("General");
    auto* colours = new StringItem("Colours");
    list->AddItem(general);
    list->AddItem(colours);
    driver.Show({list});
    BRect first;
    BRect second;
    driver.InWindow([&] {
        list->Select(1);
        // Item frames are in the list's coordinates, while the pixels are the window's.
        first = list->ConvertToWindow(list->ItemFrame(0));
        second = list->ConvertToWindow(list->ItemFrame(1));
    });
    // Overlapping or empty lines would make the pixel checks below meaningless.
    ASSERT_GT(second.top, first.bottom);
    const BBitmap* pixels = driver.Pixels();
    // The corners prove that the colour fills the line to its edges; the fifth point lies well
    // right of the label.
    for (BPoint corner : {second.LeftTop(), second.RightTop(), second.LeftBottom(),
                          second.RightBottom(), BPoint(second.right - 5, second.top + 6)})
        EXPECT_EQ(PixelAt(pixels, int32(corner.x), int32(corner.y)), kSelected);
    EXPECT_EQ(PixelAt(pixels, int32(first.right - 5), int32(first.top + 6)), kWhite);

    // The label starts five pixels in, its baseline one font size below the top.
    float baseline = be_plain_font->Size();
    for (BRect line : {first, second}) {
        // 140 is below each channel of both backgrounds, the lowest being the selection's red of
        // 150, so plain background passes and text would not.
        EXPECT_GT(DarkestIn(pixels, BRect(line.left, line.top, line.left + 4, line.bottom)), 140)
            << "nothing left of the label";
        EXPECT_LT(DarkestIn(pixels, BRect(line.left + 5, line.top, line.left + 12,
                                          line.top + baseline - 1)),
                  80);
    }
    // A BListView does not delete its items, so the test does. The cast marks 0 as an index, as
    // RemoveItem also accepts an item pointer.
    driver.InWindow([&] {
        while (!list->IsEmpty())
            delete list->RemoveItem(int32(0));
    });
}
