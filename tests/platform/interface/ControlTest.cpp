/*
 * Checks what buttons, check boxes and radio buttons have in common: their reaction to clicks and
 * keys, focus, looks, preferred size, and the message sent when one is used. The fixture is a
 * gtest fixture and a WindowDriver at once, so a test builds its controls, passes them to Show(),
 * and then sends mouse and key events to a headless window. Controls without a target of their own
 * send to that window, which records the messages for the test to compare. Mouse positions and
 * pixels are in the window's coordinates, so those of a nested view have to be converted first.
 */
#include <Button.h>
#include <CheckBox.h>
#include <RadioButton.h>
#include <Window.h>
#include <WindowDriver.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <vector>

namespace {

constexpr uint32 kCommand = 'ctlC';


// Looks for an exact match and includes all four edges, as a BRect does; the rectangle is in the
// bitmap's own coordinates.
bool ContainsColor(const BBitmap* bitmap, BRect rect, rgb_color color) {
    for (int32 y = int32(rect.top); y <= int32(rect.bottom); y++) {
        for (int32 x = int32(rect.left); x <= int32(rect.right); x++) {
            if (PixelAt(bitmap, x, y) == color)
                return true;
        }
    }
    return false;
}

// What a control sent: the command, "be:value" and "source".
struct Sent {
    uint32 what = 0;
    // Starts as neither B_CONTROL_OFF nor B_CONTROL_ON, which are 0 and 1.
    int32 value = -1;
    void* source = nullptr;
};

Sent Record(const BMessage* message) {
    // Sets the first field; the others get the defaults from the struct.
    Sent sent{message->what};
    message->FindInt32("be:value", &sent.value);
    message->FindPointer("source", &sent.source);
    return sent;
}

// The controls' default target: it keeps every message an invoker sent.
class TestWindow : public BWindow {
public:
    TestWindow() : BWindow(BRect(100, 100, 399, 299), "Controls", B_TITLED_WINDOW, 0) {}

    void MessageReceived(BMessage* message) override {
        // A "source" field marks a message as an invoker's. The rest has to reach BWindow, which
        // would otherwise not get to handle it.
        if (message->HasPointer("source"))
            sent.push_back(Record(message));
        else
            BWindow::MessageReceived(message);
    }

    std::vector<Sent> sent;
};

// A target other than the window. It runs in a thread of its own, so a test has to wait for it and
// lock it before reading what it recorded.
class RecordingLooper : public BLooper {
public:
    void MessageReceived(BMessage* message) override { sent.push_back(Record(message)); }

    std::vector<Sent> sent;
};

using ControlMaker = std::function<BControl*(BRect frame)>;

// This maker and the two below share one signature, so that a table of cases can hold them as
// ControlMaker. A control comes back without a parent, for the test to add to a view or to show.
BControl* MakeButton(BRect frame) {
    return new BButton(frame, "button", "Apply", new BMessage(kCommand));
}
BControl* MakeCheckBox(BRect frame) {
    return new BCheckBox(frame, "check box", "Bypass", new BMessage(kCommand));
}
BControl* MakeRadioButton(BRect frame) {
    return new BRadioButton(frame, "radio button", "Mono", new BMessage(kCommand));
}

class ControlTest : public ::testing::Test, public WindowDriver {
protected:
    // The base class is initialised before the members, so its window exists by the time it is
    // cast. The member hides the base's pointer of the same name and gives the tests the type that
    // has the records.
    ControlTest()
        : WindowDriver(new TestWindow), window(static_cast<TestWindow*>(WindowDriver::window)) {}

    // A failed assertion here keeps gtest from running the test's body.
    void SetUp() override { ASSERT_TRUE(kHeadlessDisplay); }

    using WindowDriver::Click;
    // A press and release at the middle of a view of the window.
    void Click(const BView* view) {
        // A view's bounds are in its own coordinates, and the driver wants the window's: a button
        // at (10, 10, 109, 34) in the window is clicked at (59.5, 22). The Click() called below is
        // the inherited one, which this overload would hide without the using declaration.
        BRect frame = view->ConvertToWindow(view->Bounds());
        Click(BPoint((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2));
    }

    // The value is read through InWindow() and copied out, so the caller can compare it outside.
    int32 ValueOf(const BControl* control) {
        int32 value = -1;
        InWindow([&] { value = control->Value(); });
        return value;
    }

    // Null when no view of the window has the focus.
    BView* Focus() {
        BView* focus = nullptr;
        InWindow([&] { focus = window->CurrentFocus(); });
        return focus;
    }

    TestWindow* const window;
};

} // namespace

TEST_F(ControlTest, AClickChangesTheValueAndSendsTheMessageWithIt) {
    struct Case {
        const char* name;
        ControlMaker make;
        int32 before;
        int32 after;
    };
    // A button has no state to keep, so its value is off again after the click. A radio button
    // that is already on does not change either, yet both have to send their message.
    const Case cases[] = {
        {"button", MakeButton, B_CONTROL_OFF, B_CONTROL_OFF},
        {"check box turned on", MakeCheckBox, B_CONTROL_OFF, B_CONTROL_ON},
        {"check box turned off", MakeCheckBox, B_CONTROL_ON, B_CONTROL_OFF},
        {"radio button turned on", MakeRadioButton, B_CONTROL_OFF, B_CONTROL_ON},
        {"radio button clicked while on stays on", MakeRadioButton, B_CONTROL_ON, B_CONTROL_ON},
    };
    std::vector<BView*> views;
    for (const Case& test_case : cases) {
        // Each in a parent of its own, so the radio buttons do not turn each other off.
        float top = 10 + 30 * float(views.size());
        // The rows start at 10, 40, 70, 100 and 130 and are 25 pixels high, so they do not
        // overlap.
        auto* parent = new BView(BRect(10, top, 209, top + 24), "row", B_FOLLOW_NONE, 0);
        BControl* control = test_case.make(BRect(0, 0, 119, 24));
        // Set before the control has a window, so the starting value cannot add a message.
        control->SetValue(test_case.before);
        parent->AddChild(control);
        views.push_back(parent);
    }
    Show(views);
    for (size_t index = 0; index < views.size(); index++) {
        SCOPED_TRACE(cases[index].name);
        auto* control = static_cast<BControl*>(views[index]->ChildAt(0));
        // Emptied for each case, so that the count below is that of a single click.
        window->sent.clear();
        Click(control);
        EXPECT_EQ(ValueOf(control), cases[index].after);
        ASSERT_EQ(window->sent.size(), 1u) << "the window is the target when none was set";
        EXPECT_EQ(window->sent[0].what, kCommand);
        EXPECT_EQ(window->sent[0].value, cases[index].after) << "be:value is the new value";
        // The message holds the address of the control's BInvoker part. BControl has more than one
        // base class, so that address can differ from the control's own, and the comparison needs
        // the cast.
        EXPECT_EQ(window->sent[0].source, static_cast<BInvoker*>(control));
    }
}

TEST_F(ControlTest, AButtonIsDrawnPressedWhileHeldAndAReleaseOutsideCancels) {
    BControl* button = MakeButton(BRect(10, 10, 109, 34));
    Show({button});
    // (14, 14) is inside the bevel, clear of the label.
    rgb_color released = PixelAt(Pixels(), 14, 14);
    Mouse(B_MOUSE_DOWN, BPoint(60, 22));
    rgb_color pressed = PixelAt(Pixels(), 14, 14);
    EXPECT_LT(pressed.red, released.red) << "a pressed face is darker";

    // The move carries the primary button as held down, so that it continues the press begun
    // above.
    BMessage moved(B_MOUSE_MOVED);
    moved.AddPoint("where", BPoint(200, 150));
    moved.AddInt32("buttons", B_PRIMARY_MOUSE_BUTTON);
    Post(moved);
    EXPECT_EQ(PixelAt(Pixels(), 14, 14), released) << "away from the button it looks released";
    // Released at (200, 150), outside the button's frame, which ends at (109, 34).
    Mouse(B_MOUSE_UP, BPoint(200, 150));
    EXPECT_TRUE(window->sent.empty());
    EXPECT_EQ(PixelAt(Pixels(), 14, 14), released);

    // A complete click afterwards has to send exactly one message; a press still pending from
    // before could add or swallow one.
    Click(button);
    EXPECT_EQ(window->sent.size(), 1u) << "the cancelled press left nothing behind";
}

TEST_F(ControlTest, SettingTheValueRedrawsAndSendsNothing) {
    BControl* check_box = MakeCheckBox(BRect(10, 10, 109, 29));
    BControl* radio_button = MakeRadioButton(BRect(10, 40, 109, 59));
    Show({check_box, radio_button});
    // The middle of each mark: white when off, the mark's colour when on.
    const BPoint middles[] = {BPoint(17, 19), BPoint(17, 49)};
    for (BPoint middle : middles)
        EXPECT_EQ(PixelAt(Pixels(), int32(middle.x), int32(middle.y)), make_color(255, 255, 255));
    // Both are changed from code, where a click would do the same and also send a message.
    InWindow([&] {
        check_box->SetValue(B_CONTROL_ON);
        radio_button->SetValue(B_CONTROL_ON);
    });
    for (BPoint middle : middles)
        EXPECT_EQ(PixelAt(Pixels(), int32(middle.x), int32(middle.y)), make_color(0, 0, 0));
    EXPECT_TRUE(window->sent.empty());
}

TEST_F(ControlTest, DisabledControlsIgnoreClicksAndKeysAndLookLighter) {
    const ControlMaker makers[] = {MakeButton, MakeCheckBox, MakeRadioButton};
    std::vector<BView*> views;
    for (const ControlMaker& make : makers) {
        float top = 10 + 30 * float(views.size());
        views.push_back(make(BRect(10, top, 109, top + 24)));
    }
    // The same size and label as the disabled button and on the same row, so the two labels can be
    // compared. It comes last in the list, so the loops over the makers leave it enabled.
    BControl* enabled_button = MakeButton(BRect(150, 10, 249, 34));
    views.push_back(enabled_button);
    Show(views);
    InWindow([&] {
        for (size_t index = 0; index < std::size(makers); index++)
            static_cast<BControl*>(views[index])->SetEnabled(false);
    });
    for (size_t index = 0; index < std::size(makers); index++) {
        auto* control = static_cast<BControl*>(views[index]);
        Click(control);
        // Tries to give the disabled control the focus, so that Space would reach it if it
        // accepted keys.
        InWindow([&] { control->MakeFocus(); });
        Key(B_SPACE);
        // A button's value is off even after a real click, so for the button it is the empty
        // record below that shows the click was ignored.
        EXPECT_EQ(ValueOf(control), B_CONTROL_OFF) << control->Name();
    }
    EXPECT_TRUE(window->sent.empty());
    // Both rectangles lie 3 pixels inside their button's frame, which leaves out the dark edges
    // and compares the labels.
    uint8 disabled_label = DarkestIn(Pixels(), BRect(13, 13, 106, 31));
    uint8 enabled_label = DarkestIn(Pixels(), BRect(153, 13, 246, 31));
    EXPECT_LT(enabled_label, 40) << "a black label";
    EXPECT_GT(disabled_label, enabled_label + 40);
}

TEST_F(ControlTest, ARadioButtonTurnsOffOnlyTheRadioButtonsBesideIt) {
    auto* group = new BView(BRect(0, 0, 149, 99), "group", B_FOLLOW_NONE, 0);
    auto* other_group = new BView(BRect(150, 0, 299, 99), "other group", B_FOLLOW_NONE, 0);
    BControl* first = MakeRadioButton(BRect(10, 10, 109, 29));
    BControl* second = MakeRadioButton(BRect(10, 40, 109, 59));
    BControl* beside = MakeCheckBox(BRect(10, 70, 109, 89));
    BControl* elsewhere = MakeRadioButton(BRect(10, 10, 109, 29));
    // These are switched on before they have a parent, when there are no neighbours to turn off.
    first->SetValue(B_CONTROL_ON);
    beside->SetValue(B_CONTROL_ON);
    elsewhere->SetValue(B_CONTROL_ON);
    group->AddChild(first);
    // The second radio button shares a parent with the first and with a check box that is on, so
    // one click shows both what it turns off and what it leaves alone.
    group->AddChild(second);
    group->AddChild(beside);
    other_group->AddChild(elsewhere);
    Show({group, other_group});
    Click(second);
    EXPECT_EQ(ValueOf(first), B_CONTROL_OFF);
    EXPECT_EQ(ValueOf(second), B_CONTROL_ON);
    EXPECT_EQ(ValueOf(beside), B_CONTROL_ON) << "only radio buttons are turned off";
    EXPECT_EQ(ValueOf(elsewhere), B_CONTROL_ON) << "another parent is another group";
    ASSERT_EQ(window->sent.size(), 1u) << "the buttons turned off send nothing";
    EXPECT_EQ(window->sent[0].source, static_cast<BInvoker*>(second));
}

TEST_F(ControlTest, SpaceOrReturnOnTheFocusedControlIsAClick) {
    BControl* check_box = MakeCheckBox(BRect(10, 10, 109, 29));
    BControl* button = MakeButton(BRect(10, 40, 109, 64));
    Show({check_box, button});
    InWindow([&] { check_box->MakeFocus(); });
    Key(B_SPACE);
    EXPECT_EQ(ValueOf(check_box), B_CONTROL_ON);
    // No default button has been set in this window, so Return acts on the focused check box. With
    // a default button it goes past the check box, as a test below shows.
    Key(B_RETURN);
    EXPECT_EQ(ValueOf(check_box), B_CONTROL_OFF);
    InWindow([&] { button->MakeFocus(); });
    Key(B_SPACE);
    // One message for each of the three keys pressed.
    ASSERT_EQ(window->sent.size(), 3u);
    EXPECT_EQ(window->sent[0].value, B_CONTROL_ON);
    EXPECT_EQ(window->sent[1].value, B_CONTROL_OFF);
    EXPECT_EQ(window->sent[2].source, static_cast<BInvoker*>(button));
}

TEST_F(ControlTest, TabMovesTheFocusAmongEnabledNavigableViewsAndShowsWhereItIs) {
    BControl* first = MakeCheckBox(BRect(10, 10, 109, 29));
    // Has no B_NAVIGABLE among its flags, so Tab has to pass over it.
    auto* plain = new BView(BRect(10, 40, 109, 59), "plain", B_FOLLOW_NONE, B_WILL_DRAW);
    BControl* disabled = MakeCheckBox(BRect(10, 70, 109, 89));
    auto* holder = new BView(BRect(10, 100, 209, 149), "holder", B_FOLLOW_NONE, 0);
    BControl* nested = MakeButton(BRect(0, 0, 99, 24));
    // The button is a level deeper than the other controls, so the search for the next view has to
    // go into children too.
    holder->AddChild(nested);
    disabled->SetEnabled(false);
    Show({first, plain, disabled, holder});
    const rgb_color mark = ui_color(B_KEYBOARD_NAVIGATION_COLOR);
    const BRect first_area = first->Frame();
    // The button's own frame is relative to the holder: (0, 0, 99, 24) there is (10, 100, 109,
    // 124) in the window.
    const BRect nested_area = nested->ConvertToWindow(nested->Bounds());
    InWindow([&] { first->MakeFocus(); });
    EXPECT_TRUE(ContainsColor(Pixels(), first_area, mark));

    Key(B_TAB);
    EXPECT_EQ(Focus(), nested) << "views that are not navigable or are disabled are passed over";
    EXPECT_TRUE(ContainsColor(Pixels(), nested_area, mark));
    EXPECT_FALSE(ContainsColor(Pixels(), first_area, mark)) << "the old focus loses its mark";
    // Two views can take the focus, so the second Tab has to come back to the first one.
    Key(B_TAB);
    EXPECT_EQ(Focus(), first) << "the search wraps around";
    Key(B_TAB, B_SHIFT_KEY);
    EXPECT_EQ(Focus(), nested) << "Shift+Tab goes backwards, wrapping too";
    Key(B_TAB, B_SHIFT_KEY);
    EXPECT_EQ(Focus(), first);
    // Moving the focus changes no value, so nothing may have been sent.
    EXPECT_TRUE(window->sent.empty());
}

TEST_F(ControlTest, TheDefaultButtonIsDrawnDarkerAndPressedByReturn) {
    auto* normal = static_cast<BButton*>(MakeButton(BRect(10, 10, 109, 34)));
    auto* chosen = static_cast<BButton*>(MakeButton(BRect(150, 10, 249, 34)));
    BControl* check_box = MakeCheckBox(BRect(10, 50, 109, 69));
    Show({normal, chosen, check_box});
    InWindow([&] { chosen->MakeDefault(true); });
    EXPECT_EQ(Focus(), chosen) << "with nothing focused, the default button takes the focus";
    // The same corner pixel of each button: (150, 10) and (10, 10) are their top left corners.
    EXPECT_LT(PixelAt(Pixels(), 150, 10).red, PixelAt(Pixels(), 10, 10).red);
    Key(B_RETURN);
    ASSERT_EQ(window->sent.size(), 1u);
    EXPECT_EQ(window->sent[0].source, static_cast<BInvoker*>(chosen));

    // Now another control has the focus, so Return has to find the default button without its
    // help.
    InWindow([&] { check_box->MakeFocus(); });
    Key(B_RETURN);
    EXPECT_EQ(ValueOf(check_box), B_CONTROL_OFF) << "Return goes past the check box";
    ASSERT_EQ(window->sent.size(), 2u);
    EXPECT_EQ(window->sent[1].source, static_cast<BInvoker*>(chosen));

    // Kept before the default moves, so that the other button's corner can be compared with it
    // afterwards.
    rgb_color chosen_corner = PixelAt(Pixels(), 150, 10);
    InWindow([&] {
        normal->MakeDefault(true);
        EXPECT_FALSE(chosen->IsDefault()) << "a window has one default button";
        EXPECT_EQ(BButton::DefaultButton(window), normal);
    });
    EXPECT_EQ(PixelAt(Pixels(), 10, 10), chosen_corner);
    // The former default button has to be redrawn as well, with its lighter edge.
    EXPECT_GT(PixelAt(Pixels(), 150, 10).red, chosen_corner.red);
}

TEST_F(ControlTest, AnAttachedControlTakesItsParentsColourAndKeepsATargetItWasGiven) {
    auto* looper = new RecordingLooper;
    looper->Run();
    auto* parent = new BView(BRect(0, 0, 199, 99), "parent", B_FOLLOW_NONE, B_WILL_DRAW);
    parent->SetViewColor(make_color(200, 220, 240));
    BControl* check_box = MakeCheckBox(BRect(10, 10, 109, 29));
    // The target is set before the control is attached. Attaching makes the window the target just
    // for a control that has none, so this one has to stay.
    check_box->SetTarget(looper);
    parent->AddChild(check_box);
    Show({parent});
    InWindow([&] { EXPECT_EQ(check_box->ViewColor(), make_color(200, 220, 240)); });
    // A point inside the check box's frame, near its top right corner, where the background shows.
    EXPECT_EQ(PixelAt(Pixels(), 105, 12), make_color(200, 220, 240));
    Click(check_box);
    // The looper handles the message in its own thread, so without this wait the record could
    // still be empty.
    ASSERT_TRUE(looper->WaitUntilIdle(kTimeout));
    EXPECT_TRUE(window->sent.empty());
    // The lock covers reading the record and is needed for Quit(), which also deletes the looper,
    // so nothing may use it after that.
    ASSERT_TRUE(looper->Lock());
    ASSERT_EQ(looper->sent.size(), 1u);
    EXPECT_EQ(looper->sent[0].value, B_CONTROL_ON);
    looper->Quit();
}

TEST_F(ControlTest, ThePreferredSizeFitsTheLabel) {
    // These frames of 10 × 10 pixels are too small for their labels, so a good preferred size
    // cannot simply be the present one.
    auto* button = new BButton(BRect(0, 0, 9, 9), "button", "OK", nullptr);
    auto* long_button =
        new BButton(BRect(0, 0, 9, 9), "button", "A much longer label than fits", nullptr);
    BControl* check_box = MakeCheckBox(BRect(0, 0, 9, 9));
    Show({button, long_button, check_box});
    // Measured after Show(), inside the window.
    InWindow([&] {
        float width = 0;
        float height = 0;
        button->GetPreferredSize(&width, &height);
        EXPECT_GE(width, 75) << "short labels get the usual width";
        font_height font;
        button->GetFontHeight(&font);
        EXPECT_GT(height, font.ascent + font.descent);
        // Asks for the width alone and reuses the variable, so the short button's width has to be
        // checked before this.
        long_button->GetPreferredSize(&width, nullptr);
        EXPECT_GT(width, long_button->StringWidth(long_button->Label()) + 10);
        // Changes the control's real size, which is why the check reads its bounds instead of
        // asking for the preferred size again.
        check_box->ResizeToPreferred();
        EXPECT_GT(check_box->Bounds().Width(), check_box->StringWidth(check_box->Label()) + 12)
            << "room for the box and the label";
    });
}
