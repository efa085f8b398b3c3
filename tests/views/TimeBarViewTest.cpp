/*
 * Draws a time ruler in a test window and checks it pixel by pixel, after one test that checks the
 * label formatter alone. The fixture drives its own window: it makes a document, writes the
 * visible range into the shared Pool and redraws, and the tests read the pixels back in ruler
 * coordinates. Pool and Prefs are global, so a value must be set before the redraw that is to show
 * it.
 */
#include "views/TimeBarView.h"

#include "app/CommonPool.h"
#include "settings/Preferences.h"

#include "TimeColours.h"

#include <PoolDocument.h>
#include <WindowDriver.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The ruler at (10, 10) of the window: 401 columns (400 walked) and 16 rows.
constexpr int32 kLeft = 10;
constexpr int32 kTop = 10;
constexpr int32 kColumns = 400;
constexpr int32 kBottomRow = 15;

std::string Label(float seconds) {
    char text[32];
    TimeBarView::FormatTime(seconds, text, sizeof(text));
    return text;
}

class TimeBarViewTest : public ::testing::Test, public WindowDriver {
protected:
    TimeBarViewTest()
        : WindowDriver(new BWindow(BRect(100, 100, 519, 139), "Ruler", B_TITLED_WINDOW, 0)) {}

    void SetUp() override { ASSERT_TRUE(kHeadlessDisplay); }
    void TearDown() override { Prefs.display_time = 1; }

    void ShowDocument(int64 frames, float frequency, int64 left, int64 right) {
        // Resetting first destroys the old document before the new one is built; plain assignment
        // would run the old destructor after the new constructor.
        document.reset();
        document = std::make_unique<PoolDocument>(1, frames, frequency);
        Pool.l_pointer = left;
        Pool.r_pointer = right;
        Redraw();
    }
    void Redraw() {
        if (ruler->Window() == nullptr)
            Show({ruler});
        else
            InWindow([&] { ruler->Invalidate(); });
    }

    rgb_color Pixel(int32 x, int32 y) const { return PixelAt(Pixels(), kLeft + x, kTop + y); }
    // Walking x upwards gives ascending columns, so the tests can take entry k as mark k.
    std::vector<int32> ColumnsWith(rgb_color colour, int32 row) const {
        std::vector<int32> columns;
        for (int32 x = 0; x <= kColumns; x++) {
            if (Pixel(x, row) == colour)
                columns.push_back(x);
        }
        return columns;
    }
    // Label text between two columns, below the marks.
    bool TextIn(int32 left, int32 right) const {
        return TimeColours::TextIn(Pixels(),
                                   BRect(kLeft + left, kTop + 6, kLeft + right, kTop + kBottomRow));
    }
    std::vector<rgb_color> AllPixels() const {
        std::vector<rgb_color> pixels;
        for (int32 y = 0; y <= kBottomRow; y++) {
            for (int32 x = 0; x <= kColumns; x++)
                pixels.push_back(Pixel(x, y));
        }
        return pixels;
    }
    // A failing ASSERT leaves just this helper; the calling test carries on with its next line.
    void ExpectOnlyBackground(int32 from_row) const {
        for (int32 y = from_row; y <= kBottomRow; y++) {
            for (int32 x = 0; x <= kColumns; x++)
                ASSERT_EQ(Pixel(x, y), TimeColours::kBack) << x << ", " << y;
        }
    }

    TimeColours colours;
    std::unique_ptr<PoolDocument> document;
    TimeBarView* ruler = new TimeBarView(BRect(kLeft, kTop, kLeft + kColumns, kTop + kBottomRow));
};

} // namespace

TEST(TimeBarViewLabel, ShowsMinutesSecondsAndMillisecondsWithoutHours) {
    const struct {
        float seconds;
        const char* label;
    } cases[] = {{0, "0:00.000"}, {0.5f, "0:00.500"}, {75.25f, "1:15.250"}, {3725, "62:05.000"}};
    for (const auto& test : cases)
        EXPECT_EQ(Label(test.seconds), test.label) << test.seconds;
}

TEST_F(TimeBarViewTest, WithoutADocumentOnlyTheBackgroundShows) {
    Redraw();
    ExpectOnlyBackground(0);
}

TEST_F(TimeBarViewTest, LabelsStandALabelWidthApartAtEveryZoomAndInBothDisplayModes) {
    const float label_width = ruler->StringWidth(" 00:00.000 ");
    // Over 400 columns these ranges come to 10, 100, 2.5 and 25000 frames a column.
    const struct {
        int64 frames;
        float frequency;
        int64 left;
        int64 right;
    } zooms[] = {{4001, 1000, 0, 4000},
                 {200001, 44100, 123456, 163456},
                 {200001, 44100, 100000, 101000},
                 {10000001, 8000, 0, 10000000}};
    for (const auto& zoom : zooms) {
        SCOPED_TRACE(testing::Message() << zoom.left << " … " << zoom.right);
        std::vector<rgb_color> pixels[2];
        for (int32 mode = 0; mode < 2; mode++) {
            // The mode must change before ShowDocument, which draws. The checks after this loop
            // read the picture of mode 1.
            Prefs.display_time = mode;
            ShowDocument(zoom.frames, zoom.frequency, zoom.left, zoom.right);
            pixels[mode] = AllPixels();
        }
        EXPECT_EQ(pixels[0], pixels[1]) << "the ruler ignores the display mode";
        for (int32 x = 0; x <= kColumns; x++)
            ASSERT_EQ(Pixel(x, 0), TimeColours::kBorder) << x;
        const std::vector<int32> labels = ColumnsWith(TimeColours::kMarks, 5);
        // With a label width of 66.5, say, 400 / 66.5 gives 6 labels, with marks at ceil(66.5) - 1
        // = 66, ceil(133) - 1 = 132 and so on.
        ASSERT_EQ(labels.size(), size_t(kColumns / label_width));
        for (size_t k = 0; k < labels.size(); k++) {
            EXPECT_NEAR(labels[k], ceil(float(k + 1) * label_width) - 1, 1) << k;
            EXPECT_EQ(Pixel(labels[k], 1), TimeColours::kMarks);
            EXPECT_NE(Pixel(labels[k], 6), TimeColours::kMarks) << "marks are five rows high";
            EXPECT_TRUE(TextIn(labels[k] - 4, labels[k] + 4)) << "a label centred on " << k;
        }
        // The first label is centred a whole label width in, so it reaches back about half of
        // that. For a width of 66.5 columns 0 to 31 must be free.
        EXPECT_FALSE(TextIn(0, int32(label_width * 0.5f) - 2)) << "the left edge has no label";
        const std::vector<int32> small_marks = ColumnsWith(TimeColours::kSmallMarks, 1);
        ASSERT_GE(small_marks.size(), 4u);
        // Small marks divide the label distance by five: a width of 66.5 puts them at 13, 26, 39
        // and 53. The fifth place is the label's own mark, in the other colour.
        for (size_t j = 0; j < 4; j++)
            EXPECT_NEAR(small_marks[j], ceil(float(j + 1) * label_width / 5) - 1, 1) << j;
        EXPECT_EQ(Pixel(small_marks[0], 2), TimeColours::kBack) << "small marks are one pixel";
    }
}

TEST_F(TimeBarViewTest, AnEmptyViewSpanOrAOneFrameDocumentDrawsNoMarks) {
    ShowDocument(4001, 1000, 2000, 2000);
    for (int32 x = 0; x <= kColumns; x++)
        ASSERT_EQ(Pixel(x, 0), TimeColours::kBorder) << x;
    ExpectOnlyBackground(1);
    // A one-frame document loses the border too, so row 0 must be background again although the
    // previous drawing had a border there.
    ShowDocument(1, 1000, 0, 0);
    ExpectOnlyBackground(0);
}
