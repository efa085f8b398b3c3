/*
 * Drives a slider that has a spin control beside its bar, and checks that both show one value and
 * that the slider sends the messages for it. A press on the bar sets the value, and the first move
 * after it starts a named thread that sends values the moves have not sent. Several tests look
 * that thread up by name to see that it ends on release, on disabling, on deletion and on closing
 * the window. The last two are the delicate ones, since the thread may be waiting for a window
 * lock that the test itself holds. As SentValues takes the messages away, the checks depend on
 * their order.
 */
#include "widgets/SpinSlider.h"

#include "SentWindow.h"
#include "widgets/SpinButton.h"
#include "widgets/SpinControl.h"

#include <InterfaceDefs.h>
#include <OS.h>
#include <TextControl.h>
#include <WindowDriver.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32 kChanged = 'chgd';
// The drag thread is found by this name. find_thread returns a negative error when no thread has
// it, so a result of 0 or more means the thread is running.
constexpr const char* kDragThread = "...the whites in their eyes...";
// Differs from the bar's own two colours and from the panel, so a pixel of this colour must come
// from PaintMarker.
constexpr rgb_color kMarker = {250, 10, 130, 255};

// A slider without a label at (10, 10) of the window, 300 × 30 pixels: the divider at 199, the
// bar from x = 5 to 194 of the slider and from y = 6 to 11, the spin control right of the
// divider.
const BRect kFrame(10, 10, 309, 39);
constexpr float kBarLeft = 5;
constexpr float kBarRight = 194;
// The middle of rows 6 to 11 is 8.5, rounded down.
constexpr float kBarMiddleY = 8;

void PaintMarker(BView* view, BRect bar) {
    view->SetHighColor(kMarker);
    view->FillRect(bar);
}

class SpinSliderTest : public ::testing::Test, public WindowDriver {
protected:
    SpinSliderTest()
        : WindowDriver(new SentWindow), window(static_cast<SentWindow*>(WindowDriver::window)) {}

    void SetUp() override { ASSERT_TRUE(kHeadlessDisplay); }

    SpinSlider* ShowSlider(const char* label = nullptr) {
        auto* slider = new SpinSlider(kFrame, "slider", label, new BMessage(kChanged), 0, 100);
        Show({slider});
        return slider;
    }

    // `x` in the slider's coordinates, on the bar's row.
    void MouseAt(uint32 what, float x) {
        // `x` may lie outside the slider, as in a drag that runs past its ends.
        Mouse(what, BPoint(kFrame.left + x, kFrame.top + kBarMiddleY));
    }

    rgb_color BarPixel(float x) const {
        return PixelAt(Pixels(), int32(kFrame.left + x), int32(kFrame.top + kBarMiddleY));
    }

    // Filters by sender, so a message sent by the inner spin control itself would not be counted
    // here.
    std::vector<int32> SentValues(const SpinSlider* slider) {
        return window->TakeValues(slider, kChanged);
    }


    std::string Shown(const SpinSlider* slider) {
        std::string text;
        InWindow([&] { text = slider->Control()->TextControl()->Text(); });
        return text;
    }

    SentWindow* const window;
};

// Changes the value from code, with the window locked by the caller, for long enough that the
// drag thread sees a value it has not sent and waits for the lock.
void KeepChanging(SpinSlider* slider, bigtime_t duration) {
    // SetValue sends nothing itself, so the thread is left to report the change. The values 20 and
    // 80 both differ from the 61 that StartDrag sent last.
    bigtime_t end = system_time() + duration;
    for (int32 round = 0; system_time() < end; round++)
        slider->SetValue(round % 2 == 0 ? 20 : 80);
}

// Starts a drag on a slider whose drag thread looks at the value every 100 µs.
void StartDrag(WindowDriver* driver, SpinSlider* slider) {
    // Set before the press, so that the thread uses it from the start. At 100 µs, the 100,000 µs
    // spent in KeepChanging leave time for many looks.
    driver->InWindow([&] { slider->SetSnoozeAmount(100); });
    BRect frame = slider->Frame();
    // The value is (x - 5) / 189 × 100, rounded: x = 100 gives 50 and x = 120 gives 61. The move
    // is needed because a press alone starts no thread.
    driver->Mouse(B_MOUSE_DOWN, BPoint(frame.left + 100, frame.top + kBarMiddleY));
    driver->Mouse(B_MOUSE_MOVED, BPoint(frame.left + 120, frame.top + kBarMiddleY));
    // A failure here returns from this helper alone; the calling test goes on.
    ASSERT_GE(find_thread(kDragThread), 0);
}

} // namespace

TEST_F(SpinSliderTest, TheSpinControlSitsRightOfTheBarAndMovesWithTheDivider) {
    SpinSlider* slider = ShowSlider();
    SpinSlider* labelled = nullptr;
    InWindow([&] {
        EXPECT_EQ(slider->Divider(), 199);
        // The bar ends 5 pixels left of the divider and the spin control starts 1 pixel right of
        // it: 194 and 200 for a divider at 199, 145 and 151 for one at 150.
        EXPECT_EQ(slider->BarFrame(), BRect(kBarLeft, 6, kBarRight, 11));
        SpinControl* control = slider->Control();
        EXPECT_STREQ(control->Name(), "SpinControl");
        EXPECT_EQ(control->Frame(), BRect(200, 0, 299, 29));
        EXPECT_STREQ(control->Label(), "");
        int32 min = -1;
        int32 max = -1;
        control->GetLimitValues(&min, &max);
        EXPECT_EQ(min, 0);
        EXPECT_EQ(max, 100);
        EXPECT_EQ(slider->BarColor(), make_color(192, 192, 0));
        rgb_color fill;
        EXPECT_TRUE(slider->FillColor(&fill));
        EXPECT_EQ(fill, make_color(0, 0, 216));

        slider->SetDivider(150);
        EXPECT_EQ(slider->BarFrame().right, 145);
        EXPECT_EQ(control->Frame(), BRect(151, 0, 299, 29));

        labelled = new SpinSlider(BRect(10, 100, 309, 159), "labelled", "Gain", nullptr, 0, 10);
        window->AddChild(labelled);
        BRect bar = labelled->BarFrame();
        // The spin control starts 8 pixels above the middle of the bar. Without a label that is 8
        // - 8 = 0, the top of the slider; a label pushes the bar and the control down together.
        float top = std::floor((bar.top + bar.bottom) / 2) - 8;
        EXPECT_GT(top, 0) << "below the label";
        EXPECT_EQ(labelled->Control()->Frame(), BRect(200, top, 299, 59));
    });
}

TEST_F(SpinSliderTest, OnlyAPressOnTheBarMovesTheThumb) {
    SpinSlider* slider = ShowSlider("Gain");
    float bar_middle = 0;
    InWindow([&] {
        // The label moves the bar down, so its row is read from the slider instead of taken from
        // kBarMiddleY.
        BRect bar = slider->BarFrame();
        bar_middle = std::floor((bar.top + bar.bottom) / 2);
    });
    auto click = [&](float x) {
        Click(BPoint(kFrame.left + x, kFrame.top + bar_middle));
    };
    click(kBarLeft - 1);
    click(kBarLeft - 5);
    EXPECT_TRUE(SentValues(slider).empty()) << "left of the bar, in the label's column";
    EXPECT_EQ(slider->Value(), 0);
    // Row 3 is above the bar. The column alone decides whether a press counts.
    Click(BPoint(kFrame.left + 100, kFrame.top + 3));
    EXPECT_EQ(slider->Value(), 50) << "any height counts, the label's too";
    click(kBarRight);
    click(kBarLeft);
    // The press and the release each send.
    EXPECT_EQ(SentValues(slider), std::vector<int32>({50, 50, 100, 100, 0, 0}));
    click(kBarRight + 3);
    EXPECT_TRUE(SentValues(slider).empty()) << "past the bar's end";
    EXPECT_EQ(slider->Value(), 0);
}

TEST_F(SpinSliderTest, DraggingPastTheEndsKeepsTheEndsOfTheRange) {
    SpinSlider* slider = ShowSlider();
    MouseAt(B_MOUSE_DOWN, 100);
    EXPECT_LT(find_thread(kDragThread), 0) << "a press alone starts no thread";
    // x = 350 is beyond the whole slider; the value stops at 100. The next move leaves it at 100
    // and sends nothing.
    MouseAt(B_MOUSE_MOVED, 350);
    EXPECT_GE(find_thread(kDragThread), 0);
    MouseAt(B_MOUSE_MOVED, 380);
    EXPECT_EQ(Shown(slider), "100");
    MouseAt(B_MOUSE_UP, 380);
    EXPECT_LT(find_thread(kDragThread), 0) << "the release ends the thread";
    EXPECT_EQ(SentValues(slider), std::vector<int32>({50, 100}))
        << "a release off the bar sends nothing";
    EXPECT_EQ(slider->Value(), 100);

    MouseAt(B_MOUSE_DOWN, 100);
    MouseAt(B_MOUSE_MOVED, -40);
    MouseAt(B_MOUSE_UP, -40);
    EXPECT_EQ(SentValues(slider), std::vector<int32>({50, 0}));
    EXPECT_EQ(Shown(slider), "0");
    MouseAt(B_MOUSE_MOVED, 100);
    EXPECT_TRUE(SentValues(slider).empty()) << "released, the thumb stays";
}

TEST_F(SpinSliderTest, TheSpinControlAndTheSliderShowOneValue) {
    SpinSlider* slider = ShowSlider();
    // The spin button's up arrow, at the top right of the slider.
    Click(BPoint(kFrame.right - 7, kFrame.top + 4));
    EXPECT_EQ(SentValues(slider), std::vector<int32>({1})) << "sent by the slider";
    EXPECT_EQ(slider->Value(), 1);

    InWindow([&] { slider->Control()->TextControl()->MakeFocus(); });
    Type("70");
    Key(B_RETURN);
    EXPECT_EQ(SentValues(slider), std::vector<int32>({70}));
    EXPECT_EQ(slider->Value(), 70);

    InWindow([&] {
        slider->SetValue(30);
        // The scale changes what is shown and leaves the value alone: 30 / 10 reads 3.00.
        slider->SetScale(10);
    });
    EXPECT_TRUE(SentValues(slider).empty()) << "setting from code is silent";
    EXPECT_EQ(slider->Control()->Value(), 30);
    EXPECT_EQ(Shown(slider), "3.00");
    EXPECT_EQ(slider->Scale(), 10);
    EXPECT_EQ(slider->ScaledValue(), 3);

    InWindow([&] { slider->MakeFocus(); });
    Key(B_RIGHT_ARROW);
    EXPECT_EQ(SentValues(slider), std::vector<int32>({31}));
    EXPECT_EQ(Shown(slider), "3.10");
}

TEST_F(SpinSliderTest, ADisabledSliderDisablesItsSpinControlAndTakesNoPress) {
    SpinSlider* slider = nullptr;
    // ShowSlider would attach an enabled slider. Here it is disabled first, so the test covers a
    // spin control that has to be disabled from the start.
    InWindow([&] {
        slider = new SpinSlider(kFrame, "slider", nullptr, new BMessage(kChanged), 0, 100);
        slider->SetEnabled(false);
        window->AddChild(slider);
        window->Show();
    });
    EXPECT_FALSE(slider->Control()->IsEnabled());
    MouseAt(B_MOUSE_DOWN, 100);
    MouseAt(B_MOUSE_MOVED, 150);
    MouseAt(B_MOUSE_UP, 150);
    EXPECT_TRUE(SentValues(slider).empty());
    EXPECT_LT(find_thread(kDragThread), 0);
    InWindow([&] { slider->SetEnabled(true); });
    EXPECT_TRUE(slider->Control()->IsEnabled());
    EXPECT_TRUE(slider->Control()->Button()->IsEnabled());

    // Disabled halfway through a drag: the drag ends there.
    MouseAt(B_MOUSE_DOWN, 100);
    MouseAt(B_MOUSE_MOVED, 150);
    // The thread must have ended by the time SetEnabled has returned and the window is unlocked,
    // since it is looked up next.
    InWindow([&] { slider->SetEnabled(false); });
    EXPECT_LT(find_thread(kDragThread), 0);
    // Enabling the slider again must not revive the drag. If it did, the move to 190 would send 98
    // after the 50 and the 77.
    InWindow([&] { slider->SetEnabled(true); });
    MouseAt(B_MOUSE_MOVED, 190);
    MouseAt(B_MOUSE_UP, 190);
    EXPECT_EQ(SentValues(slider), std::vector<int32>({50, 77}));
}

TEST_F(SpinSliderTest, AFillFunctionPaintsTheBarInPlaceOfTheSlidersOwn) {
    SpinSlider* slider = ShowSlider();
    // At 50 the thumb stands near x = 99, so column 20 lies on the filled side and column 180 on
    // the other.
    InWindow([&] { slider->SetValue(50); });
    EXPECT_EQ(BarPixel(20), make_color(0, 0, 216)) << "filled left of the thumb";
    EXPECT_EQ(BarPixel(180), make_color(192, 192, 0));
    InWindow([&] { slider->SetFillFunc(PaintMarker); });
    EXPECT_EQ(BarPixel(20), kMarker);
    EXPECT_EQ(BarPixel(180), kMarker);
    EXPECT_EQ(BarPixel(kBarRight + 1), ui_color(B_PANEL_BACKGROUND_COLOR)) << "the bar's frame";
    InWindow([&] { slider->SetFillFunc(nullptr); });
    EXPECT_EQ(BarPixel(180), make_color(192, 192, 0));
}

TEST_F(SpinSliderTest, WhileTheThumbIsHeldAValueNotYetSentIsSentWithTheWindowLocked) {
    SpinSlider* slider = ShowSlider();
    StartDrag(this, slider);
    EXPECT_EQ(SentValues(slider), std::vector<int32>({50, 61})) << "the moves send, nobody else";
    int32 shown = -1;
    InWindow([&] {
        // Holding the lock keeps the thread from sending, so it has one value to report
        // afterwards: the last one set, which is read before the lock is released.
        KeepChanging(slider, 100000);
        shown = slider->Value();
    });
    // Once the window is unlocked the thread sends the value it shows.
    bigtime_t deadline = system_time() + WindowDriver::kTimeout;
    std::vector<int32> sent;
    // The thread sends at a time of its own, so the test asks again each millisecond until
    // something arrives or the timeout passes.
    while (sent.empty() && system_time() < deadline) {
        snooze(1000);
        sent = SentValues(slider);
    }
    EXPECT_EQ(sent, std::vector<int32>({shown}));
    // x = 500 is off the bar, where a release sends nothing, so any message now would be a second
    // one from the thread.
    MouseAt(B_MOUSE_UP, 500);
    EXPECT_LT(find_thread(kDragThread), 0);
    EXPECT_TRUE(SentValues(slider).empty());
}

TEST_F(SpinSliderTest, ASliderDestroyedWhileItsThreadWaitsForTheWindowStopsTheThread) {
    SpinSlider* slider = ShowSlider();
    StartDrag(this, slider);
    // Everything runs under one lock. If the destructor waited for a thread that still needed that
    // lock, neither could go on. The lookup is inside the call to show that the thread is gone
    // before the lock is released.
    InWindow([&] {
        KeepChanging(slider, 100000);
        // A view has to leave its parent before it is deleted.
        slider->RemoveSelf();
        delete slider;
        EXPECT_LT(find_thread(kDragThread), 0);
    });
    MouseAt(B_MOUSE_UP, 100);
}

TEST(SpinSliderWindow, ClosingTheWindowDuringADragEndsTheThread) {
    ASSERT_TRUE(kHeadlessDisplay);
    // No fixture here: the window has to go while the test is still running, which the end of the
    // inner block brings about. The pointer must not be used after it.
    auto* window = new SentWindow;
    {
        WindowDriver driver(window);
        auto* slider = new SpinSlider(kFrame, "slider", nullptr, new BMessage(kChanged), 0, 100);
        driver.Show({slider});
        StartDrag(&driver, slider);
        // Nothing unlocks this, because the window is gone once the block ends.
        ASSERT_TRUE(window->Lock());
        KeepChanging(slider, 100000);
        // The driver quits the window now, with the window still locked (the lock nests) and
        // the thread waiting for it.
    }
    EXPECT_LT(find_thread(kDragThread), 0);
}
