/*
 * Drives a spin control, a text field beside a spin button, with simulated keys, clicks and wheel
 * turns, and compares the control's value, the text in its field and the messages it sends. The
 * fixture is itself the driver of a SentWindow, where those messages collect; views are changed
 * through InWindow. SentValues takes the collected messages away, so a check covers what came
 * since the one before it, and the order of checks matters. The two layout tests need no window
 * and look at frames and at settings passed on to both parts.
 */
#include "widgets/SpinControl.h"

#include "SentWindow.h"
#include "widgets/SpinButton.h"

#include <InterfaceDefs.h>
#include <TextControl.h>
#include <TextView.h>
#include <WindowDriver.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32 kChanged = 'chgd';

// A spin control at (10, 10) of the window, 200 × 24 pixels: its field reaches x = 194 of the
// window and its spin button takes x = 195 to 209.
const BRect kFrame(10, 10, 209, 33);
// The button covers y = 10 to 32 of the window, so 14 falls in its upper half and 27 in its lower
// half.
const BPoint kUpArrow(202, 14);
const BPoint kDownArrow(202, 27);
const BPoint kField(100, 21);

class SpinControlTest : public ::testing::Test, public WindowDriver {
protected:
    // The cast holds because the driver is given a SentWindow on the same line. The base is built
    // before the member, so the pointer can be read from it here.
    SpinControlTest()
        : WindowDriver(new SentWindow), window(static_cast<SentWindow*>(WindowDriver::window)) {}

    // A fatal failure in SetUp keeps the test body from running, so no input is simulated on a
    // real display.
    void SetUp() override { ASSERT_TRUE(kHeadlessDisplay); }

    // The control takes ownership of the message. It gets no focus here, so a test that types has
    // to focus the field or the button first.
    SpinControl* ShowControl(int32 min, int32 max, int32 value, int32 step) {
        auto* control =
            new SpinControl(kFrame, "spin", "Gain", new BMessage(kChanged), min, max, value, step);
        Show({control});
        return control;
    }

    // Types the text over the field's whole text and presses Return.
    void TypeAndCommit(SpinControl* control, const char* text) {
        // With the whole text selected, the first typed character replaces it; otherwise the new
        // digits would mix with the old ones.
        InWindow([&] {
            control->TextControl()->MakeFocus();
            control->TextControl()->TextView()->SelectAll();
        });
        Type(text);
        Key(B_RETURN);
    }

    std::string Shown(const SpinControl* control) {
        std::string text;
        // The text belongs to the field and changes with it, so it is copied inside the call.
        InWindow([&] { text = control->TextControl()->Text(); });
        return text;
    }

    std::vector<int32> SentValues(const SpinControl* control) {
        return window->TakeValues(control, kChanged);
    }


    // A wheel message is made from the delta alone, so the pointer has to be moved over the target
    // beforehand.
    void Wheel(BPoint over, float delta) {
        Mouse(B_MOUSE_MOVED, over, 0);
        Post(WheelMessage(delta));
    }

    SentWindow* const window;
};

} // namespace

TEST(SpinControlLayout, TheFieldAndTheButtonShareTheFrameAndThePreferredSize) {
    ASSERT_TRUE(kHeadlessDisplay);
    // BRect edges are inclusive: a right edge of 199 makes 200 pixels. The button takes the last
    // 15 columns, 185 to 199, and ends one row above the field.
    SpinControl control(BRect(0, 0, 199, 23), "spin", "Gain", nullptr, 0, 10, 3, 1);
    BTextControl* text = control.TextControl();
    SpinButton* button = control.Button();
    EXPECT_STREQ(text->Name(), "TextControl");
    EXPECT_STREQ(button->Name(), "SpinButton");
    EXPECT_EQ(text->Frame(), BRect(0, 0, 184, 23));
    EXPECT_EQ(button->Frame(), BRect(185, 0, 199, 22));
    EXPECT_EQ(text->ResizingMode(), B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP);
    EXPECT_EQ(button->ResizingMode(), B_FOLLOW_RIGHT | B_FOLLOW_TOP);
    EXPECT_EQ(control.Value(), 3);
    EXPECT_STREQ(text->Text(), "3");

    // The new right edge is 99, so the button starts at 99 - 14 = 85 and the field ends at 84.
    control.ResizeTo(99, 29);
    EXPECT_EQ(text->Frame(), BRect(0, 0, 84, 29)) << "laid out again on every resize";
    EXPECT_EQ(button->Frame(), BRect(85, 0, 99, 28));

    float text_width = 0;
    float text_height = 0;
    text->GetPreferredSize(&text_width, &text_height);
    float width = 0;
    float height = 0;
    control.GetPreferredSize(&width, &height);
    EXPECT_EQ(width, text_width + 14);
    // The field sets the height unless it is lower than 17, the least the button needs.
    EXPECT_EQ(height, std::max(text_height, 17.0f));

    control.SetDivider(40);
    EXPECT_EQ(control.Divider(), 40);
    EXPECT_EQ(text->Divider(), 40);
    control.SetLabel("Level");
    EXPECT_STREQ(control.Label(), "Level");
    EXPECT_STREQ(text->Label(), "Level");
    control.SetEnabled(false);
    EXPECT_FALSE(control.IsEnabled());
    EXPECT_FALSE(text->IsEnabled());
    EXPECT_FALSE(button->IsEnabled());
}

TEST(SpinControlLayout, AnEmptyFrameIsLaidOutOnceTheControlIsSized) {
    ASSERT_TRUE(kHeadlessDisplay);
    // A default BRect is invalid, with its right and bottom edges at -1, so there is no room to
    // lay out until the resize. The value needs no frame: 30 is cut to the maximum of 10 at once.
    SpinControl control(BRect(), "spin", nullptr, nullptr, 0, 10, 30, 1);
    EXPECT_EQ(control.Value(), 10) << "clamped by the button";
    control.ResizeTo(99, 23);
    EXPECT_EQ(control.TextControl()->Frame(), BRect(0, 0, 84, 23));
    EXPECT_EQ(control.Button()->Frame(), BRect(85, 0, 99, 22));
}

TEST_F(SpinControlTest, PageUpStopsAtTheMaximumAndTheFieldFollows) {
    SpinControl* control = ShowControl(1, 100, 85, 10);
    InWindow([&] { control->Button()->MakeFocus(); });
    // The first key gives 85 + 10 = 95, the second 105, which is cut to 100. A third changes
    // nothing and therefore sends nothing.
    Key(B_PAGE_UP);
    Key(B_PAGE_UP);
    EXPECT_EQ(SentValues(control), std::vector<int32>({95, 100}));
    EXPECT_EQ(Shown(control), "100");
    Key(B_PAGE_UP);
    EXPECT_TRUE(SentValues(control).empty());
    // End goes to the minimum, 1. Return on the button goes back to 85, the value from before the
    // first key, and that is sent as well.
    Key(B_END);
    Key(B_RETURN);
    EXPECT_EQ(SentValues(control), std::vector<int32>({1, 85}));
    EXPECT_EQ(Shown(control), "85");
}

TEST_F(SpinControlTest, TypedNumbersAreClampedScaledAndTruncated) {
    SpinControl* control = ShowControl(-1000, 100, 0, 10);
    struct Case {
        float scale;
        const char* typed;
        int32 value;
        const char* shown;
    };
    // The committed value is the typed number times the scale, cut toward zero and then clamped:
    // "-2.55" at scale 10 is -25.5, so -25, shown as -2.50. At scale 1 letters and the dot are
    // dropped, which turns "3.5" into 35. In doubles 0.29 × 100 and 0.57 × 100 fall just below 29
    // and 57, so plain truncation would lose one.
    const Case cases[] = {
        {1, "500", 100, "100"},
        {1, "-37", -37, "-37"},
        {1, "+8", 8, "8"},
        {1, "99999999999", 100, "100"},
        {1, "-2000", -1000, "-1000"},
        {1, "1a2", 12, "12"},
        {1, "3.5", 35, "35"},
        {10, "3.07", 30, "3.00"},
        {10, "-2.55", -25, "-2.50"},
        {10, "7", 70, "7.00"},
        {100, "0.29", 29, "0.29"},
        {100, "0.57", 57, "0.57"},
    };
    for (const Case& test_case : cases) {
        SCOPED_TRACE(test_case.typed);
        // No case expects 0, so a case cannot pass on the value left by the one before.
        InWindow([&] {
            control->SetScale(test_case.scale);
            control->SetValue(0);
        });
        TypeAndCommit(control, test_case.typed);
        EXPECT_EQ(SentValues(control), std::vector<int32>({test_case.value}));
        EXPECT_EQ(control->Value(), test_case.value);
        EXPECT_EQ(Shown(control), test_case.shown);
    }
}

TEST_F(SpinControlTest, AScaledValueShowsTwoDecimalsAndSettingItSendsNothing) {
    SpinControl* control = ShowControl(-1000, 1000, 0, 10);
    InWindow([&] {
        control->SetScale(10);
        control->SetValue(125);
    });
    EXPECT_EQ(Shown(control), "12.50");
    EXPECT_EQ(control->Scale(), 10);
    // -5 / 10 has a whole part of zero, where the minus sign is easily lost.
    InWindow([&] { control->SetValue(-5); });
    EXPECT_EQ(Shown(control), "-0.50");
    InWindow([&] { control->SetValue(5000); });
    EXPECT_EQ(Shown(control), "100.00");
    EXPECT_EQ(control->Value(), 1000);
    InWindow([&] {
        control->SetScale(0);
        control->SetScale(1);
    });
    EXPECT_EQ(Shown(control), "1000") << "a scale of zero is refused";
    EXPECT_TRUE(window->Take().empty());
}

TEST_F(SpinControlTest, TheFieldTakesTenCharactersAndATextWithoutANumberIsUndone) {
    SpinControl* control = ShowControl(-100, 100, 7, 10);
    InWindow([&] { control->TextControl()->MakeFocus(); });
    // Eleven digits are typed and the last is refused. The remaining 1234567890 still fits an
    // int32 and is clamped to 100 on Return.
    Type("12345678901");
    EXPECT_EQ(Shown(control), "1234567890");
    Key(B_RETURN);
    EXPECT_EQ(SentValues(control), std::vector<int32>({100}));
    TypeAndCommit(control, "-");
    EXPECT_TRUE(SentValues(control).empty());
    EXPECT_EQ(Shown(control), "100");
    EXPECT_EQ(control->Value(), 100);
}

TEST_F(SpinControlTest, LeavingAnEditedFieldCommitsIt) {
    SpinControl* control = ShowControl(0, 100, 7, 10);
    InWindow([&] { control->TextControl()->MakeFocus(); });
    Type("42");
    EXPECT_TRUE(window->Take().empty()) << "typing alone commits nothing";
    // Moving the focus away commits the text, without Return.
    InWindow([&] { control->Button()->MakeFocus(); });
    EXPECT_EQ(SentValues(control), std::vector<int32>({42}));
    Key(B_UP_ARROW);
    EXPECT_EQ(SentValues(control), std::vector<int32>({43})) << "the button took the new value";
}

TEST_F(SpinControlTest, TheArrowsAndTheWheelStepTheValueAndTheField) {
    SpinControl* control = ShowControl(0, 100, 50, 10);
    Click(kUpArrow);
    Click(kDownArrow);
    Click(kDownArrow);
    EXPECT_EQ(SentValues(control), std::vector<int32>({51, 50, 49}));
    EXPECT_EQ(Shown(control), "49");
    // A wheel notch moves by the step of 10, an arrow by 1, and a negative delta counts up: 49 +
    // 10 = 59.
    Wheel(kField, -1);
    EXPECT_EQ(SentValues(control), std::vector<int32>({59})) << "over the field too";
    Wheel(kUpArrow, 1);
    EXPECT_EQ(SentValues(control), std::vector<int32>({49}));
    EXPECT_EQ(Shown(control), "49");

    InWindow([&] { control->SetEnabled(false); });
    Click(kUpArrow);
    Wheel(kField, -1);
    EXPECT_TRUE(window->Take().empty());
    EXPECT_EQ(control->Value(), 49);
}
