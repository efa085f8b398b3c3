/*
 * Checks the main window as a whole: what it takes from the stored preferences and publishes in
 * the Pool, how its views are laid out, and how it quits. Preferences are stored before
 * OpenWindow, because the window reads them while it is built. The quitting tests follow the
 * window through a BMessenger, which can still be asked about it once the window is gone, and read
 * the Pool and the preferences after that.
 */
#include "views/MainWindow.h"

#include "MainWindowFixture.h"
#include "ShownAlert.h"

#include "app/CommonPool.h"
#include "app/PlayCookie.h"
#include "lang/ZuLanguageClass.h"
#include "settings/Preferences.h"
#include "views/IndexView.h"
#include "views/MyMenuBar.h"
#include "views/PointersView.h"
#include "views/SampleView.h"
#include "views/ToolBarView.h"
#include "views/TransportView.h"
#include "views/VUView.h"

#include <Cursor.h>
#include <Messenger.h>

#include <set>
#include <string>

namespace {

using MainWindowTest = MainWindowFixture;

// Waits until the window has gone after it agreed to quit.
bool WindowGone(const BMessenger& messenger) {
    // Gives up after 500 tries of 10 ms, about five seconds, so a window that refuses to quit
    // fails the test rather than hanging it.
    for (int attempt = 0; attempt < 500; attempt++) {
        if (!messenger.IsValid())
            return true;
        snooze(10000);
    }
    return false;
}

} // namespace

// The stored values differ from the defaults the fixture uses: another frame than the one
// OpenWindow passes, and German in place of English. A window that ignored the preferences would
// therefore fail.
TEST_F(MainWindowTest, TakesTheStoredFrameAndLanguageAndPublishesWhatItMade) {
    // Both edges count in a BRect, so this is 800 by 600 pixels: 919 - 120 + 1 = 800.
    Prefs.window_frame = BRect(120, 80, 919, 679);
    Language.SetName("Deutsch");
    StorePreferences();
    OpenWindow();
    InWindow([&] {
        EXPECT_EQ(window->Frame(), BRect(120, 80, 919, 679));
        EXPECT_STREQ(window->Name(), "Vexo");
        EXPECT_STRNE(Language.get("UNTITLED"), "Untitled") << "German texts are loaded";
        EXPECT_EQ(std::string(window->Title()), std::string("Vexo - ") + Language.get("UNTITLED"));
        // Filled in the order least width, greatest width, least height, greatest height: 530 to
        // 2048 across and 256 to 1536 down.
        float limits[4];
        window->GetSizeLimits(&limits[0], &limits[1], &limits[2], &limits[3]);
        EXPECT_EQ(limits[0], 530);
        EXPECT_EQ(limits[1], 2048);
        EXPECT_EQ(limits[2], 256);
        EXPECT_EQ(limits[3], 1536);
        // In microseconds: the views that ask for pulses get 20 a second.
        EXPECT_EQ(window->PulseRate(), 50000);

        EXPECT_EQ(Pool.main_window, window);
        EXPECT_EQ(Pool.sample_view, static_cast<BView*>(window->sample_view));
        EXPECT_EQ(Pool.vu_view, static_cast<BView*>(window->vu_view));
        EXPECT_NE(Pool.tool_tip, nullptr);
        EXPECT_NE(Pool.progress, nullptr);
        EXPECT_NE(Pool.prefs_window, nullptr);
        EXPECT_NE(Pool.player, nullptr);
        // A set drops duplicates, so seven entries mean seven different cursors; a null would be
        // counted among them and is ruled out separately.
        const std::set<BCursor*> cursors = {
            Pool.cursor_arrow, Pool.cursor_arrow_left, Pool.cursor_arrow_right, Pool.cursor_pencil,
            Pool.cursor_move,  Pool.cursor_move_arrow, Pool.cursor_left_right};
        EXPECT_EQ(cursors.size(), 7u);
        EXPECT_EQ(cursors.count(nullptr), 0u);

        EXPECT_EQ(window->ChildAt(0), window->menu_bar);
        EXPECT_STREQ(window->menu_bar->Name(), "MenuBar");
        EXPECT_EQ(window->KeyMenuBar(), window->menu_bar);
        window->menu_bar->MakeFocus(true);
        EXPECT_EQ(window->CurrentFocus(), nullptr) << "the menu bar never takes the focus";
        EXPECT_FALSE(play_cookie.loop) << "the loop button starts released";
    });
}

TEST_F(MainWindowTest, LaysTheViewsOutInOrderAndTheyFollowAResize) {
    OpenWindow();
    // `frame` is the place in the window as opened, `resized` the one after it has grown. The
    // waveform takes up both the extra width and height, the bottom row moves down, and the
    // pointers view also moves right, keeping its size, while "Big view" widens to fill the gap.
    struct Row {
        const char* name;
        BRect frame;
        BRect resized;
        uint32 flags;
    };
    // The window's bounds are (0, 0, 750, 550); the resize adds 100 × 50.
    const Row rows[] = {
        {"VU view", BRect(229, 488, 260, 550), BRect(229, 538, 260, 600),
         B_WILL_DRAW | B_PULSE_NEEDED},
        {"Transport view", BRect(0, 488, 228, 550), BRect(0, 538, 228, 600), B_WILL_DRAW},
        {"Pointers view", BRect(491, 488, 750, 550), BRect(591, 538, 850, 600), B_WILL_DRAW},
        {"ToolBar", BRect(0, 20, 750, 52), BRect(0, 20, 850, 52), B_WILL_DRAW},
        {"Big view", BRect(261, 488, 490, 550), BRect(261, 538, 590, 600),
         B_FULL_UPDATE_ON_RESIZE | B_WILL_DRAW | B_PULSE_NEEDED},
        {"Sample view", BRect(38, 73, 750, 471), BRect(38, 73, 850, 521),
         B_FULL_UPDATE_ON_RESIZE | B_WILL_DRAW | B_PULSE_NEEDED | B_FRAME_EVENTS},
        {"Values view", BRect(0, 53, 37, 487), BRect(0, 53, 37, 537),
         B_FULL_UPDATE_ON_RESIZE | B_WILL_DRAW},
        {"TimeBar view", BRect(38, 472, 750, 487), BRect(38, 522, 850, 537),
         B_FULL_UPDATE_ON_RESIZE | B_WILL_DRAW},
        {"Index view", BRect(38, 53, 750, 72), BRect(38, 53, 850, 72),
         B_FULL_UPDATE_ON_RESIZE | B_WILL_DRAW | B_FRAME_EVENTS},
    };
    InWindow([&] {
        // The menu bar and the nine rows. It is fatal because the loop below takes each child
        // without checking for null.
        ASSERT_EQ(window->CountChildren(), 10);
        // Child 0 is the menu bar, so row 0 is compared with child 1. The order of the rows is
        // thus the order in which the views were added.
        for (int32 index = 0; index < 9; index++) {
            const Row& row = rows[index];
            BView* view = window->ChildAt(index + 1);
            EXPECT_STREQ(view->Name(), row.name);
            EXPECT_EQ(view->Frame(), row.frame) << row.name;
            EXPECT_EQ(view->Flags(), row.flags) << row.name;
        }
        EXPECT_EQ(window->FindView("VU view"), static_cast<BView*>(window->vu_view));
        EXPECT_EQ(window->FindView("Transport view"), static_cast<BView*>(window->transport_view));
        EXPECT_EQ(window->FindView("Pointers view"), static_cast<BView*>(window->pointers_view));
        EXPECT_EQ(window->FindView("ToolBar"), static_cast<BView*>(window->toolbar_view));
        EXPECT_EQ(window->FindView("Sample view"), static_cast<BView*>(window->sample_view));
        EXPECT_EQ(window->FindView("Index view"), static_cast<BView*>(window->index_view));
        window->ResizeBy(100, 50);
    });
    // The new frames are read in a second InWindow, not in the one that asked for the resize.
    InWindow([&] {
        for (const Row& row : rows)
            EXPECT_EQ(window->FindView(row.name)->Frame(), row.resized) << row.name;
    });
}

TEST_F(MainWindowTest, QuittingStoresTheFrameStopsPlayingAndForgetsTheWindow) {
    OpenWindow();
    OpenDocument(1000);
    // Moves the window away from where it opened, so a frame that was never stored can't match by
    // chance.
    InWindow([&] { window->MoveTo(70, 90); });
    Post('Tply');
    // Without playback running here, the later check that quitting stops it would prove nothing.
    ASSERT_TRUE(Pool.IsPlaying());
    // Taken before the quit, since the window pointer must not be used once the window has gone.
    const BRect frame = window->Frame();
    const BMessenger messenger(window);
    window->PostMessage(B_QUIT_REQUESTED);
    ASSERT_TRUE(WindowGone(messenger));
    EXPECT_EQ(Prefs.window_frame, frame);
    EXPECT_FALSE(Pool.IsPlaying());
    EXPECT_EQ(Pool.main_window, nullptr);
    EXPECT_EQ(Pool.sample_view, nullptr);
    EXPECT_EQ(Pool.vu_view, nullptr);
    EXPECT_EQ(Pool.tool_tip, nullptr);
    EXPECT_EQ(Pool.save_item, nullptr);
    EXPECT_EQ(Pool.edit_menu, nullptr);
    EXPECT_EQ(Pool.cursor_arrow, nullptr);
    // No expectation follows: with the window gone and its pointers null, both calls just have to
    // return, even though the document is still in the pool.
    Pool.UpdateMenu();
    Pool.RedrawWindow();
}

TEST_F(MainWindowTest, UnsavedChangesAskFirstAndCancelKeepsTheWindow) {
    OpenWindow();
    OpenDocument(1000);
    // Kept to show that a cancelled quit doesn't store the new position.
    const BRect stored = Prefs.window_frame;
    InWindow([&] {
        Pool.changed = true;
        window->MoveTo(300, 200);
    });
    const BMessenger messenger(window);
    // The values are the indexes of the alert's buttons, from the left, as ClickAlertButton takes
    // them.
    enum { SAVE, DISCARD, CANCEL };
    // Cancel has to come first, because Discard ends the window.
    for (int32 answer : {CANCEL, DISCARD}) {
        // Sent without Post, which would wait for the window to become idle while the alert still
        // needs its answer.
        window->PostMessage(B_QUIT_REQUESTED);
        BAlert* alert = ShownAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_STREQ(alert->Text(), Language.get("SAVE_NEEDED"));
        ClickAlertButton(alert, answer);
        if (answer == CANCEL) {
            ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
            EXPECT_TRUE(messenger.IsValid());
            EXPECT_EQ(Prefs.window_frame, stored);
        }
    }
    ASSERT_TRUE(WindowGone(messenger));
    // The move keeps the size of 750 by 550: 300 + 750 = 1050 and 200 + 550 = 750. Discarding the
    // document's changes still stores the frame.
    EXPECT_EQ(Prefs.window_frame, BRect(300, 200, 1050, 750));
}
