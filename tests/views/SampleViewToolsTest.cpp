/*
 * Drives the sample view's mouse tools on a headless display with a dummy audio device: selecting,
 * dragging a selection out, cursor shapes, the pencil, playing, scrubbing, the zoom drag and the
 * context menu. The fixture puts the view into a real window beside four placeholder views and
 * loads a document of known samples. Input travels two ways that have to agree: the display's
 * pointer state, which a handler polls while a button is held, and the mouse messages sent to the
 * window. Results are read back from the global Pool, the clipboard, the undo history and the
 * placeholders' counters.
 */
#include "views/SampleView.h"

#include "DummyAudio.h"
#include "PoolDocument.h"
#include "RecordingWindow.h"
#include "TempFolder.h"

#include "app/CommonPool.h"
#include "app/PlayCookie.h"
#include "edit/History.h"
#include "edit/MyClipBoard.h"
#include "keys/Shortcut.h"
#include "lang/ZuLanguageClass.h"
#include "settings/Preferences.h"
#include "views/Cursors.h"

#include <Cursor.h>
#include <DragSession.h>
#include <HeadlessDisplay.h>
#include <InterfaceDefs.h>
#include <LooperRegistry.h>
#include <MenuWindow.h>
#include <SoundPlayer.h>
#include <OpenMenus.h>
#include <WindowDriver.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The cast is unchecked: it relies on the headless display being the server in use, which SetUp
// asserts.
HeadlessDisplay* Display() {
    return static_cast<HeadlessDisplay*>(DisplayServer::Get());
}

// The window lies at (100, 100) of the screen, the sample view at its top left: a width of 400
// and a height of 112, so that the waveform has 100 rows below the marker band. The top zone of
// a stereo view ends at row 32, the bottom zone starts after row 92.
const BPoint kWindowOnScreen(100, 100);
// In a stereo view a drag along these rows selects the left lane, both lanes and the right lane,
// in this order.
constexpr float kTopZoneY = 20;
constexpr float kMiddleY = 60;
constexpr float kBottomZoneY = 100;
// 4001 frames over 400 pixels: x = frame / 10.
constexpr int64 kFrames = 4001;

// A view the sample view tells to follow it: counts its draws and pulses, and keeps the visible
// range each draw saw.
class PlaceholderView : public BView {
public:
    PlaceholderView(BRect frame, const char* name)
        : BView(frame, name, B_FOLLOW_NONE, B_WILL_DRAW | B_PULSE_NEEDED) {}
    // Runs on the window's thread while the test's thread reads the results, hence the lock around
    // the ranges and the atomic counters.
    void Draw(BRect) override {
        std::lock_guard guard(lock);
        draws++;
        ranges.emplace_back(Pool.l_pointer, Pool.r_pointer);
    }
    void Pulse() override { pulses++; }
    // Returns a copy made under the lock, so that the caller can go through it while further draws
    // append to the original.
    std::vector<std::pair<int64, int64>> Ranges() {
        std::lock_guard guard(lock);
        return ranges;
    }

    std::atomic<int32> draws{0};
    std::atomic<int32> pulses{0};

private:
    std::mutex lock;
    std::vector<std::pair<int64, int64>> ranges;
};

// Holds the window and its views and wraps the input, so that a test reads as a series of presses,
// moves and releases in view coordinates. A test calls Document() first, because the expected
// frame numbers follow from the document's length and the range shown.
class SampleViewToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion here keeps the test's body from running, so no test works on a real
        // screen or sound device.
        ASSERT_TRUE(kHeadlessDisplay && kDummyAudio);
        Prefs.SetString(Prefs.temp_dir, temp.Path().c_str());
        Prefs.keep_free = 0;
        ClipBoard.Init();
        Hist.Init();
        // The cursors are made before the window shows the view, and Init then runs on the
        // window's thread with the view already in place.
        MakeCursors();
        driver.Show({view, pointers_view, index_view, big_view, time_ruler});
        driver.InWindow([&] { view->Init(); });
    }
    // Pool, Prefs and play_cookie are globals that outlive the fixture, so whatever a test changes
    // in them has to be put back here for the next one. Playback is stopped before its player is
    // deleted.
    void TearDown() override {
        Display()->SetMouse(BPoint(0, 0), 0);
        Display()->SetModifiers(0);
        Pool.StopPlaying();
        Pool.DeletePlayer();
        play_cookie.pause = false;
        play_cookie.loop = false;
        Pool.tool_mode = 0;
        Prefs.select_all = true;
        Prefs.save_undo = true;
        Prefs.drag_drop = true;
        Prefs.follow_playing = true;
        // Each field is set to null as its cursor is deleted, so the Pool keeps no pointer to a
        // freed cursor between tests.
        for (BCursor** cursor : Cursors())
            delete std::exchange(*cursor, nullptr);
    }

    // Lists the addresses of the Pool's fields rather than the cursors, so that MakeCursors can
    // fill them and TearDown can clear them. The order has to match the data table in MakeCursors,
    // which is paired with it by index.
    static std::vector<BCursor**> Cursors() {
        return {&Pool.cursor_arrow,      &Pool.cursor_arrow_left, &Pool.cursor_arrow_right,
                &Pool.cursor_left_right, &Pool.cursor_move,       &Pool.cursor_pencil,
                &Pool.cursor_move_arrow};
    }
    static void MakeCursors() {
        // A name before :: is looked up among namespaces and types only, so Cursors::Data is found
        // although the fixture has a function called Cursors.
        const Cursors::Data* data[] = {&Cursors::IMouse_Arrow,      &Cursors::IMouse_ArrowLeft,
                                       &Cursors::IMouse_ArrowRight, &Cursors::IMouse_LeftRight,
                                       &Cursors::IMouse_Move,       &Cursors::IMouse_Pencil,
                                       &Cursors::IMouse_MoveArrow};
        std::vector<BCursor**> fields = Cursors();
        for (size_t index = 0; index < fields.size(); index++)
            *fields[index] = new BCursor(data[index]->data());
    }

    // A document of the pool's known samples, shown whole, with its peak cache.
    void Document(int32 channels, int64 frames = kFrames) {
        // The old document goes first: assigning the new one directly would run the old destructor
        // after the new constructor, and both work on the same global Pool.
        document.reset();
        document = std::make_unique<PoolDocument>(channels, frames);
        Pool.ResetIndexView();
        Pool.update_cache = true;
        driver.InWindow([&] { view->Invalidate(); });
    }
    // Both ends change on the window's thread, so a draw there cannot see the new left end
    // together with the old right end.
    void ShowRange(int64 left, int64 right) {
        driver.InWindow([&] {
            Pool.l_pointer = left;
            Pool.r_pointer = right;
            view->Invalidate();
        });
    }
    // The last frame is part of the selection: 1000 and 1999 select 1000 frames. With NONE, first
    // is the position of the cursor.
    void SelectAndShow(int64 first, int64 last, int32 selection) {
        driver.InWindow([&] {
            PoolDocument::Select(first, last, selection);
            view->Invalidate();
        });
    }

    // Mouse input at a point of the view, which lies at the window's top left; the display
    // reports the same pointer and buttons.
    void Hold(BPoint where, uint32 buttons, uint32 modifier_keys = 0) {
        // The display state is set before a message is sent, so a handler that asks for the
        // buttons or modifiers finds the same as in its message. The display counts in screen
        // coordinates: view point (100, 60) becomes (200, 160).
        Display()->SetModifiers(modifier_keys);
        Display()->SetMouse(kWindowOnScreen + where, buttons);
    }
    void Press(BPoint where, uint32 buttons = B_PRIMARY_MOUSE_BUTTON, int32 clicks = 1,
               uint32 modifier_keys = 0) {
        Hold(where, buttons, modifier_keys);
        driver.Mouse(B_MOUSE_DOWN, where, buttons, clicks, modifier_keys);
    }
    // A press whose handler keeps the window busy while the button is held: posted without
    // waiting.
    void PressAndHold(BPoint where, uint32 buttons) {
        // Waiting for the handler here would not end, since it returns only after the button is
        // up, and the test releases the button later through Hold.
        Hold(where, buttons);
        BMessage message = MouseMessage(B_MOUSE_DOWN, where, buttons);
        window->PostMessage(&message);
    }
    // Moves with the primary button down. For a move without a button the tests call driver.Mouse
    // directly.
    void MoveTo(BPoint where, uint32 modifier_keys = 0) {
        Hold(where, B_PRIMARY_MOUSE_BUTTON, modifier_keys);
        driver.Mouse(B_MOUSE_MOVED, where, B_PRIMARY_MOUSE_BUTTON, 1, modifier_keys);
    }
    void Release(BPoint where) {
        Hold(where, 0);
        driver.Mouse(B_MOUSE_UP, where, 0);
    }
    void Drag(BPoint from, BPoint to) {
        Press(from);
        MoveTo(to);
        Release(to);
    }

    // A snapshot of the Pool's selection that compares as a whole and prints itself when an
    // expectation fails.
    struct Selection {
        int64 first;
        int64 last;
        int32 lanes;
        bool operator==(const Selection&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Selection& selection) {
            return out << selection.first << " … " << selection.last << " lanes "
                       << selection.lanes;
        }
    };
    static Selection Selected() {
        // Without a selection the end is reported as -1, so that a value left over in
        // r_sel_pointer does not matter to a comparison.
        return {Pool.pointer, Pool.selection == NONE ? -1 : int64(Pool.r_sel_pointer),
                Pool.selection};
    }
    static void ExpectNoSelection(int64 cursor) {
        EXPECT_EQ(Selected(), (Selection{cursor, -1, NONE}));
    }

    // Opens the context menu with a click of the secondary button; the entries it shows.
    std::vector<MenuEntry> OpenContextMenu(BPoint where) {
        Press(where, B_SECONDARY_MOUSE_BUTTON);
        Release(where);
        std::vector<MenuEntry> entries;
        // The menu opens in a window of its own, so it is waited for. If it does not appear or
        // cannot be locked, the list comes back empty, and callers check that before they index
        // it.
        EXPECT_TRUE(WaitFor([] { return OpenMenuWindows().size() == 1; }));
        if (OpenMenuWindows().size() != 1 || !OpenMenuWindows()[0]->Lock())
            return entries;
        // The menu belongs to its own window's thread, so its entries are copied while that window
        // is locked.
        entries = OpenMenuWindows()[0]->Entries();
        OpenMenuWindows()[0]->Unlock();
        return entries;
    }

    native_cursor_id ShownCursor() {
        HeadlessDisplay::WindowState state;
        EXPECT_TRUE(Display()->GetWindowState(window->NativeWindow(), &state));
        return state.cursor;
    }
    static float Sample(int64 frame, int32 channel = 0) {
        // Samples are interleaved by channel: in a stereo document frame 100 of channel 1 is at
        // index 201.
        return Pool.sample_memory[frame * Pool.channels + channel];
    }

    // Members are built in this order and destroyed in reverse: the settings and the temporary
    // folder exist before the window and the views, and the document is gone before either of
    // them.
    SettingsHome home;
    TempFolder temp;
    RecordingWindow* window = new RecordingWindow(BRect(100, 100, 519, 259));
    // Takes the window, so it has to be declared after it.
    WindowDriver driver{window};
    SampleView* view = new SampleView(BRect(0, 0, 400, 112));
    PlaceholderView* pointers_view = new PlaceholderView(BRect(0, 130, 9, 139), "Pointers view");
    PlaceholderView* index_view = new PlaceholderView(BRect(20, 130, 29, 139), "Index view");
    PlaceholderView* big_view = new PlaceholderView(BRect(40, 130, 49, 139), "Big view");
    PlaceholderView* time_ruler = new PlaceholderView(BRect(60, 130, 69, 139), "TimeBar view");
    std::unique_ptr<PoolDocument> document;
};

// Selecting.

TEST_F(SampleViewToolsTest, ADragSelectsBetweenPressAndMouseWithinTheDocument) {
    Document(1);
    // The counts are taken after the document is shown, so that only the drag can account for the
    // growth checked at the end.
    const int32 pointer_draws = pointers_view->draws;
    const int32 index_draws = index_view->draws;
    Press(BPoint(100, kMiddleY));
    ExpectNoSelection(1000);
    MoveTo(BPoint(200, kMiddleY));
    EXPECT_EQ(Selected(), (Selection{1000, 2000, BOTH}));
    MoveTo(BPoint(50, kMiddleY));
    EXPECT_EQ(Selected(), (Selection{500, 1000, BOTH})) << "the press stays the fixed end";
    // Past the left border the position is limited to frame 0, and x 430, which would be frame
    // 4300, to the last frame, 4000.
    MoveTo(BPoint(-30, kMiddleY));
    EXPECT_EQ(Selected(), (Selection{0, 1000, BOTH}));
    MoveTo(BPoint(430, kMiddleY));
    EXPECT_EQ(Selected(), (Selection{1000, 4000, BOTH}));
    Release(BPoint(430, kMiddleY));
    EXPECT_GT(pointers_view->draws, pointer_draws);
    EXPECT_GT(index_view->draws, index_draws);
}

// The parts repainted while the mouse moves leave the view as a full repaint draws it, the play
// cursor of paused playback (at the press, x 100) included.
TEST_F(SampleViewToolsTest, TheViewShowsTheSelectionAsItIsDragged) {
    Document(2);
    const auto view_pixels = [&] {
        std::vector<uint32> pixels;
        // Both limits are included, since a BRect from 0 to 400 and from 0 to 112 covers 401 by
        // 113 pixels.
        for (int32 y = 0; y <= 112; y++) {
            for (int32 x = 0; x <= 400; x++) {
                const rgb_color pixel = PixelAt(driver.Pixels(), x, y);
                pixels.push_back(uint32(pixel.red) << 16 | uint32(pixel.green) << 8 | pixel.blue);
            }
        }
        return pixels;
    };
    play_cookie.pause = true;
    Press(BPoint(100, kMiddleY));
    // Paused playback has its cursor drawn on a pulse, so one is given by hand instead of waiting
    // for the window's timer.
    driver.InWindow([&] { view->Pulse(); });
    // The steps grow the selection, shrink it, cross the press into the left lane, cross back, and
    // finally move by a single pixel while the lane changes from left to right, where more than
    // the strip between the two mouse positions has to be repainted.
    for (BPoint where : {BPoint(200, kMiddleY), BPoint(150, kMiddleY), BPoint(60, kTopZoneY),
                         BPoint(130, kTopZoneY), BPoint(131, kBottomZoneY)}) {
        MoveTo(where);
        // The pixels are taken before the full repaint is requested, otherwise both pictures would
        // show the same repaint.
        const std::vector<uint32> dragged = view_pixels();
        driver.InWindow([&] { view->Invalidate(); });
        EXPECT_EQ(dragged, view_pixels()) << "at " << where.x << ", " << where.y;
    }
    Release(BPoint(131, kBottomZoneY));
}

TEST_F(SampleViewToolsTest, TheLaneOfAStereoSelectionFollowsTheZoneOfTheMouse) {
    Document(2);
    // Rows 31 and 33 lie on either side of the top zone's end, rows 92 and 93 on either side of
    // the bottom zone's start.
    const struct {
        float y;
        int32 lanes;
    } cases[] = {{kTopZoneY, LEFT}, {31, LEFT},  {33, BOTH},           {kMiddleY, BOTH},
                 {92, BOTH},        {93, RIGHT}, {kBottomZoneY, RIGHT}};
    for (const auto& test_case : cases) {
        // The selection of the previous case has its edges at x 100 and 200, so without this reset
        // the press at 100 would take hold of an edge instead of starting anew.
        SelectAndShow(0, 0, NONE);
        Drag(BPoint(100, test_case.y), BPoint(200, test_case.y));
        EXPECT_EQ(Selected(), (Selection{1000, 2000, test_case.lanes})) << "y " << test_case.y;
    }
    // The lane changes while the mouse moves.
    SelectAndShow(0, 0, NONE);
    Press(BPoint(100, kTopZoneY));
    // Selects the left lane at first. The next move, into the bottom zone, switches the whole
    // selection to the right lane, not just the part added since.
    MoveTo(BPoint(150, kTopZoneY));
    MoveTo(BPoint(200, kBottomZoneY));
    Release(BPoint(200, kBottomZoneY));
    EXPECT_EQ(Selected(), (Selection{1000, 2000, RIGHT}));
}

// The selection covers frames 1000 … 1999: its edges lie at x 100 and 200.
TEST_F(SampleViewToolsTest, APressNearAnEdgeInASelectedLaneMovesThatEdge) {
    Document(2);
    // A taken edge jumps to the mouse: pressed at 201 and dragged to 300 it lands on 3000, not
    // 2990. The other end stays fixed even when it is passed, so pressing at 102 and dragging to
    // 250 gives 1999 … 2500. The lanes follow the row of the mouse, so a right selection taken at
    // row 62 ends up in both.
    const struct {
        float press_x;
        float y;
        int32 lanes;
        float to_x;
        Selection result;
    } cases[] = {
        {201, kMiddleY, BOTH, 300, {1000, 3000, BOTH}},
        {98, kMiddleY, BOTH, 50, {500, 1999, BOTH}},
        {102, kMiddleY, BOTH, 250, {1999, 2500, BOTH}},
        {199, kTopZoneY, LEFT, 260, {1000, 2600, LEFT}},
        {199, 62, RIGHT, 260, {1000, 2600, BOTH}},
        // Below the left lane of a left selection the edge is not taken: a new selection.
        {199, 70, LEFT, 260, {1990, 2600, BOTH}},
    };
    for (const auto& test_case : cases) {
        SelectAndShow(1000, 1999, test_case.lanes);
        Drag(BPoint(test_case.press_x, test_case.y), BPoint(test_case.to_x, test_case.y));
        EXPECT_EQ(Selected(), test_case.result) << "press at " << test_case.press_x;
    }
}

TEST_F(SampleViewToolsTest, AShiftClickExtendsTheSelectionAtItsNearerEnd) {
    Document(1);
    // The middle of 1000 … 1999 lies near x 150. A click at 160 is 399 frames from the end and 600
    // from the start, so the end moves; at 140 it is 400 from the start and 599 from the end, so
    // the start moves.
    const struct {
        float x;
        Selection result;
    } cases[] = {
        {300, {1000, 3000, BOTH}},
        {160, {1000, 1600, BOTH}}, // right of the middle: the end moves, the selection shrinks
        {140, {1400, 1999, BOTH}},
        {50, {500, 1999, BOTH}},
    };
    for (const auto& test_case : cases) {
        SelectAndShow(1000, 1999, BOTH);
        Press(BPoint(test_case.x, kMiddleY), B_PRIMARY_MOUSE_BUTTON, 1, B_SHIFT_KEY);
        Release(BPoint(test_case.x, kMiddleY));
        EXPECT_EQ(Selected(), test_case.result) << "x " << test_case.x;
    }
    // Without a selection the cursor is the fixed end.
    SelectAndShow(1500, 0, NONE);
    Press(BPoint(50, kMiddleY), B_PRIMARY_MOUSE_BUTTON, 1, B_SHIFT_KEY);
    Release(BPoint(50, kMiddleY));
    EXPECT_EQ(Selected(), (Selection{500, 1500, BOTH}));
}

TEST_F(SampleViewToolsTest, AClickInsideTheSelectionPlacesTheCursorThere) {
    Document(1);
    SelectAndShow(1000, 1999, BOTH);
    const int32 big_draws = big_view->draws;
    // A press inside the selection can still become a drag of it, so the selection has to survive
    // until the release shows that it was a click.
    Press(BPoint(150, kMiddleY));
    EXPECT_EQ(Selected(), (Selection{1000, 1999, BOTH})) << "the press alone changes nothing";
    Release(BPoint(150, kMiddleY));
    ExpectNoSelection(1500);
    EXPECT_GT(big_view->draws, big_draws);
}

TEST_F(SampleViewToolsTest, ADoubleClickSelectsEverythingOnlyWhenTheSettingSaysSo) {
    Document(1);
    for (bool select_all : {false, true}) {
        Prefs.select_all = select_all;
        SelectAndShow(0, 0, NONE);
        // The first click puts the cursor on frame 1000. With the setting off the second click
        // leaves it there, with the setting on it selects 0 … 4000.
        driver.Click(BPoint(100, kMiddleY));
        driver.Click(BPoint(100, kMiddleY), 2);
        const Selection expected =
            select_all ? Selection{0, 4000, BOTH} : Selection{1000, -1, NONE};
        EXPECT_EQ(Selected(), expected);
    }
}

TEST_F(SampleViewToolsTest, PressesInTheMarkerBandOrWithoutADocumentDoNothing) {
    Document(1);
    SelectAndShow(1000, 1999, BOTH);
    const int32 pointer_draws = pointers_view->draws;
    // Row 11 is the last one above the waveform, which starts at row 12.
    Drag(BPoint(50, 11), BPoint(300, 11));
    EXPECT_EQ(Selected(), (Selection{1000, 1999, BOTH}));
    EXPECT_EQ(pointers_view->draws, pointer_draws);
    // The view stays in its window and still receives the mouse, but there are no frames left for
    // it to select.
    document.reset();
    Drag(BPoint(50, kMiddleY), BPoint(300, kMiddleY));
    ExpectNoSelection(0);
}

// Dragging the selection out.

TEST_F(SampleViewToolsTest, DraggingTheSelectionCopiesItAndDropsAPasteMessage) {
    Document(1);
    SelectAndShow(1000, 1999, BOTH);
    Press(BPoint(150, kMiddleY));
    MoveTo(BPoint(153, kMiddleY));
    EXPECT_FALSE(ClipBoard.HasClip()) << "three pixels are not yet a drag";
    MoveTo(BPoint(154, kMiddleY));
    EXPECT_TRUE(ClipBoard.HasClip());
    uint32 dragged = 0;
    // The drag session is looked at on the window's thread, where the move that started the drag
    // was handled.
    driver.InWindow([&] {
        if (const BMessage* message = DragSession::MessageFor(window))
            dragged = message->what;
    });
    EXPECT_EQ(dragged, uint32('drpP'));
    // Pool.size is the index of the last frame, 4000 here, one less than the number of frames.
    EXPECT_EQ(int64(Pool.size), kFrames - 1) << "a copy leaves the document as it was";
    Release(BPoint(300, kMiddleY));
    EXPECT_TRUE(window->WaitFor('drpP', WindowDriver::kTimeout));
    // What the drop pastes is the selection.
    driver.InWindow([&] {
        // With nothing selected the clip goes in at the cursor, frame 0: its 1000 frames come
        // before the old start, and the size grows from 4000 to 5000.
        PoolDocument::Select(0, 0, NONE);
        ClipBoard.Paste();
    });
    EXPECT_EQ(int64(Pool.size), kFrames - 1 + 1000);
    EXPECT_EQ(Sample(0), PoolDocument::Left(1000));
    EXPECT_EQ(Sample(999), PoolDocument::Left(1999));
}

TEST_F(SampleViewToolsTest, DraggingWithTheCommandKeyTakesTheSelectionOut) {
    Document(1);
    SelectAndShow(1000, 1999, BOTH);
    Press(BPoint(150, kMiddleY));
    // The key is down for the move but not for the press, so it is the state at the start of the
    // drag that decides between copying and cutting.
    MoveTo(BPoint(170, kMiddleY), B_COMMAND_KEY);
    EXPECT_TRUE(ClipBoard.HasClip());
    EXPECT_EQ(int64(Pool.size), kFrames - 1 - 1000);
    // The frames behind the cut close up: old frame 2000 now stands at 1000, and the size falls
    // from 4000 to 3000.
    EXPECT_EQ(Sample(1000), PoolDocument::Left(2000));
    Release(BPoint(170, kMiddleY));
}

TEST_F(SampleViewToolsTest, WithoutDragAndDropMovingInsideTheSelectionDoesNothing) {
    Document(1);
    Prefs.drag_drop = false;
    SelectAndShow(1000, 1999, BOTH);
    Press(BPoint(150, kMiddleY));
    MoveTo(BPoint(190, kMiddleY));
    // The button comes up 40 pixels from the press, so this does not count as the click that would
    // drop the selection and place the cursor.
    Release(BPoint(190, kMiddleY));
    EXPECT_FALSE(ClipBoard.HasClip());
    EXPECT_EQ(window->CountReceived('drpP'), 0);
    EXPECT_EQ(Selected(), (Selection{1000, 1999, BOTH}));
}

// Cursors.

TEST_F(SampleViewToolsTest, TheCursorShowsWhatAPressWouldDo) {
    Document(2);
    SelectAndShow(1000, 1999, BOTH);
    // The selection's edges lie at x 100 and 200: x 50 is outside it, 150 inside and 201 close
    // enough to take the edge. Row 5 is in the marker band, where the lane cursors do not apply.
    // With the pencil, being inside the selection makes no difference.
    const struct {
        int32 tool;
        BPoint where;
        BCursor* const* cursor;
    } cases[] = {
        {0, BPoint(50, kTopZoneY), &Pool.cursor_arrow_left},
        {0, BPoint(50, kMiddleY), &Pool.cursor_arrow},
        {0, BPoint(50, kBottomZoneY), &Pool.cursor_arrow_right},
        {0, BPoint(50, 5), &Pool.cursor_arrow},
        {0, BPoint(150, kTopZoneY), &Pool.cursor_move},
        {0, BPoint(201, kBottomZoneY), &Pool.cursor_left_right},
        {1, BPoint(150, kMiddleY), &Pool.cursor_pencil},
    };
    for (const auto& test_case : cases) {
        Pool.tool_mode = test_case.tool;
        // The buttons are 0, since the cursor has to announce a press before it happens.
        driver.Mouse(B_MOUSE_MOVED, test_case.where, 0);
        EXPECT_EQ(ShownCursor(), (*test_case.cursor)->NativeCursor())
            << test_case.where.x << ", " << test_case.where.y;
    }
    Pool.tool_mode = 2;
    driver.Mouse(B_MOUSE_MOVED, BPoint(150, kMiddleY), 0);
    EXPECT_EQ(ShownCursor(), B_CURSOR_SYSTEM_DEFAULT->NativeCursor());
    // A mono view has no lane cursors.
    Document(1);
    Pool.tool_mode = 0;
    driver.Mouse(B_MOUSE_MOVED, BPoint(50, kTopZoneY), 0);
    EXPECT_EQ(ShownCursor(), Pool.cursor_arrow->NativeCursor());
}

// The pencil.

// Mono: the centre line at y 62, full scale 50 rows away. One frame a pixel.
TEST_F(SampleViewToolsTest, ThePencilDrawsTheMousesHeightIntoTheFramesUnderIt) {
    Document(1);
    ShowRange(0, 400);
    // Empties the history, so that an undo step found later can only come from the stroke.
    Hist.Reset();
    Pool.tool_mode = 1;
    const int32 index_draws = index_view->draws;
    // Row 37 is 25 of the 50 rows above the centre, which gives 0.5. At one frame a pixel the
    // neighbouring frames stay untouched.
    Press(BPoint(100, 37));
    EXPECT_FLOAT_EQ(Sample(100), 0.5f);
    EXPECT_EQ(Sample(99), PoolDocument::Left(99));
    EXPECT_EQ(Sample(101), PoolDocument::Left(101));
    // Along the line to (110, 62) x 105 is last drawn at y 49.998, rounded to 50.
    MoveTo(BPoint(110, 62));
    EXPECT_FLOAT_EQ(Sample(105), 0.24f);
    EXPECT_EQ(Sample(111), PoolDocument::Left(111));
    // Row 0 is 62 rows above the centre and would give 1.24, so the value is cut to 1.
    MoveTo(BPoint(111, 0));
    EXPECT_FLOAT_EQ(Sample(111), 1.0f) << "limited to full scale";
    Release(BPoint(111, 0));
    EXPECT_TRUE(Pool.changed);
    EXPECT_TRUE(Hist.HasUndo());
    EXPECT_GT(index_view->draws, index_draws);
    // Without undo saving the press saves nothing.
    Prefs.save_undo = false;
    Hist.Reset();
    // A click on the centre line writes 0 into frame 200, which shows that drawing goes on
    // although no undo step is saved.
    driver.Click(BPoint(200, 62));
    EXPECT_FALSE(Hist.HasUndo());
    EXPECT_FLOAT_EQ(Sample(200), 0.0f);
}

// Stereo: the left lane spans y 12 … 60 with its centre at 36, the right lane 64 … 112 with
// its centre at 88; full scale lies 24 rows from a centre.
TEST_F(SampleViewToolsTest, APencilStrokeStaysInTheLaneItStartedIn) {
    Document(2);
    ShowRange(0, 400);
    Pool.tool_mode = 1;
    // Row 62 lies between the lanes, so the press draws nothing. The following move up to row 36
    // settles the stroke on the left lane.
    Press(BPoint(100, 62));
    EXPECT_EQ(Sample(100, 0), PoolDocument::Left(100)) << "the gap between the lanes";
    MoveTo(BPoint(110, 36));
    // Row 100 belongs to the right lane, but is still measured from the left lane's centre: (36 -
    // 100) / 24 is about -2.7, cut to -1.
    MoveTo(BPoint(130, 100));
    Release(BPoint(130, 100));
    for (int64 frame = 101; frame < 130; frame++)
        EXPECT_NE(Sample(frame, 0), PoolDocument::Left(frame)) << "frame " << frame;
    EXPECT_FLOAT_EQ(Sample(129, 0), -1.0f) << "limited to full scale";
    for (int64 frame = 0; frame < kFrames; frame++)
        ASSERT_EQ(Sample(frame, 1), PoolDocument::Right(frame)) << "frame " << frame;
    // A new press chooses its lane afresh: row 88 is the right lane's centre and writes 0 there.
    Press(BPoint(300, 88));
    Release(BPoint(300, 88));
    EXPECT_FLOAT_EQ(Sample(300, 1), 0.0f);
    EXPECT_EQ(Sample(300, 0), PoolDocument::Left(300));
}

// The whole document shown: ten frames a pixel, so a point fills 10 frames on either side.
TEST_F(SampleViewToolsTest, AtACoarseZoomThePencilFillsTheFramesAroundThePointInOneChannel) {
    Document(2);
    Pool.tool_mode = 1;
    // At x 0 the ten frames to the left fall outside the document, so frames 0 … 10 are filled. At
    // x 400 likewise only 3990 … 4000 are.
    Press(BPoint(0, 88));
    Release(BPoint(0, 88));
    for (int64 frame = 0; frame <= 10; frame++) {
        EXPECT_FLOAT_EQ(Sample(frame, 1), 0.0f) << "frame " << frame;
        EXPECT_EQ(Sample(frame, 0), PoolDocument::Left(frame)) << "frame " << frame;
    }
    EXPECT_EQ(Sample(11, 1), PoolDocument::Right(11));
    // Row 12 is the top of the left lane, 24 rows above its centre, hence full scale.
    Press(BPoint(400, 12));
    Release(BPoint(400, 12));
    EXPECT_FLOAT_EQ(Sample(4000, 0), 1.0f);
    EXPECT_FLOAT_EQ(Sample(3990, 0), 1.0f);
    EXPECT_EQ(Sample(3989, 0), PoolDocument::Left(3989));
}

// Playing with the mouse. A document of 20 s at 44100 Hz, a fortieth of it shown.

class SampleViewPlayToolTest : public SampleViewToolsTest {
protected:
    void SetUp() override {
        SampleViewToolsTest::SetUp();
        Document(1, 44100 * 20);
        // 22050 frames over 400 pixels are 55.125 frames a pixel: x 100 is frame 5512 and x 380
        // frame 20947, fractions dropped.
        ShowRange(0, 22050);
        Pool.play_pointer = 0;
        Pool.InitBufferPlayer(44100);
        ASSERT_NE(Pool.player, nullptr);
    }
    // Releases the buttons the window's thread is polling, and waits until it is done.
    void LetGo(BPoint where) {
        // The handler sees the release only by polling the display, so the state changes first.
        // The B_MOUSE_UP message follows once the window is idle again.
        Hold(where, 0);
        ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
        driver.Mouse(B_MOUSE_UP, where, 0);
    }
};

TEST_F(SampleViewPlayToolTest, ThePlayToolPlaysFromThePressWhileTheButtonIsHeld) {
    Pool.tool_mode = 2;
    // Gives the play tool a selection to drop: afterwards only the cursor at the press is left.
    SelectAndShow(100, 200, BOTH);
    const int32 big_pulses = big_view->pulses;
    PressAndHold(BPoint(380, kMiddleY), B_PRIMARY_MOUSE_BUTTON);
    ASSERT_TRUE(WaitFor([] { return Pool.IsPlaying() && Pool.play_pointer > 21000; }));
    // The window's thread is held by the press handler, so the pulses that reach this view have to
    // be passed on from there.
    ASSERT_TRUE(WaitFor([&] { return big_view->pulses > big_pulses; }));
    // Far past the middle of the view, which does not follow while the mouse plays.
    ASSERT_TRUE(WaitFor([] { return Pool.play_pointer > 21000 + 4410; }));
    LetGo(BPoint(380, kMiddleY));
    EXPECT_FALSE(Pool.IsPlaying());
    // Frame 20947 is where the press was, not where playing stopped: with the primary button the
    // cursor goes back to the start.
    ExpectNoSelection(20947);
    EXPECT_EQ(Pool.l_pointer, 0);
}

TEST_F(SampleViewPlayToolTest, WithTheSecondaryButtonTheCursorStaysWherePlayingStopped) {
    Pool.tool_mode = 2;
    PressAndHold(BPoint(100, kMiddleY), B_SECONDARY_MOUSE_BUTTON);
    // 2205 frames are 0.05 s of sound, enough to tell the place of stopping from the press at
    // 5512.
    ASSERT_TRUE(WaitFor([] { return Pool.IsPlaying() && Pool.play_pointer > 5512 + 2205; }));
    LetGo(BPoint(100, kMiddleY));
    EXPECT_FALSE(Pool.IsPlaying());
    EXPECT_EQ(int64(Pool.pointer), int64(Pool.play_pointer));
    EXPECT_GT(int64(Pool.pointer), 5512 + 2205);
}

TEST_F(SampleViewPlayToolTest, PlaybackIsNotFollowedWhileASelectionIsMade) {
    Press(BPoint(100, kMiddleY));
    MoveTo(BPoint(120, kMiddleY));
    Pool.StartPlaying(15000, true);
    ASSERT_TRUE(WaitFor([] { return Pool.play_pointer > 15000; }));
    // The position is beyond 11025, the middle of the view, where following would scroll, but the
    // unfinished selection holds the range in place.
    driver.InWindow([&] { view->Pulse(); });
    EXPECT_EQ(Pool.l_pointer, 0);
    Release(BPoint(120, kMiddleY));
    const int64 seen = Pool.play_pointer;
    // Waits for playback to advance after the release, so that the next pulse has a new position
    // to follow.
    ASSERT_TRUE(WaitFor([seen] { return Pool.play_pointer != seen; }));
    driver.InWindow([&] { view->Pulse(); });
    // Following puts the play position in the middle, half of the 22050 visible frames from the
    // left: any position beyond 15000 gives a left end beyond 3975. The width shown does not
    // change.
    EXPECT_GT(Pool.l_pointer, 15000 - 11025);
    EXPECT_EQ(Pool.r_pointer - Pool.l_pointer, 22050);
}

// The whole document shown, 2205 frames a pixel: the play position starts at x 100, and the
// rate follows the mouse's distance from it.
TEST_F(SampleViewPlayToolTest, ScrubbingFollowsTheMouseAndKeepsTheDocumentsRate) {
    ShowRange(0, Pool.size);
    Pool.tool_mode = 3;
    // Differs from the player's 44100, so that the document's rate coming back at the end cannot
    // be mistaken for the player's rate.
    Pool.frequency = 22050;
    PressAndHold(BPoint(100, kMiddleY), B_PRIMARY_MOUSE_BUTTON);
    ASSERT_TRUE(WaitFor([] { return Pool.IsPlaying(); }));
    EXPECT_TRUE(play_cookie.loop);
    // Only the display's pointer moves, without a message, because the handler polls it while the
    // button is down.
    Hold(BPoint(200, kMiddleY), B_PRIMARY_MOUSE_BUTTON);
    ASSERT_TRUE(WaitFor([] { return Pool.frequency > 1.5f * Pool.player_frequency; }));
    Hold(BPoint(0, kMiddleY), B_PRIMARY_MOUSE_BUTTON);
    // A negative rate plays backwards.
    ASSERT_TRUE(WaitFor([] { return Pool.frequency < 0; })) << "backwards left of it";
    LetGo(BPoint(0, kMiddleY));
    EXPECT_FALSE(Pool.IsPlaying());
    EXPECT_EQ(float(Pool.frequency), 22050.0f);
    EXPECT_FALSE(play_cookie.loop);
    EXPECT_EQ(int64(Pool.pointer), int64(Pool.play_pointer));
}

// The zoom drag, with the middle button: frames 1000 … 3000 shown, centre 2000, span 2000. It
// may shrink by 1975 frames and grow by 2000.
TEST_F(SampleViewToolsTest, TheZoomDragZoomsOutUpwardsInDownwardsAndPullsSideways) {
    Document(1);
    ShowRange(1000, 3000);
    const BPoint press(200, kMiddleY);
    PressAndHold(press, B_TERTIARY_MOUSE_BUTTON);
    // Each step counts from the press, not from the step before. 200 rows cover the full change:
    // 100 up adds half of 2000, giving 500 … 3500, and 300 up is limited to the whole document.
    // 200 down leaves 25 frames around 2000. Sideways a pixel is 5 frames, so 40 to the right
    // shows 200 frames earlier, and 400 to the left stops at the document's end.
    const struct {
        BPoint where;
        int64 left;
        int64 right;
    } steps[] = {
        {press + BPoint(0, -100), 500, 3500}, {press + BPoint(0, -300), 0, 4000},
        {press + BPoint(0, 200), 1988, 2012}, {press + BPoint(0, 100), 1494, 2506},
        {press + BPoint(40, 0), 800, 2800},   {press + BPoint(-400, 0), 2000, 4000},
    };
    for (const auto& step : steps) {
        // Counted before the mouse moves, so that the wait ends with a draw made for this step and
        // not with an earlier one.
        const size_t before = time_ruler->Ranges().size();
        Hold(step.where, B_TERTIARY_MOUSE_BUTTON);
        ASSERT_TRUE(WaitFor([&] { return time_ruler->Ranges().size() > before; }));
        EXPECT_EQ(time_ruler->Ranges().back(), std::make_pair(step.left, step.right))
            << step.where.x << ", " << step.where.y;
    }
    Hold(press, 0);
    ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
    driver.Mouse(B_MOUSE_UP, press, 0);
}

// The context menu.

TEST_F(SampleViewToolsTest, TheSecondaryButtonOpensTheContextMenuForTheWindow) {
    Document(1);
    // Playback is paused so that the pause item, entry 1, appears marked.
    play_cookie.pause = true;
    // A menu shows shortcuts with Command: a plain key's binding is left out.
    KeyBind.Install(false, "TRANSPORT_PLAYS", ' ', 0, 0, 0, 'Tpls');
    KeyBind.Install(true, "SELECT_ALL", 'A', 0, 0, 0, 'SALL');
    const std::vector<MenuEntry> entries = OpenContextMenu(BPoint(100, kMiddleY));
    ASSERT_EQ(entries.size(), 16u);
    std::vector<std::string> labels;
    for (const MenuEntry& entry : entries)
        labels.push_back(entry.separator ? "-" : entry.label);
    // Each item shows its key's text in the language in use.
    std::vector<std::string> expected;
    for (const char* key : {"TRANSPORT_PLAYS", "TRANSPORT_PAUSE", "TRANSPORT_STOP", "-", "COPY",
                            "COPY_SILENCE", "CUT", "PASTE", "PASTE_NEW", "-", "SELECT_ALL",
                            "UNSELECT_ALL", "-", "ZERO_CROSS", "-", "ZOOM_FUNCTIONS"})
        expected.push_back(key[0] == '-' ? key : Language.get(key));
    EXPECT_EQ(labels, expected);
    EXPECT_TRUE(entries[1].marked);
    EXPECT_FALSE(entries[0].marked);
    // With no selection and an empty clipboard, copy, copy silence, cut, both paste items and
    // unselect have nothing to work on.
    for (size_t index : {4, 5, 6, 7, 8, 11})
        EXPECT_FALSE(entries[index].enabled) << labels[index];
    EXPECT_TRUE(entries[10].enabled);
    EXPECT_TRUE(entries[13].submenu);
    EXPECT_EQ(entries[0].shortcut, "");
    EXPECT_NE(entries[10].shortcut, "");
    // Choosing an item sends its command to the window.
    const BRect item = entries[10].frame;
    // The click is posted to the menu's own window at the item's frame, so both the command and
    // the closing of the menu have to be waited for.
    PostClick(OpenMenuWindows().at(0), MiddleOf(item));
    EXPECT_TRUE(window->WaitFor('SALL', WindowDriver::kTimeout));
    EXPECT_TRUE(WaitFor([] { return OpenMenuWindows().empty(); }));
}

TEST_F(SampleViewToolsTest, TheContextMenuEnablesTheEditItemsThatHaveSomethingToWorkOn) {
    Document(1);
    SelectAndShow(1000, 1999, BOTH);
    // Fills the clipboard so that the paste items are enabled too; the selection takes care of the
    // others.
    driver.InWindow([] { ClipBoard.Copy(); });
    const std::vector<MenuEntry> entries = OpenContextMenu(BPoint(150, kMiddleY));
    ASSERT_FALSE(entries.empty());
    for (const MenuEntry& entry : entries)
        EXPECT_TRUE(entry.separator || entry.enabled) << entry.label;
    EXPECT_FALSE(entries[1].marked);
    BMessage escape(B_KEY_DOWN);
    escape.AddInt32("modifiers", 0);
    escape.AddInt32("raw_char", B_ESCAPE);
    escape.AddString("bytes", std::string(1, B_ESCAPE).c_str());
    // Escape goes to the menu's window, not the sample view's, and closes the menu without
    // touching the selection.
    OpenMenuWindows().at(0)->PostMessage(&escape);
    EXPECT_TRUE(WaitFor([] { return OpenMenuWindows().empty(); }));
    EXPECT_EQ(Selected(), (Selection{1000, 1999, BOTH}));
}

} // namespace
