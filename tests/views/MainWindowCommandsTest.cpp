/*
 * Drives the editor's main window through four-character command codes, messages, keys and mouse
 * input, then checks what they did to the shared globals (Pool, play_cookie, Prefs, ClipBoard) and
 * to the window's controls. A test typically opens a document, puts the view, cursor or selection
 * into Pool directly, posts a command and reads the globals back. The derived fixtures replace
 * part of the surroundings: one puts a folder of its own in PATH to catch opened help pages, the
 * other runs a whole application because the file panels belong to it. Commands that raise an
 * alert are sent with PostMessage and answered by the test, while the rest go through Post.
 */
#include "views/MainWindow.h"

#include "MainWindowFixture.h"
#include "PoolDocument.h"
#include "ScopedVariable.h"
#include "ShownAlert.h"

#include "app/CommonPool.h"
#include "common/ExecutableFolder.h"
#include "app/MyApplication.h"
#include "app/OpenPanel.h"
#include "app/SavePanel.h"
#include "analysis/SampleScopeWindow.h"
#include "analysis/SpectrumWindow.h"
#include "app/PlayCookie.h"
#include "edit/History.h"
#include "edit/MyClipBoard.h"
#include "filters/FreqWindow.h"
#include "filters/ResampleWindow.h"
#include "keys/Shortcut.h"
#include "lang/ZuLanguageClass.h"
#include "settings/Preferences.h"
#include "views/AboutBox.h"
#include "views/IndexView.h"
#include "views/SampleView.h"
#include "views/TransportView.h"

#include <InterfaceDefs.h>
#include <LooperRegistry.h>
#include <MenuItem.h>
#include <Path.h>
#include <PictureButton.h>

#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace {

constexpr int64 kFrames = 10000;
// Pool.size, the right edge of the view and the cursor all stop at the last frame's index, not at
// the frame count: a document opened with 1000 frames has a Pool.size of 999.
constexpr int64 kLast = kFrames - 1;
// The sample view of a window of the default size is 712 pixels wide, right of the 38 columns
// of the amplitude scale.
constexpr float kViewWidth = 712;

// Shared helpers that put Pool into a known state without going through the commands under test,
// so that a failure points at the posted command and not at the preparation.
class MainWindowCommandsTest : public MainWindowFixture {
protected:
    void SetUp() override { OpenWindow(); }

    // Sets view and cursor together, with no clamping: the caller must pass 0 <= left <= right <=
    // Pool.size. The write goes through InWindow because the window's own thread works on the same
    // globals.
    void Show(int64 left, int64 right, int64 pointer) {
        InWindow([&] {
            Pool.l_pointer = left;
            Pool.r_pointer = right;
            Pool.pointer = pointer;
        });
    }
    // Both ends belong to the selection: 100 to 199 is 100 frames. With NONE nothing is selected,
    // whatever the two positions are.
    void Select(int64 first, int64 last, int32 selection = BOTH) {
        InWindow([&] { PoolDocument::Select(first, last, selection); });
    }
    // Left channel samples of a stereo document.
    float LeftAt(int64 frame) const { return Pool.sample_memory[2 * frame]; }
    TransportView* Transport() const { return window->transport_view; }
};

// Visible range and cursor of the pool.
struct Range {
    int64 left;
    int64 right;
    int64 pointer;
};

// The weaker check for commands run one after another, where exact positions would depend on those
// before. The comparisons form a chain, so with a size of 0 they force view and cursor to exactly
// 0.
void ExpectInsideDocument(const char* what) {
    const int64 size = Pool.size;
    EXPECT_LE(0, Pool.l_pointer) << what;
    EXPECT_LE(Pool.l_pointer, Pool.r_pointer) << what;
    EXPECT_LE(Pool.r_pointer, size) << what;
    EXPECT_LE(0, int64(Pool.pointer)) << what;
    EXPECT_LE(int64(Pool.pointer), size) << what;
}

// The window of that class that some command opened, or null.
template <typename Window> Window* OpenedWindow() {
    const LooperRegistry& registry = LooperRegistry::Default();
    for (int32 index = 0; BLooper* looper = registry.LooperAt(index); index++) {
        if (auto* window = dynamic_cast<Window*>(looper))
            return window;
    }
    return nullptr;
}

// The assertions return from this helper only, so a window that did not open fails the test
// without stopping the checks that follow the call.
template <typename Window> void ExpectOpenedAndQuit(const char* what) {
    Window* window = OpenedWindow<Window>();
    ASSERT_NE(window, nullptr) << what;
    ASSERT_TRUE(window->Lock());
    // Quit needs the lock and destroys the window along with it, so there is no Unlock and the
    // pointer must not be used afterwards.
    window->Quit();
}

// Commands that move the view or the cursor and so calculate with the span or the view's width.
// They are run together against states where either of these can be zero.
const uint32 kMovingCommands[] = {'zmIn', 'zmOt', 'zmFl', 'zmSl', 'zmLf', 'zmRg', 'Trew', 'Tfwd',
                                  'Trwa', 'Tfwa', 'Tlhm', 'Tled', 'Tllf', 'Tlrg', 'Tlst', 'drpP'};

} // namespace

// Zooming in moves the left edge by a quarter of the span and halves the span: 0 to 9999 gives
// 2499 and 2499 + 4999 = 7498. Zooming out doubles the span and adds 2, so that even an empty span
// can grow: 99 becomes 200, and 0 becomes 2. A result that passes an end of the document is moved
// back inside with its span kept, or cut to the whole document if it is longer than that.
TEST_F(MainWindowCommandsTest, ZoomKeepsTheViewInsideTheDocument) {
    // The cursor in start doubles as the first frame of the selection, which runs to
    // selection_end. No zoom may move the cursor, so it is also the expected cursor afterwards.
    struct Row {
        const char* what;
        uint32 code;
        Range start;
        int64 selection_end;
        int32 selection;
        int64 left;
        int64 right;
    };
    // The limit is tested on the span before zooming: 712 pixels / 10 frames is 71.2 and refused,
    // 712 / 12 is 59.3 and allowed, although the result then shows 6 frames. Zooming to a
    // selection edge uses a span of 118 frames, about 6 pixels a frame, with 59 on either side:
    // 5000 gives 4941 to 5059. Near an end the span stays 118 and the edge is no longer centred.
    const Row rows[] = {
        {"in: half the span around the middle", 'zmIn', {0, kLast, 0}, 0, NONE, 2499, 7498},
        {"in: refused below 64 pixels a frame", 'zmIn', {100, 110, 0}, 0, NONE, 100, 110},
        {"in: just above the limit", 'zmIn', {100, 112, 0}, 0, NONE, 103, 109},
        {"in: refused for an empty span", 'zmIn', {500, 500, 0}, 0, NONE, 500, 500},
        {"out: stops at the start", 'zmOt', {10, 110, 0}, 0, NONE, 0, 202},
        {"out: at most the whole document", 'zmOt', {1000, 6000, 0}, 0, NONE, 0, kLast},
        {"out: stops at the end", 'zmOt', {9900, kLast, 0}, 0, NONE, 9799, kLast},
        {"out: of an empty span", 'zmOt', {500, 500, 0}, 0, NONE, 500, 502},
        {"full", 'zmFl', {100, 200, 0}, 0, NONE, 0, kLast},
        {"selection", 'zmSl', {0, kLast, 2000}, 3000, BOTH, 2000, 3000},
        {"selection: none", 'zmSl', {100, 200, 150}, 0, NONE, 100, 200},
        {"left: around the selection start", 'zmLf', {0, kLast, 5000}, 6000, BOTH, 4941, 5059},
        {"left: stops at the end", 'zmLf', {0, kLast, 9990}, 9995, BOTH, 9881, kLast},
        {"left: stops at the start", 'zmLf', {0, kLast, 10}, 20, LEFT, 0, 118},
        {"left: no selection", 'zmLf', {100, 200, 150}, 0, NONE, 100, 200},
        {"right: around the selection end", 'zmRg', {0, kLast, 5000}, 6000, RIGHT, 5941, 6059},
    };
    OpenDocument(kFrames);
    // The expected numbers in the rows that depend on pixels a frame hold for this width alone, so
    // a changed window layout stops the test here and not in a row of puzzling differences.
    ASSERT_EQ(window->sample_view->Bounds().Width(), kViewWidth);
    for (const Row& row : rows) {
        Show(row.start.left, row.start.right, row.start.pointer);
        // Has to come after Show, since both set the cursor; the row's cursor is passed again as
        // the selection's start.
        Select(row.start.pointer, row.selection_end, row.selection);
        Post(row.code);
        EXPECT_EQ(Pool.l_pointer, row.left) << row.what;
        EXPECT_EQ(Pool.r_pointer, row.right) << row.what;
        EXPECT_EQ(int64(Pool.pointer), row.start.pointer) << row.what;
    }
}

// With a view of 1000 frames, rewind and forward move the cursor by 25, a fortieth of the span. If
// that takes it out of the view, the view moves by 100, a tenth: 1010 - 25 = 985 lies left of
// 1000, so the view becomes 900 to 1900. The half-view commands move the view by 500 and leave the
// cursor alone, even when it ends up outside.
TEST_F(MainWindowCommandsTest, ScrollingMovesTheCursorAndTheViewWithinTheDocument) {
    struct Row {
        const char* what;
        uint32 code;
        Range start;
        Range end;
    };
    // At the ends the view keeps its span: 8800 to 9800 moved by 500 would end at 10300, so it
    // becomes 8999 to 9999. The cursor is clamped separately, as in 20 - 25, which gives 0.
    const Row rows[] = {
        {"rewind inside the view", 'Trew', {1000, 2000, 1500}, {1000, 2000, 1475}},
        {"rewind past the left edge", 'Trew', {1000, 2000, 1010}, {900, 1900, 985}},
        {"rewind at the start", 'Trew', {50, 1050, 20}, {0, 1000, 0}},
        {"forward inside the view", 'Tfwd', {1000, 2000, 1500}, {1000, 2000, 1525}},
        {"forward past the right edge", 'Tfwd', {1000, 2000, 1990}, {1100, 2100, 2015}},
        {"forward at the end", 'Tfwd', {8999, kLast, kLast}, {8999, kLast, kLast}},
        {"to the start", 'Trwa', {1000, 2000, 1500}, {0, 1000, 0}},
        {"to the end", 'Tfwa', {1000, 2000, 1500}, {8999, kLast, kLast}},
        {"cursor to the view's start", 'Tlhm', {1000, 2000, 1500}, {1000, 2000, 1000}},
        {"cursor to the view's end", 'Tled', {1000, 2000, 1500}, {1000, 2000, 2000}},
        {"half a view left", 'Tllf', {1000, 2000, 1500}, {500, 1500, 1500}},
        {"half a view left at the start", 'Tllf', {200, 1200, 300}, {0, 1000, 300}},
        {"half a view right", 'Tlrg', {1000, 2000, 1500}, {1500, 2500, 1500}},
        {"half a view right at the end", 'Tlrg', {8800, 9800, 9000}, {8999, kLast, 9000}},
    };
    OpenDocument(kFrames);
    for (const Row& row : rows) {
        Show(row.start.left, row.start.right, row.start.pointer);
        Post(row.code);
        EXPECT_EQ(Pool.l_pointer, row.end.left) << row.what;
        EXPECT_EQ(Pool.r_pointer, row.end.right) << row.what;
        EXPECT_EQ(int64(Pool.pointer), row.end.pointer) << row.what;
    }
    // The play position is set by hand because nothing is playing; the command then has to copy it
    // to the cursor.
    InWindow([] { Pool.play_pointer = 4321; });
    Post('Tlst');
    EXPECT_EQ(int64(Pool.pointer), 4321);
}

// Three states are covered: no document at all, a document whose frames were cut, and a view
// without width. With no document the positions must stay exactly 0; in the others they need only
// stay inside the document.
TEST_F(MainWindowCommandsTest, WithoutFramesToShowNothingMovesOrDivides) {
    for (uint32 code : kMovingCommands) {
        Post(code);
        EXPECT_EQ(Pool.l_pointer, 0);
        EXPECT_EQ(Pool.r_pointer, 0);
        EXPECT_EQ(int64(Pool.pointer), 0);
    }
    // Cutting everything leaves a document without frames.
    OpenDocument(1000);
    Post('SALL');
    Post('CCUT');
    for (uint32 code : kMovingCommands) {
        Post(code);
        ExpectInsideDocument("after cutting everything");
    }
    // A view of no width refuses no zoom but divides by nothing.
    CloseDocument();
    OpenDocument(1000);
    // An empty span together with a width of 0 makes both possible divisors zero at once.
    Show(500, 500, 500);
    InWindow([&] { window->sample_view->ResizeTo(0, 100); });
    for (uint32 code : kMovingCommands) {
        Post(code);
        ExpectInsideDocument("in a view of no width");
    }
}

// The steps build on one another: the first toggle follows a stop and so starts playing, the
// second finds it playing and stops. Reordering the rows changes what the toggles are expected to
// do.
TEST_F(MainWindowCommandsTest, TransportKeepsOneOfStopPlayAndPlayToEndPressed) {
    struct Step {
        uint32 code;
        int32 stop;
        int32 play;
        int32 play_to_end;
        bool playing;
    };
    const Step steps[] = {
        {'Tply', 0, 0, 1, true}, {'Tpls', 0, 1, 0, true},  {'Tstp', 1, 0, 0, false},
        {'Tltg', 0, 1, 0, true}, {'Tltg', 1, 0, 0, false},
    };
    OpenDocument(kFrames);
    InWindow([] { Pool.pointer = 100; });
    for (const Step& step : steps) {
        Post(step.code);
        // Spells the code for failure messages, highest byte first; the conversion to char drops
        // the bits above each byte.
        const std::string what = std::string(1, char(step.code >> 24)) + char(step.code >> 16) +
                                 char(step.code >> 8) + char(step.code);
        EXPECT_EQ(Transport()->stop_button->Value(), step.stop) << what;
        EXPECT_EQ(Transport()->play_button->Value(), step.play) << what;
        EXPECT_EQ(Transport()->play_selection_button->Value(), step.play_to_end) << what;
        EXPECT_EQ(Pool.IsPlaying(), step.playing) << what;
        if (step.playing) {
            // Playing starts at the cursor. Samples of the two channels are interleaved, so frame
            // 100 lies 200 floats into the memory.
            EXPECT_EQ(static_cast<float*>(play_cookie.start), Pool.sample_memory + 200) << what;
            EXPECT_EQ(bool(play_cookie.to_end), step.play_to_end == 1) << what;
        } else {
            EXPECT_EQ(static_cast<float*>(play_cookie.current),
                      static_cast<float*>(play_cookie.start))
                << "stopping rewinds";
        }
    }
    CloseDocument();
    // Without a document a clicked play button goes up again.
    for (auto [code, button] : {std::pair{'Tply', Transport()->play_selection_button},
                                std::pair{'Tpls', Transport()->play_button}}) {
        // The button is copied into the capture by name because a structured binding cannot be
        // captured by reference before C++20.
        InWindow([&, button = button] {
            Transport()->stop_button->SetValue(0);
            button->SetValue(1);
        });
        Post(code);
        EXPECT_EQ(button->Value(), 0);
        EXPECT_EQ(Transport()->stop_button->Value(), 1);
        EXPECT_FALSE(Pool.IsPlaying());
    }
}

// The two codes work in opposite directions. The button's code takes the state from the button,
// which a click has already changed, so the test sets the value first. The key's code has no such
// click behind it and must flip both the state and the button.
TEST_F(MainWindowCommandsTest, PauseAndLoopFollowTheirButtons) {
    struct Toggle {
        BPictureButton* button;
        uint32 button_code;
        uint32 key_code;
        // A reference to the live flag in play_cookie, so each check reads the current value and
        // not the one from when the table was built.
        const Relaxed<bool>& state;
    };
    const Toggle toggles[] = {
        {Transport()->pause_button, 'Tpse', 'TpsM', play_cookie.pause},
        {Transport()->loop_button, 'Tlop', 'TlpM', play_cookie.loop},
    };
    for (const Toggle& toggle : toggles) {
        InWindow([&] { toggle.button->SetValue(1); });
        Post(toggle.button_code);
        EXPECT_TRUE(bool(toggle.state));
        Post(toggle.key_code);
        EXPECT_EQ(toggle.button->Value(), 0);
        EXPECT_FALSE(bool(toggle.state));
        Post(toggle.key_code);
        EXPECT_EQ(toggle.button->Value(), 1);
        EXPECT_TRUE(bool(toggle.state));
        InWindow([&] { toggle.button->SetValue(0); });
        Post(toggle.button_code);
        EXPECT_FALSE(bool(toggle.state));
    }
}

// Sizes follow from inclusive selections: 100 copied frames take Pool.size from 999 to 1099, and
// the old frame 500 ends up at 600. Cutting frames 0 to 99 gives 999 again, and undo must bring
// back both the size and the samples.
TEST_F(MainWindowCommandsTest, CopyCutPasteAndUndoWorkOnTheDocument) {
    OpenDocument(1000);
    Select(100, 199);
    Post('COPY');
    EXPECT_TRUE(ClipBoard.HasClip());
    Post('usel');
    EXPECT_EQ(int32(Pool.selection), NONE);
    InWindow([] { Pool.pointer = 500; });
    Post('PSTE');
    EXPECT_EQ(int64(Pool.size), 1099);
    EXPECT_EQ(LeftAt(500), PoolDocument::Left(100));
    EXPECT_EQ(LeftAt(600), PoolDocument::Left(500));

    Select(0, 99);
    Post('CCUT');
    EXPECT_EQ(int64(Pool.size), 999);
    EXPECT_EQ(LeftAt(0), PoolDocument::Left(100));
    Post('undo');
    EXPECT_EQ(int64(Pool.size), 1099);
    EXPECT_EQ(LeftAt(0), PoolDocument::Left(0));
}

// The frames on both edges, 10 and 19, must be silent and frame 20 untouched, which pins the
// selection's end as inclusive.
TEST_F(MainWindowCommandsTest, SilencingClearingTrimmingAndSelecting) {
    OpenDocument(1000);
    Select(10, 19);
    Post('cpyS');
    EXPECT_EQ(LeftAt(10), 0);
    EXPECT_EQ(LeftAt(19), 0);
    EXPECT_EQ(LeftAt(20), PoolDocument::Left(20));
    Select(30, 39);
    Post('clrD');
    EXPECT_EQ(LeftAt(30), 0);
    EXPECT_EQ(LeftAt(39), 0);
    EXPECT_TRUE(Pool.changed);

    Post('SALL');
    EXPECT_EQ(int32(Pool.selection), BOTH);
    EXPECT_EQ(int64(Pool.pointer), 0);
    EXPECT_EQ(int64(Pool.r_sel_pointer), 999);
    Select(100, 199);
    Post('trim');
    // The 100 frames kept by trimming give a last index of 99.
    EXPECT_EQ(int64(Pool.size), 99);
    EXPECT_EQ(LeftAt(0), PoolDocument::Left(100));

    // The zero-crossing searches find none where the channels' signs differ: they run to the
    // document's ends.
    Select(20, 30);
    Post('zrOt');
    EXPECT_EQ(int64(Pool.pointer), 0);
    EXPECT_EQ(int64(Pool.r_sel_pointer), 99);

    const bool save_undo = Prefs.save_undo;
    Post('undE');
    EXPECT_NE(Prefs.save_undo, save_undo);
    EXPECT_EQ(Pool.undo_enable_item->IsMarked(), Prefs.save_undo);

    // With no document these commands must not create a selection.
    CloseDocument();
    for (uint32 code : {'SALL', 'clrD', 'usel'})
        Post(code);
    EXPECT_EQ(int32(Pool.selection), NONE);
}

// Inverting is its own inverse, so the sign of one sample tells how often the filter ran: once by
// index, again through the repeat command, and a third time by name.
TEST_F(MainWindowCommandsTest, FiltersRunByIndexByNameAndAgain) {
    // Names no filter and comes before any document is open; it has to be harmless.
    Post(BMessage('FXrn'));
    OpenDocument(100);
    BMessage by_index('FXrn');
    // The index is a position among the filters and must be that of INVERT, the filter the last
    // step runs by name.
    by_index.AddInt32("filter", 15);
    Post(by_index);
    EXPECT_EQ(LeftAt(10), -PoolDocument::Left(10)) << "inverted";
    Post('FXlt');
    EXPECT_EQ(LeftAt(10), PoolDocument::Left(10)) << "inverted again";
    BMessage by_name('FXrn');
    by_name.AddString("language_key", "INVERT");
    Post(by_name);
    EXPECT_EQ(LeftAt(10), -PoolDocument::Left(10));
}

// The selection is set to BOTH before each code, so that the result cannot be left over from the
// previous one. Starting from NONE, the same code must leave NONE.
TEST_F(MainWindowCommandsTest, ChannelModesChangeOnlyASelectionAndToolsSetTheMode) {
    OpenDocument(kFrames);
    for (auto [code, selection] :
         {std::pair{'EdiL', LEFT}, std::pair{'EdiR', RIGHT}, std::pair{'EdiB', BOTH}}) {
        Select(10, 20, BOTH);
        Post(code);
        EXPECT_EQ(int32(Pool.selection), selection);
        Select(10, 20, NONE);
        Post(code);
        EXPECT_EQ(int32(Pool.selection), NONE);
    }
    for (auto [code, mode] :
         {std::pair{'TLpl', 2}, std::pair{'Tsrb', 3}, std::pair{'Tdrw', 1}, std::pair{'Tsel', 0}}) {
        Post(code);
        EXPECT_EQ(Pool.tool_mode, mode);
    }
}

// The preferences window runs its own thread. It is unlocked before the command is posted, so that
// it can rebuild its views, and has to be idle before they are read.
TEST_F(MainWindowCommandsTest, TheTimeDisplayIsStoredAndThePreferencesShowIt) {
    BWindow* preferences = Pool.prefs_window;
    // The views of the window are marked, so that new ones tell themselves apart.
    ASSERT_TRUE(preferences->Lock());
    preferences->ChildAt(0)->SetName("shown before");
    preferences->Unlock();
    BMessage time_display('setT');
    time_display.AddInt32("time", 0);
    Post(time_display);
    EXPECT_EQ(Prefs.display_time, 0);
    ASSERT_TRUE(preferences->WaitUntilIdle(WindowDriver::kTimeout));
    ASSERT_TRUE(preferences->Lock());
    EXPECT_STRNE(preferences->ChildAt(0)->Name(), "shown before")
        << "the preferences window rebuilt its views";
    preferences->Unlock();
}

TEST_F(MainWindowCommandsTest, ADroppedSelectionIsPastedWhereItWasLetGo) {
    OpenDocument(1000);
    Select(100, 199);
    Post('COPY');
    auto drop = [&](BView* view, BPoint where) {
        BMessage message('drpP');
        // The drop point travels in screen coordinates, so it is converted from the view it was
        // dropped on; the window has to work out which view that was.
        message.AddPoint("_drop_point_", view->ConvertToScreen(where));
        Post(message);
    };
    drop(window->index_view, BPoint(10, 5));
    EXPECT_EQ(int64(Pool.size), 999) << "outside the sample view";
    // Half the width of a view showing frames 0 to 999 is 499.5, cut to frame 499. The selection
    // is still set at this point, yet the size grows by the full 100 frames: the paste inserts and
    // replaces nothing.
    drop(window->sample_view, BPoint(kViewWidth / 2, 10));
    EXPECT_EQ(int64(Pool.pointer), 499);
    EXPECT_EQ(int64(Pool.size), 1099);
    EXPECT_EQ(LeftAt(499), PoolDocument::Left(100));

    InWindow([&] { window->sample_view->ResizeTo(0, 100); });
    drop(window->sample_view, BPoint(0, 10));
    EXPECT_EQ(int64(Pool.size), 1099) << "a view of no width";
}

// A delta of -1 zooms in and 1 zooms out, with the same arithmetic as the zoom commands: 1000
// becomes 500, then 2 * 500 + 2 = 1002. A delta of -2 is not taken as two steps but ignored.
TEST_F(MainWindowCommandsTest, WheelStepsZoomAndOtherDeltasDoNothing) {
    OpenDocument(kFrames);
    driver->Mouse(B_MOUSE_MOVED, BPoint(300, 200), 0);
    auto wheel = [&](float delta) {
        BMessage message(B_MOUSE_WHEEL_CHANGED);
        message.AddFloat("be:wheel_delta_y", delta);
        Post(message);
    };
    Show(1000, 2000, 1000);
    wheel(-2);
    EXPECT_EQ(Pool.r_pointer - Pool.l_pointer, 1000);
    wheel(-1);
    EXPECT_EQ(Pool.r_pointer - Pool.l_pointer, 500);
    wheel(1);
    EXPECT_EQ(Pool.r_pointer - Pool.l_pointer, 1002);
}

TEST_F(MainWindowCommandsTest, KeysGoThroughTheKeyBindingsInEitherCase) {
    OpenDocument(100);
    driver->Key('p');
    ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
    EXPECT_EQ(Transport()->pause_button->Value(), 1) << "p is TRANSPORT_PAUSE";
    driver->Key('P');
    ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
    EXPECT_EQ(Transport()->pause_button->Value(), 0) << "so is P";

    // A filter's binding reaches it by its name.
    KeyBind.Install(true, "INVERT", 'K', 0, 0, 0, 'FXrn');
    driver->Key('k');
    ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
    ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
    EXPECT_EQ(LeftAt(10), -PoolDocument::Left(10));

    // Command keys of menu items go to the menus.
    Select(0, 0, NONE);
    driver->Key('a', B_COMMAND_KEY);
    ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
    ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
    EXPECT_EQ(int32(Pool.selection), BOTH);
}

// Delete, the alternate key of Clear, once silenced the whole document when nothing was
// selected. Clear acts on a selection only, and a command whose menu item is disabled does
// nothing by key either.
TEST_F(MainWindowCommandsTest, ClearWithoutASelectionDoesNothingByKeyOrByCommand) {
    OpenDocument(100);
    const auto press_delete = [&] {
        driver->Key(B_DELETE);
        ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
        ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
    };
    Select(0, 0, NONE);
    // The selection was put into Pool directly, so the menu items have to be brought up to date by
    // hand before the key is pressed.
    InWindow([] { Pool.UpdateMenu(); });
    ASSERT_FALSE(Pool.clear_item->IsEnabled());
    press_delete();
    // Posting the command goes past the disabled menu item and so tests the command's own check
    // for a selection.
    Post('clrD');
    EXPECT_EQ(LeftAt(10), PoolDocument::Left(10));
    EXPECT_FALSE(Pool.changed);

    Select(10, 19);
    InWindow([] { Pool.UpdateMenu(); });
    press_delete();
    EXPECT_EQ(LeftAt(10), 0);
    EXPECT_EQ(LeftAt(20), PoolDocument::Left(20));
    EXPECT_TRUE(Pool.changed);
}

TEST_F(MainWindowCommandsTest, TheKeyboardFocusIsGivenUpUnlessASaveIsRefused) {
    BView* field = new BView(BRect(0, 0, 10, 10), "field", B_FOLLOW_NONE, B_WILL_DRAW);
    InWindow([&] {
        // The window owns the field from here on and deletes it with its other views.
        window->AddChild(field);
        field->MakeFocus(true);
    });
    for (uint32 code : {'Bsva', 'Bsav', 'ssam'}) {
        Post(code);
        EXPECT_EQ(window->CurrentFocus(), field) << "no document";
    }
    OpenDocument(100);
    Post('Bsva');
    EXPECT_EQ(window->CurrentFocus(), field) << "no selection";
    // A command that is carried out takes the focus away; the field needs it back before the next
    // check.
    Post('updt');
    EXPECT_EQ(window->CurrentFocus(), nullptr);
    InWindow([&] { field->MakeFocus(true); });
    Post('what');
    EXPECT_EQ(window->CurrentFocus(), nullptr) << "after a message no table knows";
}

// Makes the opening of pages observable: PATH holds nothing but a temporary folder, so an opener
// is found there if the test installs one and nowhere else.
class HelpPagesTest : public MainWindowCommandsTest {
protected:
    // A stand-in for the desktop's opener that writes down what it was asked to open.
    void InstallOpener() {
        const std::string opener = bin.File("xdg-open");
        // The script names its shell by absolute path because PATH no longer leads to one. It
        // appends a line a call, so openers running at the same time do not overwrite one
        // another's lines.
        bin.WriteFile("xdg-open",
                      "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + temp.File("opened") + "'\n");
        // A freshly written file is not executable, and the script has to be run as a program.
        chmod(opener.c_str(), 0755);
    }
    // The openers run side by side, so the order of their lines is any.
    std::multiset<std::string> Opened(size_t count) {
        std::multiset<std::string> lines;
        for (int attempt = 0; attempt < 500 && lines.size() < count; attempt++) {
            snooze(10000);
            lines.clear();
            std::istringstream text(temp.Exists("opened") ? temp.ReadFile("opened") : "");
            for (std::string line; std::getline(text, line);)
                lines.insert(line);
        }
        return lines;
    }
    static std::string RunTime(const char* relative) {
        BPath path;
        // EXPECT and not ASSERT, since a failing ASSERT returns without a value and does not
        // compile in a function that returns one.
        EXPECT_EQ(RunTimePath(relative, &path), B_OK);
        return path.Path();
    }

    // Must stay declared before path, whose initializer reads the folder's name; members are
    // initialized in the order of their declaration.
    TempFolder bin;
    ScopedVariable path{"PATH", bin.Path().c_str()};
};

TEST_F(HelpPagesTest, PagesOpenWithTheDesktopsOpener) {
    InstallOpener();
    Post('help');
    Post('hsty');
    Post('hmep');
    // F1 opens the same page as the help command, which is why that page is expected twice.
    driver->Key(B_FUNCTION_KEY, 0, B_F1_KEY);
    ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
    const std::string help = RunTime("Help/help.html");
    EXPECT_EQ(Opened(4), (std::multiset<std::string>{help, help, RunTime("Help/history.html"),
                                                     "https://vexo.example.org"}));
}

TEST_F(HelpPagesTest, WithoutAnOpenerTheUserIsTold) {
    // PostMessage returns at once. The alert holds up the window until its button is clicked, so
    // waiting for the window here would never get as far as the click.
    window->PostMessage('help');
    BAlert* alert = ShownAlert();
    ASSERT_NE(alert, nullptr);
    const std::string help = RunTime("Help/help.html");
    EXPECT_EQ(std::string(alert->Text()),
              help + " cannot be shown: no program to show web pages was found.");
    ClickAlertButton(alert, 0);
    ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
}

TEST_F(MainWindowCommandsTest, PreferencesWindowIsShown) {
    Post('pref');
    BWindow* preferences = Pool.prefs_window;
    ASSERT_TRUE(preferences->Lock());
    EXPECT_FALSE(preferences->IsHidden());
    // The window is hidden and not quit, because Pool keeps pointing to it.
    preferences->Hide();
    preferences->Unlock();
}

// Each window is quit before the next command, so no window from an earlier step is left behind.
TEST_F(MainWindowCommandsTest, CommandsOpenTheirWindows) {
    OpenDocument(kFrames);
    Post('spct');
    ExpectOpenedAndQuit<SpectrumWindow>("spectrum analyzer");
    Post('spls');
    ExpectOpenedAndQuit<SampleScopeWindow>("sample scope");
    Post('setF');
    ExpectOpenedAndQuit<FreqWindow>("set frequency");
    Post('rspl');
    ExpectOpenedAndQuit<ResampleWindow>("resample");
    Post('bout');
    ExpectOpenedAndQuit<AboutBox>("about box");
}

// The file panels are the editor's application's.
class FilePanelsTest : public MainWindowCommandsTest {
protected:
    // Takes the place of the inherited SetUp and does not call it: the application brings its own
    // main window, and the fixture's window and driver are pointed at that one.
    void SetUp() override {
        application = new MyApplication();
        window = application->window;
        driver = std::make_unique<WindowDriver>(window);
        ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
    }
    ~FilePanelsTest() override {
        // The driver works on the application's window, so it has to go before the application
        // does.
        driver.reset();
        delete application;
    }

    // Whether the panel shows, with which title; hides it again.
    static std::string ShownTitle(BFilePanel* panel) {
        BWindow* panel_window = panel->Window();
        EXPECT_TRUE(panel_window->Lock());
        const std::string title = panel->IsShowing() ? panel_window->Title() : "(hidden)";
        panel->Hide();
        panel_window->Unlock();
        return title;
    }

    MyApplication* application = nullptr;
};

TEST_F(FilePanelsTest, FileCommandsShowThePanelsOfTheApplication) {
    Post('Bopn');
    EXPECT_NE(ShownTitle(application->open_panel), "(hidden)");
    Post('ssam');
    EXPECT_EQ(ShownTitle(application->save_panel), "(hidden)") << "no document";
    OpenDocument(100);
    // Preset to the opposite of what the command should leave, so that the check below proves the
    // command wrote it.
    InWindow([] { Pool.save_selection = true; });
    Post('ssam');
    EXPECT_EQ(ShownTitle(application->save_panel), Language.get("PANEL_SAVE"));
    EXPECT_FALSE(Pool.save_selection);
    Select(10, 20);
    Post('Bsva');
    EXPECT_EQ(ShownTitle(application->save_panel), Language.get("PANEL_SAVE_SELECTION"));
    EXPECT_TRUE(Pool.save_selection);
    InWindow([] { Pool.save_selection = false; });
    Post('Bsav');
    EXPECT_EQ(ShownTitle(application->save_panel), Language.get("PANEL_SAVE"));
}

TEST_F(FilePanelsTest, UnsavedChangesAreAskedAboutBeforeTheOpenPanelShows) {
    OpenDocument(100);
    // What clicking one of the alert's buttons leads to. The open panel is given as shown or
    // hidden, the save panel as hidden or by the language key of its title, and after_save as the
    // value Pool must hold afterwards.
    struct Answer {
        int32 button;
        const char* open_panel;
        const char* save_panel;
        int32 after_save;
    };
    // Save shows the save panel and opens after saving; Discard opens at once; Cancel neither.
    const Answer answers[] = {{0, "(hidden)", "PANEL_SAVE", 1},
                              {1, "shown", "(hidden)", 0},
                              {2, "(hidden)", "(hidden)", 0}};
    for (const Answer& answer : answers) {
        SCOPED_TRACE(answer.button);
        // Set again for every answer, since the previous one may have changed either value.
        InWindow([] {
            Pool.changed = true;
            Pool.after_save = 0;
        });
        window->PostMessage('Bopn');
        BAlert* alert = ShownAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_STREQ(alert->Text(), Language.get("SAVE_NEEDED"));
        ClickAlertButton(alert, answer.button);
        ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
        ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
        const std::string open_title = ShownTitle(application->open_panel);
        // Any title counts as shown. One side is a std::string so that the texts are compared and
        // not their addresses.
        EXPECT_EQ(open_title == "(hidden)" ? "(hidden)" : "shown", std::string(answer.open_panel));
        const std::string save_title = ShownTitle(application->save_panel);
        // The opening parenthesis tells the literal "(hidden)" from a language key, which has to
        // be looked up first.
        EXPECT_EQ(save_title, answer.save_panel[0] == '(' ? answer.save_panel
                                                          : Language.get(answer.save_panel));
        EXPECT_EQ(Pool.after_save, answer.after_save);
    }
    // Pool is global, so a request to open after saving must not remain for whatever runs next.
    InWindow([] { Pool.after_save = 0; });
}
