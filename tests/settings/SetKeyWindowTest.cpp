/*
 * Operates the set-key window with mouse and key input and checks what arrives in KeyBind, in the
 * key list and at the application. The fixture opens the preferences window on the key page;
 * OpenFor() then double-clicks a binding and attaches a second driver to the window that appears.
 * PressIn(), Button(), Control() and ClickClosing() all work through that second driver, so a
 * window must be attached first. The later tests take the key page or its window away before
 * Apply, which must still install the shortcut.
 */
#include "settings/SetKeyWindow.h"

#include "keys/Shortcut.h"
#include "settings/KeyControl.h"
#include "settings/KeyItem.h"
#include "settings/PrefKeys.h"
#include "settings/PrefView.h"
#include "settings/PrefWindow.h"

#include "PrefWindowFixture.h"

#include <Application.h>
#include <InterfaceDefs.h>
#include <ListView.h>
#include <OutlineListView.h>
#include <Screen.h>
#include <StringView.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Points of the set-key window: the shortcut controls, and the buttons as distances from its
// right edge.
const BPoint kPrimary(150, 45);
const BPoint kAlternate(150, 75);
// The x values from here on are distances from the right edge and have to pass through Button(),
// while the two points above are used as they are. With a right bound of 300, kApply becomes (252,
// 130) and kCancel (164, 130).
const BPoint kClearPrimary(48, 47);
const BPoint kClearAlternate(48, 77);
const BPoint kApply(48, 130);
const BPoint kCancel(136, 130);

// GetID() hands over an array that the caller must delete, which the unique_ptr does. An index
// without an identifier gives an empty string.
std::string IdentifierAt(int32 index) {
    std::unique_ptr<char[]> id(KeyBind.GetID(index));
    return id != nullptr ? id.get() : "";
}

// The preferences window showing the key-binding page, over the default bindings.
class SetKeyWindowTest : public PrefWindowFixture {
protected:
    void SetUp() override {
        OpenWindow();
        ShowPage(PrefView::kKeysPage);
    }

    // Looks up both views again because picking a page replaces them, and the old pointers would
    // dangle. On a page other than the key page, `page` becomes null.
    void ShowPage(int32 index) {
        ClickListItem(Find<BListView>("Prefs list"), index);
        page = Find<PrefKeys>(PrefKeys::kName);
        list = Find<BOutlineListView>("key list");
    }
    WindowDriver& Keys() const { return *key_driver; }
    // The "chgL" the application has had, once it has handled what was posted to it.
    int32 MenuChanges() {
        EXPECT_TRUE(application->WaitUntilIdle(WindowDriver::kTimeout));
        return LanguageChanges();
    }

    // Uses one number both as the KeyBind index and as the row in the full list, so the two must
    // stay in the same order. The full list also counts rows hidden in collapsed groups. An
    // unknown identifier gives -1.
    int32 RowOf(const char* id) const {
        for (int32 row = 0; row < list->FullListCountItems(); row++) {
            if (IdentifierAt(row) == id)
                return row;
        }
        return -1;
    }
    KeyItem* LineOf(const char* id) const {
        return dynamic_cast<KeyItem*>(list->FullListItemAt(RowOf(id)));
    }
    // IndexOf() and ItemFrame() count visible rows only, so the line's group has to be open. The
    // 40 pixels from the left keep the click clear of the triangle that ExpandGroupOf() aims at.
    BPoint PointOf(BListItem* line) const {
        BRect frame = list->ConvertToWindow(list->ItemFrame(list->IndexOf(line)));
        return BPoint(frame.left + 40, (frame.top + frame.bottom) / 2);
    }
    // Opens the group of a line with a click on its heading's triangle.
    void ExpandGroupOf(const char* id) {
        BListItem* heading = list->Superitem(LineOf(id));
        // A click on the triangle toggles the group, so a second one would close it again.
        if (heading->IsExpanded())
            return;
        BRect frame = list->ConvertToWindow(list->ItemFrame(list->IndexOf(heading)));
        driver->Click(BPoint(frame.left + 6, (frame.top + frame.bottom) / 2));
    }
    void DoubleClick(BListItem* line) {
        driver->Click(PointOf(line));
        driver->Click(PointOf(line), 2);
    }

    // The open set-key windows.
    std::vector<SetKeyWindow*> SetKeyWindows() const {
        std::vector<SetKeyWindow*> windows;
        // WindowAt() returns null past the last window, which ends the loop.
        for (int32 index = 0; BWindow* window = be_app->WindowAt(index); index++) {
            if (auto* set_key = dynamic_cast<SetKeyWindow*>(window))
                windows.push_back(set_key);
        }
        return windows;
    }
    // Double-clicks the binding's line, its group opened first, and drives the window it opens.
    void OpenFor(const char* id) {
        ExpandGroupOf(id);
        // Counted beforehand because other set-key windows may still be open: with one open, the
        // list must grow to two, and its last entry is taken as the new window.
        size_t before = SetKeyWindows().size();
        DoubleClick(LineOf(id));
        std::vector<SetKeyWindow*> windows = SetKeyWindows();
        // On failure this leaves OpenFor() only, with key_driver still as it was before the call.
        ASSERT_EQ(windows.size(), before + 1);
        key_driver = std::make_unique<WindowDriver>(windows.back());
        Keys().InWindow([] {});
    }
    BPoint Button(BPoint from_right) const {
        return BPoint(Keys().window->Bounds().right - from_right.x, from_right.y);
    }
    KeyControl* Control(int32 row) const {
        // Relies on the order of the views: the window's first child holds the two controls as its
        // children 2 and 3, so row 0 is child 2. Any other kind of view there gives null.
        return dynamic_cast<KeyControl*>(Keys().window->ChildAt(0)->ChildAt(2 + row));
    }
    void PressIn(BPoint control, char raw_char, uint32 modifier_keys = 0) {
        // The click comes first so that the key goes to this control.
        Keys().Click(control);
        Keys().Key(raw_char, modifier_keys);
    }
    // Clicks a button that closes the window, and waits until it has gone.
    void ClickClosing(BPoint button) {
        // Taken while the window still exists. Afterwards the window pointer must not be touched,
        // but the messenger can still tell whether its target is there.
        BMessenger window(Keys().window);
        Keys().Mouse(B_MOUSE_DOWN, button);
        BMessage up(B_MOUSE_UP);
        up.AddPoint("where", button);
        up.AddInt32("buttons", 0);
        // Posted directly, because PostMessage() returns without waiting for an answer, and the
        // window goes away in response to this very message.
        Keys().window->PostMessage(&up);
        // Waits at most 500 times 10000 microseconds, about five seconds.
        for (int attempt = 0; attempt < 500 && window.IsValid(); attempt++)
            snooze(10000);
        ASSERT_FALSE(window.IsValid());
        key_driver.reset();
        // The driver of the preferences window is null in the test that closes that window first.
        if (driver != nullptr)
            driver->InWindow([] {});
    }

    // Drives the set-key window, while the inherited `driver` stays with the preferences window. A
    // test with two set-key windows swaps this one between them.
    std::unique_ptr<WindowDriver> key_driver;
    PrefKeys* page = nullptr;
    BOutlineListView* list = nullptr;
};

} // namespace

TEST_F(SetKeyWindowTest, OpensCentredOnTheScreenLaidOutForTheBinding) {
    OpenFor("FILE_SAVE");
    BWindow* window = Keys().window;
    EXPECT_STREQ(window->Title(), "SET_KEY_WINDOW");
    float width = window->Frame().Width();
    EXPECT_GE(width, 300);
    EXPECT_EQ(window->Frame().Height(), 150);
    BRect screen = BScreen().Frame();
    // Left edge plus half the width has to be the middle of the screen; the 75 below is half of
    // the fixed height of 150.
    EXPECT_EQ(window->Frame().left + width / 2, (screen.left + screen.right) / 2);
    EXPECT_EQ(window->Frame().top + 75, (screen.top + screen.bottom) / 2);
    KeyControl* primary = Control(0);
    KeyControl* alternate = Control(1);
    ASSERT_NE(primary, nullptr);
    ASSERT_NE(alternate, nullptr);
    // The controls grow with the window: at the minimum width of 300 they would end at 300 - 96 =
    // 204, which leaves room for the clear buttons.
    EXPECT_EQ(primary->Frame(), BRect(8, 38, width - 96, 57));
    EXPECT_EQ(alternate->Frame(), BRect(8, 68, width - 96, 87));
    EXPECT_TRUE(primary->MenuMode()) << "FILE_SAVE is a menu item";
    EXPECT_FALSE(alternate->MenuMode());
    // Both controls share one divider, the wider of the two labels plus 8, so that their key
    // fields line up.
    EXPECT_EQ(primary->Divider(),
              std::max(primary->StringWidth("PRIMARY"), primary->StringWidth("ALTERNATE")) + 8);
    EXPECT_EQ(alternate->Divider(), primary->Divider());
    EXPECT_EQ(primary->GetKey(), 'S');
    EXPECT_EQ(primary->GetMod(), B_COMMAND_KEY);
    EXPECT_EQ(alternate->GetKey(), 0);
    auto* label = dynamic_cast<BStringView*>(window->FindView("label"));
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->Text(), "FILE_SAVE");
}

// Every modifier and the widest key name: the caps, each as wide as its name, end inside the
// key field.
TEST_F(SetKeyWindowTest, TheKeyFieldHoldsTheWidestShortcut) {
    OpenFor("FILE_SAVE");
    PressIn(kAlternate, B_BACKSPACE, B_COMMAND_KEY | B_CONTROL_KEY | B_SHIFT_KEY | B_OPTION_KEY);
    KeyControl* alternate = Control(1);
    ASSERT_EQ(alternate->GetKey(), B_BACKSPACE);
    BRect frame = alternate->Frame();
    float width = KeyControl::ShortcutWidth(alternate, B_BACKSPACE, alternate->GetMod());
    EXPECT_EQ(width, KeyControl::WidestShortcut(alternate));
    // The caps start 3 pixels right of the divider, and the -1 turns a width into the last pixel
    // covered. With left 8, divider 70 and width 100 this gives 180: pixel 180 is still the grey
    // edge of the cap, and 181 is white field.
    float caps_right = frame.left + alternate->Divider() + 3 + width - 1;
    EXPECT_LE(caps_right, frame.right - 3) << "inside the field's frame and margin";
    const BBitmap* pixels = Keys().Pixels();
    float middle = frame.top + 8;
    EXPECT_EQ(PixelAt(pixels, caps_right, middle), make_color(128, 128, 128)) << "Backspace ends";
    EXPECT_EQ(PixelAt(pixels, caps_right + 1, middle), make_color(255, 255, 255));
}

TEST_F(SetKeyWindowTest, ApplyInstallsTheShortcutUpdatesTheLineAndTellsTheApplication) {
    OpenFor("FILE_SAVE");
    PressIn(kPrimary, 's', B_SHIFT_KEY | B_COMMAND_KEY);
    ClickClosing(Button(kApply));
    EXPECT_EQ(KeyBind.GetKey("FILE_SAVE"), 'S');
    // Shift is 0x01 and Command 0x02, so both together are 0x03. The typed small 's' is stored as
    // a capital.
    EXPECT_EQ(KeyBind.GetMod("FILE_SAVE"), 0x03);
    // Apply replaces the shortcut alone; the command's message and its menu flag stay as they
    // were.
    EXPECT_EQ(KeyBind.GetMessage("FILE_SAVE"), uint32('Bsav'));
    EXPECT_TRUE(KeyBind.IsMenuItem("FILE_SAVE"));
    KeyItem* line = LineOf("FILE_SAVE");
    EXPECT_EQ(line->Key(), 'S');
    EXPECT_EQ(line->Mod(), 0x03);
    EXPECT_TRUE(list->IsExpanded(RowOf("FILE_MENU2"))) << "the line is refreshed in place";
    EXPECT_EQ(MenuChanges(), 1);
}

TEST_F(SetKeyWindowTest, DeleteIsNoMenuShortcutButAnAlternateOne) {
    OpenFor("FILE_SAVE");
    // The primary control is in menu mode for this binding and ignores Delete, so Command-S
    // survives. The alternate control is not, and takes it without modifiers.
    PressIn(kPrimary, B_DELETE);
    PressIn(kAlternate, B_DELETE);
    ClickClosing(Button(kApply));
    EXPECT_EQ(KeyBind.GetKey("FILE_SAVE"), 'S');
    EXPECT_EQ(KeyBind.GetMod("FILE_SAVE"), B_COMMAND_KEY);
    EXPECT_EQ(KeyBind.GetKeyAlt("FILE_SAVE"), B_DELETE);
    EXPECT_EQ(KeyBind.GetModAlt("FILE_SAVE"), 0);
}

TEST_F(SetKeyWindowTest, ClearLeavesAMenuCommandWithCommandAndNoKey) {
    OpenFor("FILE_OPEN");
    Keys().Click(Button(kClearPrimary));
    Keys().Click(Button(kClearAlternate));
    ClickClosing(Button(kApply));
    EXPECT_EQ(KeyBind.GetKey("FILE_OPEN"), 0);
    // A cleared menu shortcut keeps the Command modifier beside key 0, while the alternate one
    // loses both.
    EXPECT_EQ(KeyBind.GetMod("FILE_OPEN"), B_COMMAND_KEY);
    EXPECT_EQ(KeyBind.GetKeyAlt("FILE_OPEN"), 0);
    EXPECT_EQ(KeyBind.GetModAlt("FILE_OPEN"), 0);
}

TEST_F(SetKeyWindowTest, AFunctionKeyOfACommandOutsideTheMenusIsCode18) {
    OpenFor("TRANSPORT_PLAY");
    EXPECT_FALSE(Control(0)->MenuMode());
    Keys().Click(kPrimary);
    // A function key arrives as the character B_FUNCTION_KEY, with the key code as a separate
    // argument telling which one it is.
    Keys().Key(B_FUNCTION_KEY, 0, B_F5_KEY);
    ClickClosing(Button(kApply));
    EXPECT_EQ(KeyBind.GetKey("TRANSPORT_PLAY"), 18);
    EXPECT_EQ(KeyBind.GetMod("TRANSPORT_PLAY"), 0);
}

TEST_F(SetKeyWindowTest, InvokingAHeadingOpensNothing) {
    BListItem* file = list->FullListItemAt(RowOf("FILE_MENU2"));
    // Covers both ways of invoking a row: Return on one heading and a double click on another.
    driver->Click(PointOf(file));
    driver->Key(B_RETURN);
    DoubleClick(list->FullListItemAt(RowOf("EDIT_MENU2")));
    EXPECT_TRUE(SetKeyWindows().empty());
}

TEST_F(SetKeyWindowTest, ReturnOnALineOpensItsWindow) {
    ExpandGroupOf("UNDO");
    driver->Click(PointOf(LineOf("UNDO")));
    driver->Key(B_RETURN);
    ASSERT_EQ(SetKeyWindows().size(), 1u);
    // Attached by hand, since OpenFor() would open the window with a double click and not with
    // Return.
    key_driver = std::make_unique<WindowDriver>(SetKeyWindows().front());
    Keys().InWindow([] {});
    EXPECT_EQ(Control(0)->GetKey(), 'Z');
}

TEST_F(SetKeyWindowTest, CancelChangesNothing) {
    OpenFor("FILE_SAVE");
    PressIn(kPrimary, 'k');
    ClickClosing(Button(kCancel));
    EXPECT_EQ(KeyBind.GetKey("FILE_SAVE"), 'S');
    EXPECT_EQ(LineOf("FILE_SAVE")->Key(), 'S');
    // Apply sends one message, so none here means that Cancel did not notify anyone.
    EXPECT_EQ(MenuChanges(), 0);
}

TEST_F(SetKeyWindowTest, TwoWindowsAppliedInTurnBothShowInTheList) {
    OpenFor("FILE_SAVE");
    // Moved aside because the next OpenFor() replaces key_driver. The first window stays open with
    // its own driver.
    std::unique_ptr<WindowDriver> first = std::move(key_driver);
    OpenFor("FILE_QUIT");
    std::unique_ptr<WindowDriver> second = std::move(key_driver);
    // The window opened first is applied first, although the other line was invoked last, so each
    // window must remember its own binding.
    key_driver = std::move(first);
    PressIn(kPrimary, 'w');
    ClickClosing(Button(kApply));
    EXPECT_EQ(LineOf("FILE_SAVE")->Key(), 'W') << "not only the line invoked last";
    key_driver = std::move(second);
    PressIn(kPrimary, 'e');
    ClickClosing(Button(kApply));
    EXPECT_EQ(LineOf("FILE_SAVE")->Key(), 'W');
    EXPECT_EQ(LineOf("FILE_QUIT")->Key(), 'E');
    EXPECT_EQ(MenuChanges(), 2);
}

// The page goes when another page or another language is picked while the window is open.
TEST_F(SetKeyWindowTest, ApplyAfterAnotherPageWasPickedStillInstallsAndTellsTheApplication) {
    OpenFor("FILE_SAVE");
    ShowPage(PrefView::kGeneralPage);
    // Makes sure the key page is really gone, so that Apply has no list line to refresh.
    ASSERT_EQ(page, nullptr);
    PressIn(kPrimary, 'g');
    ClickClosing(Button(kApply));
    EXPECT_EQ(KeyBind.GetKey("FILE_SAVE"), 'G');
    EXPECT_EQ(MenuChanges(), 1);
}

TEST_F(SetKeyWindowTest, ApplyAfterAnotherLanguageWasPickedStillInstalls) {
    OpenFor("FILE_SAVE");
    driver->Post(BMessage(PrefWindow::kLanguageChanged));
    // Unlike ShowPage(), this does not renew the `page` and `list` members, which now point at
    // removed views. The rest of the test therefore looks at KeyBind only.
    ASSERT_EQ(Find<PrefKeys>(PrefKeys::kName), nullptr);
    PressIn(kPrimary, 'g');
    ClickClosing(Button(kApply));
    EXPECT_EQ(KeyBind.GetKey("FILE_SAVE"), 'G');
    EXPECT_EQ(MenuChanges(), 1);
}

TEST_F(SetKeyWindowTest, ApplyRefreshesTheKeyPageShownAgain) {
    OpenFor("FILE_SAVE");
    ShowPage(PrefView::kGeneralPage);
    ShowPage(PrefView::kKeysPage);
    PressIn(kPrimary, 'g');
    ClickClosing(Button(kApply));
    // LineOf() searches the list found by the second ShowPage(), so this line belongs to a page
    // made after the set-key window was opened.
    EXPECT_EQ(LineOf("FILE_SAVE")->Key(), 'G');
    EXPECT_EQ(MenuChanges(), 1);
}

TEST_F(SetKeyWindowTest, ApplyAfterThePagesWindowWentAwayStillInstalls) {
    OpenFor("FILE_SAVE");
    // From here on `driver` is null, and the shortcut and the message to the application must come
    // about without the preferences window.
    driver.reset();
    PressIn(kPrimary, 'g');
    ClickClosing(Button(kApply));
    EXPECT_EQ(KeyBind.GetKey("FILE_SAVE"), 'G');
    EXPECT_EQ(MenuChanges(), 1);
}
