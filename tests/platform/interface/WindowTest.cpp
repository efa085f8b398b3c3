/*
 * Runs windows and views on the headless display and checks drawing, presenting, resizing, focus,
 * input, pulses, cursors and modal windows; tints and views in bitmaps are tested without a
 * window. Tests add views inside InWindow, show the window where drawing or input matters, and
 * send messages with Mouse or Post. RecordingView writes the calls it gets into a list of short
 * strings, and TestWindow keeps the codes of messages that reach the window itself, so a test can
 * compare the whole route of an event. Pixels are read from the back buffer, while GetWindowState
 * tells what the display was given.
 */
#include <Cursor.h>
#include <HeadlessDisplay.h>
#include <Picture.h>
#include <Window.h>
#include <WindowDriver.h>

#include <gtest/gtest.h>

#include <thread>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The cast is not checked, so this may be called only where the headless display is in use. The
// callers are fixture tests, whose SetUp asserts that.
HeadlessDisplay* Display() {
    return static_cast<HeadlessDisplay*>(DisplayServer::Get());
}

// A view that records what happens to it.
class RecordingView : public BView {
public:
    // Two of the hooks need a flag: FrameResized needs B_FRAME_EVENTS and Pulse needs
    // B_PULSE_NEEDED. A test that waits for them has to pass the flag, as the default asks for
    // drawing alone.
    RecordingView(BRect frame, const char* name, uint32 resizing = B_FOLLOW_LEFT | B_FOLLOW_TOP,
                  uint32 flags = B_WILL_DRAW)
        : BView(frame, name, resizing, flags) {}

    // The update rectangle is recorded even when nothing is painted. The fill covers the whole
    // bounds, so the colour reaches the view's edges.
    void Draw(BRect update) override {
        draws.push_back(update);
        if (fill) {
            SetHighColor(fill_color);
            FillRect(Bounds());
        }
    }
    void MouseDown(BPoint where) override { events.push_back("down " + Where(where)); }
    void MouseUp(BPoint where) override { events.push_back("up " + Where(where)); }
    void MouseMoved(BPoint where, uint32 transit, const BMessage*) override {
        // The order has to match the values of the transit codes, which serve as the index and
        // must lie between 0 and 3.
        const char* names[] = {"entered", "inside", "exited", "outside"};
        events.push_back(std::string(names[transit]) + " " + Where(where));
    }
    void KeyDown(const char* bytes, int32 count) override {
        events.push_back("key " + std::string(bytes, size_t(count)));
    }
    void Pulse() override { pulses++; }
    void FrameResized(float width, float height) override {
        // A BRect's width is right minus left, so a view 40 pixels wide reports 39.
        events.push_back("resized " + std::to_string(int(width)) + "x" +
                         std::to_string(int(height)));
    }

    // Fractions are cut off, which loses nothing here because the tests use whole coordinates.
    static std::string Where(BPoint point) {
        return std::to_string(int(point.x)) + "," + std::to_string(int(point.y));
    }

    // Keeps growing from the first showing onwards: a test either clears it before the step it
    // checks or looks at the last entry.
    std::vector<BRect> draws;
    std::vector<std::string> events;
    int pulses = 0;
    bool fill = false;
    rgb_color fill_color = make_color(0, 0, 0);
};

class TestWindow : public BWindow {
public:
    // Both edges count, so the content is 200 × 100 pixels and starts at (100, 100) on the screen.
    explicit TestWindow(BRect frame = BRect(100, 100, 299, 199))
        : BWindow(frame, "Test", B_TITLED_WINDOW, 0) {}

    void MessageReceived(BMessage* message) override {
        // Recorded before the base class acts on it. A key that a focused view uses does not show
        // up here.
        received.push_back(message->what);
        BWindow::MessageReceived(message);
    }

    std::vector<uint32> received;
};

// A running, shown window, quit at the end of the test.
class WindowFixture : public ::testing::Test, public WindowDriver {
protected:
    WindowFixture()
        : WindowDriver(new TestWindow), window(static_cast<TestWindow*>(WindowDriver::window)) {}

    // Stops the test before its body, where Display casts the display without a check.
    void SetUp() override { ASSERT_TRUE(kHeadlessDisplay); }

    TestWindow* const window;
};

} // namespace

TEST_F(WindowFixture, ViewsAreDrawnParentsFirstAndPresented) {
    auto* view = new RecordingView(BRect(10, 10, 49, 29), "view");
    view->fill = true;
    view->fill_color = make_color(200, 0, 0);
    InWindow([&] {
        window->AddChild(view);
        window->Show();
    });
    const BBitmap* buffer = window->BackBuffer();
    // The view covers 10 to 49 across and 10 to 29 down, edges included. The corners must have its
    // colour, and the pixels just outside them the panel's.
    EXPECT_EQ(PixelAt(buffer, 10, 10), make_color(200, 0, 0));
    EXPECT_EQ(PixelAt(buffer, 49, 29), make_color(200, 0, 0));
    EXPECT_EQ(PixelAt(buffer, 50, 29), make_color(216, 216, 216)) << "the panel background";
    EXPECT_EQ(PixelAt(buffer, 9, 9), make_color(216, 216, 216));
    ASSERT_FALSE(view->draws.empty());
    // In the view's own coordinates: 40 × 20 pixels starting from 0.
    EXPECT_EQ(view->draws.back(), BRect(0, 0, 39, 19));

    HeadlessDisplay::WindowState state;
    ASSERT_TRUE(Display()->GetWindowState(window->NativeWindow(), &state));
    EXPECT_TRUE(state.shown);
    EXPECT_EQ(state.last_presented.Frame(), window->Bounds());
}

TEST_F(WindowFixture, AnInvalidatedRectangleIsAllThatIsDrawnAndPresented) {
    auto* view = new RecordingView(BRect(0, 0, 99, 99), "view");
    InWindow([&] {
        window->AddChild(view);
        window->Show();
    });
    // Drops the drawing caused by Show, so that exactly one entry is left to check.
    view->draws.clear();
    InWindow([&] { view->Invalidate(BRect(5, 6, 7, 8)); });
    ASSERT_EQ(view->draws.size(), 1u);
    EXPECT_EQ(view->draws[0], BRect(5, 6, 7, 8));
    HeadlessDisplay::WindowState state;
    ASSERT_TRUE(Display()->GetWindowState(window->NativeWindow(), &state));
    // The view sits at the window's origin, so the same numbers hold in view and window
    // coordinates.
    EXPECT_EQ(state.last_presented.Frame(), BRect(5, 6, 7, 8));
}

TEST_F(WindowFixture, ChildrenFollowTheirParentsSize) {
    struct Case {
        uint32 mode;
        BRect expected;
    };
    // The window grows by 20 × 10 from 200 × 100 pixels; every child starts at (10, 10, 29, 29).
    const Case cases[] = {
        {B_FOLLOW_LEFT | B_FOLLOW_TOP, BRect(10, 10, 29, 29)},
        {B_FOLLOW_NONE, BRect(10, 10, 29, 29)},
        {B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, BRect(30, 20, 49, 39)},
        {B_FOLLOW_BOTTOM, BRect(10, 20, 29, 39)},
        {B_FOLLOW_ALL, BRect(10, 10, 49, 39)},
        {B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, BRect(10, 10, 49, 29)},
        {B_FOLLOW_LEFT | B_FOLLOW_TOP_BOTTOM, BRect(10, 10, 29, 39)},
        {B_FOLLOW_H_CENTER | B_FOLLOW_V_CENTER, BRect(20, 15, 39, 34)},
    };
    std::vector<RecordingView*> views;
    InWindow([&] {
        for (const Case& test_case : cases) {
            views.push_back(new RecordingView(BRect(10, 10, 29, 29), "child", test_case.mode,
                                              B_WILL_DRAW | B_FRAME_EVENTS));
            window->AddChild(views.back());
        }
        window->ResizeBy(20, 10);
    });
    for (size_t index = 0; index < views.size(); index++)
        EXPECT_EQ(views[index]->Frame(), cases[index].expected) << "case " << index;
    // Index 4 is B_FOLLOW_ALL, whose frame becomes 10 to 49 by 10 to 39, that is 39 wide and 29
    // high.
    EXPECT_EQ(views[4]->events.back(), "resized 39x29");
}

TEST_F(WindowFixture, SizeLimitsBoundResizing) {
    InWindow([&] {
        // The limits come as least and greatest width, then least and greatest height, so 100 × 20
        // is raised to 240 × 40.
        window->SetSizeLimits(240, 3000, 40, 3000);
        window->ResizeTo(100, 20);
    });
    EXPECT_EQ(window->Bounds(), BRect(0, 0, 240, 40));
    InWindow([&] { window->SetSizeLimits(100, 150, 10, 30); });
    EXPECT_EQ(window->Bounds(), BRect(0, 0, 150, 30)) << "new limits clamp the current size";
}

TEST_F(WindowFixture, MouseEventsGoToTheViewUnderThePointer) {
    auto* back = new RecordingView(BRect(0, 0, 99, 99), "back");
    auto* front = new RecordingView(BRect(50, 50, 79, 79), "front");
    InWindow([&] {
        window->AddChild(back);
        window->AddChild(front);
        window->Show();
    });
    // Points are in window coordinates while the log is in the view's own: (60, 61) is (10, 11) in
    // front. The view at the back gets an exit there although the point is still within its frame,
    // because the later child lies over it.
    Mouse(B_MOUSE_MOVED, BPoint(10, 10), 0);
    Mouse(B_MOUSE_MOVED, BPoint(60, 61), 0);
    Mouse(B_MOUSE_MOVED, BPoint(62, 61), 0);
    Mouse(B_MOUSE_DOWN, BPoint(62, 61));
    Mouse(B_MOUSE_UP, BPoint(62, 61), 0);
    Mouse(B_MOUSE_MOVED, BPoint(20, 20), 0);
    EXPECT_EQ(back->events,
              (std::vector<std::string>{"entered 10,10", "exited 60,61", "entered 20,20"}));
    EXPECT_EQ(front->events,
              (std::vector<std::string>{"entered 10,11", "inside 12,11", "down 12,11", "up 12,11",
                                        "exited -30,-30"}));
    EXPECT_EQ(window->FindView(BPoint(55, 55)), front);
    EXPECT_EQ(window->FindView(BPoint(5, 5)), back);
    EXPECT_EQ(window->FindView("front"), front);
}

TEST_F(WindowFixture, ACapturedViewGetsThePointerOutsideItself) {
    auto* view = new RecordingView(BRect(0, 0, 19, 19), "view");
    InWindow([&] {
        window->AddChild(view);
        window->Show();
    });
    // Nothing has entered the view, so the captured move is logged as "outside". The capture ends
    // with the release: the move to 160 leaves no entry.
    InWindow([&] { view->SetMouseEventMask(B_POINTER_EVENTS); });
    Mouse(B_MOUSE_MOVED, BPoint(150, 50));
    Mouse(B_MOUSE_UP, BPoint(150, 50), 0);
    Mouse(B_MOUSE_MOVED, BPoint(160, 50), 0);
    EXPECT_EQ(view->events, (std::vector<std::string>{"outside 150,50", "up 150,50"}));
}

TEST_F(WindowFixture, KeysGoToTheFocusOrElseToTheWindow) {
    auto* view = new RecordingView(BRect(0, 0, 19, 19), "view");
    InWindow([&] {
        window->AddChild(view);
        window->Show();
    });
    BMessage key(B_KEY_DOWN);
    key.AddString("bytes", "a");
    key.AddInt32("raw_char", 'a');
    // No view has the focus yet, so the key goes to the window. The same message is posted again
    // once the view has it.
    Post(key);
    EXPECT_TRUE(view->events.empty());
    ASSERT_FALSE(window->received.empty());
    EXPECT_EQ(window->received.back(), uint32(B_KEY_DOWN));
    InWindow([&] { view->MakeFocus(); });
    Post(key);
    EXPECT_EQ(view->events, (std::vector<std::string>{"key a"}));
    InWindow([&] { EXPECT_EQ(window->CurrentFocus(), view); });
}

TEST_F(WindowFixture, PulseReachesViewsThatAskForIt) {
    auto* pulsed =
        new RecordingView(BRect(0, 0, 9, 9), "pulsed", B_FOLLOW_NONE, B_WILL_DRAW | B_PULSE_NEEDED);
    auto* quiet = new RecordingView(BRect(10, 0, 19, 9), "quiet");
    InWindow([&] {
        window->AddChild(pulsed);
        window->AddChild(quiet);
        // The rate is in microseconds, so a pulse is due every 10 ms.
        window->SetPulseRate(10000);
        window->Show();
    });
    // Polls instead of sleeping for a fixed time: it stops at the third pulse and gives up after
    // 500 waits of 10 ms, about five seconds. The checks after the loop report a timeout.
    for (int wait = 0; wait < 500; wait++) {
        bool done = false;
        InWindow([&] { done = pulsed->pulses >= 3; });
        if (done)
            break;
        snooze(10000);
    }
    InWindow([&] {
        EXPECT_GE(pulsed->pulses, 3);
        EXPECT_EQ(quiet->pulses, 0);
    });
}

TEST_F(WindowFixture, ASiblingAboveTakesItsPartOfTheClippingRegion) {
    auto* below = new RecordingView(BRect(0, 0, 49, 49), "below");
    auto* above = new RecordingView(BRect(25, 0, 74, 49), "above");
    InWindow([&] {
        window->AddChild(below);
        window->AddChild(above);
        window->Show();
    });
    InWindow([&] {
        BRegion clipping;
        below->GetClippingRegion(&clipping);
        // The two overlap from 25 to 49, and the child added later lies on top, so columns 0 to 24
        // are left. Hiding it gives the whole area back at once, within the same lambda.
        EXPECT_EQ(clipping.Frame(), BRect(0, 0, 24, 49));
        EXPECT_FALSE(clipping.Contains(BPoint(30, 10)));
        above->Hide();
        below->GetClippingRegion(&clipping);
        EXPECT_EQ(clipping.Frame(), BRect(0, 0, 49, 49));
    });
}

TEST_F(WindowFixture, ShowAndHideNest) {
    // Calls are counted and the window starts hidden. After one Show, two Hides need two more
    // Shows before it is visible again.
    InWindow([&] {
        EXPECT_TRUE(window->IsHidden());
        window->Show();
        EXPECT_FALSE(window->IsHidden());
        window->Hide();
        window->Hide();
        window->Show();
        EXPECT_TRUE(window->IsHidden());
        window->Show();
        EXPECT_FALSE(window->IsHidden());
    });
}

TEST_F(WindowFixture, TheCursorFollowsTheViewUnderThePointer) {
    const uint8 data[68] = {16, 1, 0, 0};
    BCursor cursor(data);
    // Without a real cursor the checks below would prove nothing, since -1 is what the state holds
    // when no cursor is set.
    ASSERT_GE(cursor.NativeCursor(), 0);
    auto* parent = new RecordingView(BRect(0, 0, 49, 49), "parent");
    auto* child = new RecordingView(BRect(10, 10, 19, 19), "child");
    InWindow([&] {
        window->AddChild(parent);
        parent->AddChild(child);
        parent->SetViewCursor(&cursor);
        window->Show();
    });
    HeadlessDisplay::WindowState state;
    Mouse(B_MOUSE_MOVED, BPoint(15, 15), 0);
    ASSERT_TRUE(Display()->GetWindowState(window->NativeWindow(), &state));
    EXPECT_EQ(state.cursor, cursor.NativeCursor()) << "a child without a cursor takes its parent's";
    // This point is outside both views, so the parent's cursor must be given up again.
    Mouse(B_MOUSE_MOVED, BPoint(100, 80), 0);
    ASSERT_TRUE(Display()->GetWindowState(window->NativeWindow(), &state));
    EXPECT_EQ(state.cursor, -1);
}

TEST(InterfaceDefs, TintsLightenAndDarken) {
    struct Case {
        float tint;
        uint8 expected;
    };
    // The panel colour is a grey of 216: no tint leaves it alone, and the strongest tints reach
    // 255 and 0.
    const Case cases[] = {{B_LIGHTEN_MAX_TINT, 255},
                          {B_NO_TINT, 216},
                          {B_DARKEN_MAX_TINT, 0},
                          {B_DARKEN_2_TINT, 152},
                          {B_LIGHTEN_1_TINT, 232}};
    for (const Case& test_case : cases) {
        rgb_color tinted = tint_color(ui_color(B_PANEL_BACKGROUND_COLOR), test_case.tint);
        EXPECT_EQ(tinted.red, test_case.expected) << test_case.tint;
        EXPECT_EQ(tinted.blue, test_case.expected) << test_case.tint;
    }
}

TEST_F(WindowFixture, APictureKeepsItsDrawingAndReplaysItElsewhere) {
    auto* view = new RecordingView(BRect(0, 0, 99, 99), "view");
    BPicture picture;
    InWindow([&] {
        window->AddChild(view);
        window->Show();
    });
    InWindow([&] {
        view->BeginPicture(&picture);
        view->SetHighColor(200, 0, 0);
        view->FillRect(BRect(0, 0, 4, 4));
        view->EndPicture();
    });
    EXPECT_FALSE(picture.IsEmpty());
    EXPECT_EQ(PixelAt(window->BackBuffer(), 2, 2), make_color(255, 255, 255))
        << "recording draws nothing";
    InWindow([&] {
        // A different colour is set before the replay, so red can come only from the colour kept
        // in the picture.
        view->SetHighColor(0, 0, 200);
        view->DrawPicture(&picture, BPoint(10, 20));
    });
    // The recorded square covers 0 to 4 both ways. Moved by (10, 20) it ends at (14, 24), so
    // column 15 stays white.
    EXPECT_EQ(PixelAt(window->BackBuffer(), 10, 20), make_color(200, 0, 0));
    EXPECT_EQ(PixelAt(window->BackBuffer(), 14, 24), make_color(200, 0, 0));
    EXPECT_EQ(PixelAt(window->BackBuffer(), 15, 24), make_color(255, 255, 255));
    HeadlessDisplay::WindowState state;
    ASSERT_TRUE(Display()->GetWindowState(window->NativeWindow(), &state));
    EXPECT_EQ(state.last_presented.Frame(), BRect(10, 20, 14, 24))
        << "drawing outside Draw is presented at the end of the message";
}

TEST(BitmapViews, DrawStraightIntoTheBitmapFromAnyThread) {
    ASSERT_TRUE(kHeadlessDisplay);
    // The last argument lets the bitmap take child views. The bitmap made without it at the end
    // cannot be locked.
    BBitmap bitmap(BRect(0, 0, 9, 9), B_RGB32, true);
    auto* view = new BView(bitmap.Bounds(), "offscreen", B_FOLLOW_NONE, B_WILL_DRAW);
    bitmap.AddChild(view);
    EXPECT_EQ(bitmap.FindView("offscreen"), view);
    EXPECT_EQ(bitmap.CountChildren(), 1);
    // The bitmap is locked while the view draws, and Sync completes the drawing before the lock is
    // released. The join has to come before the pixels are read below.
    std::thread([&] {
        ASSERT_TRUE(bitmap.Lock());
        view->SetHighColor(1, 2, 3);
        view->FillRect(BRect(2, 2, 4, 4));
        view->Sync();
        bitmap.Unlock();
    }).join();
    EXPECT_EQ(PixelAt(&bitmap, 3, 3), make_color(1, 2, 3));
    EXPECT_EQ(PixelAt(&bitmap, 5, 5), make_color(0, 0, 0)) << "nothing else is painted";

    BBitmap without_views(BRect(0, 0, 9, 9), B_RGB32);
    EXPECT_FALSE(without_views.Lock());
}

TEST_F(WindowFixture, ViewColoursBitmapsAndStateDecideWhatIsErased) {
    BBitmap tile(BRect(0, 0, 1, 1), B_RGB32);
    auto* tile_pixels = static_cast<uint8*>(tile.Bits());
    // B_RGB32 stores blue, green, red in that order, so byte 2 is the red of the first pixel.
    tile_pixels[2] = 250; // the tile's top-left pixel is red, the rest black
    auto* tiled = new RecordingView(BRect(0, 0, 9, 9), "tiled");
    auto* transparent = new RecordingView(BRect(20, 0, 29, 9), "transparent");
    InWindow([&] {
        window->AddChild(tiled);
        window->AddChild(transparent);
        tiled->SetViewBitmap(&tile);
        transparent->SetViewColor(B_TRANSPARENT_COLOR);
        window->Show();
    });
    const BBitmap* buffer = window->BackBuffer();
    EXPECT_EQ(PixelAt(buffer, 0, 0), make_color(250, 0, 0));
    // The tile is 2 × 2, so (2, 2) shows its top-left pixel again and (3, 2) the black one beside
    // it.
    EXPECT_EQ(PixelAt(buffer, 2, 2), make_color(250, 0, 0)) << "the bitmap repeats";
    EXPECT_EQ(PixelAt(buffer, 3, 2), make_color(0, 0, 0));
    EXPECT_EQ(PixelAt(buffer, 25, 5), make_color(0, 0, 0))
        << "a transparent view is not erased: the new buffer's black stays";

    InWindow([&] {
        tiled->SetHighColor(1, 1, 1);
        // Both the colour and the drawing mode are changed after the push, so the pop has to bring
        // back the two together.
        tiled->PushState();
        tiled->SetHighColor(9, 9, 9);
        tiled->SetDrawingMode(B_OP_INVERT);
        tiled->PopState();
        EXPECT_EQ(tiled->HighColor(), make_color(1, 1, 1));
        EXPECT_EQ(tiled->DrawingMode(), B_OP_COPY);
    });
}

TEST_F(WindowFixture, GetMouseGivesThePointerInViewCoordinates) {
    auto* view = new RecordingView(BRect(10, 20, 59, 69), "view");
    InWindow([&] {
        window->AddChild(view);
        window->Show();
    });
    // The pointer is set in screen coordinates. Taking off the window's 100 and the view's own
    // (10, 20) leaves (5, 5).
    Display()->SetMouse(BPoint(115, 125), B_SECONDARY_MOUSE_BUTTON);
    InWindow([&] {
        BPoint where;
        uint32 buttons = 0;
        view->GetMouse(&where, &buttons);
        EXPECT_EQ(where, BPoint(5, 5)) << "the window's content starts at (100, 100)";
        EXPECT_EQ(buttons, uint32(B_SECONDARY_MOUSE_BUTTON));
    });
    // The display outlives this window, so the pointer and button are put back for later tests.
    Display()->SetMouse(BPoint(0, 0), 0);
}

TEST_F(WindowFixture, AKeyTheFocusViewLeavesReachesTheWindow) {
    // A plain BView has no key handling of its own, so the key has to travel on to the window even
    // though this view has the focus.
    auto* plain = new BView(BRect(0, 0, 9, 9), "plain", B_FOLLOW_NONE, 0);
    InWindow([&] {
        window->AddChild(plain);
        window->Show();
        plain->MakeFocus();
    });
    BMessage key(B_KEY_DOWN);
    key.AddString("bytes", "x");
    Post(key);
    ASSERT_FALSE(window->received.empty());
    EXPECT_EQ(window->received.back(), uint32(B_KEY_DOWN));
}

TEST_F(WindowFixture, AShownModalWindowKeepsInputFromTheOthers) {
    auto* view = new RecordingView(BRect(0, 0, 99, 99), "view");
    InWindow([&] {
        window->AddChild(view);
        window->Show();
    });
    auto* modal =
        new BWindow(BRect(0, 0, 99, 99), "Modal", B_MODAL_WINDOW_LOOK, B_MODAL_APP_WINDOW_FEEL, 0);
    modal->Show();
    // Sent to the first window while the modal one is showing, so the view must not see it.
    Mouse(B_MOUSE_DOWN, BPoint(5, 5));
    EXPECT_TRUE(view->events.empty());
    // Quit needs the window locked by the caller and destroys it, so the pointer must not be used
    // afterwards. With the modal window gone, the same press gets through.
    modal->Lock();
    modal->Quit();
    Mouse(B_MOUSE_DOWN, BPoint(5, 5));
    EXPECT_EQ(view->events, (std::vector<std::string>{"down 5,5"}));
}
