/*
 * Checks the state that playback, menus and editing share in CommonPool. The plain Pool tests make
 * a pool of their own for defaults, hook slots and destruction. PoolWindow gives the global Pool
 * real menus and a recording main window, and PoolEditing adds a clipboard and an undo history.
 * These tests put a document in the pool, call one of its methods, then read menu states with the
 * window locked or count the messages the window received. As Pool and Prefs outlive each test,
 * TearDown clears the pool's pointers and restores the preferences the tests change.
 */
#include "DummyAudio.h"
#include "PoolDocument.h"
#include "RecordingWindow.h"

#include "app/CPeakFile.h"
#include "app/CommonPool.h"
#include "app/ProgressWindow.h"
#include "edit/History.h"
#include "edit/MyClipBoard.h"
#include "filters/FilterList.h"
#include "keys/Shortcut.h"
#include "settings/Preferences.h"

#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Messenger.h>
#include <SeparatorItem.h>
#include <ShownAlert.h>
#include <TempFolder.h>
#include <WindowDriver.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Codes the pool posts to its main window: the first when the user chooses to save unsaved
// changes, the second when a filter is prepared.
const uint32 SAVE_AS = 'ssam';
const uint32 TRANSPORT_STOP = 'Tstp';

// The two hooks write to one shared vector, this one a fixed 1 and the other the count it was
// given, so a single comparison shows both the order of the calls and the count passed on.
void FirstHook(float*, uint32, void* cookie) {
    static_cast<std::vector<int>*>(cookie)->push_back(1);
}

void SecondHook(float*, uint32 count, void* cookie) {
    static_cast<std::vector<int>*>(cookie)->push_back(int(count));
}

// A pool of its own shows the values set by construction alone, which the global Pool may have
// lost to earlier tests.
TEST(Pool, StartsWithoutADocumentAndWithEveryHookSlotFree) {
    CommonPool pool;
    EXPECT_EQ(pool.channels, 0);
    EXPECT_EQ(pool.size, 0);
    EXPECT_FALSE(pool.playing || pool.changed || pool.samples_changed);
    EXPECT_TRUE(pool.update_draw && pool.update_cache && pool.update_index);
    EXPECT_EQ(pool.after_save, 0);
    EXPECT_EQ(pool.tool_mode, 0);
    EXPECT_EQ(pool.main_window, nullptr);
    EXPECT_EQ(pool.progress, nullptr);
    for (int32 slot = 0; slot < kPlayHookSlots; slot++) {
        EXPECT_EQ(pool.play_hooks[slot], nullptr);
        EXPECT_EQ(pool.play_hook_cookies[slot], nullptr);
    }
}

// Each field first gets a value that differs from the one Init leaves, so a field that Init skips
// fails its check. The frequency and the sample width go back to 41400 and 16 rather than to zero.
TEST(Pool, InitEmptiesTheDocument) {
    CommonPool pool;
    pool.frequency = 96000;
    pool.pointer = 5;
    pool.size = 100;
    pool.l_pointer = 3;
    pool.r_pointer = 90;
    pool.r_sel_pointer = 50;
    pool.selection = BOTH;
    pool.channels = 2;
    pool.sample_bits = 32;
    pool.Init();
    EXPECT_EQ(float(pool.frequency), 41400.0f);
    for (int64 position : {int64(pool.pointer), int64(pool.size), pool.l_pointer, pool.r_pointer,
                           int64(pool.r_sel_pointer)})
        EXPECT_EQ(position, 0);
    EXPECT_EQ(pool.selection, NONE);
    EXPECT_EQ(pool.channels, 0);
    EXPECT_EQ(pool.sample_bits, 16);
}

// The search goes upward from the slot asked for and does not wrap round. The same hook with the
// same cookie may be installed twice and takes slots 0 and 1. Once the slots from 32 on are full,
// a request from 32 gets -1, while one from 0 still finds slot 2. A null hook is refused with -1,
// as a null entry marks a free slot.
TEST(Pool, HooksFillTheFirstFreeSlotFromTheOneAskedFor) {
    CommonPool pool;
    std::vector<int> calls;
    EXPECT_EQ(pool.SetPlayHook(FirstHook, 0, &calls), 0);
    EXPECT_EQ(pool.SetPlayHook(FirstHook, 0, &calls), 1);
    EXPECT_EQ(pool.play_hook_cookies[1], &calls);
    for (int32 slot = 32; slot < kPlayHookSlots; slot++)
        EXPECT_EQ(pool.SetPlayHook(SecondHook, 32, &calls), slot);
    EXPECT_EQ(pool.SetPlayHook(SecondHook, 32, &calls), -1) << "free slots below 32 do not count";
    EXPECT_EQ(pool.SetPlayHook(SecondHook, 0, &calls), 2);
    EXPECT_EQ(pool.SetPlayHook(nullptr, 0, &calls), -1);
}

// A removal takes effect when the slot number and the hook in it both match.
TEST(Pool, OnlyTheSlotThatHoldsTheHookIsEmptied) {
    CommonPool pool;
    std::vector<int> calls;
    ASSERT_EQ(pool.SetPlayHook(FirstHook, 0, &calls), 0);
    ASSERT_EQ(pool.SetPlayHook(SecondHook, 0, &calls), 1);
    struct Removal {
        PlayHook hook;
        int32 slot;
    };
    // Slot 1 exists but holds the other hook, the negative numbers are no slots, and 64 lies far
    // above the two in use. None of these may disturb slots 0 and 1.
    for (Removal removal : {Removal{FirstHook, -1}, Removal{FirstHook, 1}, Removal{FirstHook, 64},
                            Removal{SecondHook, -7}}) {
        pool.RemovePlayHook(removal.hook, removal.slot);
        EXPECT_EQ(pool.play_hooks[0], FirstHook) << "slot " << removal.slot;
        EXPECT_EQ(pool.play_hooks[1], SecondHook) << "slot " << removal.slot;
    }
    pool.RemovePlayHook(FirstHook, 0);
    EXPECT_EQ(pool.play_hooks[0], nullptr);
    EXPECT_EQ(pool.play_hook_cookies[0], nullptr);
    EXPECT_EQ(pool.play_hooks[1], SecondHook);
}

// The hook for slot 32 is installed first and still runs second, so slot order decides and not the
// order of installation. The count is the number of floats, 6, which would be three stereo frames.
TEST(Pool, HooksRunInSlotOrderWithTheBuffersFloatCount) {
    CommonPool pool;
    std::vector<int> calls;
    pool.SetPlayHook(SecondHook, 32, &calls);
    pool.SetPlayHook(FirstHook, 0, &calls);
    float buffer[6] = {};
    pool.CallPlayHooks(buffer, 6);
    EXPECT_EQ(calls, (std::vector<int>{1, 6}));
}

// A hook that stays inside until it is let go.
struct Gate {
    // Both flags are atomic because they carry signals between threads: the hook sets the first to
    // say it is running, and the test sets the second to let it return.
    std::atomic<bool> inside{false};
    std::atomic<bool> open{false};
};

// Looks at the gate once a millisecond, which keeps CallPlayHooks occupied for as long as the test
// needs.
void WaitAtGate(float*, uint32, void* cookie) {
    auto* gate = static_cast<Gate*>(cookie);
    gate->inside = true;
    while (!gate->open)
        snooze(1000);
}

// One thread stays inside the hook while another tries to remove it. If the removal returned
// early, its caller could free the cookie while the hook still used it.
TEST(Pool, RemovingAHookWaitsForTheCallStillUsingIt) {
    CommonPool pool;
    Gate gate;
    const int32 slot = pool.SetPlayHook(WaitAtGate, 0, &gate);
    std::thread player([&] {
        float buffer[2] = {};
        pool.CallPlayHooks(buffer, 2);
    });
    // The removal must not start before the hook is running, or it would have no call to wait for
    // and would finish at once.
    while (!gate.inside)
        snooze(1000);
    std::atomic<bool> removed{false};
    std::thread remover([&] {
        pool.RemovePlayHook(WaitAtGate, slot);
        removed = true;
    });
    // Gives the remover a tenth of a second to finish wrongly. Until the gate opens, the slot has
    // to keep its cookie.
    snooze(100000);
    // These checks do not end the test when they fail. Returning here would destroy two threads
    // that have not been joined, which ends the whole process.
    EXPECT_FALSE(removed);
    EXPECT_EQ(pool.play_hook_cookies[slot], &gate) << "the running call keeps its cookie";
    // The gate opens before the joins, since both threads wait on it and a join would otherwise
    // never return.
    gate.open = true;
    remover.join();
    player.join();
    EXPECT_TRUE(removed);
    EXPECT_EQ(pool.play_hooks[slot], nullptr);
    EXPECT_EQ(pool.play_hook_cookies[slot], nullptr);
}

// The messengers outlive the pool and can tell that their windows are gone, which a plain pointer
// to a deleted window cannot.
TEST(Pool, GoingAwayStopsPlayingQuitsItsWindowsAndFreesTheSamples) {
    ASSERT_TRUE(kHeadlessDisplay && kDummyAudio);
    BMessenger progress;
    BMessenger preferences;
    {
        CommonPool pool;
        pool.progress = new ProgressWindow(BRect(0, 0, 300, 30));
        pool.prefs_window = new RecordingWindow;
        pool.prefs_window->Run();
        progress = BMessenger(pool.progress);
        preferences = BMessenger(pool.prefs_window);
        // The test does not free this memory and leaves it to the pool, whose destructor runs at
        // the end of the block with the player started.
        pool.sample_memory = static_cast<float*>(malloc(1024));
        pool.InitBufferPlayer(44100);
        pool.StartPlaying(0, true);
    }
    EXPECT_FALSE(progress.IsValid()) << "quit";
    EXPECT_FALSE(preferences.IsValid());
    {
        // Here the progress window quits before its pool does, and the test leaves the pool's
        // pointer as it is, so the destructor also has to cope with a window that is already gone.
        // A window must be locked for Quit.
        CommonPool pool;
        pool.progress = new ProgressWindow(BRect(0, 0, 300, 30));
        ASSERT_TRUE(pool.progress->Lock());
        pool.progress->Quit();
    }
}

// The pool's menu items and menus, as pointers to the pool's fields with the labels the main
// window gives them.
struct PoolItem {
    // A pointer to a member and not to an item, because the items do not exist until SetUp makes
    // them. The tables can then be constant and serve for creating, clearing and checking.
    BMenuItem* CommonPool::*field;
    const char* label;
};

// SetUp creates one item for each row and TearDown clears the same fields, so a further item needs
// only a row here.
const PoolItem kPoolItems[] = {
    {&CommonPool::save_item, "FILE_SAVE"},
    {&CommonPool::save_as_item, "FILE_SAVE_AS"},
    {&CommonPool::save_selection_item, "FILE_SAVE_SELECTION"},
    {&CommonPool::undo_enable_item, "UNDO_ENABLE"},
    {&CommonPool::undo_item, "UNDO"},
    {&CommonPool::cut_item, "CUT"},
    {&CommonPool::copy_item, "COPY"},
    {&CommonPool::paste_item, "PASTE"},
    {&CommonPool::select_all_item, "SELECT_ALL"},
    {&CommonPool::trim_item, "TRIM"},
    {&CommonPool::set_freq_item, "SET_FREQ"},
    {&CommonPool::resample_item, "RESAMPLE"},
    {&CommonPool::clear_item, "CLEAR"},
    {&CommonPool::unselect_all_item, "UNSELECT_ALL"},
    {&CommonPool::copy_silence_item, "COPY_SILENCE"},
    {&CommonPool::paste_new_item, "PASTE_NEW"},
};

const std::pair<BMenu * CommonPool::*, const char*> kPoolMenus[] = {
    {&CommonPool::edit_menu, "EDIT_MENU"},
    {&CommonPool::transform_menu, "TRANSFORM_MENU"},
    {&CommonPool::analyze_menu, "ANALYZE_MENU"},
    {&CommonPool::zero_cross_menu, "ZERO_CROSS"},
};

// A main window with a menu bar whose menus and items are the pool's.
class PoolWindow : public testing::Test {
protected:
    // The menus come first because the items are added to the edit menu. The zero cross menu
    // becomes a submenu of it, and the other three hang from the bar.
    void SetUp() override {
        ASSERT_TRUE(kHeadlessDisplay);
        for (auto [field, label] : kPoolMenus)
            Pool.*field = new BMenu(label);
        for (const PoolItem& item : kPoolItems) {
            Pool.*item.field = new BMenuItem(item.label, new BMessage('item'));
            Pool.edit_menu->AddItem(Pool.*item.field);
        }
        Pool.edit_menu->AddItem(Pool.zero_cross_menu);
        auto* bar = new BMenuBar(BRect(0, 0, 399, 18), "MenuBar");
        for (BMenu* menu : {Pool.edit_menu, Pool.transform_menu, Pool.analyze_menu})
            bar->AddItem(menu);
        Pool.main_window = window;
        driver.Show({bar});
    }
    // The pointers are cleared and nothing is deleted, because a menu owns its items and submenus.
    // Without this, the global pool would keep pointers to the items of a past window.
    void TearDown() override {
        for (const PoolItem& item : kPoolItems)
            Pool.*item.field = nullptr;
        for (auto [field, label] : kPoolMenus)
            Pool.*field = nullptr;
        Pool.main_window = nullptr;
        Pool.Init();
        Pool.changed = false;
        Prefs.save_undo = true;
        Prefs.repeat_message = 0;
        Prefs.repeat_tag = nullptr;
    }
    // Reads the state with the window locked, as the window's own thread may be using the menu.
    // The lambda can't return the value, so it goes out through a local.
    bool Enabled(BMenuItem* item) {
        bool enabled = false;
        driver.InWindow([&] { enabled = item->IsEnabled(); });
        return enabled;
    }
    bool Enabled(BMenu* menu) {
        bool enabled = false;
        driver.InWindow([&] { enabled = menu->IsEnabled(); });
        return enabled;
    }
    // Waits for the window to handle what is queued, so that a message posted just before is
    // counted. The count covers the window's whole life; tests that ask more than once compare
    // differences.
    int32 Posted(uint32 code) {
        EXPECT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
        return window->CountReceived(code);
    }

    // Declared before the window, so the separate settings are in place when the window is made
    // and go away after it.
    SettingsHome home;
    RecordingWindow* window = new RecordingWindow;
    WindowDriver driver{window};
};

// Enabled in three states: no document; a document without changes or selection; a changed
// document with a selection.
struct Enabling {
    BMenuItem* CommonPool::*field;
    bool no_document;
    bool document;
    bool changed_selection;
};

TEST_F(PoolWindow, TheMenusFollowTheDocumentTheChangesAndTheSelection) {
    const Enabling items[] = {
        {&CommonPool::save_item, false, false, true},
        {&CommonPool::save_as_item, false, true, true},
        {&CommonPool::set_freq_item, false, true, true},
        {&CommonPool::resample_item, false, true, true},
        {&CommonPool::select_all_item, false, true, true},
        {&CommonPool::save_selection_item, false, false, true},
        {&CommonPool::trim_item, false, false, true},
        {&CommonPool::unselect_all_item, false, false, true},
        {&CommonPool::cut_item, false, false, true},
        {&CommonPool::copy_item, false, false, true},
        {&CommonPool::copy_silence_item, false, false, true},
        {&CommonPool::clear_item, false, false, true},
    };
    // The order of the states matters: the changed flag set in the last one stays set until
    // TearDown and would spoil the state without changes if that came later.
    for (int32 state = 0; state < 3; state++) {
        SCOPED_TRACE(state);
        PoolDocument document(2, 100);
        // Empties the pool while the document object still exists, which gives the state without a
        // document.
        if (state == 0)
            Pool.Init();
        if (state == 2) {
            Pool.changed = true;
            // One channel of a stereo document is enough of a selection for the items that need
            // one.
            PoolDocument::Select(10, 20, LEFT);
        }
        Pool.UpdateMenu();
        for (const Enabling& item : items) {
            const bool expected = state == 0   ? item.no_document
                                  : state == 1 ? item.document
                                               : item.changed_selection;
            EXPECT_EQ(Enabled(Pool.*item.field), expected) << (Pool.*item.field)->Label();
        }
        for (BMenu* menu : {Pool.transform_menu, Pool.analyze_menu, Pool.zero_cross_menu})
            EXPECT_EQ(Enabled(menu), state != 0) << menu->Name();
    }
}

TEST_F(PoolWindow, TheUndoCheckMarkFollowsThePreference) {
    for (bool save_undo : {false, true}) {
        Prefs.save_undo = save_undo;
        Pool.UpdateMenu();
        // Starts as the opposite of the expected value, so the check fails if the mark is not
        // read.
        bool marked = !save_undo;
        driver.InWindow([&] { marked = Pool.undo_enable_item->IsMarked(); });
        EXPECT_EQ(marked, save_undo);
    }
}

// Filters flagged as having a dialog get three dots after their name.
std::string ExpectedLabel(const FilterEntry& entry) {
    return std::string(entry.name) + ((entry.flags & FILTER_DIALOG) ? "..." : "");
}

TEST_F(PoolWindow, TheTransformMenuOffersEveryFilterThatSuitsTheDocument) {
    // Installed before UpdateMenu, which looks up the key for each item as it builds the menu. The
    // binding is found under the item's label.
    KeyBind.Install(true, "FADE_IN", 'F', B_SHIFT_KEY, 0, 0, 'FXrn');
    for (int32 channels : {1, 2}) {
        SCOPED_TRACE(channels);
        PoolDocument document(channels, 100);
        Pool.UpdateMenu();
        // The second call would double the items if the menu were not emptied first; the count at
        // the end of the loop checks this.
        Pool.UpdateMenu();
        driver.InWindow([&] {
            BMenu* menu = Pool.transform_menu;
            int32 index = 0;
            // The list ends at an entry with a null name. Separators count as entries in both the
            // list and the menu, so one index serves for the two and is also the filter number in
            // the item's message. This holds while no repeat item stands at the top.
            for (; __FilterList[index].name != nullptr; index++) {
                const FilterEntry& entry = __FilterList[index];
                BMenuItem* item = menu->ItemAt(index);
                ASSERT_NE(item, nullptr);
                if (strcmp(entry.name, "---") == 0) {
                    EXPECT_NE(dynamic_cast<BSeparatorItem*>(item), nullptr) << index;
                    continue;
                }
                EXPECT_EQ(item->Label(), ExpectedLabel(entry));
                ASSERT_NE(item->Message(), nullptr);
                EXPECT_EQ(item->Message()->what, uint32('FXrn'));
                int32 filter = -1;
                EXPECT_EQ(item->Message()->FindInt32("filter", &filter), B_OK);
                EXPECT_EQ(filter, index);
                // The channel count doubles as a bit mask: 1 tests the flag for mono documents and
                // 2 the one for stereo.
                EXPECT_EQ(item->IsEnabled(), (entry.flags & uint32(channels)) != 0) << entry.name;
            }
            EXPECT_EQ(menu->CountItems(), index) << "rebuilt, not added to";
            uint32 modifiers = 0;
            BMenuItem* fade_in = menu->FindItem("FADE_IN");
            ASSERT_NE(fade_in, nullptr);
            EXPECT_EQ(fade_in->Shortcut(&modifiers), 'F');
            EXPECT_TRUE(modifiers & B_SHIFT_KEY);
        });
    }
}

// The extra item takes its label from the remembered filter but its shortcut from the
// REPEAT_ACTION binding, and it sends its own code, not the remembered one.
TEST_F(PoolWindow, ARepeatableFilterLeadsTheTransformMenu) {
    PoolDocument document(1, 100);
    KeyBind.Install(true, "REPEAT_ACTION", 'R', 0, 0, 0, 'FXlt');
    Prefs.repeat_message = 'FXrn';
    Prefs.repeat_tag = "FADE_OUT";
    Pool.UpdateMenu();
    driver.InWindow([&] {
        BMenuItem* repeat = Pool.transform_menu->ItemAt(0);
        ASSERT_NE(repeat, nullptr);
        EXPECT_STREQ(repeat->Label(), "FADE_OUT");
        EXPECT_EQ(repeat->Message()->what, uint32('FXlt'));
        EXPECT_EQ(repeat->Shortcut(), 'R');
    });
    // The tag stays set, so it is the message code alone that decides whether the item appears.
    Prefs.repeat_message = 0;
    Pool.UpdateMenu();
    driver.InWindow([&] {
        EXPECT_NE(dynamic_cast<BSeparatorItem*>(Pool.transform_menu->ItemAt(0)), nullptr)
            << "the filter list begins with a separator";
    });
}

TEST_F(PoolWindow, TheAnalyzeMenuHoldsBothAnalyzers) {
    KeyBind.Install(true, "SAMPLE_SCOPE", 'S', 0, 0, 0, 'spls');
    // Called twice so that a menu that is added to, and not rebuilt, would show four items.
    Pool.UpdateMenu();
    Pool.UpdateMenu();
    driver.InWindow([&] {
        BMenu* menu = Pool.analyze_menu;
        ASSERT_EQ(menu->CountItems(), 2);
        EXPECT_STREQ(menu->ItemAt(0)->Label(), "SPECTRUM_ANALYZER");
        EXPECT_EQ(menu->ItemAt(0)->Message()->what, uint32('spct'));
        EXPECT_STREQ(menu->ItemAt(1)->Label(), "SAMPLE_SCOPE");
        EXPECT_EQ(menu->ItemAt(1)->Message()->what, uint32('spls'));
        EXPECT_EQ(menu->ItemAt(1)->Shortcut(), 'S');
    });
}

// A view that counts how often it is drawn.
class CountingView : public BView {
public:
    CountingView(BRect frame, const char* name) : BView(frame, name, B_FOLLOW_NONE, B_WILL_DRAW) {}
    void Draw(BRect) override { draws++; }
    // Atomic because the window's thread draws while the test's thread reads the count.
    std::atomic<int32> draws{0};
};

TEST_F(PoolWindow, ARedrawInvalidatesTheDocumentsViewsByName) {
    // The first six are the names a redraw looks for. The last is there for comparison and must
    // not be drawn.
    const char* names[] = {"Pointers view", "Index view",  "Big view",  "Sample view",
                           "TimeBar view",  "Values view", "Other view"};
    std::vector<CountingView*> views;
    driver.InWindow([&] {
        // The views start below the menu bar and lie ten pixels apart without overlapping, so
        // drawing one does not cause another to be drawn.
        float top = 20;
        for (const char* name : names) {
            views.push_back(new CountingView(BRect(0, top, 99, top + 9), name));
            window->AddChild(views.back());
            top += 10;
        }
    });
    // Showing the views draws them too, so only draws after this point are counted for the redraw.
    std::vector<int32> before;
    for (CountingView* view : views)
        before.push_back(view->draws);
    Pool.update_draw = false;
    Pool.RedrawWindow();
    ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
    for (size_t index = 0; index < views.size(); index++)
        EXPECT_EQ(views[index]->draws - before[index], index + 1 < views.size() ? 1 : 0)
            << names[index];
    EXPECT_TRUE(Pool.update_draw);
}

// IsChanged returns true when the caller must not go on. That is so after a cancel, and also after
// choosing to save, because the save is only requested by message; the number passed in is then
// kept in after_save for later. Discarding returns false and lets the caller continue.
TEST_F(PoolWindow, UnsavedChangesAreSavedDiscardedOrKept) {
    EXPECT_FALSE(Pool.IsChanged(2)) << "nothing to ask without changes";
    struct Answer {
        int32 button;
        bool refused;
        bool saves;
    };
    for (Answer answer : {Answer{0, true, true}, Answer{1, false, false}, Answer{2, true, false}}) {
        SCOPED_TRACE(answer.button);
        Pool.changed = true;
        Pool.save_selection = true;
        Pool.after_save = 0;
        const int32 saves_before = Posted(SAVE_AS);
        bool refused = !answer.refused;
        // The call blocks until the alert is answered, so it runs in a thread of its own while the
        // test finds the alert and clicks it.
        std::thread asker([&] { refused = Pool.IsChanged(2); });
        BAlert* alert = ShownAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_STREQ(alert->Text(), "SAVE_NEEDED");
        ASSERT_EQ(alert->CountButtons(), 3);
        EXPECT_STREQ(alert->ButtonLabel(0), "SAVE");
        EXPECT_STREQ(alert->ButtonLabel(1), "DISCARD");
        EXPECT_STREQ(alert->ButtonLabel(2), "CANCEL");
        ClickAlertButton(alert, answer.button);
        // The result is written by the other thread and may be read only after the join.
        asker.join();
        EXPECT_EQ(refused, answer.refused);
        EXPECT_EQ(Posted(SAVE_AS) - saves_before, answer.saves ? 1 : 0);
        EXPECT_EQ(Pool.after_save, answer.saves ? 2 : 0);
        EXPECT_EQ(Pool.save_selection, !answer.saves);
    }
}

// The end of a selection is its last frame, so 100 frames give 99. Deselecting resets that end to
// 0 but leaves the cursor alone.
TEST_F(PoolWindow, SelectingAllAndNothingNeedADocument) {
    Pool.SelectAll();
    EXPECT_EQ(Pool.selection, NONE);
    PoolDocument document(2, 100);
    Pool.pointer = 30;
    Pool.SelectAll();
    EXPECT_EQ(Pool.pointer, 0);
    EXPECT_EQ(Pool.r_sel_pointer, 99);
    EXPECT_EQ(Pool.selection, BOTH);
    EXPECT_TRUE(Enabled(Pool.cut_item)) << "the menus follow";
    PoolDocument::Select(10, 50, RIGHT);
    Pool.DeSelectAll();
    EXPECT_EQ(Pool.selection, NONE);
    EXPECT_EQ(Pool.pointer, 10) << "the cursor stays where the selection began";
    EXPECT_EQ(Pool.r_sel_pointer, 0);
    EXPECT_FALSE(Enabled(Pool.cut_item));
}

TEST_F(PoolWindow, PreparingAFilterStopsPlaybackAndSelectsEverythingWhenNothingIs) {
    // This fixture sets up no history or folder for undo data, so saving undo is turned off.
    Prefs.save_undo = false;
    EXPECT_FALSE(Pool.PrepareFilter()) << "no document";
    EXPECT_EQ(Posted(TRANSPORT_STOP), 0);
    PoolDocument document(1, 100);
    EXPECT_TRUE(Pool.PrepareFilter());
    // The count was 0 after the refused call, so the one stop comes from the first successful
    // preparation.
    EXPECT_EQ(Posted(TRANSPORT_STOP), 1);
    EXPECT_EQ(Pool.selection, BOTH);
    EXPECT_EQ(Pool.pointer, 0);
    EXPECT_EQ(Pool.r_sel_pointer, 99);
    PoolDocument::Select(10, 20, BOTH);
    EXPECT_TRUE(Pool.PrepareFilter());
    EXPECT_EQ(Pool.pointer, 10) << "a selection is kept";
    EXPECT_EQ(Pool.r_sel_pointer, 20);
}

// Frame 130 lies in block 1, frames 128 to 255, and frame 299 ends the partial block 2. Each block
// has its minimum at 2 × block and its maximum one entry after. 0.5 × 32767 is 16383.5 and -0.25 ×
// 32767 is -8191.75, both cut off toward zero.
TEST_F(PoolWindow, TheOverviewIsRebuiltFromTheWholeDocumentWithProgressShown) {
    auto* progress = new ProgressWindow(BRect(0, 0, 300, 30));
    WindowDriver progress_driver(progress);
    Pool.progress = progress;
    Pool.update_index = false;
    Pool.ResetIndexView();
    EXPECT_FALSE(Pool.update_index) << "no document";
    PoolDocument document(2, 300);
    std::fill(Pool.sample_memory.load(), Pool.sample_memory + 600, 0.0f);
    Pool.sample_memory[2 * 130] = 0.5f;
    Pool.sample_memory[2 * 299 + 1] = -0.25f;
    Pool.ResetIndexView();
    EXPECT_TRUE(Pool.update_index);
    EXPECT_EQ(Peak.frames, 300);
    EXPECT_FALSE(Peak.mono);
    ASSERT_NE(Peak.peaks_right, nullptr);
    EXPECT_EQ(Peak.peaks_left[2 * 1 + 1], 16383) << "block 1's maximum";
    EXPECT_EQ(Peak.peaks_right[2 * 2], -8191) << "the last block's minimum";
    // The window has its own thread, so its title and visibility are read with it locked. It is
    // hidden again once the work is done.
    ASSERT_TRUE(progress->Lock());
    EXPECT_STREQ(progress->Title(), "INDEXING");
    EXPECT_TRUE(progress->IsHidden());
    progress->Unlock();
    // The window belongs to this test alone, and the global pool must not point to it afterwards.
    Pool.progress = nullptr;
}

// The pool's window with a clipboard and an undo history in a temporary folder.
class PoolEditing : public PoolWindow {
protected:
    // The folder is set before the clipboard and the history are initialised, so that they start
    // out with the test's folder and not the user's.
    void SetUp() override {
        PoolWindow::SetUp();
        Prefs.SetString(Prefs.temp_dir, temp.Path().c_str());
        ClipBoard.Init();
        Hist.Init();
    }
    // The history is reset while its folder still exists, as the folder is a member and goes away
    // only after TearDown.
    void TearDown() override {
        Hist.Reset();
        Prefs.temp_dir = old_temp_dir;
        PoolWindow::TearDown();
    }

    TempFolder temp;
    // Members are initialised before SetUp runs, so this holds the setting from before the test
    // changed it.
    const char* old_temp_dir = Prefs.temp_dir;
};

// Copying and saving undo need a document with a selection, but it is gone by the second check.
// The items must stay enabled through what the clipboard and the history hold.
TEST_F(PoolEditing, PasteAndUndoFollowTheClipboardAndTheHistoryEvenWithoutADocument) {
    Pool.UpdateMenu();
    for (BMenuItem* item : {Pool.paste_item, Pool.paste_new_item, Pool.undo_item})
        EXPECT_FALSE(Enabled(item)) << item->Label();
    {
        PoolDocument document(2, 100);
        PoolDocument::Select(0, 49, BOTH);
        ASSERT_TRUE(ClipBoard.Copy());
        Pool.SaveUndo();
    }
    Pool.UpdateMenu();
    for (BMenuItem* item : {Pool.paste_item, Pool.paste_new_item, Pool.undo_item})
        EXPECT_TRUE(Enabled(item)) << item->Label();
}

TEST_F(PoolEditing, AFilterOverNoSelectionCanBeUndoneOverTheWholeDocument) {
    PoolDocument document(1, 100);
    ASSERT_TRUE(Pool.PrepareFilter());
    EXPECT_TRUE(Hist.HasUndo());
    // Stands in for a filter by silencing the samples, so that the undo has something to bring
    // back.
    std::fill(Pool.sample_memory.load(), Pool.sample_memory + 100, 0.0f);
    // Cleared so that the check at the end shows the undo asking for a new overview.
    Pool.update_index = false;
    Pool.Undo();
    for (int64 frame = 0; frame < 100; frame++)
        ASSERT_EQ(Pool.sample_memory[frame], PoolDocument::Left(frame)) << frame;
    EXPECT_TRUE(Pool.update_index);
}

TEST_F(PoolEditing, NoUndoStateIsSavedWithoutASelectionOrWhenUndoIsOff) {
    PoolDocument document(1, 100);
    Pool.SaveUndo();
    EXPECT_FALSE(Hist.HasUndo());
    // With a selection made, only the preference is left to keep the state from being saved.
    PoolDocument::Select(10, 20, BOTH);
    Prefs.save_undo = false;
    Pool.SaveUndo();
    EXPECT_FALSE(Hist.HasUndo());
}

} // namespace
