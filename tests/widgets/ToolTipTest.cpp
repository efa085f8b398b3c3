/*
 * Tests the tool tip service, its tip window and its watcher thread against a headless display,
 * whose pointer the tests place themselves. The first tests use a ToolTip or ToolTipWindow alone
 * and check records, text and geometry. The fixture tests build an application with overlapping
 * views, rest the pointer on them and poll until the tip window appears or hides. The tip window
 * is locked around each read of its state and unlocked before the test goes on waiting.
 */
#include "app/CommonPool.h"
#include "lang/CommonClass.h"
#include "widgets/ToolTip.h"
#include "widgets/ToolTipWindow.h"

#include <Application.h>
#include <HeadlessDisplay.h>
#include <View.h>
#include <Window.h>
#include <WindowDriver.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// In microseconds, so five seconds: a limit for slow machines, since the waiting loops end as soon
// as the state is right.
constexpr bigtime_t kTipWait = 5000000;

// The cast is unchecked and holds only while the headless display is in use.
HeadlessDisplay* Display() {
    return static_cast<HeadlessDisplay*>(DisplayServer::Get());
}

TEST(ToolTip, KeepsItsOwnCopyOfEveryTextAndTheFirstRecordCounts) {
    ASSERT_TRUE(kHeadlessDisplay);
    ToolTip tips;
    BView open(BRect(0, 0, 9, 9), "open", B_FOLLOW_NONE, 0);
    BView save(BRect(0, 0, 9, 9), "save", B_FOLLOW_NONE, 0);
    EXPECT_EQ(tips.AddTip(nullptr, "nobody"), B_ERROR);
    EXPECT_EQ(tips.GetTip(&open), nullptr);
    char text[] = "Open a file";
    EXPECT_EQ(tips.AddTip(&open, text), B_OK);
    // Changes the caller's buffer after the call; the stored tip must not follow it.
    text[0] = 'X';
    EXPECT_STREQ(tips.GetTip(&open), "Open a file");
    EXPECT_EQ(tips.AddTip(&open, "Second"), B_OK);
    EXPECT_STREQ(tips.GetTip(&open), "Open a file");
    // A null text removes the view's first record, so the one added behind it comes to light.
    EXPECT_EQ(tips.AddTip(&open, nullptr), B_OK);
    EXPECT_STREQ(tips.GetTip(&open), "Second");
    EXPECT_EQ(tips.AddTip(&open, nullptr), B_OK);
    EXPECT_EQ(tips.GetTip(&open), nullptr);
    EXPECT_EQ(tips.AddTip(&open, nullptr), B_ERROR) << "nothing left to remove";
    EXPECT_EQ(tips.GetTip(&save), nullptr);
}

TEST(ToolTip, ViewsRegisterThroughThePoolWhenTheServiceExists) {
    ASSERT_TRUE(kHeadlessDisplay);
    BView view(BRect(0, 0, 9, 9), "view", B_FOLLOW_NONE, 0);
    // Pool.tool_tip is not set yet, so this text must leave no record: "Cut" is the first one
    // found below.
    Common.AddTip(&view, "ignored");
    ToolTip tips;
    Pool.tool_tip = &tips;
    Common.AddTip(&view, "Cut");
    Pool.AddTip(&view, "Copy");
    // The pool must not keep a pointer to tips, which ends with this test.
    Pool.tool_tip = nullptr;
    EXPECT_STREQ(tips.GetTip(&view), "Cut");
    // Removing "Cut" uncovers "Copy", which proves that both calls reached the same service, in
    // order.
    EXPECT_EQ(tips.AddTip(&view, nullptr), B_OK);
    EXPECT_STREQ(tips.GetTip(&view), "Copy");
}

TEST(ToolTipWindow, SitsBesideThePointerAsWideAsItsText) {
    ASSERT_TRUE(kHeadlessDisplay);
    auto* window = new ToolTipWindow;
    WindowDriver driver(window);
    ASSERT_TRUE(window->Lock());
    EXPECT_TRUE(window->IsHidden());
    EXPECT_STREQ(window->Name(), "Help System");
    EXPECT_EQ(window->Look(), B_NO_BORDER_WINDOW_LOOK);
    EXPECT_EQ(window->Feel(), B_FLOATING_ALL_WINDOW_FEEL);
    EXPECT_TRUE(window->Flags() & B_AVOID_FOCUS);
    EXPECT_EQ(window->ChildAt(0)->ViewColor(), make_color(255, 255, 120));
    EXPECT_STREQ(window->Text(), "...");
    window->Unlock();
    window->Tip(BPoint(300, 200), "Paste the clipboard");
    ASSERT_TRUE(window->Lock());
    EXPECT_FALSE(window->IsHidden());
    EXPECT_STREQ(window->Text(), "Paste the clipboard");
    const float width = std::ceil(window->ChildAt(0)->StringWidth("Paste the clipboard")) + 16;
    // The corner lies 16 to the right of and below the pointer: 300 + 16 and 200 + 16.
    EXPECT_EQ(window->Frame(), BRect(316, 216, 316 + width, 216 + be_plain_font->Size() + 8));
    window->Unlock();
    window->Bye();
    ASSERT_TRUE(window->Lock());
    EXPECT_TRUE(window->IsHidden());
    window->Unlock();
}

// An application with a window whose content starts at (100, 100) on the screen: a registered
// view "panel" at (10, 10)-(109, 109) with an unregistered child at (20, 20)-(49, 49) of the
// window, and an unregistered sibling "cover" over the panel's lower right part from (60, 60).
class ToolTips : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kHeadlessDisplay);
        panel->AddChild(child);
        driver = std::make_unique<WindowDriver>(window);
        driver->Show({panel, cover});
        tips = std::make_unique<ToolTip>();
    }
    // The service goes while the application and its window still exist. The pointer returns to
    // the corner with no button down, so the next test starts away from the views. A test that has
    // deleted the application leaves null here.
    void TearDown() override {
        tips.reset();
        driver.reset();
        Display()->SetMouse(BPoint(0, 0), 0);
        delete application;
    }
    bool TipShown() {
        ToolTipWindow* tip_window = tips->Window();
        if (!tip_window->Lock())
            return false;
        const bool shown = !tip_window->IsHidden();
        tip_window->Unlock();
        return shown;
    }
    // Polls every 10 ms, at most 500 times, and sleeps without holding the window's lock.
    bool WaitForTip(bool shown) {
        for (bigtime_t waited = 0; waited < kTipWait; waited += 10000) {
            if (TipShown() == shown)
                return true;
            snooze(10000);
        }
        return false;
    }
    // Rests the pointer at a point of the window.
    void RestAt(BPoint where, uint32 buttons = 0) {
        Display()->SetMouse(where + BPoint(100, 100), buttons);
    }

    // Members are built in this order, and a BWindow needs an existing BApplication.
    BApplication* application = new BApplication("application/x-vnd.Vexo-ToolTipTest");
    BWindow* window = new BWindow(BRect(100, 100, 399, 299), "Tips", B_TITLED_WINDOW, 0);
    BView* panel = new BView(BRect(10, 10, 109, 109), "panel", B_FOLLOW_NONE, B_WILL_DRAW);
    BView* child = new BView(BRect(10, 10, 39, 39), "child", B_FOLLOW_NONE, B_WILL_DRAW);
    BView* cover = new BView(BRect(60, 60, 159, 159), "cover", B_FOLLOW_NONE, B_WILL_DRAW);
    std::unique_ptr<WindowDriver> driver;
    std::unique_ptr<ToolTip> tips;
};

TEST_F(ToolTips, FindTheViewOnTopUnderAPointOfTheScreen) {
    EXPECT_EQ(tips->FindView(BPoint(115, 115)), panel);
    EXPECT_EQ(tips->FindView(BPoint(130, 130)), child);
    EXPECT_EQ(tips->FindView(BPoint(180, 180)), cover) << "where the cover hides the panel";
    EXPECT_EQ(tips->FindView(BPoint(350, 250)), nullptr) << "the window's own background";
    EXPECT_EQ(tips->FindView(BPoint(50, 50)), nullptr) << "outside every window";
    // The tip window's corner lands at (516, 516), so the point searched next lies inside it.
    tips->Window()->Tip(BPoint(500, 500), "over nothing");
    EXPECT_EQ(tips->FindView(BPoint(520, 520)), nullptr) << "the tip window is not searched";
}

TEST_F(ToolTips, AppearAfterThePointerRestsAndGoWhenItMoves) {
    tips->AddTip(panel, "Panel");
    RestAt(BPoint(15, 15));
    ASSERT_TRUE(WaitForTip(true));
    ToolTipWindow* tip_window = tips->Window();
    ASSERT_TRUE(tip_window->Lock());
    EXPECT_STREQ(tip_window->Text(), "Panel");
    EXPECT_EQ(tip_window->Frame().LeftTop(), BPoint(131, 131));
    tip_window->Unlock();
    // A move of a single pixel has to be enough to hide the tip.
    RestAt(BPoint(16, 15));
    EXPECT_TRUE(WaitForTip(false));
}

TEST_F(ToolTips, AViewInsideARegisteredOneShowsItsParentsTextUntilAButtonIsPressed) {
    tips->AddTip(panel, "Panel");
    RestAt(BPoint(30, 30));
    ASSERT_TRUE(WaitForTip(true));
    ASSERT_TRUE(tips->Window()->Lock());
    EXPECT_STREQ(tips->Window()->Text(), "Panel");
    tips->Window()->Unlock();
    // The pointer stays where it is, so only the button can hide the tip.
    RestAt(BPoint(30, 30), B_PRIMARY_MOUSE_BUTTON);
    EXPECT_TRUE(WaitForTip(false));
}

TEST_F(ToolTips, AnEmptyTextOrACoveredPanelShowsNothing) {
    tips->AddTip(panel, "Panel");
    tips->AddTip(cover, "");
    RestAt(BPoint(80, 80));
    // Absence cannot be polled for, so the test gives a wrong tip 1.5 seconds to appear.
    snooze(1500000);
    EXPECT_FALSE(TipShown());
}

TEST_F(ToolTips, TheWatcherEndsWithTheApplication) {
    // A tip shows that the watcher has seen the application and is watching.
    tips->AddTip(panel, "Panel");
    RestAt(BPoint(30, 30));
    ASSERT_TRUE(WaitForTip(true));
    ASSERT_GE(find_thread("ToolTip"), 0);
    delete application;
    // Keeps TearDown from deleting the application a second time.
    application = nullptr;
    bigtime_t waited = 0;
    // The thread ends on its own time; find_thread gives a negative error once the name is gone.
    while (find_thread("ToolTip") >= 0 && waited < kTipWait) {
        snooze(10000);
        waited += 10000;
    }
    EXPECT_LT(find_thread("ToolTip"), 0);
}

} // namespace
