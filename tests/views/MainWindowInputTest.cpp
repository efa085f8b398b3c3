/*
 * Sends mouse, wheel and key input to an open main window on the headless display and checks what
 * comes of it in the shared Pool, the keyboard focus, the title, the menus and the toolbar. SetUp
 * opens the window, and most tests then put a document into the pool. Input goes through the
 * driver or as a posted message, and code that touches the window or its views mostly runs inside
 * InWindow. The display and the Pool are global, so TearDown puts back the input state and the
 * modes that the tests change.
 */
#include "views/MainWindow.h"

#include "MainWindowFixture.h"
#include "PoolDocument.h"

#include "app/CommonPool.h"
#include "edit/History.h"
#include "edit/MyClipBoard.h"
#include "keys/Shortcut.h"
#include "lang/ZuLanguageClass.h"
#include "settings/Preferences.h"
#include "views/IndexView.h"
#include "views/MyMenuBar.h"
#include "views/PointersView.h"
#include "views/SampleView.h"
#include "views/ToolBarView.h"
#include "views/TransportView.h"

#include <HeadlessDisplay.h>
#include <InterfaceDefs.h>
#include <MenuItem.h>
#include <OpenMenus.h>
#include <PictureButton.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int64 kFrames = 10000;
// Where a click on the selection's end opens its field, in the pointers display.
const BPoint kSelectionEndField(140, 46);

// The cast is unchecked, so these tests need the headless display to be the installed display
// server.
HeadlessDisplay* Display() {
    return static_cast<HeadlessDisplay*>(DisplayServer::Get());
}

class MainWindowInputTest : public MainWindowFixture {
protected:
    // If the window fails to open, the fatal failure raised here makes googletest skip the test
    // body, so no test runs against a missing window.
    void SetUp() override { OpenWindow(); }
    // Runs before the fixture's destructor, while the driver that InWindow needs still exists.
    void TearDown() override {
        Display()->SetMouse(BPoint(0, 0), 0);
        Display()->SetModifiers(0);
        InWindow([] {
            Pool.tool_mode = 0;
            Prefs.display_time = 1;
        });
    }

    // Equal ends clear the selection: Select(10, 19) selects in both channels, Select(0, 0)
    // selects nothing. A selection whose two ends are the same frame can't be made with this
    // helper.
    void Select(int64 first, int64 last) {
        InWindow([&] { PoolDocument::Select(first, last, last > first ? BOTH : NONE); });
    }
    // The views are direct children of the window, so their frames are in window coordinates and
    // offsets added to LeftTop() can go straight to Mouse or Click.
    BRect FrameOf(BView* view) {
        BRect frame;
        InWindow([&] { frame = view->Frame(); });
        return frame;
    }
    // Mouse input at a point of the window; the display reports the same pointer and buttons.
    void Mouse(uint32 what, BPoint where, uint32 buttons) {
        // The display is set before the event is sent, so code that asks for the current pointer
        // while handling the event finds the same place. The modifiers come from the display as
        // well: a test sets them there before it calls this.
        BPoint on_screen;
        InWindow([&] { on_screen = window->ConvertToScreen(where); });
        Display()->SetMouse(on_screen, buttons);
        driver->Mouse(what, where, buttons, 1, Display()->Modifiers());
    }
    // A single move jumps from one end to the other with the button held; the release reports no
    // buttons.
    void Drag(BPoint from, BPoint to) {
        Mouse(B_MOUSE_DOWN, from, B_PRIMARY_MOUSE_BUTTON);
        Mouse(B_MOUSE_MOVED, to, B_PRIMARY_MOUSE_BUTTON);
        Mouse(B_MOUSE_UP, to, 0);
    }
    // Values typed as frame counts.
    void ShowFrameCounts() {
        // With 0, typing "25" into the end field means frame 25. TearDown returns it to 1.
        InWindow([] { Prefs.display_time = 0; });
    }
    // In the default layout the pointers view starts at (491, 488), so the click lands at (631,
    // 534) in the window.
    void OpenSelectionEndField() {
        driver->Click(FrameOf(window->pointers_view).LeftTop() + kSelectionEndField);
    }
    // Null means that no view has the focus, which the tests take as the sign that the entry field
    // has closed.
    BView* Focus() {
        BView* focus = nullptr;
        InWindow([&] { focus = window->CurrentFocus(); });
        return focus;
    }
    // True needs all four controls enabled; false only says that at least one of them is disabled.
    bool CopyEnabledEverywhere() {
        bool enabled = false;
        InWindow([&] {
            enabled = Pool.copy_item->IsEnabled() && Pool.cut_item->IsEnabled() &&
                      window->toolbar_view->copy_button->IsEnabled() &&
                      window->toolbar_view->cut_button->IsEnabled();
        });
        return enabled;
    }
};

// A selection made in the overview strip once left the Edit menu and the toolbar as they were,
// so that Ctrl+C, swallowed by its disabled item, silently did nothing.
TEST_F(MainWindowInputTest, AStripSelectionUpdatesTheMenusAndTheToolbar) {
    OpenDocument(kFrames);
    ASSERT_FALSE(CopyEnabledEverywhere());
    const BRect strip = FrameOf(window->index_view);
    // Mouse takes the modifiers from the display, so Shift is set there for the whole drag and
    // cleared before the key press that follows.
    Display()->SetModifiers(B_SHIFT_KEY);
    Drag(strip.LeftTop() + BPoint(100, 10), strip.LeftTop() + BPoint(300, 10));
    Display()->SetModifiers(0);
    ASSERT_EQ(int32(Pool.selection), BOTH);
    EXPECT_TRUE(CopyEnabledEverywhere());
    // B_COMMAND_KEY stands for Ctrl here, and B_CONTROL_KEY for Alt.
    driver->Key('c', B_COMMAND_KEY);
    // Post returns once the window is idle, so the copy has been handled before the clipboard is
    // checked.
    Post('updt');
    EXPECT_TRUE(ClipBoard.HasClip()) << "Ctrl+C copied the strip's selection";
}

// The first key's release once reached the window, which gave up the focus and closed the
// field; the other keys then went to the shortcuts ("2" chose the pencil).
TEST_F(MainWindowInputTest, AnOpenEntryFieldKeepsTheKeyboardUntilItIsAppliedOrCancelled) {
    OpenDocument(kFrames);
    ShowFrameCounts();
    OpenSelectionEndField();
    BView* const field = Focus();
    // Has to be fatal: with a null field, the later comparison with Focus() would also pass when
    // no field was open at all.
    ASSERT_NE(field, nullptr);
    driver->Type("25");
    Post('updt');
    EXPECT_EQ(Focus(), field) << "playback's position updates leave the field open";
    EXPECT_EQ(Pool.tool_mode, 0) << "\"2\" went into the field, not to the tools";
    // Return applies the value and closes the field. Typing an end alone is enough to make a
    // selection in both channels.
    driver->Key(B_RETURN);
    EXPECT_EQ(Focus(), nullptr);
    EXPECT_EQ(int64(Pool.r_sel_pointer), 25);
    EXPECT_EQ(int32(Pool.selection), BOTH);
    EXPECT_TRUE(CopyEnabledEverywhere()) << "a typed selection updates the menus and toolbar";

    // The field is opened anew for each part, since Return, Escape and an outside click all close
    // it.
    OpenSelectionEndField();
    driver->Type("40");
    driver->Key(B_ESCAPE);
    EXPECT_EQ(Focus(), nullptr);
    EXPECT_EQ(int64(Pool.r_sel_pointer), 25) << "Escape cancels";
    // The same key that was plain text in the open field now chooses a tool, which shows that the
    // earlier check on tool_mode could have failed.
    driver->Type("2");
    EXPECT_EQ(Pool.tool_mode, 1) << "with the field closed, keys reach the shortcuts again";

    OpenSelectionEndField();
    driver->Type("60");
    // Still inside the pointers view, but far from the field at (140, 46).
    driver->Click(FrameOf(window->pointers_view).LeftTop() + BPoint(5, 5));
    EXPECT_EQ(Focus(), nullptr) << "a click outside the field cancels it";
    OpenSelectionEndField();
    driver->Type("70");
    Mouse(B_MOUSE_DOWN, FrameOf(window->sample_view).LeftTop() + BPoint(400, 50),
          B_PRIMARY_MOUSE_BUTTON);
    Mouse(B_MOUSE_UP, FrameOf(window->sample_view).LeftTop() + BPoint(400, 50), 0);
    EXPECT_EQ(Focus(), nullptr) << "so does a click into another view";
    // Only the typed value is ruled out, not a particular end required, because the click lands in
    // the waveform and may affect the selection itself.
    EXPECT_NE(int64(Pool.r_sel_pointer), 70);
}

TEST_F(MainWindowInputTest, KeysWithCtrlOrAltReachTheBindingsFromAnOpenField) {
    OpenDocument(kFrames);
    // Binds the key for this test, so the result doesn't hang on the default bindings. The binding
    // names a capital 'L' while the key sent below is a small 'l'.
    KeyBind.Install(false, "TRANSPORT_LOOP", 'L', B_CONTROL_KEY, 0, 0, 'TlpM');
    OpenSelectionEndField();
    BView* const field = Focus();
    // The button is compared with its value before the key, so the test holds whether the loop
    // starts on or off.
    const int32 loop = window->transport_view->loop_button->Value();
    driver->Key('l', B_CONTROL_KEY);
    Post('updt');
    EXPECT_NE(window->transport_view->loop_button->Value(), loop) << "Alt+L reached the loop";
    driver->Key('a', B_COMMAND_KEY);
    Post('updt');
    EXPECT_EQ(int32(Pool.selection), BOTH) << "Ctrl+A selected everything";
    EXPECT_EQ(Focus(), field) << "and the field stays open";
}

// The plain wheel zooms; Shift with the wheel, and sideways motion, scroll by a tenth of the
// visible span, within the document.
TEST_F(MainWindowInputTest, ShiftWheelAndSidewaysMotionScrollTheView) {
    OpenDocument(kFrames);
    // A span of 1000 frames makes one step 100 frames, and starting at 1000 leaves room on both
    // sides.
    InWindow([] {
        Pool.l_pointer = 1000;
        Pool.r_pointer = 2000;
    });
    const BPoint inside = FrameOf(window->sample_view).LeftTop() + BPoint(100, 50);
    // The wheel messages carry only their deltas, so the pointer is placed over the waveform
    // beforehand.
    Mouse(B_MOUSE_MOVED, inside, 0);
    struct Step {
        const char* what;
        uint32 modifiers;
        float x;
        float y;
        int64 left;
    };
    // The steps build on each other: the left edge goes 1000, 1100, 1000, 1100, 1000, 1100, so
    // reordering them breaks the expected values. The last one shows that Shift doesn't double a
    // sideways step.
    const Step steps[] = {
        {"Shift and the wheel away", B_SHIFT_KEY, 0, 1, 1100},
        {"Shift and the wheel back", B_SHIFT_KEY, 0, -1, 1000},
        {"sideways right", 0, 1, 0, 1100},
        {"sideways left", 0, -1, 0, 1000},
        {"sideways right with Shift", B_SHIFT_KEY, 1, 0, 1100},
    };
    for (const Step& step : steps) {
        Display()->SetModifiers(step.modifiers);
        BMessage wheel(B_MOUSE_WHEEL_CHANGED);
        wheel.AddFloat("be:wheel_delta_x", step.x);
        wheel.AddFloat("be:wheel_delta_y", step.y);
        Post(wheel);
        EXPECT_EQ(Pool.l_pointer, step.left) << step.what;
        EXPECT_EQ(Pool.r_pointer - Pool.l_pointer, 1000) << step.what << ": the span stays";
    }
    Display()->SetModifiers(0);
    // A full step of 100 from 50 would give -50, so this reaches the limit at 0.
    InWindow([] {
        Pool.l_pointer = 50;
        Pool.r_pointer = 1050;
    });
    BMessage left(B_MOUSE_WHEEL_CHANGED);
    left.AddFloat("be:wheel_delta_x", -1);
    left.AddFloat("be:wheel_delta_y", 0);
    Post(left);
    EXPECT_EQ(Pool.l_pointer, 0) << "the view stops at the document's start";
}

TEST_F(MainWindowInputTest, TheTitleMarksUnsavedChanges) {
    // Copies the title while inside the window, so the string stays valid whatever the window does
    // to its title later.
    const auto title = [&] {
        std::string shown;
        InWindow([&] { shown = window->Title(); });
        return shown;
    };
    EXPECT_EQ(title(), std::string("Vexo - ") + Language.get("UNTITLED"));
    OpenDocument(kFrames);
    InWindow([] { Pool.document_name = "take.wav"; });
    Select(10, 19);
    // This command edits the selected frames, which marks the document as changed and refreshes
    // the title with its star.
    Post('clrD');
    EXPECT_EQ(title(), "Vexo - *take.wav");
    // Setting the flag is not enough by itself: UpdateMenu then brings the title up to date.
    InWindow([] {
        Pool.changed = false;
        Pool.UpdateMenu();
    });
    EXPECT_EQ(title(), "Vexo - take.wav");
}

// The Insert button once stayed enabled, doing nothing, while its menu item was disabled.
TEST_F(MainWindowInputTest, TheToolbarFollowsTheMenuItemsOfItsCommands) {
    struct Case {
        const char* what;
        int64 frames;
        bool select;
        bool changed;
        bool clip;
    };
    // All cases run in one window, in this order. The one with a clip comes last, since nothing
    // here takes the clip away again.
    const Case cases[] = {
        {"no document", 0, false, false, false},
        {"a document", kFrames, false, false, false},
        {"a selection, changed", kFrames, true, true, false},
        {"a clip", kFrames, false, false, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        if (test.frames == 0)
            CloseDocument();
        else
            OpenDocument(test.frames);
        if (test.select)
            Select(10, 19);
        // Copying needs a selection, which is then cleared so that this case has a clip but
        // nothing selected.
        if (test.clip) {
            Select(10, 19);
            Post('COPY');
            Select(0, 0);
        }
        InWindow([&] {
            Pool.changed = test.changed;
            Pool.UpdateMenu();
            ToolBarView* toolbar = window->toolbar_view;
            for (BPictureButton* button :
                 {toolbar->new_button, toolbar->open_button, toolbar->insert_button,
                  toolbar->save_button, toolbar->save_selection_button, toolbar->undo_button,
                  toolbar->cut_button, toolbar->copy_button, toolbar->paste_button}) {
                // A button and its menu item are matched by the message code they share. A failed
                // assertion leaves only the lambda, and the loop goes on with the next case.
                const BMenuItem* item = window->menu_bar->FindItem(button->Message()->what);
                ASSERT_NE(item, nullptr);
                EXPECT_EQ(button->IsEnabled(), item->IsEnabled()) << item->Label();
            }
            EXPECT_FALSE(toolbar->insert_button->IsEnabled());
        });
    }
}

TEST_F(MainWindowInputTest, WithoutADocumentTheWaveformAreaSaysHowToOpenOne) {
    const BRect view = FrameOf(window->sample_view);
    // Sets both hint texts, so the result doesn't depend on which of them is shown, then collects
    // the pixels around the view's middle. With the view from (38, 73) to (750, 471) the middle is
    // row 272, and the band is rows 256 to 288 of 713 pixels each.
    const auto middle_band = [&](const char* hint) {
        InWindow([&] {
            Language.set("OPEN_HINT", hint);
            Language.set("OPEN_HINT_DROP", hint);
            Pool.sample_view->Invalidate();
        });
        std::vector<rgb_color> band;
        const float middle = std::floor((view.top + view.bottom) / 2);
        for (float y = middle - 16; y <= middle + 16; y++) {
            for (float x = view.left; x <= view.right; x++)
                band.push_back(PixelAt(driver->Pixels(), int32(x), int32(y)));
        }
        return band;
    };
    const std::vector<rgb_color> empty = middle_band("");
    EXPECT_NE(middle_band("Open a sound with %s"), empty) << "the hint is drawn in the middle";
    OpenDocument(kFrames);
    // With a document open, changing the hint must leave the band's pixels the same.
    EXPECT_EQ(middle_band("Open a sound with %s"), middle_band("")) << "a document replaces it";
}

// F10 opens the first menu and Alt with a title's letter its menu; Escape closes them and hands
// the keys back to the bindings.
TEST_F(MainWindowInputTest, TheMenusOpenFromTheKeyboard) {
    OpenDocument(kFrames);
    // The menu opens some time after the key, so this polls until it has entries. If none appear
    // in time the label stays empty and the caller's comparison fails.
    const auto first_item = [] {
        std::string label;
        WaitFor([&] {
            MenuWindow* menu = OutermostMenuWindow();
            if (menu != nullptr && !EntriesOf(menu).empty())
                label = EntriesOf(menu)[0].label;
            return !label.empty();
        });
        return label;
    };
    // Sends one Escape at a time until no menu window is left, letting the main window settle
    // between them.
    const auto close_menus = [&] {
        while (OutermostMenuWindow() != nullptr) {
            driver->Key(B_ESCAPE);
            ASSERT_TRUE(WaitFor([&] { return window->WaitUntilIdle(WindowDriver::kTimeout); }));
        }
    };
    driver->Key(B_FUNCTION_KEY, 0, B_F10_KEY);
    EXPECT_EQ(first_item(), Language.get("FILE_NEW"));
    close_menus();
    // Alt and E open the Edit menu, whose first entry is Undo.
    driver->Key('e', B_CONTROL_KEY);
    EXPECT_EQ(first_item(), Language.get("UNDO"));
    close_menus();
    driver->Key('p');
    Post('updt');
    EXPECT_EQ(window->transport_view->pause_button->Value(), 1) << "keys reach the bindings";
}

} // namespace
