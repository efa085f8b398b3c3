/*
 * Tests an IndexView, a strip that shows a whole document with its visible range, cursor,
 * selection and play position, inside a real window on a headless display. The state is shared
 * through the globals Pool, Peak and Prefs: a test fills them, shows the strip, sends mouse
 * messages, then checks pixels of the window's back buffer and the frame positions in Pool. The
 * strip does not notice direct writes to Pool, so a change made after it is shown needs Repaint()
 * or ShowVisibleRange(). The mouse state is kept twice, in the message and in the display, and the
 * helpers set the display first.
 */
#include "views/IndexView.h"

#include "app/CPeakFile.h"
#include "app/CommonPool.h"
#include "settings/Preferences.h"

#include <HeadlessDisplay.h>
#include <InterfaceDefs.h>
#include <CountingView.h>
#include <PoolDocument.h>
#include <WindowDriver.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <iterator>
#include <memory>

namespace {

// The cast is unchecked and holds only for the headless server, which SetUp() asserts before a
// test body runs.
HeadlessDisplay* Display() {
    return static_cast<HeadlessDisplay*>(DisplayServer::Get());
}

// The window lies at (100, 100) of the screen; the strip at (10, 10) of the window, 401 columns
// (a width of 400) and 20 rows. A document of 4001 frames puts frame f at column f / 10.
const BPoint kWindowOnScreen(100, 100);
const BPoint kStripInWindow(10, 10);
constexpr int64 kFrames = 4001;
// The row of sample value 0. Silence paints this row alone, which leaves the others free for
// checks of background and lines.
constexpr int32 kCentreRow = 9;

// These colours differ from each other and from the visible gradient, whose green is 100, so a
// single pixel tells what was painted there.
const rgb_color kOutsideBack = make_color(0, 0, 200);
const rgb_color kVisibleWave = make_color(255, 255, 0);
const rgb_color kOutsideWave = make_color(0, 255, 255);
const rgb_color kPointer = make_color(255, 0, 255);

// The selection a mouse event at a column of the strip leaves.
struct SelectionStep {
    float x;
    int64 first;
    int64 last;
};

// A view standing in for one the window has beside the strip, counting its draws and pulses.
// The visible background runs from (0, 100, 0) at the top to (255, 100, 0): the red of row r is
// the gradient's step r × 255 / 21. The other colours are plain.
class IndexViewTest : public ::testing::Test, public WindowDriver {
protected:
    IndexViewTest()
        : WindowDriver(new BWindow(BRect(100, 100, 519, 159), "Index", B_TITLED_WINDOW, 0)) {}

    void SetUp() override {
        ASSERT_TRUE(kHeadlessDisplay);
        for (size_t i = 0; i < std::size(colour_fields); i++)
            saved_colours[i] = *colour_fields[i];
        Prefs.index_back_color = make_color(0, 100, 0);
        Prefs.index_back_color2 = make_color(255, 100, 0);
        Prefs.index_back_selected_color = Prefs.index_back_selected_color2 = kOutsideBack;
        Prefs.index_left_color = Prefs.index_left_color2 = kVisibleWave;
        Prefs.index_left_selected_color = Prefs.index_left_selected_color2 = kOutsideWave;
        Prefs.index_pointer_color = kPointer;
    }
    // Preferences, mouse and modifier keys are global and outlive the fixture, so a button or
    // Shift left down would reach the next test.
    void TearDown() override {
        Display()->SetMouse(BPoint(0, 0), 0);
        Display()->SetModifiers(0);
        for (size_t i = 0; i < std::size(colour_fields); i++)
            *colour_fields[i] = saved_colours[i];
    }

    // A document whose samples the function gives per frame and channel, with its peak cache.
    void MakeDocument(int32 channels, int64 frames,
                      const std::function<float(int64, int32)>& sample) {
        // The pool holds one document at a time: the old one goes first.
        document.reset();
        document = std::make_unique<PoolDocument>(channels, frames, 1000);
        for (int64 frame = 0; frame < frames; frame++) {
            // Channels are interleaved: in a stereo document, channel 1 of frame 3 is sample 3 × 2
            // + 1 = 7.
            for (int32 channel = 0; channel < channels; channel++)
                Pool.sample_memory[frame * channels + channel] = sample(frame, channel);
        }
        // The peak cache is computed from the samples, so it has to be built after they are filled
        // in.
        Peak.Init(int32(frames), channels == 1);
        Peak.CreatePeaks(0, int32(frames), 0);
        // Puts the inverted play line at column 0 unless the test moves it before showing the
        // strip.
        Pool.play_pointer = 0;
    }
    void MakeSilentDocument(int32 channels = 1, int64 frames = kFrames) {
        MakeDocument(channels, frames, [](int64, int32) { return 0.0f; });
    }

    void ShowStrip() { Show({strip, sample_view, pointers_view, time_ruler}); }
    // The range is written before the strip is first shown, so the first drawing already uses it
    // and no Repaint() is needed.
    void ShowSilentDocument(int64 left, int64 right) {
        MakeSilentDocument();
        Pool.l_pointer = left;
        Pool.r_pointer = right;
        ShowStrip();
    }
    // Repaints the strip after the pool was changed from the test.
    void Repaint() {
        InWindow([&] {
            // The flag goes with the invalidation in one step inside the window, so the draw that
            // follows finds it set.
            Pool.update_index = true;
            strip->Invalidate();
        });
    }
    void ShowVisibleRange(int64 left, int64 right) {
        Pool.l_pointer = left;
        Pool.r_pointer = right;
        Repaint();
    }

    // Takes strip coordinates: Pixel(100, 3) reads (110, 13) of the window's back buffer.
    rgb_color Pixel(int32 x, int32 y) const {
        return PixelAt(Pixels(), int32(kStripInWindow.x) + x, int32(kStripInWindow.y) + y);
    }
    // The integer division drops the fraction, as the expected colours require: row 3 gives 765 /
    // 21 = 36.
    static rgb_color VisibleBack(int32 row) { return make_color(uint8(row * 255 / 21), 100, 0); }
    static rgb_color Inverted(rgb_color color) {
        return make_color(255 - color.red, 255 - color.green, 255 - color.blue);
    }

    // Mouse input at a point of the strip; the display reports the same pointer and buttons.
    void Press(BPoint where, uint32 buttons = B_PRIMARY_MOUSE_BUTTON, uint32 modifier_keys = 0) {
        Display()->SetModifiers(modifier_keys);
        HoldAt(where, buttons);
        Mouse(B_MOUSE_DOWN, kStripInWindow + where, buttons, 1, modifier_keys);
    }
    // A press whose handler keeps the window busy: posted without waiting.
    void PressAndHold(BPoint where) {
        HoldAt(where, B_PRIMARY_MOUSE_BUTTON);
        BMessage message = MouseMessage(B_MOUSE_DOWN, kStripInWindow + where);
        window->PostMessage(&message);
    }
    // The display wants screen coordinates: column 100, row 10 of the strip becomes (210, 120).
    void HoldAt(BPoint where, uint32 buttons) {
        Display()->SetMouse(kWindowOnScreen + kStripInWindow + where, buttons);
    }
    // The display reports the primary button as held even when this follows Release(). Tests use
    // that to show that a drag ends with the mouse-up message.
    void MoveTo(BPoint where) {
        HoldAt(where, B_PRIMARY_MOUSE_BUTTON);
        Mouse(B_MOUSE_MOVED, kStripInWindow + where);
    }
    void Release(BPoint where) {
        HoldAt(where, 0);
        Mouse(B_MOUSE_UP, kStripInWindow + where, 0);
    }
    // The sample view is drawn once for every page made while the button is held.
    void WaitForSampleViewDraws(int32 draws) {
        // Polls the counter because the window stays busy while the button is held, so waiting for
        // it to become idle would not work here.
        const bigtime_t deadline = system_time() + kTimeout;
        while (sample_view->draws < draws && system_time() < deadline)
            snooze(1000);
        // A failed assertion leaves this helper only; the calling test goes on.
        ASSERT_GE(sample_view->draws, draws);
    }

    // Entry i is saved in saved_colours[i], and both loops take their length from this array, so
    // the two must keep the same size and order.
    rgb_color* const colour_fields[9] = {
        &Prefs.index_back_color,          &Prefs.index_back_color2,
        &Prefs.index_back_selected_color, &Prefs.index_back_selected_color2,
        &Prefs.index_left_color,          &Prefs.index_left_color2,
        &Prefs.index_left_selected_color, &Prefs.index_left_selected_color2,
        &Prefs.index_pointer_color};
    rgb_color saved_colours[9];
    std::unique_ptr<PoolDocument> document;
    IndexView* strip = new IndexView(BRect(10, 10, 410, 29));
    // The three counting views start at row 40, clear of the strip's last row 29, so invalidating
    // the strip does not by itself raise their counts.
    CountingView* sample_view = new CountingView(BRect(0, 40, 9, 49), "Sample view");
    CountingView* pointers_view = new CountingView(BRect(20, 40, 29, 49), "Pointers view");
    CountingView* time_ruler = new CountingView(BRect(40, 40, 49, 49), "TimeBar view");
};

} // namespace

TEST_F(IndexViewTest, TheWholeDocumentVisibleShowsOnlyTheVisibleColours) {
    MakeSilentDocument();
    Pool.pointer = 2000;
    Pool.play_pointer = 1000;
    ShowStrip();
    for (int32 x = 1; x < 400; x++) {
        // Play position 1000 and cursor 2000 lie on these two columns and would hide the plain
        // colours.
        if (x == 100 || x == 200)
            continue;
        for (int32 y = 0; y < 19; y++) {
            const rgb_color expected = y == kCentreRow ? kVisibleWave : VisibleBack(y);
            ASSERT_EQ(Pixel(x, y), expected) << x << ", " << y;
        }
    }
}

TEST_F(IndexViewTest, ZoomingInDrawsBothSidesOfTheVisiblePartInTheOutsideColours) {
    MakeSilentDocument();
    // Cursor and play position share column 50, which is not among the columns checked below.
    Pool.pointer = 500;
    Pool.play_pointer = 500;
    ShowStrip();
    ShowVisibleRange(1000, 2000);
    // Frames 1000 to 2000 are columns 100 to 200, and both edge columns count as visible: 99 and
    // 201 are the first ones outside.
    const struct {
        int32 x;
        bool visible;
    } columns[] = {{0, false},  {99, false},  {100, true},  {150, true},
                   {200, true}, {201, false}, {399, false}, {400, false}};
    for (const auto& column : columns) {
        EXPECT_EQ(Pixel(column.x, 3), column.visible ? VisibleBack(3) : kOutsideBack) << column.x;
        if (column.x < 400) {
            EXPECT_EQ(Pixel(column.x, kCentreRow), column.visible ? kVisibleWave : kOutsideWave)
                << column.x;
        }
    }
}

TEST_F(IndexViewTest, ColumnsShowTheirSignedExtremeOrTheirRangeAroundTheCentre) {
    // About 10 frames per column: the signed extreme of larger magnitude, as a bar from the
    // centre; the first half of the document is at -1, the second at 0.5.
    MakeDocument(1, kFrames, [](int64 frame, int32) { return frame < 2000 ? -1.0f : 0.5f; });
    // Keeps the cursor at column 400, away from the two columns checked.
    Pool.pointer = 4000;
    ShowStrip();
    for (int32 y = 0; y < 19; y++) {
        // Full scale is 9 rows from the centre row 9. So -1 reaches down to row 18, while 0.5
        // gives 4.5, cut to 4 rows, and reaches up to row 5.
        EXPECT_EQ(Pixel(100, y) == kVisibleWave, y >= 9 && y <= 18) << y;
        EXPECT_EQ(Pixel(300, y) == kVisibleWave, y >= 5 && y <= 9) << y;
    }
}

TEST_F(IndexViewTest, StereoColumnsShowTheMeanOfBothChannels) {
    struct Case {
        int64 frames;
        int32 first_row;
        int32 last_row;
    };
    // 10 frames per column take the signed extremes (0.8 and 0.4, a mean of 0.6); 250 frames per
    // column read the peak table (±0.5 alternating in both channels).
    const Case cases[] = {{kFrames, 4, 9}, {100001, 5, 13}};
    for (const Case& test : cases) {
        if (test.frames == kFrames) {
            MakeDocument(2, test.frames,
                         [](int64, int32 channel) { return channel == 0 ? 0.8f : 0.4f; });
        } else {
            MakeDocument(2, test.frames,
                         [](int64 frame, int32) { return frame % 2 == 0 ? 0.5f : -0.5f; });
        }
        Pool.pointer = 0;
        // The first case still has to put the strip into the window; the second finds it there and
        // just repaints.
        if (strip->Window() == nullptr)
            ShowStrip();
        else
            Repaint();
        for (int32 y = 0; y < 19; y++)
            EXPECT_EQ(Pixel(250, y) == kVisibleWave, y >= test.first_row && y <= test.last_row)
                << test.frames << " frames, row " << y;
    }
}

TEST_F(IndexViewTest, TheCursorIsADottedLineAndThePlayPositionAnInvertedOne) {
    MakeSilentDocument();
    Pool.pointer = 2000;
    Pool.play_pointer = 500;
    ShowStrip();
    for (int32 y = 0; y < 19; y++) {
        // What the row shows without a line. The cursor lets it through on odd rows, and the play
        // position inverts it, wave included.
        const rgb_color strip_colour = y == kCentreRow ? kVisibleWave : VisibleBack(y);
        EXPECT_EQ(Pixel(200, y), y % 2 == 0 ? kPointer : strip_colour) << y;
        EXPECT_EQ(Pixel(50, y), Inverted(strip_colour)) << y;
    }
}

TEST_F(IndexViewTest, TheSelectionIsADottedRectangle) {
    MakeSilentDocument();
    PoolDocument::Select(1000, 3000, BOTH);
    // Moves the play line to column 400, clear of the rectangle between columns 100 and 300.
    Pool.play_pointer = 4000;
    ShowStrip();
    // Row 18 is left out because the bottom edge paints it: (100, 18) is a dot of that edge
    // although its row is even.
    for (int32 y = 1; y < 18; y++) {
        EXPECT_EQ(Pixel(100, y) == kPointer, y % 2 == 1) << y;
        EXPECT_EQ(Pixel(300, y) == kPointer, y % 2 == 1) << y;
    }
    for (int32 x = 100; x < 300; x++) {
        EXPECT_EQ(Pixel(x, 1) == kPointer, x % 2 == 0) << x;
        EXPECT_EQ(Pixel(x, 18) == kPointer, x % 2 == 0) << x;
    }
    EXPECT_NE(Pixel(150, 0), kPointer);
    EXPECT_NE(Pixel(150, 19), kPointer);
}

// The box is centred on the mouse and keeps its length of 1000 frames: column 250 is frame 2500,
// less half the view gives 2000. Column 400 would give 3500 and is held at 4000 - 1000 = 3000;
// column -50 is held at 0.
TEST_F(IndexViewTest, DraggingTheBoxMovesTheVisibleRangeAndStopsAtTheEnds) {
    ShowSilentDocument(1000, 2000);
    Press(BPoint(150, 10));
    // The counts are taken after the press, so the increases checked below come from the moves.
    const int32 sample_draws = sample_view->draws;
    const int32 ruler_draws = time_ruler->draws;
    const int32 pointer_draws = pointers_view->draws;
    const struct {
        float x;
        int64 left;
    } moves[] = {{250, 2000}, {400, 3000}, {500, 3000}, {-50, 0}, {120, 700}};
    for (const auto& move : moves) {
        MoveTo(BPoint(move.x, 10));
        EXPECT_EQ(Pool.l_pointer, move.left) << move.x;
        EXPECT_EQ(Pool.r_pointer, move.left + 1000) << move.x;
    }
    EXPECT_GT(sample_view->draws, sample_draws);
    EXPECT_GT(time_ruler->draws, ruler_draws);
    EXPECT_GT(pointers_view->draws, pointer_draws);
    // The last move left frames 700 to 1700 visible, which are columns 70 to 170.
    EXPECT_EQ(Pixel(60, 3), kOutsideBack);
    EXPECT_EQ(Pixel(80, 3), VisibleBack(3));
    Release(BPoint(120, 10));
    MoveTo(BPoint(300, 10));
    EXPECT_EQ(Pool.l_pointer, 700);
}

TEST_F(IndexViewTest, HoldingLeftOfTheBoxPagesUntilTheBoxReachesTheMouseWhichThenDragsIt) {
    ShowSilentDocument(2000, 3000);
    const int32 pointer_draws = pointers_view->draws;
    // Pages by half a view: 1500, 1000, then 500, where the box (50 … 150) holds the mouse.
    PressAndHold(BPoint(50, 10));
    ASSERT_TRUE(window->WaitUntilIdle(kTimeout));
    EXPECT_EQ(Pool.l_pointer, 500);
    EXPECT_EQ(Pool.r_pointer, 1500);
    EXPECT_GT(pointers_view->draws, pointer_draws);
    EXPECT_EQ(Pixel(40, 3), kOutsideBack);
    EXPECT_EQ(Pixel(60, 3), VisibleBack(3));
    // The press was on the box's left edge, but dragging centres the box: 1200 - 500 = 700.
    // Keeping the grabbed point would give 1200.
    MoveTo(BPoint(120, 10));
    EXPECT_EQ(Pool.l_pointer, 700);
    Release(BPoint(120, 10));
}

TEST_F(IndexViewTest, PagingRightStopsAtTheEndAndEndsWhenTheButtonIsReleased) {
    ShowSilentDocument(0, 1000);
    const int32 sample_draws = sample_view->draws;
    PressAndHold(BPoint(390, 10));
    // The first page proves that the handler has taken the press inside the strip before the mouse
    // moves below it.
    WaitForSampleViewDraws(sample_draws + 1);
    // Below the strip the mouse is never in the box: paging goes on to the end, 6 pages.
    HoldAt(BPoint(390, 40), B_PRIMARY_MOUSE_BUTTON);
    // Pages are half a view, 500 frames, so going from 0 to the last possible left edge, 3000,
    // takes 6.
    WaitForSampleViewDraws(sample_draws + 6);
    // No mouse-up message is sent yet: the handler, still busy, has to learn of the release from
    // the display.
    HoldAt(BPoint(390, 40), 0);
    ASSERT_TRUE(window->WaitUntilIdle(kTimeout));
    EXPECT_EQ(Pool.l_pointer, 3000);
    EXPECT_EQ(Pool.r_pointer, 4000);
    Release(BPoint(390, 40));
    MoveTo(BPoint(100, 10));
    EXPECT_EQ(Pool.l_pointer, 3000) << "no drag after paging";
}

TEST_F(IndexViewTest, ShiftDraggingSelectsBothChannelsFromTheStrip) {
    MakeSilentDocument(2);
    // Starts from a selection in one channel, so the checks show that the press drops it and the
    // drag selects both.
    PoolDocument::Select(10, 20, LEFT);
    ShowStrip();
    Press(BPoint(100, 10), B_PRIMARY_MOUSE_BUTTON, B_SHIFT_KEY);
    EXPECT_EQ(Pool.selection, NONE);
    EXPECT_EQ(Pool.pointer, 1000);
    EXPECT_EQ(Pool.r_sel_pointer, 0);
    const int32 sample_draws = sample_view->draws;
    const int32 pointers_draws = pointers_view->draws;
    // The pressed frame 1000 stays one end of the selection. Moving left of it makes it the last
    // frame, and positions beyond the strip are held at frames 0 and 4000.
    const SelectionStep moves[] = {
        {300, 1000, 3000}, {50, 500, 1000}, {-20, 0, 1000}, {450, 1000, 4000}};
    for (const auto& move : moves) {
        MoveTo(BPoint(move.x, 10));
        EXPECT_EQ(Pool.selection, BOTH) << move.x;
        EXPECT_EQ(Pool.pointer, move.first) << move.x;
        EXPECT_EQ(Pool.r_sel_pointer, move.last) << move.x;
    }
    EXPECT_GE(pointers_view->draws, pointers_draws + 4) << "the read-outs follow every move";
    EXPECT_GT(sample_view->draws, sample_draws);
    Release(BPoint(450, 10));
    EXPECT_EQ(Pixel(100, 3), kPointer) << "the selection's left edge";
    MoveTo(BPoint(200, 10));
    EXPECT_EQ(Pool.pointer, 1000);
}

TEST_F(IndexViewTest, TheSecondaryButtonMovesTheNearerEndOfTheSelection) {
    MakeSilentDocument();
    PoolDocument::Select(1000, 3000, BOTH);
    ShowStrip();
    // The steps build on each other. Frame 3500 is nearer to 3000 than to 1000 and moves the end;
    // 500 is nearer to 1000 and moves the start; 3000 is then nearer to 3500 and moves the end
    // back.
    const SelectionStep presses[] = {{350, 1000, 3500}, {50, 500, 3500}, {300, 500, 3000}};
    for (const auto& press : presses) {
        Press(BPoint(press.x, 10), B_SECONDARY_MOUSE_BUTTON);
        EXPECT_EQ(Pool.pointer, press.first) << press.x;
        EXPECT_EQ(Pool.r_sel_pointer, press.last) << press.x;
        Release(BPoint(press.x, 10));
    }
}

TEST_F(IndexViewTest, NoDocumentShowsTheEmptyStrip) {
    ShowStrip();
    for (int32 x = 0; x <= 400; x += 50) {
        // Without a document the centre row has no wave, and columns 0 and 400 carry no cursor or
        // play line.
        for (int32 y = 0; y < 19; y++)
            ASSERT_EQ(Pixel(x, y), VisibleBack(y)) << x << ", " << y;
    }
    Press(BPoint(100, 10));
    MoveTo(BPoint(200, 10));
    Release(BPoint(200, 10));
    EXPECT_EQ(Pool.l_pointer, 0);
}

TEST_F(IndexViewTest, OneFrameAndAnEmptyViewSpanMapWithoutDividingByZero) {
    MakeSilentDocument(1, 1);
    Pool.selection = NONE;
    ShowStrip();
    // Both lines fall on column 0. The inverted pointer colour shows that the play position is
    // painted after the cursor.
    EXPECT_EQ(Pixel(0, 0), Inverted(kPointer)) << "the cursor under the play position";
    EXPECT_EQ(Pixel(200, kCentreRow), kVisibleWave);
    // With a single frame, any column must map to frame 0, so the drag leaves both ends of the
    // selection at 0.
    Press(BPoint(100, 10), B_PRIMARY_MOUSE_BUTTON, B_SHIFT_KEY);
    MoveTo(BPoint(300, 10));
    Release(BPoint(300, 10));
    EXPECT_EQ(Pool.pointer, 0);
    EXPECT_EQ(Pool.r_sel_pointer, 0);

    MakeSilentDocument();
    // An empty range still shows its one column, 200, as visible.
    ShowVisibleRange(2000, 2000);
    EXPECT_EQ(Pixel(200, 3), VisibleBack(3));
    EXPECT_EQ(Pixel(100, 3), kOutsideBack);
    // This press lies beside the box, where paging by half of an empty view is a step of 0 frames
    // and cannot bring the box to the mouse.
    Press(BPoint(100, 10));
    Release(BPoint(100, 10));
    Press(BPoint(200, 10));
    MoveTo(BPoint(300, 10));
    Release(BPoint(300, 10));
    EXPECT_EQ(Pool.r_pointer - Pool.l_pointer, 0);
}

TEST_F(IndexViewTest, AResizeRepaintsTheStripAtItsNewWidth) {
    MakeSilentDocument();
    Pool.pointer = 2000;
    ShowStrip();
    // At a width of 300, frame 2000 of 4000 moves from column 200 to column 150.
    InWindow([&] { strip->ResizeBy(-100, 0); });
    EXPECT_EQ(Pixel(150, 0), kPointer);
    EXPECT_NE(Pixel(200, 0), kPointer);
}

TEST_F(IndexViewTest, TheImageIsNotPaintedWhileItsSemaphoreIsHeld) {
    MakeSilentDocument();
    Pool.pointer = 1000;
    ShowStrip();
    ASSERT_EQ(acquire_sem(strip->ImageSem()), B_OK);
    Pool.pointer = 3000;
    // Done by hand instead of with Repaint(), since this draw cannot finish until the semaphore is
    // released further down.
    ASSERT_TRUE(window->Lock());
    Pool.update_index = true;
    strip->Invalidate();
    window->Unlock();
    // Gives the window 100 ms to reach the draw. That it is still not idle afterwards shows that
    // it waits for the semaphore.
    snooze(100000);
    EXPECT_FALSE(window->WaitUntilIdle(0));
    // Has to come before the wait below, which would otherwise run into its timeout.
    release_sem(strip->ImageSem());
    ASSERT_TRUE(window->WaitUntilIdle(kTimeout));
    EXPECT_EQ(Pixel(300, 0), kPointer);
    EXPECT_NE(Pixel(100, 0), kPointer);
}
