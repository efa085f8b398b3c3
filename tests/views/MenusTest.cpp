/*
 * Checks the main window's menu bar against tables of expected rows and against the pool, which
 * holds pointers into the same bar. The tables name a row by its key, and the expected label and
 * shortcut are looked up from Language and KeyBind during the check, so the same comparison works
 * before and after a rebuild. The tests change a binding, the language or the document, then post
 * 'chgL' or call UpdateMenus, and read the items back inside InWindow. Items are looked up anew
 * after a rebuild, because the pool's pointers then belong to a new bar.
 */
#include "views/MainWindow.h"

#include "MainWindowFixture.h"
#include "PoolDocument.h"

#include "app/CommonPool.h"
#include "edit/MyClipBoard.h"
#include "keys/Shortcut.h"
#include "lang/ZuLanguageClass.h"
#include "settings/Preferences.h"
#include "views/MyMenuBar.h"

#include <AppDefs.h>
#include <Entry.h>
#include <Menu.h>
#include <MenuItem.h>
#include <Roster.h>
#include <SeparatorItem.h>

#include <functional>
#include <map>
#include <string>

namespace {

class MenusTest : public MainWindowFixture {
protected:
    void SetUp() override { OpenWindow(); }

    BMenu* MenuAt(int32 index) const { return window->menu_bar->ItemAt(index)->Submenu(); }
    BMenuItem* Item(uint32 code) const { return window->menu_bar->FindItem(code); }
    void UpdateMenus() {
        InWindow([] { Pool.UpdateMenu(); });
    }
};

// One expected menu row, in menu order. A code of 0 beside a key means that the item's message is
// not checked.
struct Row {
    const char* key; // null for a separator
    uint32 code;
};

const Row kFileMenu[] = {
    {"FILE_NEW", 'Bnew'},
    {"FILE_OPEN", 'Bopn'},
    {"FILE_INSERT", 'Bins'},
    {"FILE_APPEND", 'apnd'},
    {"FILE_MIX", 'opnM'},
    {nullptr, 0},
    {"FILE_SAVE", 'Bsav'},
    {"FILE_SAVE_AS", 'ssam'},
    {"FILE_SAVE_SELECTION", 'Bsva'},
    {nullptr, 0},
    {"PREFERENCES", 'pref'},
    {nullptr, 0},
    {"FILE_QUIT", '_QRQ'},
};
// ZERO_CROSS carries code 0, so only its label and shortcut are compared; the zero crossing rows
// are in kZeroCrossMenu and are checked through the pool's pointer.
const Row kEditMenu[] = {
    {"UNDO", 'undo'},
    {"UNDO_ENABLE", 'undE'},
    {nullptr, 0},
    {"COPY", 'COPY'},
    {"COPY_SILENCE", 'cpyS'},
    {"CUT", 'CCUT'},
    {"PASTE", 'PSTE'},
    {"PASTE_NEW", 'pnew'},
    {nullptr, 0},
    {"SELECT_ALL", 'SALL'},
    {"UNSELECT_ALL", 'usel'},
    {nullptr, 0},
    {"ZERO_CROSS", 0},
    {nullptr, 0},
    {"CLEAR", 'clrD'},
    {"TRIM", 'trim'},
    {"SET_FREQ", 'setF'},
    {"RESAMPLE", 'rspl'},
};
const Row kZeroCrossMenu[] = {
    {"ZERO_IN", 'zrIn'}, {"ZERO_OUT", 'zrOt'}, {"ZERO_LL", 'zrLL'},
    {"ZERO_LR", 'zrLR'}, {"ZERO_RL", 'zrRL'},  {"ZERO_RR", 'zrRR'},
};
const Row kHelpMenu[] = {
    {"HELP", 'help'}, {"HISTORY", 'hsty'}, {"HOMEPAGE", 'hmep'}, {nullptr, 0}, {"ABOUT", 'bout'},
};

// The array reference lets the compiler deduce the row count, so a table and its menu must have
// the same length, separators included. A failed ASSERT returns from this helper alone, and the
// caller goes on to the next menu.
template <size_t count> void ExpectItems(BMenu* menu, const Row (&rows)[count]) {
    ASSERT_EQ(menu->CountItems(), int32(count)) << menu->Name();
    for (size_t index = 0; index < count; index++) {
        const Row& row = rows[index];
        BMenuItem* item = menu->ItemAt(int32(index));
        if (row.key == nullptr) {
            EXPECT_NE(dynamic_cast<BSeparatorItem*>(item), nullptr) << menu->Name() << index;
            continue;
        }
        EXPECT_STREQ(item->Label(), Language.get(row.key));
        if (row.code != 0) {
            ASSERT_NE(item->Message(), nullptr) << row.key;
            EXPECT_EQ(item->Message()->what, row.code) << row.key;
        }
        uint32 modifiers = 0;
        const char key = KeyBind.GetKey(row.key);
        EXPECT_EQ(item->Shortcut(&modifiers), key) << row.key;
        // Key 0 means no shortcut, so there are no modifiers to compare. For a bound item
        // BMenuItem adds B_COMMAND_KEY itself: a binding with B_SHIFT_KEY reads back as
        // B_SHIFT_KEY | B_COMMAND_KEY.
        if (key != 0) {
            EXPECT_EQ(modifiers, uint32(KeyBind.GetMod(row.key)) | B_COMMAND_KEY) << row.key;
        }
    }
}

// Call it inside InWindow, because it walks live menu items. Labels are compared with the language
// in force at the call. The transform and analyze menus are checked only for their titles and for
// being the pool's menus.
void ExpectMenuBar(MainWindow* window) {
    const char* titles[] = {"FILE_MENU", "EDIT_MENU", "TRANSFORM_MENU", "ANALYZE_MENU",
                            "HELP_MENU"};
    BMenuBar* bar = window->menu_bar;
    ASSERT_EQ(bar->CountItems(), 5);
    for (int32 index = 0; index < 5; index++)
        EXPECT_STREQ(bar->ItemAt(index)->Label(), Language.get(titles[index]));
    ExpectItems(bar->ItemAt(0)->Submenu(), kFileMenu);
    ExpectItems(bar->ItemAt(1)->Submenu(), kEditMenu);
    ExpectItems(Pool.zero_cross_menu, kZeroCrossMenu);
    ExpectItems(bar->ItemAt(4)->Submenu(), kHelpMenu);
    // The second File row, FILE_OPEN, is both a command with the code 'Bopn' and the parent of the
    // recent documents submenu, so its index in kFileMenu matters here.
    EXPECT_EQ(bar->ItemAt(0)->Submenu()->ItemAt(1)->Submenu(), window->recent_menu);
    EXPECT_EQ(bar->ItemAt(1)->Submenu(), Pool.edit_menu);
    EXPECT_EQ(bar->ItemAt(2)->Submenu(), Pool.transform_menu);
    EXPECT_EQ(bar->ItemAt(3)->Submenu(), Pool.analyze_menu);
    EXPECT_EQ(window->ChildAt(0), bar);
    EXPECT_EQ(window->KeyMenuBar(), bar) << "F10 and Alt with a title's letter open it";
}

} // namespace

TEST_F(MenusTest, FiveMenusOfTranslatedItemsWithTheirBoundShortcuts) {
    InWindow([&] {
        ExpectMenuBar(window);
        // A pair holds the address of a pool pointer and a command code; the pointer must be the
        // very item that the bar finds for that code.
        for (auto [item, code] :
             {std::pair{&Pool.save_item, 'Bsav'}, std::pair{&Pool.save_as_item, 'ssam'},
              std::pair{&Pool.save_selection_item, 'Bsva'}, std::pair{&Pool.undo_item, 'undo'},
              std::pair{&Pool.undo_enable_item, 'undE'}, std::pair{&Pool.copy_item, 'COPY'},
              std::pair{&Pool.copy_silence_item, 'cpyS'}, std::pair{&Pool.cut_item, 'CCUT'},
              std::pair{&Pool.paste_item, 'PSTE'}, std::pair{&Pool.paste_new_item, 'pnew'},
              std::pair{&Pool.select_all_item, 'SALL'}, std::pair{&Pool.unselect_all_item, 'usel'},
              std::pair{&Pool.clear_item, 'clrD'}, std::pair{&Pool.trim_item, 'trim'},
              std::pair{&Pool.set_freq_item, 'setF'}, std::pair{&Pool.resample_item, 'rspl'}})
            EXPECT_EQ(*item, Item(code));
        EXPECT_EQ(Pool.undo_enable_item->IsMarked(), bool(Prefs.save_undo));
    });
}

TEST_F(MenusTest, AChangedBindingShowsAfterTheRebuild) {
    // FILE_SAVE sits in a menu of the bar and ZERO_IN in the zero crossing menu, so the rebuild
    // has to take up new keys in both places.
    KeyBind.Install(true, "FILE_SAVE", 'W', B_SHIFT_KEY, 0, 0, 'Bsav');
    KeyBind.Install(true, "ZERO_IN", 'J', B_CONTROL_KEY, 0, 0, 'zrIn');
    Post('chgL');
    InWindow([&] {
        uint32 modifiers = 0;
        EXPECT_EQ(Item('Bsav')->Shortcut(&modifiers), 'W');
        EXPECT_EQ(modifiers, B_SHIFT_KEY | B_COMMAND_KEY);
        EXPECT_EQ(Item('zrIn')->Shortcut(&modifiers), 'J');
        EXPECT_EQ(modifiers, B_CONTROL_KEY | B_COMMAND_KEY);
        EXPECT_EQ(Item('Bsav'), Pool.save_item) << "the pool's pointers are the new bar's";
        EXPECT_EQ(Pool.analyze_menu->CountItems(), 2) << "the menus are updated";
    });
}

TEST_F(MenusTest, EnablingFollowsTheDocumentInEveryState) {
    const uint32 codes[] = {'Bsav', 'ssam', 'Bsva', 'undo', 'COPY', 'cpyS', 'CCUT', 'PSTE',
                            'pnew', 'SALL', 'usel', 'clrD', 'trim', 'setF', 'rspl'};
    struct State {
        const char* what;
        std::function<void()> enter;
        std::string enabled; // one letter for each of `codes`: 1 enabled, 0 disabled
        bool document_menus;
    };
    // The states build on one another, so their order matters: the selection still has the unsaved
    // changes before it. In "010000000100011" positions 1, 9, 13 and 14 are set, which enables
    // 'ssam', 'SALL', 'setF' and 'rspl'. After the document is closed, undo and both paste
    // commands stay enabled.
    const State states[] = {
        {"no document", [] {}, "000000000000000", false},
        {"a document", [&] { OpenDocument(1000); }, "010000000100011", true},
        {"unsaved changes", [&] { InWindow([] { Pool.changed = true; }); }, "110000000100011",
         true},
        {"a selection", [&] { InWindow([] { PoolDocument::Select(10, 20, LEFT); }); },
         "111011100111111", true},
        {"an undo state", [&] { InWindow([] { Pool.SaveUndo(); }); }, "111111100111111", true},
        {"clipboard data", [&] { InWindow([] { ClipBoard.Copy(); }); }, "111111111111111", true},
        {"the document closed", [&] { CloseDocument(); }, "000100011000000", false},
    };
    for (const State& state : states) {
        state.enter();
        UpdateMenus();
        InWindow([&] {
            for (size_t index = 0; index < std::size(codes); index++) {
                const uint32 code = codes[index];
                EXPECT_EQ(Item(code)->IsEnabled(), state.enabled[index] == '1')
                    << state.what << ": " << Item(code)->Label();
            }
            for (BMenu* menu : {Pool.transform_menu, Pool.analyze_menu, Pool.zero_cross_menu})
                EXPECT_EQ(menu->IsEnabled(), state.document_menus) << state.what;
            for (uint32 code : {'Bins', 'apnd', 'opnM'})
                EXPECT_FALSE(Item(code)->IsEnabled()) << state.what;
            for (uint32 code : {'Bnew', 'Bopn', 'pref', '_QRQ', 'help', 'hsty', 'hmep', 'bout'})
                EXPECT_TRUE(Item(code)->IsEnabled()) << state.what;
        });
    }
}

TEST_F(MenusTest, ALanguageChangeRebuildsEveryLabelAndTheRecentDocuments) {
    InWindow([&] { EXPECT_EQ(window->recent_menu->CountItems(), 0); });
    temp.WriteFile("take.wav", "RIFF");
    entry_ref take;
    ASSERT_EQ(get_ref_for_path(temp.File("take.wav").c_str(), &take), B_OK);
    be_roster->AddToRecentDocuments(&take);

    // A copy, so that the text outlives the language change. The comparison below makes sure that
    // the two languages differ here; otherwise stale labels could pass ExpectMenuBar.
    const std::string english_file = Language.get("FILE_MENU");
    Language.SetName("Deutsch");
    ASSERT_STRNE(Language.get("FILE_MENU"), english_file.c_str());
    Post('chgL');
    InWindow([&] {
        ExpectMenuBar(window);
        ASSERT_EQ(window->recent_menu->CountItems(), 1);
        BMenuItem* recent = window->recent_menu->ItemAt(0);
        EXPECT_STREQ(recent->Label(), "take.wav");
        ASSERT_NE(recent->Message(), nullptr);
        EXPECT_EQ(recent->Message()->what, B_REFS_RECEIVED);
        entry_ref ref;
        ASSERT_EQ(recent->Message()->FindRef("refs", &ref), B_OK);
        EXPECT_EQ(ref, take);
    });
}

TEST_F(MenusTest, ItemsSendTheirCommandsToTheWindow) {
    OpenDocument(100);
    // Invoke only posts the message to the window, so the selection is read after the window has
    // become idle.
    InWindow([&] { Item('SALL')->Invoke(); });
    ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
    EXPECT_EQ(int32(Pool.selection), BOTH);
}
