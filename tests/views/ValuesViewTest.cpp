/*
 * Checks the percentage scale of ValuesView, first its arithmetic and then its drawing. Divisions
 * and Percent are static, so tables of heights and offsets test them without a window. The drawing
 * tests call ShowScale, which builds a document, a scale and a window in that order, and then read
 * pixels relative to the scale's corner. Its member bottom holds the scale's last row and depends
 * on the area asked for, so it is valid only after that call.
 */
#include "views/ValuesView.h"

#include "app/CommonPool.h"
#include "settings/Preferences.h"

#include "TimeColours.h"

#include <PoolDocument.h>
#include <WindowDriver.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The scale at (10, 10) of the window, 32 columns wide; its scale area starts 32 rows below its
// top and ends 16 rows above its bottom.
constexpr int32 kLeft = 10;
constexpr int32 kTop = 10;
// This is the last column of the scale, not its width: BRect edges are inclusive, so 0 to 31 makes
// 32 columns.
constexpr int32 kRight = 31;
constexpr int32 kAreaTop = 32;

class ValuesViewTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(kHeadlessDisplay); }
    void TearDown() override {
        driver.reset();
        document.reset();
    }

    // A scale whose scale area is `area` rows high, for a document of the channels (0: none).
    void ShowScale(int32 channels, int32 area, float font_size = 12) {
        // The previous window goes before the previous document, as in TearDown, so a test can
        // call this repeatedly and no old scale is left on display while its document is replaced.
        driver.reset();
        document.reset();
        if (channels != 0)
            document = std::make_unique<PoolDocument>(channels, 1000);
        // An area of 400 rows gives 32 + 400 + 16 = 448 as the last row, with the area running
        // from row 32 to row 432.
        bottom = kAreaTop + area + 16;
        scale = new ValuesView(BRect(kLeft, kTop, kLeft + kRight, kTop + bottom));
        scale->SetFontSize(font_size);
        driver = std::make_unique<WindowDriver>(
            new BWindow(BRect(100, 100, 199, 140 + bottom), "Scale", B_TITLED_WINDOW, 0));
        driver->Show({scale});
    }

    rgb_color Pixel(int32 x, int32 y) const {
        return PixelAt(driver->Pixels(), kLeft + x, kTop + y);
    }
    bool TextIn(BRect rect) const {
        return TimeColours::TextIn(driver->Pixels(), rect.OffsetByCopy(kLeft, kTop));
    }
    // A row counts as a mark only if all four columns from 26 to 29 have the mark colour, so a
    // stray pixel or a shorter small mark does not pass.
    bool MarkAt(int32 y) const {
        for (int32 x = kRight - 5; x <= kRight - 2; x++) {
            if (Pixel(x, y) != TimeColours::kMarks)
                return false;
        }
        return true;
    }

    TimeColours colours;
    std::unique_ptr<PoolDocument> document;
    std::unique_ptr<WindowDriver> driver;
    ValuesView* scale = nullptr;
    int32 bottom = 0;
};

} // namespace

// The heights 24 and 25 enclose the smallest one that is divided at all with a font size of 12: no
// divisions below, two from there on. Zero height and zero font size must give 0 as well.
TEST(ValuesViewDivisions, FollowTheLabelsThatFitInTheGridsSteps) {
    const struct {
        float height;
        int32 divisions;
    } cases[] = {{400, 20}, {200, 8}, {92, 4}, {46, 2}, {24, 0}, {25, 2}, {2000, 20}, {0, 0}};
    for (const auto& test : cases)
        EXPECT_EQ(ValuesView::Divisions(test.height, 12), test.divisions) << test.height;
    EXPECT_EQ(ValuesView::Divisions(400, 0), 0);
}

// The drop from 100 is 200 * offset / height, and it is the drop whose halves round up. One row of
// 400 drops 0.5, counted as 1, giving 99; 233 rows drop 116.5, counted as 117, giving -17.
TEST(ValuesViewPercent, RunsFromOneHundredAtTheTopToMinusOneHundredRoundingHalvesUp) {
    const struct {
        float offset;
        float height;
        int32 percent;
    } cases[] = {{0, 200, 100},    {25, 200, 75},    {100, 200, 0}, {175, 200, -75},
                 {200, 200, -100}, {0.9f, 400, 100}, {1, 400, 99},  {233, 400, -17}};
    for (const auto& test : cases)
        EXPECT_EQ(ValuesView::Percent(test.offset, test.height), test.percent) << test.offset;
}

TEST_F(ValuesViewTest, WithoutADocumentTheBackgroundAndTheBorderShow) {
    ShowScale(0, 400);
    for (int32 y = 0; y <= bottom; y++) {
        // The border runs down to the end of the scale area, 16 rows above the bottom, and the
        // background takes over below it.
        EXPECT_EQ(Pixel(kRight, y), y <= bottom - 16 ? TimeColours::kBorder : TimeColours::kBack)
            << y;
        for (int32 x = 0; x < kRight; x++)
            ASSERT_EQ(Pixel(x, y), TimeColours::kBack) << x << ", " << y;
    }
}

// With two channels each lane has half the area: 400 rows make two lanes of 200, each with 8 steps
// of 25. The lanes share the mark where they meet, so there are 2 * 8 + 1 = 17 marks rather than
// 18.
TEST_F(ValuesViewTest, EachLaneIsMarkedFromItsTopToItsBottom) {
    const struct {
        int32 channels;
        int32 area;
        int32 step;
        int32 marks;
    } cases[] = {{1, 400, 20, 21}, {2, 400, 25, 17}, {1, 92, 23, 5}, {2, 92, 23, 5}};
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << test.channels << " channels, " << test.area << " rows");
        ShowScale(test.channels, test.area);
        EXPECT_TRUE(TextIn(BRect(kRight - 12, 14, kRight, 26))) << "the per cent sign";
        EXPECT_EQ(Pixel(kRight, 0), TimeColours::kBorder);
        int32 marks = 0;
        for (int32 y = kAreaTop; y <= kAreaTop + test.area; y++) {
            const bool labelled = (y - kAreaTop) % test.step == 0;
            EXPECT_EQ(MarkAt(y), labelled) << y;
            if (!labelled)
                continue;
            marks++;
            EXPECT_TRUE(TextIn(BRect(0, y - 3, kRight - 8, y + 3))) << "a label beside " << y;
            // The first small mark, a fifth of a step down, on whichever row holds the fraction.
            const int32 small_mark = y + test.step / 5;
            // The last mark has no step beneath it, so no small mark is looked for there. For a
            // step of 23 the fifth is 4.6, and row 4 or 5 below the mark is accepted.
            if (y < kAreaTop + test.area) {
                EXPECT_TRUE(Pixel(kRight - 2, small_mark) == TimeColours::kSmallMarks ||
                            Pixel(kRight - 2, small_mark + 1) == TimeColours::kSmallMarks)
                    << y;
            }
        }
        EXPECT_EQ(marks, test.marks);
    }
}

TEST_F(ValuesViewTest, AFontTooTallForAnyDivisionShowsOnlyThePerCentSign) {
    ShowScale(1, 92, 60);
    for (int32 y = kAreaTop; y <= kAreaTop + 92; y++)
        ASSERT_FALSE(MarkAt(y)) << y;
    // Row 50 lies inside the scale area, so the border is still drawn there although no division
    // fits.
    EXPECT_EQ(Pixel(kRight, 50), TimeColours::kBorder);
}
