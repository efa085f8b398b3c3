/*
 * Checks how BStatusBar keeps its value, texts and labels, and how it turns the value into painted
 * columns. The first tests work on bare objects; the StatusBarWindow tests put a
 * RecordingStatusBar in a shown window and read pixels from its back buffer. Updates are relative,
 * so a test's expected value or column depends on the updates before it.
 */
#include <StatusBar.h>
#include <Window.h>
#include <WindowDriver.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(StatusBar, UpdateAccumulatesAndClampsToTheRange) {
    struct Step {
        float delta;
        float expected;
    };
    // Each delta applies to the clamped result of the step before: 80 + 40 stops at 100, and -20
    // then gives 80, not 120 - 20 = 100.
    const Step steps[] = {{30, 30}, {50, 80}, {40, 100}, {-20, 80}, {-150, 0}, {0.5f, 0.5f}};
    BStatusBar bar(BRect(0, 0, 99, 39), "bar");
    for (const Step& step : steps) {
        bar.Update(step.delta);
        EXPECT_FLOAT_EQ(bar.CurrentValue(), step.expected) << "after adding " << step.delta;
    }
    bar.SetTo(90);
    // The value 90 fits the earlier maximum, so it is the lowering itself that brings it to 50.
    bar.SetMaxValue(50);
    EXPECT_FLOAT_EQ(bar.CurrentValue(), 50) << "a smaller maximum clamps the value";
    bar.SetTo(-3);
    EXPECT_FLOAT_EQ(bar.CurrentValue(), 0);
}

TEST(StatusBar, UpdateReplacesOnlyTheTextsItIsGiven) {
    BStatusBar bar(BRect(0, 0, 99, 39), "bar", "Label", "Trailing");
    bar.Update(10, "text", "trailing text");
    bar.Update(10);
    EXPECT_STREQ(bar.Text(), "text");
    EXPECT_STREQ(bar.TrailingText(), "trailing text");
    // A null argument leaves its text as it was, just as leaving the argument out does in the call
    // before.
    bar.Update(0, "", nullptr);
    EXPECT_STREQ(bar.Text(), "");
    EXPECT_STREQ(bar.TrailingText(), "trailing text");
    EXPECT_STREQ(bar.Label(), "Label");
}

TEST(StatusBar, ResetClearsTheValueTheTextsAndTheLabels) {
    BStatusBar bar(BRect(0, 0, 99, 39), "bar", "Label", "Trailing");
    // The first test shows that a new bar clamps at 100, so a maximum of 10 can tell one that is
    // kept from one put back to its initial value.
    bar.SetMaxValue(10);
    bar.Update(7, "text", "trailing text");
    bar.Reset();
    EXPECT_FLOAT_EQ(bar.CurrentValue(), 0);
    EXPECT_STREQ(bar.Text(), "");
    EXPECT_STREQ(bar.TrailingText(), "");
    EXPECT_STREQ(bar.Label(), "");
    EXPECT_STREQ(bar.TrailingLabel(), "");
    EXPECT_FLOAT_EQ(bar.MaxValue(), 10) << "the maximum stays";
    bar.Reset("New", "label");
    EXPECT_STREQ(bar.Label(), "New");
    EXPECT_STREQ(bar.TrailingLabel(), "label");
}

// Remembers what it was asked to redraw.
class RecordingStatusBar : public BStatusBar {
public:
    using BStatusBar::BStatusBar;
    // Each draw overwrites the rectangle, so only the latest one can be inspected, in the view's
    // own coordinates. The base class still has to paint, or the pixel checks would find no bar.
    void Draw(BRect update_rect) override {
        last_update = update_rect;
        BStatusBar::Draw(update_rect);
    }
    BRect last_update;
};

// A bar 102 pixels wide, so that its inside, within the one-pixel bevel, is 100 columns: each
// unit of a maximum of 100 is one column. The bar is sized so that it ends at the view's bottom.
class StatusBarWindow : public ::testing::Test, public WindowDriver {
protected:
    StatusBarWindow()
        : WindowDriver(new BWindow(BRect(100, 100, 299, 199), "Test", B_TITLED_WINDOW, 0)) {}

    void SetUp() override {
        ASSERT_TRUE(kHeadlessDisplay);
        bar = new RecordingStatusBar(BRect(10, 10, 111, 49), "bar", "Label");
        InWindow([&] {
            window->AddChild(bar);
            // Resizing to the preferred height puts the bar at the bottom of the view, and BarRow
            // counts up from there.
            bar->ResizeToPreferred();
            window->Show();
        });
    }

    void UpdateBar(float delta) {
        InWindow([&] { bar->Update(delta); });
    }

    // The window row through the middle of the bar, and the window column of the first column
    // inside the bevel.
    int32 BarRow() const { return int32(bar->Frame().bottom - bar->BarHeight() / 2); }
    // With the view's left edge at 10, the bevel takes column 10 and the inside runs from 11 to
    // 110.
    int32 FirstColumn() const { return int32(bar->Frame().left) + 1; }

    RecordingStatusBar* bar = nullptr;
};

TEST_F(StatusBarWindow, TheBarIsFilledToTheFractionOfTheMaximum) {
    UpdateBar(25);
    // The pointer is fetched once and read again after later updates, so the test relies on the
    // window painting into the same bitmap throughout.
    const BBitmap* buffer = window->BackBuffer();
    int32 row = BarRow();
    EXPECT_EQ(PixelAt(buffer, FirstColumn(), row), bar->BarColor());
    // A value of 25 fills 25 columns, window columns 11 to 35, which makes column 36 the first
    // empty one.
    EXPECT_EQ(PixelAt(buffer, FirstColumn() + 24, row), bar->BarColor());
    EXPECT_NE(PixelAt(buffer, FirstColumn() + 25, row), bar->BarColor());
    EXPECT_NE(PixelAt(buffer, FirstColumn() - 1, row), bar->BarColor()) << "the bevel";
    // This adds to the 25 already there and is clamped to 100, so the following -100 ends exactly
    // at 0.
    UpdateBar(100);
    EXPECT_EQ(PixelAt(buffer, FirstColumn() + 99, row), bar->BarColor());
    EXPECT_NE(PixelAt(buffer, FirstColumn() + 100, row), bar->BarColor()) << "the bevel";
    UpdateBar(-100);
    EXPECT_NE(PixelAt(buffer, FirstColumn(), row), bar->BarColor());
}

TEST_F(StatusBarWindow, AnUpdateRedrawsOnlyTheColumnsThatChanged) {
    UpdateBar(25);
    // The value goes from 25 to 35, so the inside columns 25 to 34 change, which are window
    // columns 36 to 45. This draw replaces the rectangle recorded for the first update.
    UpdateBar(10);
    BRect update = bar->ConvertToParent(bar->last_update);
    EXPECT_EQ(update.left, FirstColumn() + 25);
    EXPECT_EQ(update.right, FirstColumn() + 34);
    EXPECT_GT(update.top, bar->Frame().top) << "the text line is not redrawn";
    EXPECT_EQ(PixelAt(window->BackBuffer(), FirstColumn() + 34, BarRow()), bar->BarColor());
}

} // namespace
