/*
 * Checks menus in two stages: first as plain objects, with their items, marks, shortcuts and
 * layout, then opened from bars, pop-ups and menu fields on a headless display. Input is posted as
 * messages to a window, Settle waits until the loopers have worked through it, and the tests then
 * compare a snapshot of the open menu windows and the codes that reached a recording window or
 * looper. Which menus are open is state of the whole process, so the fixture closes them after
 * each test. A synchronous pop-up blocks its caller, so those tests open it from another thread
 * and steer it from their own.
 */
#include <HeadlessDisplay.h>
#include <LooperRegistry.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <MenuLook.h>
#include <MenuTracker.h>
#include <MenuWindow.h>
#include <PopUpMenu.h>
#include <SeparatorItem.h>
#include <Window.h>
#include <OpenMenus.h>
#include <WindowDriver.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Each code is distinct, so a received code names the item or command it came from. kGo and
// kGoAsync belong to no item: they tell TestWindow to open its pop-up.
constexpr uint32 kOpen = 'open';
constexpr uint32 kSave = 'save';
constexpr uint32 kQuit = 'quit';
constexpr uint32 kFirst = 'frst';
constexpr uint32 kSecond = 'scnd';
constexpr uint32 kCopy = 'copy';
constexpr uint32 kPaste = 'past';
constexpr uint32 kAbout = 'abut';
constexpr uint32 kGo = 'goSy';
constexpr uint32 kGoAsync = 'goAs';
constexpr bigtime_t kTimeout = WindowDriver::kTimeout;

// The cast is unchecked and holds only while the headless display is in use, which
// MenuFixture::SetUp asserts before a test body runs.
HeadlessDisplay* Display() {
    return static_cast<HeadlessDisplay*>(DisplayServer::Get());
}

// The item owns the message made here. The item itself goes to the menu that accepts it; one that
// was refused or taken out again has to be deleted by the test.
BMenuItem* Item(const char* label, uint32 what, char shortcut = 0, uint32 modifiers = 0) {
    return new BMenuItem(label, new BMessage(what), shortcut, modifiers);
}

// What reached a looper: each message's code and the "index" and "source" it carried.
struct Sent {
    uint32 what;
    int32 index;
    void* source;
};

// Copies out what the checks need, since the message does not outlive its handler. The source is
// kept as a bare address for comparison and is not followed.
Sent Record(const BMessage* message) {
    Sent sent{message->what, -1, nullptr};
    message->FindInt32("index", &sent.index);
    message->FindPointer("source", &sent.source);
    return sent;
}

// A target apart from the window. `received` is filled on the looper's own thread, so tests read
// it with the looper locked. It is created with new and ended by Quit under the lock, which also
// deletes it.
class RecordingLooper : public BLooper {
public:
    RecordingLooper() : BLooper("recorder") { Run(); }
    void MessageReceived(BMessage* message) override { received.push_back(Record(message)); }
    std::vector<Sent> received;
};

// Every looper of the process, the menus' windows and pop-up loopers among them, has handled
// what was posted to it; a few rounds, since input goes from a menu's window to its chain and
// on. `blocked` is a window waiting in a pop-up, which cannot get idle.
void Settle(const BLooper* blocked = nullptr) {
    for (int round = 0; round < 3; round++) {
        const LooperRegistry& registry = LooperRegistry::Default();
        // Asks for loopers by index until there is none, so those that appear while the loop runs
        // are visited too.
        for (int32 index = 0; BLooper* looper = registry.LooperAt(index); index++) {
            // Waiting for the blocked window would use up the whole timeout in each round.
            if (looper != blocked)
                looper->WaitUntilIdle(kTimeout);
        }
    }
}

// For menus opened by another thread or by the window itself, where the posted messages being
// handled is not yet proof that the menu is up. It waits for exactly this many windows, not at
// least as many.
bool WaitForMenus(size_t count) {
    return WaitFor([count] { return OpenMenuWindows().size() == count; });
}

// A copy of what a menu window shows, so that checks can run without holding its lock. -1 means
// that no entry is selected.
struct Shown {
    BRect frame;
    std::vector<MenuEntry> entries;
    int32 selected = -1;
};

// The menu's own thread changes these values, so they are read together under its lock. If the
// lock cannot be had, the result has no entries and nothing selected.
Shown ShownBy(MenuWindow* window) {
    Shown shown;
    if (window->Lock()) {
        shown.frame = window->Frame();
        shown.entries = window->Entries();
        shown.selected = window->Selected();
        window->Unlock();
    }
    return shown;
}

// Separators appear as empty strings, so positions in the list match the items' indices.
std::vector<std::string> Labels(const Shown& shown) {
    std::vector<std::string> labels;
    for (const MenuEntry& entry : shown.entries)
        labels.push_back(entry.label);
    return labels;
}

// `where` is in the coordinates of the window that gets the message. Apart from a release, each
// kind of event reports the primary button as held, a move included.
void PostMouse(BWindow* window, uint32 what, BPoint where, const BLooper* blocked = nullptr) {
    BMessage message(what);
    message.AddPoint("where", where);
    message.AddInt32("buttons", what == B_MOUSE_UP ? 0 : B_PRIMARY_MOUSE_BUTTON);
    window->PostMessage(&message);
    Settle(blocked);
}

// Goes straight to the window given, without modifiers. The same character serves as raw key and
// as text, so this suits plain ASCII and the arrow and Escape codes.
void PostKey(BWindow* window, char key, const BLooper* blocked = nullptr) {
    BMessage message(B_KEY_DOWN);
    message.AddInt32("modifiers", 0);
    message.AddInt32("raw_char", key);
    message.AddString("bytes", std::string(1, key).c_str());
    window->PostMessage(&message);
    Settle(blocked);
}

// Escape closes one open menu at a time.
void CloseMenus() {
    // The last window is the innermost submenu. The list is read again in each round, as the
    // closed window is gone from it, and the limit of five keeps a menu that refuses to close from
    // hanging the run.
    for (int level = 0; level < 5 && MenuTracker::IsOpen() && !OpenMenuWindows().empty(); level++)
        PostKey(OpenMenuWindows().back(), B_ESCAPE);
    Settle();
}

// Uses at(), so an index the menu does not show throws instead of giving a meaningless point. The
// result is in the menu window's own coordinates.
BPoint EntryMiddle(MenuWindow* window, int32 index) {
    return MiddleOf(ShownBy(window).entries.at(size_t(index)).frame);
}

// The middle is worked out once, before the press, because the menu may already be changing when
// the release is posted.
void ClickEntry(MenuWindow* window, int32 index, const BLooper* blocked = nullptr) {
    BPoint middle = EntryMiddle(window, index);
    PostMouse(window, B_MOUSE_DOWN, middle, blocked);
    PostMouse(window, B_MOUSE_UP, middle, blocked);
}

void HoverEntry(MenuWindow* window, int32 index) {
    PostMouse(window, B_MOUSE_MOVED, EntryMiddle(window, index));
}

// The messages a window received, and any it runs pop-ups for.
class TestWindow : public BWindow {
public:
    // Its corner at (100, 100) explains the 100 that tests add to turn window coordinates into
    // screen coordinates.
    TestWindow() : BWindow(BRect(100, 100, 399, 299), "Menus", B_TITLED_WINDOW, 0) {}
    // The window owns its pop-up. A test whose pop-up deletes itself has to set the pointer to
    // null first.
    ~TestWindow() override { delete popup; }

    void MessageReceived(BMessage* message) override {
        // Go runs on the window's own thread. The synchronous form returns when the menu has
        // ended, and until then this window handles no other message. These commands are not
        // recorded, so Codes() holds what the menus sent.
        if (message->what == kGo || message->what == kGoAsync) {
            BPoint where;
            message->FindPoint("where", &where);
            chosen = popup->Go(where, false, false, message->what == kGoAsync);
            // Set after Go came back; atomic because the test reads it from its own thread.
            go_returned = true;
            return;
        }
        // The keys' releases that reach the window say nothing of the menus.
        if (message->what != B_KEY_UP)
            received.push_back(Record(message));
        // Recording does not take the message: the window's ordinary handling still follows.
        BWindow::MessageReceived(message);
    }

    // Reads `received` without a lock of its own, so it is meant for callers that hold the window,
    // as the fixture's Codes() does.
    std::vector<uint32> Codes() const {
        std::vector<uint32> codes;
        for (const Sent& sent : received)
            codes.push_back(sent.what);
        return codes;
    }

    std::vector<Sent> received;
    BPopUpMenu* popup = nullptr;
    BMenuItem* chosen = nullptr;
    std::atomic<bool> go_returned{false};
};

class MenuFixture : public ::testing::Test, public WindowDriver {
protected:
    // The driver is given a TestWindow, and the member declared here hides the driver's own
    // `window` to offer the same object under its full type.
    MenuFixture()
        : WindowDriver(new TestWindow), window(static_cast<TestWindow*>(WindowDriver::window)) {}

    void SetUp() override { ASSERT_TRUE(kHeadlessDisplay); }
    // A menu left open would take the input of the next test, so what is left is closed first and
    // the closing is then checked.
    void TearDown() override {
        CloseMenus();
        EXPECT_FALSE(MenuTracker::IsOpen()) << "every test closes its menus";
    }

    // Has the codes copied by InWindow, so the list is not read while the window's thread appends
    // to it.
    std::vector<uint32> Codes() {
        std::vector<uint32> codes;
        InWindow([&] { codes = window->Codes(); });
        return codes;
    }

    TestWindow* const window;
};

// File (Open, Save disabled, a separator, Recent with two items, Quit), Edit (Copy, Paste) and
// a disabled Help menu, in a bar at the top of the window.
class MenuBarTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        bar = new BMenuBar(BRect(0, 0, 10000, 18), "MenuBar");
        file = new BMenu("File");
        file->AddItem(open = Item("Open", kOpen, 'O'));
        file->AddItem(save = Item("Save", kSave, 'S'));
        // Disabled but with a shortcut and a letter of its own, so tests can check that keys do
        // not reach it either.
        save->SetEnabled(false);
        file->AddSeparatorItem();
        recent = new BMenu("Recent");
        recent->AddItem(Item("First", kFirst));
        // A shortcut inside a submenu, to show that the search goes deeper than the bar's own
        // menus.
        recent->AddItem(second = Item("Second", kSecond, '2'));
        file->AddItem(recent);
        file->AddItem(Item("Quit", kQuit, 'Q'));
        bar->AddItem(file);
        auto* edit = new BMenu("Edit");
        edit->AddItem(Item("Copy", kCopy, 'C'));
        // Needs Shift as well, which tells an exact match of the modifiers from a loose one.
        edit->AddItem(Item("Paste", kPaste, 'V', B_SHIFT_KEY));
        bar->AddItem(edit);
        auto* help = new BMenu("Help");
        help->AddItem(Item("About", kAbout, 'H'));
        // The whole menu is disabled while its "About" item is not: whatever refuses that item has
        // to look at the menu above it.
        help->SetEnabled(false);
        bar->AddItem(help);
        Show({bar});
    }

    // The bar starts at the window's top left corner, so a frame in the bar's coordinates also
    // serves as one in the window's.
    BRect TitleFrame(int32 index) {
        BRect frame;
        InWindow([&] { frame = bar->ItemAt(index)->Frame(); });
        return frame;
    }

    // Expects that title's menu to be closed: a click on a title whose menu is open closes it
    // instead.
    void OpenTitle(int32 index) {
        Click(MiddleOf(TitleFrame(index)));
        Settle();
    }

    BMenuBar* bar = nullptr;
    BMenu* file = nullptr;
    BMenu* recent = nullptr;
    BMenuItem* open = nullptr;
    BMenuItem* save = nullptr;
    BMenuItem* second = nullptr;
};

} // namespace

// The model of items and menus, without opening any.

TEST(MenuModel, ItemsBelongToOneMenuAndKeepTheirPlaces) {
    BMenu menu("menu");
    BMenuItem* first = Item("first", kFirst);
    BMenuItem* second = Item("second", kSecond);
    EXPECT_TRUE(menu.AddItem(second));
    // Index 0 puts this item in front of "second", which was added before it.
    EXPECT_TRUE(menu.AddItem(first, 0));
    EXPECT_FALSE(menu.AddItem(first)) << "an item is in one menu at most";
    // May live on the stack because the menu is to refuse it: index 5 is beyond the two items
    // there are, so ownership does not pass.
    BMenuItem far("far", nullptr);
    EXPECT_FALSE(menu.AddItem(&far, 5));
    EXPECT_FALSE(menu.AddItem(static_cast<BMenuItem*>(nullptr)));
    EXPECT_TRUE(menu.AddSeparatorItem());
    ASSERT_EQ(menu.CountItems(), 3);
    EXPECT_EQ(menu.ItemAt(0), first);
    EXPECT_EQ(menu.IndexOf(second), 1);
    EXPECT_EQ(menu.ItemAt(3), nullptr);
    EXPECT_EQ(menu.ItemAt(-1), nullptr);
    EXPECT_EQ(first->Menu(), &menu);

    // A removed item comes back to the caller and no longer knows a menu, which is why it is
    // deleted by hand below.
    EXPECT_EQ(menu.RemoveItem(0), first);
    EXPECT_EQ(first->Menu(), nullptr);
    delete first;
    // Two items are left, so a range of five from index 1 runs past the end. It is refused as a
    // whole: the next line still finds both to remove.
    EXPECT_FALSE(menu.RemoveItems(1, 5, true));
    EXPECT_TRUE(menu.RemoveItems(0, 2, true));
    EXPECT_EQ(menu.CountItems(), 0);

    auto* deleted_in_place = Item("gone", 0);
    menu.AddItem(deleted_in_place);
    // The item takes itself out of its menu on deletion; otherwise the menu would keep a dangling
    // pointer.
    delete deleted_in_place;
    EXPECT_EQ(menu.CountItems(), 0) << "a deleted item leaves its menu";
}

TEST(MenuModel, FindLooksIntoSubmenusAndSubmenuItemsAreNamedAfterTheirMenu) {
    BMenu menu("menu");
    menu.AddItem(Item("top", kFirst));
    auto* submenu = new BMenu("sub");
    BMenuItem* deep = Item("deep", kSecond);
    submenu->AddItem(deep);
    menu.AddItem(submenu);
    // Adding a menu to a menu creates an item for it, which carries the menu's name and links the
    // two levels.
    BMenuItem* superitem = menu.ItemAt(1);
    EXPECT_STREQ(superitem->Label(), "sub");
    EXPECT_EQ(superitem->Submenu(), submenu);
    EXPECT_EQ(submenu->Superitem(), superitem);
    EXPECT_EQ(submenu->Supermenu(), &menu);
    EXPECT_EQ(menu.IndexOf(submenu), 1);
    EXPECT_EQ(menu.FindItem("deep"), deep);
    // The search by message code descends into submenus just as the one by label does.
    EXPECT_EQ(menu.FindItem(kSecond), deep);
    EXPECT_EQ(menu.FindItem("nothing"), nullptr);
    // The cast picks the overload that takes a label, since a bare null would be ambiguous.
    EXPECT_EQ(menu.FindItem(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(menu.FindItem(uint32('none')), nullptr);
}

TEST(MenuModel, RadioModeKeepsOneMarkAndTheSuperitemShowsIt) {
    BMenu menu("menu");
    auto* choices = new BMenu("Choices");
    BMenuItem* first = Item("first", kFirst);
    BMenuItem* second = Item("second", kSecond);
    choices->AddItem(first);
    choices->AddItem(second);
    menu.AddItem(choices);
    first->SetMarked(true);
    second->SetMarked(true);
    EXPECT_TRUE(first->IsMarked()) << "without radio mode marks add up";

    choices->SetRadioMode(true);
    choices->SetLabelFromMarked(true);
    // Switching to radio mode has not cleared the two marks made before. Marking "first" again,
    // although it is already marked, is what removes the mark from "second".
    first->SetMarked(true);
    EXPECT_FALSE(second->IsMarked());
    EXPECT_EQ(choices->FindMarked(), first);
    EXPECT_STREQ(choices->Superitem()->Label(), "first");
    second->SetMarked(true);
    EXPECT_FALSE(first->IsMarked());
    EXPECT_STREQ(choices->Superitem()->Label(), "second");
    // Radio mode allows having no mark at all, and the superitem then falls back to the menu's
    // name.
    second->SetMarked(false);
    EXPECT_STREQ(choices->Superitem()->Label(), "Choices") << "nothing marked: the menu's name";
}

TEST(MenuModel, AnItemIsEnabledOnlyWithItsMenusAndASubmenuItemWithItsSubmenu) {
    BMenu menu("menu");
    BMenuItem* plain = Item("plain", kFirst);
    menu.AddItem(plain);
    auto* submenu = new BMenu("sub");
    BMenuItem* deep = Item("deep", kSecond);
    submenu->AddItem(deep);
    menu.AddItem(submenu);
    BMenuItem* superitem = menu.ItemAt(1);

    // An item with a submenu shares its enabled state with it, in both directions: disabled
    // through the item here, enabled again through the submenu below.
    superitem->SetEnabled(false);
    EXPECT_FALSE(submenu->IsEnabled()) << "disabling the item disables its submenu";
    EXPECT_FALSE(deep->IsEnabled());
    submenu->SetEnabled(true);
    EXPECT_TRUE(superitem->IsEnabled());
    // Being enabled depends on the chain of menus above. The items' own settings are not touched,
    // so enabling the top menu brings them all back.
    menu.SetEnabled(false);
    EXPECT_FALSE(plain->IsEnabled());
    EXPECT_FALSE(deep->IsEnabled()) << "a disabled menu disables its submenus' items";
    menu.SetEnabled(true);
    EXPECT_TRUE(deep->IsEnabled());

    BSeparatorItem separator;
    // A separator ignores the request, which keeps it from being chosen like an item.
    separator.SetEnabled(true);
    EXPECT_FALSE(separator.IsEnabled());
}

TEST(MenuModel, ShortcutsAlwaysHoldCommandAndShowTheirModifiersByName) {
    struct Case {
        char key;
        uint32 modifiers;
        uint32 held;
        const char* shown;
    };
    // B_COMMAND_KEY is shown as "Ctrl", B_CONTROL_KEY as "Alt" and B_OPTION_KEY as "Super".
    // Command is added even when it was not asked for, except in the last row: without a key there
    // is no shortcut, so its Shift is dropped as well.
    const Case cases[] = {
        {'S', 0, B_COMMAND_KEY, "Ctrl+S"},
        {'s', B_SHIFT_KEY, B_COMMAND_KEY | B_SHIFT_KEY, "Ctrl+Shift+S"},
        {'X', B_CONTROL_KEY | B_OPTION_KEY, B_COMMAND_KEY | B_CONTROL_KEY | B_OPTION_KEY,
         "Ctrl+Alt+Super+X"},
        {B_DELETE, B_COMMAND_KEY, B_COMMAND_KEY, "Ctrl+Del"},
        {' ', 0, B_COMMAND_KEY, "Ctrl+Space"},
        {'1', 0, B_COMMAND_KEY, "Ctrl+1"},
        {0, B_SHIFT_KEY, 0, ""},
    };
    for (const Case& test_case : cases) {
        SCOPED_TRACE(test_case.shown);
        BMenuItem item("item", nullptr, test_case.key, test_case.modifiers);
        uint32 held = 0;
        EXPECT_EQ(item.Shortcut(&held), test_case.key);
        EXPECT_EQ(held, test_case.held);
        EXPECT_EQ(MenuLook::EntryOf(item).shortcut, test_case.shown);
    }
}

TEST(MenuModel, ShortcutsMatchTheirKeyInEitherCaseWithExactlyTheirModifiers) {
    BMenu menu("menu");
    BMenuItem* save = Item("save", kSave, 'S');
    BMenuItem* save_as = Item("save as", kSave, 'S', B_SHIFT_KEY);
    menu.AddItem(save);
    auto* submenu = new BMenu("sub");
    submenu->AddItem(save_as);
    menu.AddItem(submenu);
    // The letter's case says nothing about Shift; only the modifiers tell "save" from "save as",
    // which use the same key.
    EXPECT_EQ(menu.FindShortcut('s', B_COMMAND_KEY), save);
    EXPECT_EQ(menu.FindShortcut('S', B_COMMAND_KEY | B_SHIFT_KEY), save_as);
    EXPECT_EQ(menu.FindShortcut('s', B_COMMAND_KEY | B_CAPS_LOCK), save)
        << "lock keys do not count";
    // One modifier too many is no match, just as a missing one is not.
    EXPECT_EQ(menu.FindShortcut('s', B_COMMAND_KEY | B_CONTROL_KEY), nullptr);
    EXPECT_EQ(menu.FindShortcut('d', B_COMMAND_KEY), nullptr);
}

TEST(MenuModel, EachItemUnderlinesTheFirstLetterOfItsLabelThatNoItemBeforeItTook) {
    struct Case {
        const char* name;
        std::vector<std::string> labels;
        std::vector<std::string> underlined; // empty for none
    };
    // In the clash, "File" takes F, "Format" finds F taken and uses o, and "Filter" uses i. "Fifo"
    // is left with nothing, since f, i and o are all gone. A letter of two bytes, such as Ö, can
    // be taken like any other.
    const Case cases[] = {
        {"English titles",
         {"File", "Edit", "Transform", "Analyze", "Help"},
         {"F", "E", "T", "A", "H"}},
        {"German titles",
         {"Datei", "Bearbeiten", "Effekte", "Analyse", "Hilfe"},
         {"D", "B", "E", "A", "H"}},
        {"a clash takes the next free letter",
         {"File", "Format", "Filter", "Fifo"},
         {"F", "o", "i", ""}},
        {"letters in either case, past digits and signs",
         {"save", "1. Save as",
          "\xc3\x96"
          "ffnen",
          "\xc3\xb6l", "Ordner", "--", ""},
         {"s", "a", "\xc3\x96", "l", "O", "", ""}},
    };
    for (const Case& test_case : cases) {
        SCOPED_TRACE(test_case.name);
        BMenu menu("menu");
        for (const std::string& label : test_case.labels)
            menu.AddItem(Item(label.c_str(), kFirst));
        menu.AddSeparatorItem();
        for (size_t index = 0; index < test_case.labels.size(); index++) {
            BMenuItem* item = menu.ItemAt(int32(index));
            MenuEntry entry = MenuLook::EntryOf(*item);
            // Offset and length count bytes within the label, so an underlined Ö has length 2 and
            // a label without a free letter has length 0.
            EXPECT_EQ(entry.label.substr(entry.mnemonic_offset, entry.mnemonic_length),
                      test_case.underlined[index])
                << entry.label;
            // Items without a letter report 0, which is not a letter to look up.
            if (item->Mnemonic() != 0) {
                EXPECT_EQ(menu.IndexOfMnemonic(item->Mnemonic()), int32(index)) << entry.label;
            }
        }
        EXPECT_EQ(menu.ItemAt(menu.CountItems() - 1)->Mnemonic(), 0u) << "a separator has none";
    }

    BMenu menu("menu");
    BMenuItem* save = Item("Save", kSave);
    menu.AddItem(save);
    menu.AddItem(Item("Send", kFirst));
    // "Save" holds s, so "Send" has e. Once "Save" is removed, s is free again and "Send" takes
    // it.
    EXPECT_EQ(menu.IndexOfMnemonic('e'), 1);
    menu.RemoveItem(save);
    EXPECT_EQ(save->Mnemonic(), 0u) << "an item out of a menu underlines nothing";
    EXPECT_EQ(menu.IndexOfMnemonic('s'), 0) << "the letters follow the items left";
    delete save;
}

TEST(MenuModel, AKeyMatchesMnemonicsByTheLetterItTypesInLowerCase) {
    struct Case {
        const char* bytes;
        int32 raw_char;
        uint32 letter;
    };
    // The typed text decides where there is some: "€" gives 0 although the raw key is e. Without
    // text the raw key is used, so Q gives q. Ö is U+00D6 and becomes 0xf6 in lower case; the sign
    // U+00D7 is no letter and gives 0.
    const Case cases[] = {
        {"e", 'e', 'e'},          {"E", 'e', 'e'},       {"\xc3\x96", 0xf6, 0xf6},
        {"", 'Q', 'q'},           {"1", '1', 0},         {"\x10", B_FUNCTION_KEY, 0},
        {"\xe2\x82\xac", 'e', 0}, {"\xc3\x97", 0xd7, 0},
    };
    for (const Case& test_case : cases) {
        SCOPED_TRACE(test_case.bytes);
        BMessage key(B_KEY_DOWN);
        key.AddInt32("raw_char", test_case.raw_char);
        key.AddString("bytes", test_case.bytes);
        EXPECT_EQ(BMenu::LetterOf(&key), test_case.letter);
    }
}

// Rectangles include their right and bottom edges, so a neighbour starts one pixel further on, and
// Width() and Height() are one less than the number of pixels.
TEST(MenuModel, ColumnsStackTheirItemsAndRowsSpaceTitlesByTheirLabels) {
    BMenu column("column");
    column.AddItem(Item("A long label", kFirst, 'L'));
    column.AddSeparatorItem();
    column.AddItem(Item("B", kSecond));
    BRect first = column.ItemAt(0)->Frame();
    BRect separator = column.ItemAt(1)->Frame();
    BRect last = column.ItemAt(2)->Frame();
    EXPECT_EQ(first.top, MenuLook::kBorder);
    EXPECT_EQ(separator.top, first.bottom + 1);
    EXPECT_LT(separator.Height(), first.Height());
    EXPECT_EQ(last.top, separator.bottom + 1);
    EXPECT_EQ(first.right, last.right) << "every item is as wide as the widest";
    float width = 0;
    float height = 0;
    // The preferred size is a distance of the same inclusive kind: the last edge plus the border,
    // with no extra pixel.
    column.GetPreferredSize(&width, &height);
    EXPECT_EQ(width, first.right + MenuLook::kBorder);
    EXPECT_EQ(height, last.bottom + MenuLook::kBorder);

    // Asks for a height of 40 and gets 18, because the bar takes its height from its items.
    BMenuBar bar(BRect(0, 0, 500, 40), "bar");
    EXPECT_EQ(bar.Frame().Height(), 18) << "a bar that fits its items is 19 pixels high";
    bar.AddItem(new BMenu("File"));
    bar.AddItem(new BMenu("Edit"));
    BRect file = bar.ItemAt(0)->Frame();
    BRect edit = bar.ItemAt(1)->Frame();
    EXPECT_EQ(edit.left, file.right + 1);
    // The 20 pixels are split into 10 on each side of the label, so two neighbouring labels end up
    // 20 apart.
    EXPECT_EQ(file.Width() + 1, std::ceil(be_plain_font->StringWidth("File")) + 20)
        << "labels stand 20 pixels apart";
    EXPECT_EQ(file.bottom, bar.Bounds().bottom - MenuLook::kBorder);
}

TEST(MenuModel, InvokingAddsTheIndexAndGoesToTheTargetsSetForTheItems) {
    auto* looper = new RecordingLooper;
    BMenu menu("menu");
    menu.AddItem(Item("first", kFirst));
    auto* submenu = new BMenu("sub");
    BMenuItem* deep = Item("deep", kSecond);
    submenu->AddItem(Item("before", kFirst));
    submenu->AddItem(deep);
    menu.AddItem(submenu);
    // The target is set on the outer menu before the nested item is invoked, so the message's
    // arrival shows that submenus were included.
    EXPECT_EQ(menu.SetTargetForItems(looper), B_OK);
    EXPECT_EQ(deep->Invoke(), B_OK);
    BMenuItem without_message("bare", nullptr);
    // There is nothing to send without a message. The count of one below confirms that this call
    // delivered nothing.
    EXPECT_EQ(without_message.Invoke(), B_BAD_VALUE);
    ASSERT_TRUE(looper->WaitUntilIdle(kTimeout));
    ASSERT_TRUE(looper->Lock());
    ASSERT_EQ(looper->received.size(), 1u);
    EXPECT_EQ(looper->received[0].what, kSecond);
    EXPECT_EQ(looper->received[0].index, 1) << "the index in its own menu";
    // The cast matters: the BInvoker part of an item need not start at the item's own address, and
    // the message carries the address of that part.
    EXPECT_EQ(looper->received[0].source, static_cast<BInvoker*>(deep));
    // Quit needs the lock taken above and deletes the looper, so it must not be used afterwards.
    looper->Quit();
}

// Menus opened from a bar.

TEST_F(MenuBarTest, AClickOnATitleOpensItsMenuBelowItWithTheTitleLit) {
    BRect title = TitleFrame(0);
    OpenTitle(0);
    ASSERT_EQ(OpenMenuWindows().size(), 1u);
    Shown shown = ShownBy(OpenMenuWindows()[0]);
    // The window stands at (100, 100) and the bar fills rows 0 to 18, so the menu starts in row
    // 19.
    EXPECT_EQ(shown.frame.LeftTop(), BPoint(100 + title.left, 100 + 19));
    EXPECT_EQ(Labels(shown), (std::vector<std::string>{"Open", "Save", "", "Recent", "Quit"}));
    EXPECT_EQ(shown.entries[0].shortcut, "Ctrl+O");
    EXPECT_FALSE(shown.entries[1].enabled);
    EXPECT_TRUE(shown.entries[2].separator);
    EXPECT_TRUE(shown.entries[3].submenu);
    EXPECT_EQ(shown.selected, -1) << "a click selects nothing yet";
    // Two pixels into the title lies to the left of its label, so this reads the background and
    // not a letter.
    EXPECT_EQ(PixelAt(Pixels(), int32(title.left) + 2, 9),
              ui_color(B_MENU_SELECTED_BACKGROUND_COLOR));
    EXPECT_EQ(PixelAt(Pixels(), int32(TitleFrame(1).left) + 2, 9),
              ui_color(B_MENU_BACKGROUND_COLOR));

    Mouse(B_MOUSE_DOWN, MiddleOf(title));
    Mouse(B_MOUSE_UP, MiddleOf(title));
    Settle();
    EXPECT_FALSE(MenuTracker::IsOpen()) << "a click on the open title closes its menu";
    EXPECT_TRUE(OpenMenuWindows().empty());
    EXPECT_EQ(PixelAt(Pixels(), int32(title.left) + 2, 9), ui_color(B_MENU_BACKGROUND_COLOR));
}

// The message comes without an explicit target having been set: items in a bar's menu send to the
// window the bar is in.
TEST_F(MenuBarTest, AClickOnAnItemSendsItsMessageToTheWindowAndClosesTheMenu) {
    OpenTitle(0);
    ClickEntry(OpenMenuWindows().at(0), 0);
    ASSERT_EQ(Codes(), std::vector<uint32>{kOpen});
    EXPECT_EQ(window->received[0].index, 0);
    EXPECT_EQ(window->received[0].source, static_cast<BInvoker*>(open));
    EXPECT_FALSE(MenuTracker::IsOpen());
    EXPECT_TRUE(OpenMenuWindows().empty());
}

TEST_F(MenuBarTest, DisabledItemsSeparatorsAndDisabledMenusCannotBeChosen) {
    OpenTitle(0);
    MenuWindow* menu = OpenMenuWindows().at(0);
    // Neither a disabled item nor a separator reacts to a click, and the menu stays open for
    // another choice.
    ClickEntry(menu, 1);
    ClickEntry(menu, 2);
    EXPECT_TRUE(Codes().empty());
    EXPECT_EQ(ShownBy(menu).selected, -1) << "they are not even lit";
    EXPECT_TRUE(MenuTracker::IsOpen());
    // The menu is closed before the disabled title is tried, so that an open menu afterwards could
    // only be that title's.
    PostKey(menu, B_ESCAPE);

    OpenTitle(2);
    EXPECT_FALSE(MenuTracker::IsOpen()) << "a disabled menu does not open";
}

// The keys are posted to the window that holds the bar, not to the menu's window, so this also
// covers their way from there to the open menus.
TEST_F(MenuBarTest, TheKeyboardMovesThroughTheMenusAndChooses) {
    struct Case {
        const char* name;
        std::vector<char> keys;
        std::vector<uint32> sent;
        // How many menu windows are still up after the keys: 0 after a choice, 2 with a submenu
        // open.
        size_t menus_left;
    };
    // From nothing selected, three times down visits Open, Recent and Quit, skipping Save and the
    // separator. Entering a submenu selects its first item, so one more down there reaches Second.
    // Left from File wraps round to Help, which is disabled, and goes on to Edit.
    const Case cases[] = {
        {"down to the first item", {B_DOWN_ARROW, B_RETURN}, {kOpen}, 0},
        {"past the disabled item and the separator",
         {B_DOWN_ARROW, B_DOWN_ARROW, B_DOWN_ARROW, B_RETURN},
         {kQuit},
         0},
        {"up from nothing to the last item", {B_UP_ARROW, B_RETURN}, {kQuit}, 0},
        {"right into a submenu",
         {B_DOWN_ARROW, B_DOWN_ARROW, B_RIGHT_ARROW, B_DOWN_ARROW, B_RETURN},
         {kSecond},
         0},
        {"left out of a submenu", {B_DOWN_ARROW, B_DOWN_ARROW, B_RIGHT_ARROW, B_LEFT_ARROW}, {}, 1},
        {"return on an item with a submenu opens it",
         {B_DOWN_ARROW, B_DOWN_ARROW, B_RETURN},
         {},
         2},
        {"right without a submenu goes to the next menu", {B_RIGHT_ARROW, B_RETURN}, {kCopy}, 0},
        {"left passes the disabled menu", {B_LEFT_ARROW, B_RETURN}, {kCopy}, 0},
        {"escape closes without a choice", {B_DOWN_ARROW, B_ESCAPE}, {}, 0},
        {"escape closes a submenu first",
         {B_DOWN_ARROW, B_DOWN_ARROW, B_RIGHT_ARROW, B_ESCAPE},
         {},
         1},
    };
    for (const Case& test_case : cases) {
        SCOPED_TRACE(test_case.name);
        // The recorded messages pile up over the rows, so each row starts from an empty list.
        InWindow([&] { window->received.clear(); });
        OpenTitle(0);
        for (char key : test_case.keys) {
            Key(key);
            Settle();
        }
        EXPECT_EQ(Codes(), test_case.sent);
        EXPECT_EQ(OpenMenuWindows().size(), test_case.menus_left);
        // Some rows leave menus open on purpose. They have to be closed, or the next click on the
        // title would close the menu instead of opening it.
        CloseMenus();
        EXPECT_FALSE(MenuTracker::IsOpen());
    }
}

TEST_F(MenuBarTest, EscapeAndAPressOutsideTheMenusCloseThemWithoutSending) {
    OpenTitle(0);
    Key(B_ESCAPE);
    Settle();
    EXPECT_FALSE(MenuTracker::IsOpen());

    OpenTitle(1);
    BRect menu = ShownBy(OpenMenuWindows().at(0)).frame;
    // A point just right of the menu, first in screen coordinates and then converted, because
    // Click works in those of the window.
    Click(window->ConvertFromScreen(BPoint(menu.right + 20, menu.bottom - 2)));
    Settle();
    EXPECT_FALSE(MenuTracker::IsOpen());
    EXPECT_TRUE(OpenMenuWindows().empty());

    OpenTitle(1);
    BMessage activated(B_WINDOW_ACTIVATED);
    activated.AddBool("active", false);
    Post(activated);
    // Waits instead of checking at once, since the closing need not have happened when the message
    // has been handled.
    EXPECT_TRUE(WaitFor([] { return !MenuTracker::IsOpen(); }))
        << "the window going inactive closes its menus";
    EXPECT_TRUE(Codes().empty());

    // A menu's window taking the focus from the window keeps the menus open.
    OpenTitle(1);
    // The order matters: the menu's window hears that it is active before the other hears that it
    // is not, as when the focus moves between them.
    activated.ReplaceBool("active", true);
    OpenMenuWindows().at(0)->PostMessage(&activated);
    activated.ReplaceBool("active", false);
    Post(activated);
    // A fifth of a second, to give a delayed closing the time to show itself before the menus are
    // found open.
    snooze(200000);
    Settle();
    EXPECT_TRUE(MenuTracker::IsOpen());
    Key(B_ESCAPE);
    Settle();
}

TEST_F(MenuBarTest, MovingAcrossTheTitlesSwitchesMenusButNotToADisabledOne) {
    OpenTitle(0);
    // Moving is enough once a menu is open; no button is pressed on the second title.
    Mouse(B_MOUSE_MOVED, MiddleOf(TitleFrame(1)));
    Settle();
    ASSERT_EQ(OpenMenuWindows().size(), 1u);
    EXPECT_EQ(Labels(ShownBy(OpenMenuWindows()[0])), (std::vector<std::string>{"Copy", "Paste"}));
    EXPECT_EQ(ShownBy(OpenMenuWindows()[0]).frame.left, 100 + TitleFrame(1).left);
    Mouse(B_MOUSE_MOVED, MiddleOf(TitleFrame(2)));
    Settle();
    ASSERT_EQ(OpenMenuWindows().size(), 1u);
    // Two entries mean that Edit is still shown, as Help has a single one.
    EXPECT_EQ(ShownBy(OpenMenuWindows()[0]).entries.size(), 2u);
    ClickEntry(OpenMenuWindows()[0], 1);
    EXPECT_EQ(Codes(), std::vector<uint32>{kPaste});
}

TEST_F(MenuBarTest, ASubmenuOpensRightOfItsItemOnHoverAndClosesOnLeavingIt) {
    OpenTitle(0);
    MenuWindow* menu = OpenMenuWindows().at(0);
    HoverEntry(menu, 3);
    ASSERT_EQ(OpenMenuWindows().size(), 2u);
    Shown outer = ShownBy(menu);
    Shown inner = ShownBy(OpenMenuWindows()[1]);
    EXPECT_EQ(outer.selected, 3);
    EXPECT_EQ(inner.frame.left, outer.frame.right + 1);
    // The submenu is raised by its border, so that its first entry stands level with the item it
    // belongs to.
    EXPECT_EQ(inner.frame.top, outer.frame.top + outer.entries[3].frame.top - MenuLook::kBorder);
    EXPECT_EQ(Labels(inner), (std::vector<std::string>{"First", "Second"}));

    HoverEntry(menu, 0);
    EXPECT_EQ(OpenMenuWindows().size(), 1u);
    // Opens the submenu a second time. Its window is a new one, so the list is asked again instead
    // of using the earlier entry.
    HoverEntry(menu, 3);
    ClickEntry(OpenMenuWindows().at(1), 1);
    ASSERT_EQ(Codes(), std::vector<uint32>{kSecond});
    EXPECT_EQ(window->received[0].index, 1);
    EXPECT_EQ(window->received[0].source, static_cast<BInvoker*>(second));
    EXPECT_TRUE(OpenMenuWindows().empty());
}

TEST_F(MenuBarTest, CommandShortcutsWorkWithoutAKeyMenuBarAndOtherKeysReachTheWindow) {
    struct Case {
        const char* name;
        char key;
        uint32 modifiers;
        std::vector<uint32> received;
    };
    // An empty list means that the key was used up: a disabled item's shortcut sends nothing, but
    // the key does not reach the window either. Command with v lacks the Shift that Paste needs,
    // so it arrives as an ordinary key.
    const Case cases[] = {
        {"an item's shortcut", 'o', B_COMMAND_KEY, {kOpen}},
        {"with shift", 'v', B_COMMAND_KEY | B_SHIFT_KEY, {kPaste}},
        {"in a submenu", '2', B_COMMAND_KEY, {kSecond}},
        {"a disabled item's takes the key", 's', B_COMMAND_KEY, {}},
        {"a disabled menu's takes the key", 'h', B_COMMAND_KEY, {}},
        {"other modifiers", 'v', B_COMMAND_KEY, {B_KEY_DOWN}},
        {"no shortcut", 'z', B_COMMAND_KEY, {B_KEY_DOWN}},
        {"without Command", 'o', 0, {B_KEY_DOWN}},
    };
    EXPECT_EQ(window->KeyMenuBar(), bar) << "a window's first bar is its key menu bar";
    // The expectations are the same in both rounds, since shortcuts are found in the window's
    // menus whether or not the bar is the key menu bar.
    for (bool key_menu_bar : {true, false}) {
        InWindow([&] { window->SetKeyMenuBar(key_menu_bar ? bar : nullptr); });
        for (const Case& test_case : cases) {
            SCOPED_TRACE(std::string(test_case.name) + (key_menu_bar ? "" : ", no key menu bar"));
            InWindow([&] { window->received.clear(); });
            Key(test_case.key, test_case.modifiers);
            EXPECT_EQ(Codes(), test_case.received);
        }
    }
    EXPECT_FALSE(MenuTracker::IsOpen());
}

TEST_F(MenuBarTest, OnlyTheKeyMenuBarOpensFromTheKeyboard) {
    // Command with Escape opens the first menu with an item already selected, unlike a click,
    // which selects none.
    Key(B_ESCAPE, B_COMMAND_KEY);
    Settle();
    ASSERT_EQ(OpenMenuWindows().size(), 1u);
    EXPECT_EQ(ShownBy(OpenMenuWindows()[0]).selected, 0) << "its first item selected";
    EXPECT_EQ(PixelAt(Pixels(), int32(TitleFrame(0).left) + 2, 9),
              ui_color(B_MENU_SELECTED_BACKGROUND_COLOR));
    Key(B_ESCAPE);
    Settle();

    InWindow([&] { window->SetKeyMenuBar(nullptr); });
    Key(B_ESCAPE, B_COMMAND_KEY);
    Settle();
    EXPECT_FALSE(MenuTracker::IsOpen());
    // A single key in the list: the earlier presses were used by the menus, and this one found no
    // bar to open.
    EXPECT_EQ(Codes(), std::vector<uint32>{B_KEY_DOWN});
}

// A key as the display sends it: its character, modifiers and key number.
struct Press {
    char raw_char;
    uint32 modifiers = 0;
    // Function keys share one raw_char, B_FUNCTION_KEY, so this number is what tells F10 from F9.
    int32 key = 0;
};

constexpr Press kF10{B_FUNCTION_KEY, 0, B_F10_KEY};

TEST_F(MenuBarTest, F10AndAltWithATitlesLetterOpenTheKeyMenuBarAndOtherKeysGoOn) {
    struct Case {
        const char* name;
        Press press;
        const char* first_label; // of the menu opened, or null for none
    };
    // B_CONTROL_KEY is the key labelled Alt. Lock keys are ignored, but Shift held in addition
    // makes the key an ordinary one.
    const Case cases[] = {
        {"F10 opens the first menu", kF10, "Open"},
        {"Alt with a title's letter opens its menu", {'e', B_CONTROL_KEY}, "Copy"},
        {"in either case, whatever the lock keys", {'F', B_CONTROL_KEY | B_CAPS_LOCK}, "Open"},
        {"a disabled menu's letter", {'h', B_CONTROL_KEY}, nullptr},
        {"a letter no title has", {'x', B_CONTROL_KEY}, nullptr},
        {"the letter without Alt", {'e'}, nullptr},
        {"the letter with Alt and Shift", {'e', B_CONTROL_KEY | B_SHIFT_KEY}, nullptr},
        {"F10 with Shift", {B_FUNCTION_KEY, B_SHIFT_KEY, B_F10_KEY}, nullptr},
        {"another function key", {B_FUNCTION_KEY, 0, B_F9_KEY}, nullptr},
    };
    for (bool key_menu_bar : {true, false}) {
        InWindow([&] { window->SetKeyMenuBar(key_menu_bar ? bar : nullptr); });
        for (const Case& test_case : cases) {
            SCOPED_TRACE(std::string(test_case.name) + (key_menu_bar ? "" : ", no key menu bar"));
            InWindow([&] { window->received.clear(); });
            Key(test_case.press.raw_char, test_case.press.modifiers, test_case.press.key);
            Settle();
            // Without a key menu bar none of the rows opens anything, and the window must get each
            // of the keys.
            bool opens = key_menu_bar && test_case.first_label != nullptr;
            ASSERT_EQ(OpenMenuWindows().size(), opens ? 1u : 0u);
            if (opens) {
                Shown shown = ShownBy(OpenMenuWindows()[0]);
                EXPECT_EQ(shown.entries.at(0).label, test_case.first_label);
                EXPECT_EQ(shown.selected, 0) << "its first item selected";
                EXPECT_TRUE(Codes().empty()) << "the menu bar takes the key";
            } else {
                EXPECT_EQ(Codes(), std::vector<uint32>{B_KEY_DOWN}) << "the window gets it";
            }
            CloseMenus();
        }
    }
}

TEST_F(MenuBarTest, AltLettersAndF10ThatAShortcutUsesAreLeftToTheWindow) {
    // Shortcuts are stored as one character, so a function key is expressed as its key number
    // moved by a fixed offset.
    const char f10 = char(B_F10_KEY + BMenuItem::kFunctionKeyOffset);
    InWindow([&] {
        BMenu* edit = bar->ItemAt(1)->Submenu();
        // Both shortcuts also hold Command, which the presses below lack. The items are therefore
        // not invoked: the bar merely gives up the key, and the window sees it as B_KEY_DOWN.
        edit->AddItem(Item("Erase", kFirst, 'E', B_CONTROL_KEY));
        edit->AddItem(Item("Full screen", kSecond, f10));
    });
    for (Press press : {Press{'e', B_CONTROL_KEY}, kF10}) {
        InWindow([&] { window->received.clear(); });
        Key(press.raw_char, press.modifiers, press.key);
        Settle();
        EXPECT_FALSE(MenuTracker::IsOpen()) << press.raw_char;
        EXPECT_EQ(Codes(), std::vector<uint32>{B_KEY_DOWN}) << press.raw_char;
    }
    Key('f', B_CONTROL_KEY);
    Settle();
    EXPECT_EQ(OpenMenuWindows().size(), 1u) << "the other titles' letters still open them";
}

TEST_F(MenuBarTest, LettersChooseTheItemsOfTheOpenMenu) {
    struct Case {
        const char* name;
        std::vector<Press> presses; // after F10
        std::vector<uint32> sent;
        size_t menus_left;
    };
    // In Recent, "First" takes f and "Second" takes s, so r followed by s sends Second. The same s
    // in File belongs to the disabled Save and does nothing. With Command held, q does not send
    // Quit while a menu is open.
    const Case cases[] = {
        {"a letter chooses its item", {{'q'}}, {kQuit}, 0},
        {"in either case", {{'Q', B_SHIFT_KEY}}, {kQuit}, 0},
        {"a letter opens a submenu, and the next chooses in it", {{'r'}, {'s'}}, {kSecond}, 0},
        {"Alt with another title's letter opens that menu",
         {{'e', B_CONTROL_KEY}, {'p'}},
         {kPaste},
         0},
        {"a disabled item's letter does nothing", {{'s'}}, {}, 1},
        {"a letter with Ctrl is no choice", {{'q', B_COMMAND_KEY}}, {}, 1},
    };
    for (const Case& test_case : cases) {
        SCOPED_TRACE(test_case.name);
        InWindow([&] { window->received.clear(); });
        // F10 opens File with its first item selected, so the letters have to work whatever is
        // selected at the time.
        Key(kF10.raw_char, kF10.modifiers, kF10.key);
        for (const Press& press : test_case.presses) {
            Key(press.raw_char, press.modifiers, press.key);
            Settle();
        }
        EXPECT_EQ(Codes(), test_case.sent);
        EXPECT_EQ(OpenMenuWindows().size(), test_case.menus_left);
        CloseMenus();
    }
}

TEST_F(MenuBarTest, ReturnAndSpaceSendTheHighlightedItemOnceAndNeverADisabledOne) {
    auto* looper = new RecordingLooper;
    // Sends the items of File to a separate looper, so that their messages cannot be confused with
    // keys that reach the window.
    InWindow([&] { file->SetTargetForItems(looper); });
    // Waits for the looper, then copies and clears its list under one lock, so each call returns
    // just what came since the last.
    auto sent = [&] {
        looper->WaitUntilIdle(kTimeout);
        std::vector<uint32> codes;
        looper->Lock();
        for (const Sent& message : looper->received)
            codes.push_back(message.what);
        looper->received.clear();
        looper->Unlock();
        return codes;
    };
    for (char choose : {B_RETURN, B_SPACE}) {
        Key(kF10.raw_char, kF10.modifiers, kF10.key);
        Key(B_UP_ARROW);
        Key(choose);
        Settle();
        EXPECT_EQ(sent(), std::vector<uint32>{kQuit}) << "up from the first item wraps to the last";
        EXPECT_FALSE(MenuTracker::IsOpen());
    }

    Key(kF10.raw_char, kF10.modifiers, kF10.key);
    // Disables the item while it is the selected one in the open menu, which has to drop the
    // selection.
    InWindow([&] { open->SetEnabled(false); });
    Settle();
    EXPECT_EQ(ShownBy(OpenMenuWindows().at(0)).selected, -1) << "a disabled item is not lit";
    Key(B_RETURN);
    Key('o');
    Settle();
    // Return finds nothing selected and the letter o belongs to the disabled item: no message is
    // sent, no key falls through to the window, and the menu stays open.
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(Codes().empty());
    EXPECT_TRUE(MenuTracker::IsOpen());
    CloseMenus();
    looper->Lock();
    looper->Quit();
}

// Records the keys that reach it.
class KeyView : public BView {
public:
    KeyView() : BView(BRect(0, 40, 99, 99), "keys", B_FOLLOW_NONE, 0) {}
    // Keeps the text of the keys in the order they came. It runs on the window's thread, so the
    // test reads `typed` through InWindow.
    void KeyDown(const char* bytes, int32) override { typed += bytes; }
    std::string typed;
};

TEST_F(MenuBarTest, EscapeGivesTheKeyboardBackToTheFocusView) {
    auto* view = new KeyView;
    InWindow([&] {
        window->AddChild(view);
        view->MakeFocus(true);
    });
    Key(kF10.raw_char, kF10.modifiers, kF10.key);
    Settle();
    ASSERT_TRUE(MenuTracker::IsOpen());
    Key(B_DOWN_ARROW);
    Key(B_ESCAPE);
    Settle();
    EXPECT_FALSE(MenuTracker::IsOpen());
    Key('x');
    std::string typed;
    InWindow([&] { typed = view->typed; });
    // Exactly "x": the arrow and Escape went to the menus and left no trace in the view that has
    // the focus.
    EXPECT_EQ(typed, "x");
}

TEST_F(MenuBarTest, TheKeyMenuBarsTitlesAndOpenMenusUnderlineTheirLetters) {
    // A title's label starts 10 pixels into its frame, an item's 20.
    BRect title = TitleFrame(0);
    // The underline is looked for one row below the baseline, in the middle of the letter F.
    int32 under_title = int32(MenuLook::Baseline(title)) + 1;
    int32 f_middle = int32(title.left) + 10 + int32(be_plain_font->StringWidth("F")) / 2;
    EXPECT_EQ(PixelAt(Pixels(), f_middle, under_title), ui_color(B_MENU_ITEM_TEXT_COLOR));
    InWindow([&] { window->SetKeyMenuBar(nullptr); });
    EXPECT_EQ(PixelAt(Pixels(), f_middle, under_title), ui_color(B_MENU_BACKGROUND_COLOR))
        << "a bar the keyboard does not open underlines nothing";
    InWindow([&] { window->SetKeyMenuBar(bar); });

    OpenTitle(0);
    MenuWindow* menu = OpenMenuWindows().at(0);
    BRect recent = ShownBy(menu).entries.at(3).frame;
    int32 under_item = int32(MenuLook::Baseline(recent)) + 1;
    int32 left = int32(recent.left) + 20;
    int32 r_width = int32(std::round(be_plain_font->StringWidth("R")));
    // The bitmap belongs to the menu's window and is drawn by its thread, so it stays locked while
    // the pixels are read. The checks in between do not return early, so the unlock is reached.
    ASSERT_TRUE(menu->Lock());
    const BBitmap* pixels = menu->BackBuffer();
    for (int32 x = left; x < left + r_width; x++)
        EXPECT_EQ(PixelAt(pixels, x, under_item), ui_color(B_MENU_ITEM_TEXT_COLOR)) << x;
    // Two pixels beyond the letter, so rounding of its width cannot make this hit the underline's
    // end.
    EXPECT_EQ(PixelAt(pixels, left + r_width + 2, under_item), ui_color(B_MENU_BACKGROUND_COLOR))
        << "only the letter is underlined";
    menu->Unlock();
}

TEST_F(MenuBarTest, AnOpenMenuShowsItemsAddedAndRemovedWhileTheWindowRuns) {
    OpenTitle(0);
    MenuWindow* menu = OpenMenuWindows().at(0);
    BRect before = ShownBy(menu).frame;
    InWindow([&] { file->AddItem(Item("Added", kFirst), 0); });
    Settle();
    Shown shown = ShownBy(menu);
    ASSERT_EQ(shown.entries.size(), 6u);
    EXPECT_EQ(shown.entries[0].label, "Added");
    // One more item makes the open window taller by one item's height, so it was laid out again
    // and not just redrawn.
    EXPECT_EQ(shown.frame.Height(), before.Height() + MenuLook::ItemHeight());

    HoverEntry(menu, 4);
    ASSERT_EQ(OpenMenuWindows().size(), 2u) << "Recent is now the fifth item";
    // The item removed is the one whose submenu is open. Deleting it deletes that submenu too, so
    // its window must be gone and not keep pointing at it.
    InWindow([&] { delete file->RemoveItem(4); });
    Settle();
    EXPECT_EQ(OpenMenuWindows().size(), 1u) << "the submenu of a removed item closes";
    EXPECT_EQ(ShownBy(menu).entries.size(), 5u);

    // The menu is empty for a moment between these two steps, while its window stays open; it must
    // then show the new item and let it be chosen.
    InWindow([&] {
        file->RemoveItems(0, file->CountItems(), true);
        file->AddItem(Item("Refilled", kSecond));
    });
    Settle();
    EXPECT_EQ(Labels(ShownBy(menu)), std::vector<std::string>{"Refilled"});
    ClickEntry(menu, 0);
    EXPECT_EQ(Codes(), std::vector<uint32>{kSecond});
}

TEST_F(MenuBarTest, RemovingAndDeletingTheBarClosesItsMenus) {
    OpenTitle(0);
    HoverEntry(OpenMenuWindows().at(0), 3);
    ASSERT_EQ(OpenMenuWindows().size(), 2u);
    // Both levels are open when the bar goes. Once removed it belongs to the test, hence the
    // delete, and the window must forget it as its key menu bar.
    InWindow([&] {
        window->RemoveChild(bar);
        delete bar;
    });
    Settle();
    EXPECT_FALSE(MenuTracker::IsOpen());
    EXPECT_TRUE(OpenMenuWindows().empty());
    EXPECT_EQ(window->KeyMenuBar(), nullptr);
}

// Pop-up menus.

class PopUpMenuTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        Show({});
    }

    // The caller owns the menu and has to delete it, unless it gives it to the window or has it
    // delete itself.
    static BPopUpMenu* MakeMenu() {
        auto* menu = new BPopUpMenu("Display");
        menu->AddItem(Item("Samples", kFirst));
        menu->AddItem(Item("Time", kSecond));
        return menu;
    }

    // Has the window open its pop-up at a point of the screen, from its own thread.
    void GoInWindow(uint32 what, BPoint where) {
        // Posting returns at once, so the test can go on steering the menu while Go runs on the
        // window's thread. It waits for the menu's window instead of an idle window, which a
        // synchronous Go would not allow.
        BMessage go(what);
        go.AddPoint("where", where);
        window->PostMessage(&go);
        ASSERT_TRUE(WaitForMenus(1));
    }
};

// A menu that says when it is deleted.
class WatchedMenu : public BPopUpMenu {
public:
    // The flag belongs to the test and must outlive the menu. It is atomic because the menu may be
    // deleted on another thread.
    explicit WatchedMenu(std::atomic<bool>* deleted) : BPopUpMenu("watched"), deleted(deleted) {}
    ~WatchedMenu() override { *deleted = true; }

private:
    std::atomic<bool>* deleted;
};

TEST_F(PopUpMenuTest, ASynchronousGoReturnsTheChosenItemMarkedAndSendsItOnlyWhenAsked) {
    auto* looper = new RecordingLooper;
    BPopUpMenu* menu = MakeMenu();
    menu->SetTargetForItems(looper);
    struct Case {
        const char* name;
        bool deliver;
        char key; // to choose with, or 0 for a click on the second item
        BMenuItem* chosen;
        size_t sent;
    };
    // Down followed by Return chooses item 0, a click chooses item 1. Escape returns null and
    // sends nothing even when delivery was asked for.
    const Case cases[] = {
        {"a click", false, 0, menu->ItemAt(1), 0},
        {"delivered", true, 0, menu->ItemAt(1), 1},
        {"by the keyboard", false, B_RETURN, menu->ItemAt(0), 0},
        {"escape", true, B_ESCAPE, nullptr, 0},
    };
    for (const Case& test_case : cases) {
        SCOPED_TRACE(test_case.name);
        looper->Lock();
        looper->received.clear();
        looper->Unlock();
        BMenuItem unset("unset", nullptr);
        // Starts at an item that is not in the menu, so a null afterwards was really returned by
        // Go.
        BMenuItem* chosen = &unset;
        // Go does not return before the choice is made, so it needs a thread of its own while this
        // one plays the user.
        std::thread caller([&] { chosen = menu->Go(BPoint(500, 400), test_case.deliver); });
        ASSERT_TRUE(WaitForMenus(1));
        MenuWindow* shown = OpenMenuWindows()[0];
        EXPECT_EQ(ShownBy(shown).frame.LeftTop(), BPoint(500, 400));
        if (test_case.key == 0) {
            ClickEntry(shown, 1);
        } else {
            PostKey(shown, B_DOWN_ARROW);
            PostKey(shown, test_case.key);
        }
        // Once the thread has ended, `chosen` is written and may be read without a lock.
        caller.join();
        EXPECT_EQ(chosen, test_case.chosen);
        if (chosen != nullptr) {
            EXPECT_TRUE(chosen->IsMarked()) << "a radio-mode menu marks the choice";
        }
        // Gives a message sent by mistake the time to arrive before the count is taken.
        Settle();
        looper->Lock();
        EXPECT_EQ(looper->received.size(), test_case.sent);
        looper->Unlock();
    }
    EXPECT_TRUE(OpenMenuWindows().empty());
    delete menu;
    looper->Lock();
    looper->Quit();
}

TEST_F(PopUpMenuTest, GoInAWindowsThreadBlocksThatWindowUntilThePointerChooses) {
    InWindow([&] { window->popup = MakeMenu(); });
    // Moves the pointer away from where the menu will open, so nothing is selected by accident.
    Display()->SetMouse(BPoint(0, 0), 0);
    GoInWindow(kGo, BPoint(600, 300));
    EXPECT_FALSE(window->WaitUntilIdle(100000)) << "the window waits for the choice";
    // The window cannot pass its input on while it waits: the menu follows the pointer itself.
    Shown shown = ShownBy(OpenMenuWindows()[0]);
    // Entry frames are relative to the menu's window; adding its screen corner gives the place
    // where the display's pointer has to be.
    BPoint second = shown.frame.LeftTop() + MiddleOf(shown.entries[1].frame);
    Display()->SetMouse(second, 0);
    // Settle does not fit here, as the menu finds the pointer by itself and no message is posted.
    // A tenth of a second leaves it time to look; the press below is held as long for the same
    // reason.
    snooze(100000);
    EXPECT_EQ(ShownBy(OpenMenuWindows()[0]).selected, 1);
    Display()->SetMouse(second, B_PRIMARY_MOUSE_BUTTON);
    snooze(100000);
    // Letting the button go is what chooses. After that the window's thread comes out of Go and
    // can become idle.
    Display()->SetMouse(second, 0);
    ASSERT_TRUE(window->WaitUntilIdle(kTimeout));
    Display()->SetMouse(BPoint(0, 0), 0);
    EXPECT_TRUE(window->go_returned);
    InWindow([&] {
        EXPECT_EQ(window->chosen, window->popup->ItemAt(1));
        EXPECT_TRUE(window->Codes().empty()) << "a synchronous Go does not deliver by default";
    });
}

TEST_F(PopUpMenuTest, AnAsynchronousGoReturnsAtOnceAndSendsTheChoiceToTheCallingWindow) {
    std::atomic<bool> deleted{false};
    InWindow([&] {
        window->popup = new WatchedMenu(&deleted);
        window->popup->AddItem(Item("Play", kFirst));
        window->popup->AddItem(Item("Stop", kSecond));
        window->popup->SetAsyncAutoDestruct(true);
        // A value that Go has to replace: the null found below shows that the asynchronous call
        // returned without a choice.
        window->chosen = window->popup->ItemAt(0);
    });
    GoInWindow(kGoAsync, BPoint(300, 300));
    ASSERT_TRUE(window->WaitUntilIdle(kTimeout)) << "the window goes on at once";
    EXPECT_EQ(window->chosen, nullptr);
    ClickEntry(OpenMenuWindows()[0], 1);
    // Delivered although the window passed false for it. An asynchronous Go has no other way to
    // report the choice, and without a target set it goes to the window that called.
    ASSERT_EQ(Codes(), std::vector<uint32>{kSecond});
    EXPECT_EQ(window->received[0].index, 1);
    EXPECT_TRUE(deleted) << "the menu deletes itself when it ends";
    // The menu has deleted itself, and the window's destructor would otherwise delete it again.
    InWindow([&] { window->popup = nullptr; });
}

TEST_F(PopUpMenuTest, APopUpStaysOnTheScreenAndASubmenuTooWideForItOpensToTheLeft) {
    BPopUpMenu* menu = MakeMenu();
    auto* submenu = new BMenu("More");
    submenu->AddItem(Item("Deeper", kAbout));
    menu->AddItem(submenu);
    BRect screen = Display()->ScreenFrame();
    // Five pixels from the corner there is no room, so the menu is moved left and up until its
    // edges meet the screen's.
    menu->Go(BPoint(screen.right - 5, screen.bottom - 5), false, false, true);
    Settle();
    ASSERT_EQ(OpenMenuWindows().size(), 1u);
    BRect outer = ShownBy(OpenMenuWindows()[0]).frame;
    EXPECT_EQ(outer.right, screen.right);
    EXPECT_EQ(outer.bottom, screen.bottom);
    HoverEntry(OpenMenuWindows()[0], 2);
    ASSERT_EQ(OpenMenuWindows().size(), 2u);
    BRect inner = ShownBy(OpenMenuWindows()[1]).frame;
    // The outer menu touches the right edge, so the submenu opens on the other side, ending one
    // pixel before the outer one begins.
    EXPECT_EQ(inner.right, outer.left - 1);
    EXPECT_LE(inner.bottom, screen.bottom);
    PostKey(OpenMenuWindows()[1], B_ESCAPE);
    EXPECT_EQ(OpenMenuWindows().size(), 1u) << "escape closes the submenu first";
    PostKey(OpenMenuWindows()[0], B_ESCAPE);
    EXPECT_TRUE(OpenMenuWindows().empty());
    delete menu;
}

TEST_F(PopUpMenuTest, OpeningAPopUpClosesTheMenusOpenBefore) {
    auto* bar = new BMenuBar(BRect(0, 0, 300, 18), "bar");
    auto* file = new BMenu("File");
    file->AddItem(Item("Open", kOpen));
    bar->AddItem(file);
    InWindow([&] { window->AddChild(bar); });
    Click(BPoint(10, 9));
    Settle();
    ASSERT_EQ(OpenMenuWindows().size(), 1u);
    BPopUpMenu* menu = MakeMenu();
    // A pop-up and a bar's menu cannot be open together: the count of one and the labels show that
    // the new menu replaced the old.
    menu->Go(BPoint(700, 700), false, false, true);
    Settle();
    ASSERT_EQ(OpenMenuWindows().size(), 1u);
    EXPECT_EQ(Labels(ShownBy(OpenMenuWindows()[0])), (std::vector<std::string>{"Samples", "Time"}));
    PostKey(OpenMenuWindows()[0], B_ESCAPE);
    delete menu;
}

TEST_F(PopUpMenuTest, DeletingAnOpenMenuClosesIt) {
    BPopUpMenu* menu = MakeMenu();
    auto* submenu = new BMenu("More");
    submenu->AddItem(Item("Deeper", kAbout));
    menu->AddItem(submenu);
    menu->Go(BPoint(400, 400), false, false, true);
    Settle();
    HoverEntry(OpenMenuWindows().at(0), 2);
    ASSERT_EQ(OpenMenuWindows().size(), 2u);
    // Without SetAsyncAutoDestruct the menu still belongs to the test, even while open. Deleting
    // it has to close its window and the submenu's too.
    delete menu;
    Settle();
    EXPECT_FALSE(MenuTracker::IsOpen());
    EXPECT_TRUE(OpenMenuWindows().empty());
}

// Menu fields.

class MenuFieldTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        menu = new BPopUpMenu("Format");
        menu->AddItem(wav = Item("WAV", kFirst));
        menu->AddItem(aiff = Item("AIFF", kSecond));
        field = new BMenuField(BRect(10, 50, 209, 74), "FORMAT", "Format:", menu);
        // Splits the field 50 pixels from its left edge: the label stands before that, the button
        // after it. Button() adds the same 50.
        field->SetDivider(50);
        Show({field});
    }

    BRect Button() {
        BRect bounds;
        InWindow([&] { bounds = field->Frame(); });
        bounds.left += 50;
        // The button is taken to be one pixel higher than an item and to start at the top of the
        // field, whatever the field's own height is.
        bounds.bottom = bounds.top + MenuLook::ItemHeight() + 1;
        return bounds;
    }

    // The darkest red in the button right of its first six pixels, where the label goes.
    uint8 DarkestInLabel() {
        BRect button = Button();
        // Starts at the brightest value, so a button without a label returns its light background
        // and fails the check for dark text.
        uint8 darkest = 255;
        for (int32 y = int32(button.top) + 3; y < int32(button.bottom) - 2; y++) {
            for (int32 x = int32(button.left) + 6; x < int32(button.left) + 60; x++)
                darkest = std::min(darkest, PixelAt(Pixels(), x, y).red);
        }
        return darkest;
    }

    BPopUpMenu* menu = nullptr;
    BMenuItem* wav = nullptr;
    BMenuItem* aiff = nullptr;
    BMenuField* field = nullptr;
};

TEST_F(MenuFieldTest, TheButtonShowsTheMenusNameUntilAnItemIsMarkedThenThatItem) {
    EXPECT_EQ(field->Menu(), menu);
    EXPECT_STREQ(field->MenuItem()->Label(), "Format");
    EXPECT_LT(DarkestInLabel(), 100) << "the label is drawn on the button";
    // The field's pop-up keeps a single mark and shows it as its label, so marking is enough to
    // change the button, and marking WAV afterwards clears AIFF.
    InWindow([&] { aiff->SetMarked(true); });
    EXPECT_STREQ(field->MenuItem()->Label(), "AIFF");
    InWindow([&] { wav->SetMarked(true); });
    EXPECT_STREQ(field->MenuItem()->Label(), "WAV");
    EXPECT_FALSE(aiff->IsMarked());
    EXPECT_TRUE(Codes().empty()) << "marking from code is silent";
}

TEST_F(MenuFieldTest, AClickOpensTheMenuBelowTheButtonAndTheChoiceIsMarkedAndSent) {
    BRect button = Button();
    Click(MiddleOf(button));
    Settle();
    ASSERT_EQ(OpenMenuWindows().size(), 1u);
    BRect shown = ShownBy(OpenMenuWindows()[0]).frame;
    // The 100 is the window's place on the screen, and the 1 is there because the button's bottom
    // row still belongs to the button.
    EXPECT_EQ(shown.LeftTop(), BPoint(100 + button.left, 100 + button.bottom + 1));
    EXPECT_GE(shown.Width(), button.Width()) << "the menu is at least as wide as the button";
    ClickEntry(OpenMenuWindows()[0], 1);
    ASSERT_EQ(Codes(), std::vector<uint32>{kSecond});
    EXPECT_EQ(window->received[0].index, 1);
    EXPECT_TRUE(aiff->IsMarked());
    EXPECT_STREQ(field->MenuItem()->Label(), "AIFF");

    // The earlier choice closed the menu, so this click could only open it again, which the
    // disabled field has to refuse.
    InWindow([&] { field->SetEnabled(false); });
    Click(MiddleOf(button));
    Settle();
    EXPECT_FALSE(MenuTracker::IsOpen()) << "a disabled field does not open";
    EXPECT_FALSE(field->IsEnabled());
}

TEST_F(MenuFieldTest, QuittingTheWindowWhileItsMenuIsOpenClosesTheMenu) {
    // A second window, because the fixture still needs its own for the clean-up after the test.
    auto* other = new BWindow(BRect(500, 100, 699, 199), "Other", B_TITLED_WINDOW, 0);
    auto* other_menu = new BPopUpMenu("Codec");
    other_menu->AddItem(Item("PCM", kFirst));
    auto* other_field = new BMenuField(BRect(0, 0, 199, 24), "CODEC", "", other_menu);
    other->AddChild(other_field);
    other->Show();
    // Posted directly, as the fixture's helpers send to its own window. The press alone opens the
    // menu; no release follows.
    PostMouse(other, B_MOUSE_DOWN, BPoint(50, 10));
    ASSERT_TRUE(MenuTracker::IsOpen());
    ASSERT_TRUE(other->Lock());
    // Quit needs the lock and deletes the window with its field and menu. The open menu must close
    // with them, and neither `other` nor its children may be used from here on.
    other->Quit();
    Settle();
    EXPECT_FALSE(MenuTracker::IsOpen());
    EXPECT_TRUE(OpenMenuWindows().empty());
}
