/*
 * Drives a progress window through the shared Pool and checks its look, position, value and
 * visibility. The fixture hands its window to Pool.progress, the tests call Pool, and Inspect then
 * reads the result under the window's lock. Pool and Prefs outlive each test, so TearDown puts
 * both back.
 */
#include "app/CommonPool.h"
#include "app/ProgressWindow.h"
#include "settings/Preferences.h"

#include <StatusBar.h>
#include <WindowDriver.h>

#include <gtest/gtest.h>

namespace {

// The progress window the main window makes, driven through the pool.
class Progress : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kHeadlessDisplay);
        Pool.progress = window;
    }
    void TearDown() override {
        Pool.progress = nullptr;
        Prefs.window_frame = BRect(50, 50, 800, 600);
    }
    // An ASSERT inside check leaves just the lambda, so Unlock is still reached and the window
    // isn't left locked.
    template <typename Check> void Inspect(Check check) {
        ASSERT_TRUE(window->Lock());
        check();
        window->Unlock();
    }

    // Declared before driver, whose initializer uses this pointer.
    ProgressWindow* window = new ProgressWindow(BRect(0, 0, 300, 30));
    WindowDriver driver{window};
};

TEST_F(Progress, IsAHiddenFloatingBarWhoseTextLineLiesAboveTheWindow) {
    Inspect([&] {
        EXPECT_TRUE(window->IsHidden());
        EXPECT_STREQ(window->Name(), "Progress Window");
        EXPECT_STREQ(window->Title(), "Progress");
        EXPECT_EQ(window->Look(), B_FLOATING_WINDOW_LOOK);
        EXPECT_EQ(window->Feel(), B_MODAL_SUBSET_WINDOW_FEEL);
        // The mask leaves other window flags out of the comparison.
        EXPECT_EQ(window->Flags() & (B_NOT_RESIZABLE | B_NOT_CLOSABLE | B_NOT_ZOOMABLE),
                  uint32(B_NOT_RESIZABLE | B_NOT_CLOSABLE | B_NOT_ZOOMABLE));
        BView* background = window->ChildAt(0);
        ASSERT_NE(background, nullptr);
        EXPECT_EQ(background->Frame(), window->Bounds());
        EXPECT_EQ(background->ViewColor(), make_color(216, 216, 216));
        ASSERT_EQ(window->status_bar->Parent(), background);
        EXPECT_EQ(window->status_bar->Frame(), BRect(2, -6, 298, 28));
    });
}

TEST_F(Progress, StartsCentredOnTheMainWindowsFrame) {
    Pool.StartProgress("LOADING_FILE", 500);
    ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
    Inspect([&] {
        EXPECT_FALSE(window->IsHidden());
        EXPECT_STREQ(window->Title(), "LOADING_FILE");
        // The main frame (50, 50, 800, 600) has its centre at (425, 325); half of 300 by 30 taken
        // off gives left 275 and top 310.
        EXPECT_EQ(window->Frame(), BRect(275, 310, 575, 340));
        EXPECT_EQ(window->status_bar->MaxValue(), 500);
        EXPECT_EQ(window->status_bar->CurrentValue(), 0);
    });
    Prefs.window_frame = BRect(100, 200, 400, 300);
    Pool.StartProgress("SAVING", 10);
    // The centre is now (250, 250), so the corner is (250 - 150, 250 - 15). A visible window has
    // to move too.
    Inspect([&] { EXPECT_EQ(window->Frame().LeftTop(), BPoint(100, 235)); });
}

TEST_F(Progress, AdvancesAndStartsOverWithoutHiding) {
    Pool.StartProgress("INDEXING", 100);
    // Updates are increments, not positions: 30 and then 12 make 42.
    Pool.ProgressUpdate(30);
    Pool.ProgressUpdate(12);
    Inspect([&] { EXPECT_EQ(window->status_bar->CurrentValue(), 42); });
    Pool.SetProgressName("Copying");
    Inspect([&] { EXPECT_STREQ(window->Title(), "Copying"); });
    Pool.StartProgress("INDEXING", 20);
    Inspect([&] {
        EXPECT_FALSE(window->IsHidden());
        EXPECT_EQ(window->status_bar->CurrentValue(), 0);
        EXPECT_EQ(window->status_bar->MaxValue(), 20);
    });
    Pool.HideProgress();
    Inspect([&] { EXPECT_TRUE(window->IsHidden()); });
    // BWindow counts nested Hide calls, so a second one passed straight on would keep the window
    // hidden after the next start.
    Pool.HideProgress();
    Pool.StartProgress("INDEXING", 20);
    Inspect([&] { EXPECT_FALSE(window->IsHidden()) << "hiding twice does not nest"; });
}

TEST(ProgressWithoutWindow, IsSkippedSilently) {
    ASSERT_TRUE(kHeadlessDisplay);
    auto* window = new ProgressWindow(BRect(0, 0, 300, 30));
    // Quit requires the caller to hold the looper's lock.
    ASSERT_TRUE(window->Lock());
    window->Quit();
    Pool.progress = window;
    Pool.StartProgress("INDEXING", 10);
    Pool.ProgressUpdate(1);
    Pool.SetProgressName("gone");
    Pool.HideProgress();
    Pool.progress = nullptr;
    Pool.StartProgress("INDEXING", 10);
}

} // namespace
