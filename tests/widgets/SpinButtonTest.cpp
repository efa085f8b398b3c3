/*
 * Tests SpinButton's geometry, its input handling and its drawing. The geometry tests create a
 * button without a window; the others show one in a SentWindow, which records each message so that
 * values can be compared in the order sent. Mouse and key events go through the WindowDriver the
 * fixture inherits from. Take and TakeValues empty the record, so each check covers only what was
 * sent since the one before. Values carry over from step to step within a test, so the order of
 * events matters.
 */
#include "widgets/SpinButton.h"

#include "SentWindow.h"

#include <InterfaceDefs.h>
#include <WindowDriver.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32 kChanged = 'chgd';
const rgb_color kPanel = ui_color(B_PANEL_BACKGROUND_COLOR);

// A spin button at (10, 10) of the window: 15 × 18 pixels, its up arrow from y = 11 to 18 of
// the window and its down arrow from y = 19 to 26.
constexpr float kLeft = 10;
constexpr float kTop = 10;
// Both points are in window coordinates. Less the corner (10, 10) they are (7, 4) and (7, 12) in
// the button, inside the upper and the lower arrow.
const BPoint kUpArrow(17, 14);
const BPoint kDownArrow(17, 22);

class SpinButtonTest : public ::testing::Test, public WindowDriver {
protected:
    // The base class is built first, so WindowDriver::window is already set when the member copies
    // it. The cast holds because that window is the SentWindow created here, and the qualified
    // name is needed because the member hides the base's.
    SpinButtonTest()
        : WindowDriver(new SentWindow), window(static_cast<SentWindow*>(WindowDriver::window)) {}

    void SetUp() override { ASSERT_TRUE(kHeadlessDisplay); }

    // Range 0 to 100, made with 50, step 10; focused, so that keys reach it.
    SpinButton* ShowButton() {
        // The rectangle is larger than the button on purpose: only its corner counts, as the
        // button takes its preferred size.
        auto* button = new SpinButton(BRect(kLeft, kTop, kLeft + 40, kTop + 40), "spin",
                                      new BMessage(kChanged), 0, 100, 50, 10);
        Show({button});
        InWindow([&] { button->MakeFocus(); });
        return button;
    }

    // The pointer is converted to BInvoker before it is stored as const void*. With several base
    // classes the BInvoker part can have another address than the whole button, and untyped
    // pointers are compared as they are.
    Sent SentBy(const SpinButton* button, int32 value) {
        return Sent{kChanged, value, static_cast<const BInvoker*>(button)};
    }

    // The primary button is reported as held in each of these moves, even when no press came
    // before. Tests use that to show that a move alone starts nothing.
    void MoveMouse(BPoint where) {
        Mouse(B_MOUSE_MOVED, where, B_PRIMARY_MOUSE_BUTTON);
    }

    // A pixel of the button, in its own coordinates.
    rgb_color Pixel(int32 x, int32 y) const {
        return PixelAt(Pixels(), int32(kLeft) + x, int32(kTop) + y);
    }

    SentWindow* const window;
};

} // namespace

TEST(SpinButtonGeometry, ItsPreferredSizeSplitsIntoTwoEqualArrows) {
    ASSERT_TRUE(kHeadlessDisplay);
    SpinButton button(BRect(0, 0, 99, 99), "spin", nullptr, 0, 10, 5, 1);
    // Asked for 100 × 100 pixels, the button becomes 15 × 18. Without its one-pixel frame that
    // leaves 16 rows, 8 for each arrow.
    EXPECT_EQ(button.Bounds(), BRect(0, 0, 14, 17));
    EXPECT_EQ(button.ButtonFrame(1), BRect(1, 1, 13, 8));
    EXPECT_EQ(button.ButtonFrame(2), BRect(1, 9, 13, 16));
    EXPECT_EQ(button.ButtonFrame(0), BRect(1, 1, 13, 16));
    struct Case {
        BPoint point;
        int32 arrow;
    };
    // The first four points are opposite corners of the two arrows, which also pins the border
    // between rows 8 and 9. The last four lie on the frame, one on each side, and belong to no
    // arrow.
    const Case cases[] = {
        {BPoint(1, 1), 1},  {BPoint(13, 8), 1}, {BPoint(1, 9), 2},  {BPoint(13, 16), 2},
        {BPoint(0, 5), 0},  {BPoint(7, 0), 0},  {BPoint(14, 12), 0}, {BPoint(7, 17), 0},
    };
    for (const Case& test_case : cases) {
        EXPECT_EQ(button.ButtonAt(test_case.point), test_case.arrow)
            << test_case.point.x << ", " << test_case.point.y;
    }
}

TEST(SpinButtonGeometry, TheValueIsClampedButNewLimitsLeaveItAsItIs) {
    ASSERT_TRUE(kHeadlessDisplay);
    SpinButton button(BRect(0, 0, 14, 17), "spin", nullptr, 0, 10, 25, 1);
    EXPECT_EQ(button.Value(), 10);
    button.SetValue(-3);
    EXPECT_EQ(button.Value(), 0);
    // The value 0 is now below the range of 5 to 8 and stays there. Only the next SetValue applies
    // the new limits, bringing 9 down to 8.
    button.SetLimitValues(5, 8);
    EXPECT_EQ(button.Value(), 0);
    int32 min = 0;
    int32 max = 0;
    button.GetLimitValues(&min, &max);
    EXPECT_EQ(min, 5);
    EXPECT_EQ(max, 8);
    button.SetValue(9);
    EXPECT_EQ(button.Value(), 8);
}

// Home goes to the maximum and End to the minimum, while Return and Space bring back the value 50
// the button was made with. Page keys move by the step of 10, arrows by 1.
TEST_F(SpinButtonTest, KeysStepJumpAndRestoreWithinTheLimits) {
    SpinButton* button = ShowButton();
    struct Case {
        char key;
        int32 value;
    };
    // Each key sends the new value; a key that changes nothing sends nothing.
    const Case cases[] = {
        {B_UP_ARROW, 51},  {B_DOWN_ARROW, 50}, {B_PAGE_UP, 60}, {B_PAGE_DOWN, 50},
        {B_HOME, 100},     {B_PAGE_UP, 100},   {B_UP_ARROW, 100}, {B_RETURN, 50},
        {B_END, 0},        {B_DOWN_ARROW, 0},  {B_PAGE_DOWN, 0},  {B_SPACE, 50},
        {B_SPACE, 50},
    };
    // Starts at the value ShowButton gives the button. Each case is compared with the one before,
    // so a repeated value in the table means that no message may come.
    int32 previous = 50;
    for (const Case& test_case : cases) {
        SCOPED_TRACE(int(test_case.key));
        Key(test_case.key);
        std::vector<Sent> sent = window->Take();
        if (test_case.value == previous) {
            EXPECT_TRUE(sent.empty());
        } else {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0], SentBy(button, test_case.value));
        }
        previous = test_case.value;
    }
    SpinButton* made_out_of_range = nullptr;
    InWindow([&] {
        made_out_of_range = new SpinButton(BRect(50, 10, 50, 10), "wide", new BMessage(kChanged),
                                           0, 100, 300, 10);
        window->AddChild(made_out_of_range);
        made_out_of_range->MakeFocus();
    });
    // The button starts at 100, as 300 is clamped. Home therefore changes nothing and sends
    // nothing, End sends 0, and Return sends 100, so three keys give two messages.
    Key(B_HOME);
    Key(B_END);
    Key(B_RETURN);
    EXPECT_EQ(window->TakeValues(made_out_of_range, kChanged), std::vector<int32>({0, 100})) << "the value it was made with, clamped";
    EXPECT_EQ(made_out_of_range->Value(), 100);
}

TEST_F(SpinButtonTest, AClickStepsByOneAndDraggingByTheStepEveryFivePixels) {
    SpinButton* button = ShowButton();
    Click(kUpArrow);
    Click(kDownArrow);
    Click(kDownArrow);
    // This point is (0, 5) in the button, on the left frame, so the fourth click adds no value to
    // the three expected.
    Click(BPoint(kLeft, kTop + 5));
    EXPECT_EQ(window->TakeValues(button, kChanged), std::vector<int32>({51, 50, 49})) << "the frame is no arrow";

    // Held on the up arrow: the press counts, then each drag step of more than four pixels,
    // measured from the last step.
    Mouse(B_MOUSE_DOWN, kUpArrow);
    MoveMouse(kUpArrow + BPoint(0, -4));
    MoveMouse(kUpArrow + BPoint(3, -4.9f));
    EXPECT_EQ(window->TakeValues(button, kChanged), std::vector<int32>({50}));
    // The press took the value from 49 to 50. The move to -5 steps to 60, -9 is only 4 from there,
    // and -10.5 is 5.5 away and steps to 70. The three long moves down give 60, 50 and 40: one
    // step a move, however far it goes.
    MoveMouse(kUpArrow + BPoint(0, -5));
    MoveMouse(kUpArrow + BPoint(0, -9));
    MoveMouse(kUpArrow + BPoint(0, -10.5f));
    MoveMouse(kUpArrow + BPoint(0, 40));
    MoveMouse(kUpArrow + BPoint(0, 80));
    MoveMouse(kUpArrow + BPoint(0, 120));
    Mouse(B_MOUSE_UP, kUpArrow + BPoint(0, 120));
    EXPECT_EQ(window->TakeValues(button, kChanged), std::vector<int32>({60, 70, 60, 50, 40}));
    EXPECT_EQ(button->Value(), 40);
    MoveMouse(kUpArrow + BPoint(0, -20));
    EXPECT_TRUE(window->Take().empty()) << "released, moving does nothing";
}

TEST_F(SpinButtonTest, TheWheelStepsByTheStep) {
    SpinButton* button = ShowButton();
    // The wheel reaches the view under the pointer.
    MoveMouse(kUpArrow);
    // The release ends the held state that MoveMouse reports, leaving the pointer over the button
    // for the wheel.
    Mouse(B_MOUSE_UP, kUpArrow);
    Post(WheelMessage(-1));
    // Only the direction counts: a turn of -3 adds one step of 10, just as -1 does.
    Post(WheelMessage(-3));
    Post(WheelMessage(1));
    EXPECT_EQ(window->TakeValues(button, kChanged), std::vector<int32>({60, 70, 60}));
}

TEST_F(SpinButtonTest, ADisabledButtonTakesNoInput) {
    SpinButton* button = ShowButton();
    Mouse(B_MOUSE_DOWN, kUpArrow);
    InWindow([&] { button->SetEnabled(false); });
    MoveMouse(kUpArrow + BPoint(0, -10));
    Mouse(B_MOUSE_UP, kUpArrow + BPoint(0, -10));
    // Enabling the button again must not revive the old press. The next move reports the mouse
    // button as held, yet only the 51 from the original press may have been sent.
    InWindow([&] { button->SetEnabled(true); });
    MoveMouse(kUpArrow + BPoint(0, -20));
    EXPECT_EQ(window->TakeValues(button, kChanged), std::vector<int32>({51}))
        << "disabled while held, the press is over";

    InWindow([&] { button->SetEnabled(false); });
    // Places the pointer over the button with no mouse button held, so that the wheel message
    // below is aimed at it and its silence comes from being disabled.
    Mouse(B_MOUSE_MOVED, kUpArrow, 0);
    Click(kUpArrow);
    Key(B_PAGE_UP);
    Post(WheelMessage(-1));
    EXPECT_TRUE(window->Take().empty());
    EXPECT_EQ(button->Value(), 51);
}

TEST_F(SpinButtonTest, TheFrameShowsTheFocusAndTheHeldArrowIsSunkenWithItsTriangleLower) {
    SpinButton* button = ShowButton();
    const rgb_color navigation = ui_color(B_KEYBOARD_NAVIGATION_COLOR);
    const rgb_color white = tint_color(kPanel, B_LIGHTEN_MAX_TINT);
    const rgb_color dark = tint_color(kPanel, B_DARKEN_4_TINT);
    const rgb_color face = tint_color(kPanel, B_LIGHTEN_1_TINT);
    // ShowButton gave the button the focus, so opposite corners of the frame both have the
    // navigation colour. Without focus, further down, they differ.
    EXPECT_EQ(Pixel(0, 0), navigation);
    EXPECT_EQ(Pixel(14, 17), navigation);

    // The up arrow's triangle: rows 5, 4 and 3, from x = 5 to 9, 6 to 8, and 7.
    EXPECT_EQ(Pixel(2, 1), white) << "a raised arrow is lit at the top";
    EXPECT_EQ(Pixel(13, 8), tint_color(kPanel, B_DARKEN_1_TINT));
    EXPECT_EQ(Pixel(5, 5), dark);
    EXPECT_EQ(Pixel(7, 3), dark);
    EXPECT_EQ(Pixel(5, 4), face);
    EXPECT_EQ(Pixel(7, 2), face);
    // The down arrow's, pointing the other way: rows 11, 12 and 13.
    EXPECT_EQ(Pixel(5, 11), dark);
    EXPECT_EQ(Pixel(7, 13), dark);
    EXPECT_EQ(Pixel(5, 12), face);

    Mouse(B_MOUSE_DOWN, kUpArrow);
    // Held, the arrow swaps its shading: the top edge turns dark and the bottom edge light.
    EXPECT_EQ(Pixel(2, 1), tint_color(kPanel, B_DARKEN_1_TINT));
    EXPECT_EQ(Pixel(13, 8), tint_color(kPanel, B_LIGHTEN_2_TINT));
    EXPECT_EQ(Pixel(5, 5), face) << "one pixel lower";
    EXPECT_EQ(Pixel(5, 6), dark);
    EXPECT_EQ(Pixel(7, 4), dark);
    EXPECT_EQ(Pixel(5, 11), dark) << "the other arrow stays as it was";

    // Five pixels are enough for a drag step, and from then on the arrow is drawn raised although
    // the mouse button is still down.
    MoveMouse(kUpArrow + BPoint(0, -5));
    EXPECT_EQ(Pixel(2, 1), white) << "no arrow is held while dragging";
    EXPECT_EQ(Pixel(5, 5), dark);
    Mouse(B_MOUSE_UP, kUpArrow);
    Mouse(B_MOUSE_DOWN, kDownArrow);
    // The down arrow's widest row moves from 11 to 12 while held. This pixel had the face colour
    // before the press, so dark here proves the shift.
    EXPECT_EQ(Pixel(5, 12), dark);
    Mouse(B_MOUSE_UP, kDownArrow);
    EXPECT_EQ(Pixel(5, 11), dark) << "released";

    InWindow([&] { button->MakeFocus(false); });
    EXPECT_EQ(Pixel(0, 0), tint_color(kPanel, B_DARKEN_2_TINT));
    EXPECT_EQ(Pixel(14, 17), dark);
    InWindow([&] { button->SetEnabled(false); });
    EXPECT_EQ(Pixel(14, 17), tint_color(kPanel, B_DARKEN_3_TINT));
    EXPECT_EQ(Pixel(5, 5), tint_color(kPanel, B_DARKEN_3_TINT));
}
