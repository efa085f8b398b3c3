/*
 * Tests SdlDisplay from the outside: synthetic SDL events go in on the display's own thread, and
 * the checks read back either the messages sent to a looper or SDL's own view of a window. The
 * fixture gives a test the process-wide display and a fresh MessageCatcher, and destroys the
 * windows it made afterwards. Collect is the usual path: it pushes events with a close event
 * behind them and waits for B_QUIT_REQUESTED, at which point the messages of the earlier events
 * are in the catcher. Tests that need another environment, or a display that fails or shuts down,
 * run in child processes and report through the exit code and standard error. Because the display
 * is shared, held buttons and modifiers outlast a test, so each test has to release what it
 * presses.
 */
#include <SdlDisplay.h>

#include <SdlAudioDevice.h>
#include <SdlLibrary.h>

#include <InterfaceDefs.h>
#include <Region.h>

#include <AppDefs.h>
#include <EntryRef.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros (None, Status, True…) would clash with names above.
#include <SDL_syswm.h>

namespace {

// In microseconds, so ten seconds. A passing test does not wait this long, since the waits end as
// soon as their condition holds; the value bounds how long a failing one hangs.
constexpr bigtime_t kPatience = 10000000; // what a test waits for a message before it fails

// The tests place windows exactly and move the pointer, so they run only on the virtual X display
// the test command starts (it sets VEXO_TEST_DISPLAY), never on a desktop with a window manager.
bool HasDisplay() {
    // The variables need only exist, whatever their value. VEXO_TEST_DISPLAY alone is not enough:
    // one of the two display names must be there as well.
    return getenv("VEXO_TEST_DISPLAY") != nullptr &&
           (getenv("DISPLAY") != nullptr || getenv("WAYLAND_DISPLAY") != nullptr);
}

// SDL's video belongs to one thread of the process, so all tests share one display.
// It stops before the process's libraries are torn down, as DisplayServer::Get arranges for the
// editor's display.
SdlDisplay* SharedDisplay() {
    // The static's initialiser runs once, even if several threads come here together, and the
    // object is never deleted, so the pointer stays valid until the process ends.
    static SdlDisplay* display = [] {
        auto* shared = new SdlDisplay;
        // atexit takes a plain function pointer, so the lambda cannot capture the new display and
        // asks SharedDisplay() for it. That is no recursion: the handler runs at exit, long after
        // the static has its value.
        atexit([] { SharedDisplay()->Shutdown(); });
        return shared;
    }();
    return display;
}

// A looper that keeps everything it is sent until the test takes it, B_QUIT_REQUESTED too,
// which a looper otherwise handles itself.
class MessageCatcher : public BLooper {
public:
    MessageCatcher() : BLooper("message catcher") {}

    // Runs on the looper's thread, while Take and TakeAll run on the test's, hence the mutex. It
    // stores a copy and does not call the base class, so no message gets BLooper's own handling
    // and a B_QUIT_REQUESTED sent by a closed window does not end the catcher.
    void DispatchMessage(BMessage* message, BHandler*) override {
        std::lock_guard guard(lock);
        received.push_back(*message);
        arrived.notify_all();
    }

    // Removes and returns the first message with the code; false when none came in time.
    bool Take(uint32 what, BMessage* message, bigtime_t timeout = kPatience) {
        std::unique_lock guard(lock);
        auto found = received.end();
        // The predicate runs before the first wait and after each wake-up, with the mutex held, so
        // a message that came earlier is found at once. It searches anew each time because a
        // push_back on a deque makes old iterators invalid.
        const bool came = arrived.wait_for(guard, std::chrono::microseconds(timeout), [&] {
            found = std::find_if(received.begin(), received.end(),
                                 [what](const BMessage& each) { return each.what == what; });
            return found != received.end();
        });
        // On success the mutex has been held since the predicate found the message, so the
        // iterator is still good for the copy and the erase below. Messages with other codes stay
        // queued in their order.
        if (!came)
            return false;
        *message = *found;
        received.erase(found);
        return true;
    }

    // Everything received so far, which is then forgotten.
    std::vector<BMessage> TakeAll() {
        // Copying and clearing under one lock means that a message arriving meanwhile lands either
        // in this result or in the next one, and is not lost between the two.
        std::lock_guard guard(lock);
        std::vector<BMessage> all(received.begin(), received.end());
        received.clear();
        return all;
    }

private:
    std::mutex lock;
    std::condition_variable arrived;
    std::deque<BMessage> received;
};

// Keeps the order of arrival, which the tests rely on when they index the result.
std::vector<BMessage> OfCode(const std::vector<BMessage>& messages, uint32 what) {
    std::vector<BMessage> chosen;
    for (const BMessage& message : messages) {
        if (message.what == what)
            chosen.push_back(message);
    }
    return chosen;
}

// The start value marks a field that was not found. The test for moves and leaving compares
// against -12345 to prove that a field is absent, so the number must not be changed here alone.
int32 Int32Of(const BMessage& message, const char* name) {
    int32 value = -12345;
    message.FindInt32(name, &value);
    return value;
}

// Returns a std::string, so the text is copied out and the result does not depend on the message
// living on.
std::string StringOf(const BMessage& message, const char* name) {
    const char* value = "(missing)";
    message.FindString(name, &value);
    return value;
}

// Like Int32Of, starts from a point that the tests do not use, so a missing field fails a
// comparison instead of looking like the origin.
BPoint PointOf(const BMessage& message, const char* name) {
    BPoint value(-12345, -12345);
    message.FindPoint(name, &value);
    return value;
}

// SDL_Event is a union, so it is cleared first and then filled through the member that fits the
// type. What data1 and data2 mean depends on the window event: the new width and height for a size
// change, the position for a move.
SDL_Event WindowEvent(uint32 sdl_window, Uint8 what, int data1 = 0, int data2 = 0) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = sdl_window;
    event.window.event = what;
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
}

// The state is derived from the type, so the two cannot disagree. The modifiers are those SDL
// would report with the key, given as KMOD_ bits and not as the platform's B_ ones.
SDL_Event KeyEvent(uint32 sdl_window, Uint32 type, SDL_Scancode scancode, SDL_Keycode keycode,
                   Uint16 modifiers) {
    SDL_Event event{};
    event.type = type;
    event.key.windowID = sdl_window;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym = SDL_Keysym{scancode, keycode, modifiers, 0};
    return event;
}

SDL_Event TextEvent(uint32 sdl_window, const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = sdl_window;
    // The event holds its text in a small fixed array; SDL_strlcpy cuts longer text and still
    // terminates it.
    SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
    return event;
}

// Coordinates are relative to the window, as SDL reports them. The state follows from the type, so
// a step in a test needs to name only down or up.
SDL_Event ButtonEvent(uint32 sdl_window, Uint32 type, Uint8 button, Uint8 clicks, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.windowID = sdl_window;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = clicks;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// Here the state is a mask of held buttons such as SDL_BUTTON_LMASK, not SDL_PRESSED or
// SDL_RELEASED as in a button event.
SDL_Event MotionEvent(uint32 sdl_window, int x, int y, Uint32 state = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = sdl_window;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.state = state;
    return event;
}

// The whole and the precise amount are given separately, so that a test can build an event in
// which one of them is zero.
SDL_Event WheelEvent(uint32 sdl_window, int y, float precise_y,
                     Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = sdl_window;
    event.wheel.y = y;
    event.wheel.preciseY = precise_y;
    event.wheel.direction = direction;
    return event;
}

SDL_Event DropEvent(uint32 sdl_window, Uint32 type, const char* file = nullptr) {
    SDL_Event event{};
    event.type = type;
    event.drop.windowID = sdl_window;
    // In SDL 2 the receiver of a drop event frees the file name with SDL_free, so it must come
    // from SDL's allocator and cannot point at the caller's string. The begin and complete events
    // carry no name.
    event.drop.file = file != nullptr ? SDL_strdup(file) : nullptr;
    return event;
}

// A 16 × 16 cursor in the platform's format: a filled square with a hollow middle.
std::vector<uint8> CursorData(uint8 size = 16, uint8 bits_per_pixel = 1, uint8 hot_row = 3,
                              uint8 hot_column = 5) {
    // Four header bytes, then 16 rows of two bytes for the image and 32 bytes for the mask: 68 in
    // all. The arguments change the header only; with size 32 the body is still that of a 16 × 16
    // cursor.
    std::vector<uint8> data = {size, bits_per_pixel, hot_row, hot_column};
    for (int row = 0; row < 16; row++) {
        // The first and last row set all 16 bits, the rows between only the outermost bit on
        // either side, which draws the outline.
        data.push_back(row == 0 || row == 15 ? 0xff : 0x80);
        data.push_back(row == 0 || row == 15 ? 0xff : 0x01);
    }
    // A mask of ones throughout, so the hollow middle belongs to the cursor's shape as well.
    data.insert(data.end(), 32, 0xff);
    return data;
}

// SetUp may end early, by the skip or by the failed assertion, and gtest still calls TearDown. The
// pointers therefore start out null and TearDown copes with a catcher that was never made.
class SdlDisplayTest : public testing::Test {
protected:
    void SetUp() override {
        if (!HasDisplay())
            GTEST_SKIP() << "no virtual display of the test command";
        display = SharedDisplay();
        ASSERT_EQ(display->InitCheck(), B_OK) << display->Problem();
        // Allocated with new and never deleted here: a running BLooper belongs to itself and is
        // freed by its Quit. Each test gets a new one, so messages of an earlier test cannot turn
        // up in it.
        catcher = new MessageCatcher;
        catcher->Run();
    }

    void TearDown() override {
        // The windows go before the catcher they send to. An id may already be gone, as in the
        // test that destroys a window under its presenter, so a second DestroyWindow has to be
        // harmless.
        for (native_window_id window : made)
            display->DestroyWindow(window);
        // Quit must be called with the looper locked, and it ends the thread and deletes the
        // object. The pointer is not to be used after this.
        if (catcher != nullptr && catcher->Lock())
            catcher->Quit();
    }

    // Makes a hidden window that reports to the catcher and notes it for TearDown. The frame has
    // inclusive edges, as BRects do: from 100 to 163 is 64 pixels wide.
    native_window_id MakeWindow(BRect frame, window_look look = B_TITLED_WINDOW_LOOK,
                                window_feel feel = B_NORMAL_WINDOW_FEEL, uint32 flags = 0) {
        NativeWindowSpec description;
        description.frame = frame;
        description.title = "test window";
        description.look = look;
        description.feel = feel;
        description.flags = flags;
        const native_window_id window = display->CreateWindow(description, BMessenger(catcher));
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot
        // be used in a function that returns one. A test therefore goes on with a negative id when
        // the creation failed.
        EXPECT_GE(window, 0) << SDL_GetError();
        made.push_back(window);
        return window;
    }

    // SDL's own idea of a native window, asked on the display's thread.
    struct Native {
        // The values of -1 are what a test sees when SDL knows no such window, and they differ
        // from the positions and sizes that the tests expect.
        int x = -1;
        int y = -1;
        int width = -1;
        int height = -1;
        Uint32 flags = 0;
        std::string title;
    };

    // Looks the SDL id up first and then asks SDL on the display's thread, where SDL's video calls
    // belong. The lambda fills a local by reference, which relies on RunOnServerThreadForTest
    // returning only after the work is done.
    Native Inspect(native_window_id window) {
        const uint32 sdl_window = display->SdlWindowIdForTest(window);
        Native native;
        display->RunOnServerThreadForTest([&] {
            SDL_Window* found = SDL_GetWindowFromID(sdl_window);
            if (found == nullptr)
                return;
            SDL_GetWindowPosition(found, &native.x, &native.y);
            SDL_GetWindowSize(found, &native.width, &native.height);
            native.flags = SDL_GetWindowFlags(found);
            native.title = SDL_GetWindowTitle(found);
        });
        return native;
    }

    // Reads the window's surface, where presented pixels land, as the platform's colour.
    rgb_color SurfacePixel(native_window_id window, int x, int y) {
        // Requires a window that exists and a position inside its surface: neither the window, the
        // surface nor the coordinates are checked.
        const uint32 sdl_window = display->SdlWindowIdForTest(window);
        rgb_color color{};
        display->RunOnServerThreadForTest([&] {
            SDL_Surface* surface = SDL_GetWindowSurface(SDL_GetWindowFromID(sdl_window));
            const auto* row = static_cast<const uint8*>(surface->pixels) + y * surface->pitch;
            Uint32 pixel = 0;
            // The size of a pixel is the surface's choice, so only its own bytes are copied into
            // the cleared Uint32. Rows are reached through the pitch, because they may be padded.
            memcpy(&pixel, row + x * surface->format->BytesPerPixel,
                   surface->format->BytesPerPixel);
            // SDL reports an alpha of 255 for a format without alpha, so such a pixel compares
            // equal to an opaque make_color even when the presented bytes had alpha 0.
            SDL_GetRGBA(pixel, surface->format, &color.red, &color.green, &color.blue,
                        &color.alpha);
        });
        return color;
    }

    // Pushes events one after the other, so that nothing comes between them.
    void Push(std::vector<SDL_Event> events) {
        // The whole list is pushed in one visit to the display's thread, so that thread cannot
        // handle the first event before the last is queued. The test for bursts of mouse moves
        // depends on this.
        display->RunOnServerThreadForTest([&] {
            for (SDL_Event& event : events)
                SDL_PushEvent(&event);
        });
    }

    // Pushes the events and a close event behind them, and returns every message they made.
    std::vector<BMessage> Collect(native_window_id window, std::vector<SDL_Event> events) {
        // Events are handled in order, so the close event works as an end mark. It cannot do so
        // for a window made with B_NOT_CLOSABLE, whose close is ignored: the wait would run its
        // full ten seconds and fail.
        events.push_back(WindowEvent(display->SdlWindowIdForTest(window), SDL_WINDOWEVENT_CLOSE));
        Push(events);
        BMessage closing;
        EXPECT_TRUE(catcher->Take(B_QUIT_REQUESTED, &closing));
        // Take has removed the B_QUIT_REQUESTED, so the result holds the other messages. That
        // includes any left over from before the call, and it leaves the catcher empty for the
        // next one.
        return catcher->TakeAll();
    }

    SdlDisplay* display = nullptr;
    MessageCatcher* catcher = nullptr;
    // Ids that TearDown destroys. A test that calls CreateWindow itself on the shared display has
    // to add the id here or destroy the window on its own.
    std::vector<native_window_id> made;
};

TEST_F(SdlDisplayTest, NativeWindowsFollowShowMoveResizeLimitsAndTitle) {
    // The inclusive edges make this 163 - 100 + 1 = 64 wide and 167 - 120 + 1 = 48 high, which the
    // sizes below expect.
    const native_window_id window = MakeWindow(BRect(100, 120, 163, 167));
    Native native = Inspect(window);
    EXPECT_EQ(native.x, 100);
    EXPECT_EQ(native.y, 120);
    EXPECT_EQ(native.width, 64);
    EXPECT_EQ(native.height, 48);
    EXPECT_NE(native.flags & SDL_WINDOW_HIDDEN, 0u) << "windows start hidden";

    display->ShowWindow(window);
    display->MoveWindow(window, BPoint(300, 200));
    display->ResizeWindow(window, 200, 100);
    display->SetTitle(window, "Läuft – ünïcode");
    // Inspect asks on the display's thread, so these checks rely on the four requests above having
    // been carried out before its own work runs.
    native = Inspect(window);
    EXPECT_NE(native.flags & SDL_WINDOW_SHOWN, 0u);
    EXPECT_EQ(native.x, 300);
    EXPECT_EQ(native.y, 200);
    EXPECT_EQ(native.width, 200);
    EXPECT_EQ(native.height, 100);
    EXPECT_EQ(native.title, "Läuft – ünïcode");

    // The limits are minimum and maximum width, then minimum and maximum height. The resize after
    // them breaks one on each axis: 100 is raised to the least width of 240 and 500 is cut to the
    // greatest height of 300.
    display->SetSizeLimits(window, 240, 400, 40, 300);
    display->ResizeWindow(window, 100, 500);
    native = Inspect(window);
    EXPECT_EQ(native.width, 240);
    EXPECT_EQ(native.height, 300);

    display->HideWindow(window);
    EXPECT_NE(Inspect(window).flags & SDL_WINDOW_HIDDEN, 0u);
}

TEST_F(SdlDisplayTest, LooksFeelsAndFlagsChooseTheNativeKind) {
    // The flags that the comparison looks at. SDL reports others too, such as shown or focused,
    // which say nothing about the kind of window and are masked out.
    constexpr Uint32 kKinds = SDL_WINDOW_BORDERLESS | SDL_WINDOW_RESIZABLE |
                              SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_UTILITY | SDL_WINDOW_TOOLTIP |
                              SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR;
    constexpr Uint32 kPopup =
        SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR;
    struct Case {
        const char* name;
        window_look look;
        window_feel feel;
        uint32 flags;
        Uint32 expected;
    };
    // The table fixes some rules that are easy to break. A window stays resizable until both
    // directions are fixed. The modal and floating feels stay on top. The two borderless windows
    // with the floating-all feel become a menu or a tool tip depending on their flags, and the
    // menu is not resizable although its flags are 0.
    const Case cases[] = {
        {"titled", B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0, SDL_WINDOW_RESIZABLE},
        {"document, not resizable", B_DOCUMENT_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL,
         B_NOT_RESIZABLE | B_NOT_ZOOMABLE, 0},
        {"only the width fixed", B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, B_NOT_H_RESIZABLE,
         SDL_WINDOW_RESIZABLE},
        {"neither way resizable", B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL,
         B_NOT_H_RESIZABLE | B_NOT_V_RESIZABLE, 0},
        {"modal alert", B_MODAL_WINDOW_LOOK, B_MODAL_APP_WINDOW_FEEL, B_NOT_RESIZABLE,
         SDL_WINDOW_ALWAYS_ON_TOP},
        {"floating filter", B_FLOATING_WINDOW_LOOK, B_FLOATING_SUBSET_WINDOW_FEEL,
         B_NOT_ZOOMABLE | B_AVOID_FOCUS,
         SDL_WINDOW_UTILITY | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_RESIZABLE},
        {"bordered", B_BORDERED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, B_NOT_RESIZABLE,
         SDL_WINDOW_BORDERLESS},
        {"no border, normal", B_NO_BORDER_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0,
         SDL_WINDOW_BORDERLESS | SDL_WINDOW_RESIZABLE},
        {"menu", B_NO_BORDER_WINDOW_LOOK, B_FLOATING_ALL_WINDOW_FEEL, 0,
         SDL_WINDOW_POPUP_MENU | kPopup},
        {"tool tip", B_NO_BORDER_WINDOW_LOOK, B_FLOATING_ALL_WINDOW_FEEL,
         B_AVOID_FOCUS | B_NOT_RESIZABLE, SDL_WINDOW_TOOLTIP | kPopup},
    };
    int32 offset = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case is moved by 37 pixels, so the position check cannot pass by a value left from
        // the case before. The third window, for example, has offset 74 and runs from 114 to 143,
        // which is 30 pixels wide.
        const BRect frame(40 + offset, 50 + offset, 40 + offset + 29, 50 + offset + 19);
        offset += 37;
        const native_window_id window = MakeWindow(frame, test.look, test.feel, test.flags);
        display->ShowWindow(window);
        const Native native = Inspect(window);
        EXPECT_EQ(native.flags & kKinds, test.expected);
        // Menus and tool tips take absolute screen coordinates like every other window.
        EXPECT_EQ(native.x, int(frame.left));
        EXPECT_EQ(native.y, int(frame.top));
        EXPECT_EQ(native.width, 30);
    }
}

TEST_F(SdlDisplayTest, PresentCopiesOnlyTheChangedRectangles) {
    constexpr int32 kWidth = 40;
    constexpr int32 kHeight = 30;
    constexpr int32 kRowPixels = kWidth + 3; // rows padded, as a bitmap's may be
    const native_window_id window =
        MakeWindow(BRect(200, 200, 200 + kWidth - 1, 200 + kHeight - 1));
    display->ShowWindow(window);

    // B_RGB32 in memory: blue, green, red, alpha.
    auto gradient = [](int32 x, int32 y) { return make_color(uint8(x * 5), uint8(y * 7), 0x40); };
    // Room for the padding too: 43 × 30 × 4 = 5160 bytes, of which the paint function writes the
    // first 40 pixels of each row.
    std::vector<uint8> back(size_t(kRowPixels) * kHeight * 4);
    auto paint = [&](auto color_of) {
        for (int32 y = 0; y < kHeight; y++) {
            for (int32 x = 0; x < kWidth; x++) {
                const rgb_color color = color_of(x, y);
                // The index steps by the padded row: the pixel at (17, 11) is number 11 × 43 + 17
                // = 490, at byte 1960. Using kWidth here would shear the picture.
                uint8* pixel = &back[size_t(y * kRowPixels + x) * 4];
                pixel[0] = color.blue;
                pixel[1] = color.green;
                pixel[2] = color.red;
                // Alpha is left at 0, while the comparisons expect opaque colours: presented
                // pixels count as opaque whatever this byte says.
                pixel[3] = 0;
            }
        }
    };
    // The gradient does not wrap, since its largest values are 39 × 5 = 195 and 29 × 7 = 203. Each
    // pixel therefore has a colour of its own, and a copy with a wrong offset or row length shows
    // up at the corners below.
    paint(gradient);
    display->Present(window, back.data(), kRowPixels * 4, kWidth, kHeight,
                     BRegion(BRect(0, 0, kWidth - 1, kHeight - 1)));
    const std::pair<int, int> corners[] = {{0, 0}, {39, 29}, {17, 11}, {39, 0}};
    for (const auto& [x, y] : corners)
        EXPECT_EQ(SurfacePixel(window, x, y), gradient(x, y)) << x << ", " << y;

    // The whole buffer turns blue but only the region is presented, so a pixel outside it must
    // still show the gradient of the first Present. That tells a copy of the rectangles from a
    // copy of the whole buffer.
    const rgb_color blue = make_color(0, 0, 255);
    paint([&](int32, int32) { return blue; });
    BRegion changed(BRect(5, 6, 9, 8));
    changed.Include(BRect(30, 20, 45, 40)); // reaches past the buffer
    display->Present(window, back.data(), kRowPixels * 4, kWidth, kHeight, changed);
    struct Probe {
        int x;
        int y;
        bool changed;
    };
    // The probes sit on both sides of the rectangles' inclusive edges: (9, 8) is the last pixel of
    // the first one, (10, 8) and (9, 9) lie just beyond. The second rectangle is cut to the
    // buffer, so (39, 29) is its last pixel.
    const Probe probes[] = {{5, 6, true},    {9, 8, true},   {4, 6, false},  {10, 8, false},
                            {5, 5, false},   {9, 9, false},  {30, 20, true}, {39, 29, true},
                            {29, 20, false}, {30, 19, false}};
    for (const Probe& probe : probes) {
        EXPECT_EQ(SurfacePixel(window, probe.x, probe.y),
                  probe.changed ? blue : gradient(probe.x, probe.y))
            << probe.x << ", " << probe.y;
    }
}

TEST_F(SdlDisplayTest, AResizedWindowKeepsItsPixelsAndTakesPresentsAtTheNewSize) {
    const native_window_id window = MakeWindow(BRect(100, 100, 119, 119));
    display->ShowWindow(window);
    // As a 32-bit value on a little-endian machine, 0xffff0000 lies in memory as 00 00 ff ff,
    // which is blue, green, red, alpha: an opaque red.
    std::vector<uint32> red(20 * 20, 0xffff0000);
    display->Present(window, reinterpret_cast<const uint8*>(red.data()), 20 * 4, 20, 20,
                     BRegion(BRect(0, 0, 19, 19)));

    // Shrunk as by the user's drag, which X follows with no expose: SDL makes the window a new
    // surface, here and again whenever it hears of the size from X, so the test waits for what
    // settles.
    const uint32 sdl_window = display->SdlWindowIdForTest(window);
    // Goes to SDL directly and not through ResizeWindow, so the display learns of the new size
    // only from SDL, as it would after a drag.
    display->RunOnServerThreadForTest(
        [&] { SDL_SetWindowSize(SDL_GetWindowFromID(sdl_window), 15, 12); });
    // Looks every 10 milliseconds until the pixel has the colour or the deadline passes. A single
    // look could fall between the making of a new surface and its repainting.
    auto settles_at = [&](int x, int y, rgb_color color) {
        for (const bigtime_t deadline = system_time() + kPatience; system_time() < deadline;
             snooze(10000)) {
            if (SurfacePixel(window, x, y) == color)
                return true;
        }
        return false;
    };
    // (14, 11) is the last pixel of the 15 × 12 window. Nothing was presented since it shrank, so
    // the red has to come from the pixels the display kept.
    EXPECT_TRUE(settles_at(14, 11, make_color(255, 0, 0)));

    // The present follows the resize without a wait, and the pixel checked is the last one of the
    // new size. A display that still cut presents to the old size would leave it unpainted.
    display->ResizeWindow(window, 60, 50);
    std::vector<uint32> green(60 * 50, 0xff00ff00);
    display->Present(window, reinterpret_cast<const uint8*>(green.data()), 60 * 4, 60, 50,
                     BRegion(BRect(0, 0, 59, 49)));
    EXPECT_TRUE(settles_at(59, 49, make_color(0, 255, 0)));
}

TEST_F(SdlDisplayTest, AnExposedWindowIsRepaintedFromWhatWasPresented) {
    const native_window_id window = MakeWindow(BRect(100, 100, 109, 109));
    std::vector<uint32> red(10 * 10, 0xffff0000);
    display->Present(window, reinterpret_cast<const uint8*>(red.data()), 10 * 4, 10, 10,
                     BRegion(BRect(0, 0, 9, 9)));
    const uint32 sdl_window = display->SdlWindowIdForTest(window);
    // Blackens the surface behind the display's back, and the assertion below makes sure that it
    // worked. Without that, the red at the end could simply be the first present's.
    display->RunOnServerThreadForTest(
        [&] { SDL_FillRect(SDL_GetWindowSurface(SDL_GetWindowFromID(sdl_window)), nullptr, 0); });
    ASSERT_EQ(SurfacePixel(window, 3, 3), make_color(0, 0, 0));

    // No Present comes in between, so the red can only be restored from a copy that the display
    // keeps.
    Push({WindowEvent(sdl_window, SDL_WINDOWEVENT_EXPOSED)});
    BMessage exposed;
    ASSERT_TRUE(catcher->Take(NATIVE_WINDOW_EXPOSED, &exposed));
    EXPECT_EQ(SurfacePixel(window, 3, 3), make_color(255, 0, 0));
}

TEST_F(SdlDisplayTest, WindowEventsBecomeTheirMessages) {
    const native_window_id window = MakeWindow(BRect(100, 100, 149, 149));
    const uint32 sdl_window = display->SdlWindowIdForTest(window);
    struct Case {
        const char* name;
        Uint8 event;
        int data1;
        int data2;
        uint32 what;
        std::function<void(const BMessage&)> check;
    };
    // The last member of a case checks the fields that belong to its message. The exposed case has
    // none to check, so its function is empty but must be there, as calling an empty std::function
    // throws.
    const Case cases[] = {
        {"size changed", SDL_WINDOWEVENT_SIZE_CHANGED, 300, 200, B_WINDOW_RESIZED,
         [](const BMessage& message) {
             float width = 0;
             float height = 0;
             EXPECT_EQ(message.FindFloat("width", &width), B_OK);
             EXPECT_EQ(message.FindFloat("height", &height), B_OK);
             // Sizes in the platform's messages are one less than the pixel count, like the width
             // of a BRect: 300 × 200 pixels are reported as 299 and 199.
             EXPECT_EQ(width, 299.0f);
             EXPECT_EQ(height, 199.0f);
         }},
        {"moved", SDL_WINDOWEVENT_MOVED, 10, 20, B_WINDOW_MOVED,
         [](const BMessage& message) { EXPECT_EQ(PointOf(message, "where"), BPoint(10, 20)); }},
        {"focus gained", SDL_WINDOWEVENT_FOCUS_GAINED, 0, 0, B_WINDOW_ACTIVATED,
         [](const BMessage& message) {
             // Starts with the opposite of the expected value, here and in the case for lost
             // focus, so a field that was not filled in cannot pass.
             bool active = false;
             EXPECT_EQ(message.FindBool("active", &active), B_OK);
             EXPECT_TRUE(active);
         }},
        {"focus lost", SDL_WINDOWEVENT_FOCUS_LOST, 0, 0, B_WINDOW_ACTIVATED,
         [](const BMessage& message) {
             bool active = true;
             EXPECT_EQ(message.FindBool("active", &active), B_OK);
             EXPECT_FALSE(active);
         }},
        {"exposed", SDL_WINDOWEVENT_EXPOSED, 0, 0, NATIVE_WINDOW_EXPOSED, [](const BMessage&) {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::vector<BMessage> messages =
            Collect(window, {WindowEvent(sdl_window, test.event, test.data1, test.data2)});
        // The close message is already taken out by Collect, so one event must have made exactly
        // one message. The assertion also guards the index below.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].what, test.what);
        test.check(messages[0]);
    }
}

TEST_F(SdlDisplayTest, TheCloseBoxOfAWindowWithoutOneIsIgnored) {
    const native_window_id window = MakeWindow(BRect(100, 100, 149, 149), B_TITLED_WINDOW_LOOK,
                                               B_NORMAL_WINDOW_FEEL, B_NOT_CLOSABLE);
    const uint32 sdl_window = display->SdlWindowIdForTest(window);
    // Collect cannot be used, as its end mark is the very close event that should be ignored. The
    // wheel event takes that part: once its message is here, the close before it has been dealt
    // with.
    Push({WindowEvent(sdl_window, SDL_WINDOWEVENT_CLOSE), WheelEvent(sdl_window, 1, 1)});
    BMessage wheel;
    ASSERT_TRUE(catcher->Take(B_MOUSE_WHEEL_CHANGED, &wheel));
    EXPECT_TRUE(OfCode(catcher->TakeAll(), B_QUIT_REQUESTED).empty());
}

TEST_F(SdlDisplayTest, KeysBecomeKeyMessagesWithThePlatformsCodes) {
    const native_window_id window = MakeWindow(BRect(100, 100, 149, 149));
    const uint32 sdl_window = display->SdlWindowIdForTest(window);
    // A case holds what SDL reports on the left and what the message must say on the right. The
    // key is the platform's number for the place on the keyboard, raw_char is the character
    // without modifiers, and bytes is what was typed.
    struct Case {
        const char* name;
        SDL_Scancode scancode;
        SDL_Keycode keycode;
        Uint16 sdl_modifiers;
        const char* text; // the text SDL reports after the key, if any
        int32 key;
        int32 raw_char;
        uint32 modifiers;
        const char* bytes;
    };
    // The table shows how modifiers are mapped: Ctrl becomes the command key, Alt the control key
    // and Super the option key, each with its left or right bit. Text after the left Alt is
    // dropped while text after AltGr is kept. Both function keys type the same byte, so only the
    // key tells them apart. The ö case shows that the key follows the scancode and raw_char the
    // keycode.
    const Case cases[] = {
        {"F1", SDL_SCANCODE_F1, SDLK_F1, 0, nullptr, B_F1_KEY, B_FUNCTION_KEY, 0, "\x10"},
        {"F12", SDL_SCANCODE_F12, SDLK_F12, 0, nullptr, B_F12_KEY, B_FUNCTION_KEY, 0, "\x10"},
        {"Ctrl+Z", SDL_SCANCODE_Z, SDLK_z, KMOD_LCTRL, nullptr, 0x4c, 'z',
         B_COMMAND_KEY | B_LEFT_COMMAND_KEY, "z"},
        {"Ctrl+Shift+Z", SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL | KMOD_LSHIFT, nullptr, 0x4c, 'z',
         B_COMMAND_KEY | B_RIGHT_COMMAND_KEY | B_SHIFT_KEY | B_LEFT_SHIFT_KEY, "z"},
        {"Alt+X, whose text is dropped", SDL_SCANCODE_X, SDLK_x, KMOD_LALT, "x", 0x4d, 'x',
         B_CONTROL_KEY | B_LEFT_CONTROL_KEY, "x"},
        {"Super+E", SDL_SCANCODE_E, SDLK_e, KMOD_LGUI, nullptr, 0x29, 'e',
         B_OPTION_KEY | B_LEFT_OPTION_KEY, "e"},
        {"AltGr+Q types @", SDL_SCANCODE_Q, SDLK_q, KMOD_RALT, "@", 0x27, 'q',
         B_CONTROL_KEY | B_RIGHT_CONTROL_KEY, "@"},
        {"Shift+1 types !", SDL_SCANCODE_1, SDLK_1, KMOD_LSHIFT, "!", 0x12, '1',
         B_SHIFT_KEY | B_LEFT_SHIFT_KEY, "!"},
        {"Caps Lock A", SDL_SCANCODE_A, SDLK_a, KMOD_CAPS, "A", 0x3c, 'a', B_CAPS_LOCK, "A"},
        {"a key of another layout", SDL_SCANCODE_SEMICOLON, 0xf6, 0, "ö", 0x45, 0xf6, 0, "ö"},
        {"a letter whose text never comes", SDL_SCANCODE_B, SDLK_b, 0, nullptr, 0x50, 'b', 0, "b"},
        {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, 0, nullptr, 0x34, B_DELETE, 0, "\x7f"},
        {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, nullptr, 0x1e, B_BACKSPACE, 0,
         "\x08"},
        {"Return", SDL_SCANCODE_RETURN, SDLK_RETURN, 0, nullptr, 0x47, B_RETURN, 0, "\n"},
        {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, 0, nullptr, 0x26, B_TAB, 0, "\t"},
        {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, nullptr, 0x01, B_ESCAPE, 0, "\x1b"},
        {"Space and its text", SDL_SCANCODE_SPACE, SDLK_SPACE, 0, " ", 0x5e, B_SPACE, 0, " "},
        {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, 0, nullptr, 0x61, B_LEFT_ARROW, 0, "\x1c"},
        {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, 0, nullptr, 0x62, B_DOWN_ARROW, 0, "\x1f"},
        {"Home", SDL_SCANCODE_HOME, SDLK_HOME, 0, nullptr, 0x20, B_HOME, 0, "\x01"},
        {"Page Down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 0, nullptr, 0x36, B_PAGE_DOWN, 0,
         "\x0c"},
        {"keypad 7 with Num Lock", SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM, "7", 0x37, '7',
         B_NUM_LOCK, "7"},
        {"keypad 7 without Num Lock", SDL_SCANCODE_KP_7, SDLK_KP_7, 0, nullptr, 0x37, B_HOME, 0,
         "\x01"},
        {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, nullptr, 0x5b, B_ENTER, 0, "\n"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // SDL sends a key's text as a separate event after the key-down, and the list copies that
        // order. The display must join the two into one message, where a naive mapping would type
        // the character twice.
        std::vector<SDL_Event> events = {
            KeyEvent(sdl_window, SDL_KEYDOWN, test.scancode, test.keycode, test.sdl_modifiers)};
        if (test.text != nullptr)
            events.push_back(TextEvent(sdl_window, test.text));
        events.push_back(
            KeyEvent(sdl_window, SDL_KEYUP, test.scancode, test.keycode, test.sdl_modifiers));
        // In the cases without text, the key-up and the close event stand right behind the
        // key-down, so the key must not be lost or overtaken while it waits for text.
        const std::vector<BMessage> messages = Collect(window, events);
        const std::vector<BMessage> downs = OfCode(messages, B_KEY_DOWN);
        const std::vector<BMessage> ups = OfCode(messages, B_KEY_UP);
        ASSERT_EQ(downs.size(), 1u) << "one key, one key-down message";
        ASSERT_EQ(ups.size(), 1u);
        EXPECT_EQ(Int32Of(downs[0], "key"), test.key);
        EXPECT_EQ(Int32Of(downs[0], "raw_char"), test.raw_char);
        // The modifiers are stored as an int32 but are a set of bits, so they are compared
        // unsigned.
        EXPECT_EQ(uint32(Int32Of(downs[0], "modifiers")), test.modifiers);
        EXPECT_EQ(StringOf(downs[0], "bytes"), test.bytes);
        // Only the presence of the time is checked, as its value differs from run to run.
        int64 when = 0;
        EXPECT_EQ(downs[0].FindInt64("when", &when), B_OK);
        EXPECT_EQ(Int32Of(ups[0], "key"), test.key);
        EXPECT_EQ(StringOf(ups[0], "bytes"), test.bytes) << "a key-up carries what was typed";
    }
}

TEST_F(SdlDisplayTest, AKeyWaitingForTextIsSentWhenNoneComes) {
    const native_window_id window = MakeWindow(BRect(100, 100, 149, 149));
    const uint32 sdl_window = display->SdlWindowIdForTest(window);
    // Nothing is pushed after the key-down, so no later event can release the waiting key: the
    // display has to send it by itself. Using Collect here would hide a failure, because its close
    // event would follow.
    Push({KeyEvent(sdl_window, SDL_KEYDOWN, SDL_SCANCODE_K, SDLK_k, 0)});
    BMessage key_down;
    ASSERT_TRUE(catcher->Take(B_KEY_DOWN, &key_down));
    EXPECT_EQ(StringOf(key_down, "bytes"), "k");
    // Releases the key, so that the shared display is not left with K held when the next test
    // starts.
    Push({KeyEvent(sdl_window, SDL_KEYUP, SDL_SCANCODE_K, SDLK_k, 0)});
}

TEST_F(SdlDisplayTest, TextWithoutAKeyIsTyped) {
    const native_window_id window = MakeWindow(BRect(100, 100, 149, 149));
    const uint32 sdl_window = display->SdlWindowIdForTest(window);
    // Text alone, as an input method may produce it. There is no key to name, so the key is 0, and
    // raw_char is the code point of the text: é is U+00E9, although its UTF-8 form has two bytes.
    const std::vector<BMessage> downs =
        OfCode(Collect(window, {TextEvent(sdl_window, "é")}), B_KEY_DOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(StringOf(downs[0], "bytes"), "é");
    EXPECT_EQ(Int32Of(downs[0], "raw_char"), 0xe9);
    EXPECT_EQ(Int32Of(downs[0], "key"), 0);
}

TEST_F(SdlDisplayTest, ModifierKeysChangeTheModifiersWithoutTyping) {
    const native_window_id window = MakeWindow(BRect(100, 100, 149, 149));
    const uint32 sdl_window = display->SdlWindowIdForTest(window);
    std::vector<BMessage> messages = Collect(
        window, {KeyEvent(sdl_window, SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT)});
    // Exactly one message, so pressing a modifier makes no key-down besides the
    // B_MODIFIERS_CHANGED.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].what, B_MODIFIERS_CHANGED);
    EXPECT_EQ(uint32(Int32Of(messages[0], "modifiers")), B_SHIFT_KEY | B_LEFT_SHIFT_KEY);
    // The earlier modifiers are 0 only because the tests before this one left none held in the
    // shared display. The key-up further down keeps that true for the tests that follow.
    EXPECT_EQ(Int32Of(messages[0], "be:old_modifiers"), 0);
    EXPECT_EQ(display->Modifiers(), B_SHIFT_KEY | B_LEFT_SHIFT_KEY);

    messages =
        Collect(window, {KeyEvent(sdl_window, SDL_KEYUP, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 0)});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(Int32Of(messages[0], "modifiers"), 0);
    EXPECT_EQ(display->Modifiers(), 0u);
}

TEST_F(SdlDisplayTest, MouseButtonsReportWhatIsHeldAfterEachEvent) {
    const native_window_id window = MakeWindow(BRect(200, 150, 299, 249));
    const uint32 sdl_window = display->SdlWindowIdForTest(window);
    struct Step {
        Uint32 type;
        Uint8 button;
        Uint8 clicks;
        uint32 what;
        int32 buttons;
    };
    // The steps build on each other, so their order matters. The held buttons go from primary to
    // primary and secondary, then secondary alone, secondary and tertiary, secondary, and none. An
    // up event reports what remains and not the button that was released.
    const Step steps[] = {
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, B_MOUSE_DOWN, B_PRIMARY_MOUSE_BUTTON},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, B_MOUSE_DOWN,
         B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 2, B_MOUSE_UP, B_SECONDARY_MOUSE_BUTTON},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, B_MOUSE_DOWN,
         B_SECONDARY_MOUSE_BUTTON | B_TERTIARY_MOUSE_BUTTON},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 1, B_MOUSE_UP, B_SECONDARY_MOUSE_BUTTON},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1, B_MOUSE_UP, 0},
    };
    // Moves one pixel per step, from 10 to 15, so that a message repeating the position of the
    // step before is noticed. It also names the step in a failure message.
    int x = 10;
    for (const Step& step : steps) {
        SCOPED_TRACE(x);
        const std::vector<BMessage> messages =
            Collect(window, {ButtonEvent(sdl_window, step.type, step.button, step.clicks, x, 20)});
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].what, step.what);
        EXPECT_EQ(Int32Of(messages[0], "buttons"), step.buttons);
        EXPECT_EQ(Int32Of(messages[0], "clicks"), step.clicks);
        EXPECT_EQ(PointOf(messages[0], "where"), BPoint(x, 20));
        // The window's corner at (200, 150) plus the position in the window: the first step at
        // (10, 20) is at (210, 170) on the screen.
        EXPECT_EQ(PointOf(messages[0], "screen_where"), BPoint(200 + x, 170));
        x++;
    }
    BPoint where;
    uint32 buttons = 99;
    display->GetMouse(&where, &buttons);
    // The loop has raised x once more after its last event, so x is 16 here and the pointer was
    // last at 200 + 15 = 215. The 99 above makes sure that the 0 buttons were really written.
    EXPECT_EQ(where, BPoint(200 + x - 1, 170));
    EXPECT_EQ(buttons, 0u);
}

TEST_F(SdlDisplayTest, MovesArriveAsTheLastOfABurstAndLeavingSaysWhere) {
    const native_window_id window = MakeWindow(BRect(200, 150, 299, 249));
    const uint32 sdl_window = display->SdlWindowIdForTest(window);
    // Six events become four messages. (1, 1) gives way to (2, 2); the pressed button starts a new
    // run, in which (3, 4) gives way to (5, 6); the release at (7, 8) stands alone, and leaving
    // adds the fourth message.
    const std::vector<BMessage> moves =
        OfCode(Collect(window, {MotionEvent(sdl_window, 1, 1), MotionEvent(sdl_window, 2, 2),
                                MotionEvent(sdl_window, 3, 4, SDL_BUTTON_LMASK),
                                MotionEvent(sdl_window, 5, 6, SDL_BUTTON_LMASK),
                                MotionEvent(sdl_window, 7, 8),
                                WindowEvent(sdl_window, SDL_WINDOWEVENT_LEAVE)}),
               B_MOUSE_MOVED);
    ASSERT_EQ(moves.size(), 4u) << "a burst is shortened only while the buttons stay";
    EXPECT_EQ(PointOf(moves[0], "where"), BPoint(2, 2));
    EXPECT_EQ(Int32Of(moves[0], "buttons"), 0);
    EXPECT_EQ(PointOf(moves[1], "where"), BPoint(5, 6));
    EXPECT_EQ(Int32Of(moves[1], "buttons"), B_PRIMARY_MOUSE_BUTTON);
    EXPECT_EQ(PointOf(moves[2], "where"), BPoint(7, 8));
    // The value Int32Of returns for a missing field: an ordinary move says nothing about leaving
    // the window.
    EXPECT_EQ(Int32Of(moves[2], "be:window_exited"), -12345);
    // The leave event brings no position, so the message repeats that of the last move, in the
    // window and, with the corner at (200, 150), on the screen.
    EXPECT_EQ(PointOf(moves[3], "where"), BPoint(7, 8));
    EXPECT_EQ(PointOf(moves[3], "screen_where"), BPoint(207, 158));
    EXPECT_EQ(Int32Of(moves[3], "be:window_exited"), 1);
}

TEST_F(SdlDisplayTest, WheelNotchesArriveOneByOneAsExactlyOne) {
    const native_window_id window = MakeWindow(BRect(100, 100, 149, 149));
    const uint32 sdl_window = display->SdlWindowIdForTest(window);
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        std::vector<float> deltas;
    };
    // The sign turns round: SDL counts a turn away from the user as positive, the message counts
    // it as negative, and a flipped wheel reverses it again. Three notches in one event make three
    // messages, and two halves make a single one. The halves add up to a whole, so no remainder is
    // left for a later event.
    const Case cases[] = {
        {"one notch towards the user", {WheelEvent(sdl_window, -1, -1)}, {1.0f}},
        {"one notch away", {WheelEvent(sdl_window, 1, 1)}, {-1.0f}},
        {"three notches in one event", {WheelEvent(sdl_window, -3, -3)}, {1.0f, 1.0f, 1.0f}},
        {"a flipped wheel", {WheelEvent(sdl_window, 1, 1, SDL_MOUSEWHEEL_FLIPPED)}, {1.0f}},
        {"an event without the precise amount", {WheelEvent(sdl_window, -1, 0)}, {1.0f}},
        {"half notches add up",
         {WheelEvent(sdl_window, 0, 0.5f), WheelEvent(sdl_window, 0, 0.5f)},
         {-1.0f}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::vector<BMessage> wheels = Collect(window, test.events);
        std::vector<float> deltas;
        for (const BMessage& wheel : OfCode(wheels, B_MOUSE_WHEEL_CHANGED)) {
            float delta = 0;
            EXPECT_EQ(wheel.FindFloat("be:wheel_delta_y", &delta), B_OK);
            deltas.push_back(delta);
        }
        // Comparing floats for equality is intended: the deltas must be exactly 1 or -1, not
        // merely close.
        EXPECT_EQ(deltas, test.deltas);
    }
}

TEST_F(SdlDisplayTest, DroppedFilesArriveAsOneMessageOfRefs) {
    const native_window_id window = MakeWindow(BRect(100, 100, 149, 149));
    const uint32 sdl_window = display->SdlWindowIdForTest(window);
    // The files are never created, so making a ref must work from the path alone. The spaces in
    // the names check that the paths arrive unchanged.
    const std::string first = testing::TempDir() + "vexo drop one.wav";
    const std::string second = testing::TempDir() + "vexo drop two.aiff";
    // SDL's drop events carry no position, so the drop point has to come from the pointer. The
    // position lies outside the window's frame, which shows that the message holds screen
    // coordinates.
    display->RunOnServerThreadForTest([] { SDL_WarpMouseGlobal(321, 234); });

    const std::vector<BMessage> drops =
        OfCode(Collect(window, {DropEvent(sdl_window, SDL_DROPBEGIN),
                                DropEvent(sdl_window, SDL_DROPFILE, first.c_str()),
                                DropEvent(sdl_window, SDL_DROPFILE, second.c_str()),
                                DropEvent(sdl_window, SDL_DROPCOMPLETE)}),
               B_SIMPLE_DATA);
    // The begin and complete events bracket the files, so both names belong to one message, with
    // the refs in the order of the drop.
    ASSERT_EQ(drops.size(), 1u);
    entry_ref ref;
    char path[1024];
    ASSERT_EQ(drops[0].FindRef("refs", 0, &ref), B_OK);
    ASSERT_EQ(ref.get_path(path, sizeof(path)), B_OK);
    EXPECT_EQ(std::string(path), first);
    ASSERT_EQ(drops[0].FindRef("refs", 1, &ref), B_OK);
    ASSERT_EQ(ref.get_path(path, sizeof(path)), B_OK);
    EXPECT_EQ(std::string(path), second);
    EXPECT_EQ(PointOf(drops[0], "_drop_point_"), BPoint(321, 234));
}

TEST_F(SdlDisplayTest, CursorsComeFromThePlatformsData) {
    EXPECT_EQ(display->CreateCursor(nullptr), -1);
    EXPECT_EQ(display->CreateCursor(CursorData(32).data()), -1) << "only 16 × 16";
    EXPECT_EQ(display->CreateCursor(CursorData(16, 8).data()), -1) << "only one bit a pixel";
    // The rows of a 16 × 16 cursor are 0 to 15, so a hot spot in row 16 is the first one outside.
    EXPECT_EQ(display->CreateCursor(CursorData(16, 1, 16, 0).data()), -1) << "hot spot outside";
    const native_cursor_id cursor = display->CreateCursor(CursorData().data());
    ASSERT_GE(cursor, 0);

    // SDL shows one cursor for all windows: a window's own goes up while the pointer is in it.
    const native_window_id window = MakeWindow(BRect(400, 300, 499, 399));
    display->ShowWindow(window);
    const uint32 sdl_window = display->SdlWindowIdForTest(window);
    // The position is relative to the window and falls in the middle of its 100 × 100 pixels.
    display->RunOnServerThreadForTest(
        [&] { SDL_WarpMouseInWindow(SDL_GetWindowFromID(sdl_window), 50, 50); });
    auto pointer_inside = [&] {
        bool inside = false;
        display->RunOnServerThreadForTest(
            [&] { inside = SDL_GetMouseFocus() == SDL_GetWindowFromID(sdl_window); });
        return inside;
    };
    // The warp reaches SDL as an event from the display system some time later, so the test polls
    // for it. Without the pointer in the window, the cursor checks below would say nothing about
    // the window's own cursor.
    for (const bigtime_t deadline = system_time() + kPatience;
         !pointer_inside() && system_time() < deadline;)
        snooze(10000);
    ASSERT_TRUE(pointer_inside());
    // Compares the cursor SDL shows now with its default one. This tells whether a cursor of the
    // test's own is up, not what it looks like.
    auto shows_default = [&] {
        bool shown = false;
        display->RunOnServerThreadForTest(
            [&] { shown = SDL_GetCursor() == SDL_GetDefaultCursor(); });
        return shown;
    };

    display->SetCursor(window, cursor);
    EXPECT_FALSE(shows_default());
    // An id of -1 gives the window the default cursor back.
    display->SetCursor(window, -1);
    EXPECT_TRUE(shows_default());
    display->SetCursor(window, cursor);
    display->DeleteCursor(cursor);
    EXPECT_TRUE(shows_default()) << "deleting the cursor shown puts up the default";
    // The id is stale by now, so setting it must neither fail nor bring the deleted cursor back.
    display->SetCursor(window, cursor);
    EXPECT_TRUE(shows_default());
}

TEST_F(SdlDisplayTest, TheScreenFrameIsTheFirstDisplaysBoundsWithInclusiveEdges) {
    SDL_Rect bounds{};
    display->RunOnServerThreadForTest([&] { SDL_GetDisplayBounds(0, &bounds); });
    // SDL gives a width, a BRect gives its last column: a display of 1280 pixels starting at 0
    // ends at 1279.
    EXPECT_EQ(display->ScreenFrame(),
              BRect(float(bounds.x), float(bounds.y), float(bounds.x + bounds.w - 1),
                    float(bounds.y + bounds.h - 1)));
}

TEST_F(SdlDisplayTest, RequestsFromManyThreadsAtOnce) {
    // A window's thread presents while another thread destroys the window under it.
    const native_window_id doomed = MakeWindow(BRect(0, 0, 63, 63));
    std::vector<uint32> pixels(64 * 64, 0xff808080);
    // Captures the pixels by reference, which holds because they are declared before the thread
    // and it is joined before the test can return. Presents that come after the window is
    // destroyed must be ignored.
    std::thread presenter([&] {
        for (int round = 0; round < 200; round++) {
            display->Present(doomed, reinterpret_cast<const uint8*>(pixels.data()), 64 * 4, 64, 64,
                             BRegion(BRect(round % 64, 0, 63, 63)));
        }
    });
    display->DestroyWindow(doomed);

    std::vector<std::thread> workers;
    // The vector has its full size before the threads start and each one writes only its own
    // element, so it needs no lock.
    std::vector<native_window_id> windows(4, -1);
    for (int index = 0; index < 4; index++) {
        // The index is captured by value, since the loop changes it while the threads run.
        workers.emplace_back([&, index] {
            NativeWindowSpec description;
            description.frame = BRect(50 * index, 300, 50 * index + 39, 339);
            description.title = "worker";
            windows[size_t(index)] = display->CreateWindow(description, BMessenger(catcher));
            // The four windows get blue values of 0, 60, 120 and 180, so pixels that land in the
            // wrong window are noticed.
            std::vector<uint32> own(40 * 40, 0xff000000 | uint32(index * 60));
            display->ShowWindow(windows[size_t(index)]);
            for (int round = 0; round < 50; round++) {
                // The changed rows shrink from the top, but row 39 is in the region every round,
                // so the pixel checked at the end has been presented whatever the interleaving.
                display->Present(windows[size_t(index)], reinterpret_cast<const uint8*>(own.data()),
                                 40 * 4, 40, 40, BRegion(BRect(0, round % 40, 39, 39)));
                display->MoveWindow(windows[size_t(index)], BPoint(50 * index, 300 + round));
                display->SetTitle(windows[size_t(index)], "worker");
            }
        });
    }
    // The threads are all joined before the first assertion. An ASSERT returns from the test, and
    // destroying a std::thread that is still joinable ends the process.
    for (std::thread& worker : workers)
        worker.join();
    presenter.join();
    for (int index = 0; index < 4; index++) {
        // Added here and not in the workers, because the list of windows has no lock.
        made.push_back(windows[size_t(index)]);
        ASSERT_GE(windows[size_t(index)], 0);
        EXPECT_EQ(SurfacePixel(windows[size_t(index)], 39, 39),
                  make_color(0, 0, uint8(index * 60)));
        // The last of the 50 rounds moves the window to 300 + 49 = 349, so the requests of one
        // thread must be carried out in their order.
        EXPECT_EQ(Inspect(windows[size_t(index)]).y, 349);
    }
}

// Counts the X events SDL sends to one of its windows to wake a thread that waits in SDL.
class WakeUpCounter {
public:
    explicit WakeUpCounter(SdlDisplay* display, uint32 sdl_window) : display(display) {
        // Set up on the display's thread, where SDL's video lives. The window serves only to reach
        // SDL's connection to the X server.
        display->RunOnServerThreadForTest([&] {
            SDL_SysWMinfo info;
            // SDL_GetWindowWMInfo refuses to fill the structure unless the caller has put the
            // version it was compiled with into it.
            SDL_VERSION(&info.version);
            if (SDL_GetWindowWMInfo(SDL_GetWindowFromID(sdl_window), &info))
                wake_up = XInternAtom(info.info.x11.display, "_SDL_WAKEUP", False);
            // SDL leaves these raw system events off by default, and without them the watch would
            // see no X events at all.
            SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
            // SDL keeps the bare pointer, so the counter must stay where it is until its
            // destructor takes the watch away.
            SDL_AddEventWatch(Count, this);
        });
    }

    ~WakeUpCounter() {
        // Removal needs the same function and pointer as the adding. It must happen before the
        // members go, or SDL would call Count with a dead object.
        display->RunOnServerThreadForTest([&] {
            SDL_DelEventWatch(Count, this);
            SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
        });
    }

    // False when no X11 information could be had for the window. The test asserts this first,
    // because a counter that sees nothing would also report the hoped-for 0.
    bool Works() const { return wake_up != 0; }
    int Counted() const { return counted; }

private:
    // A static function, as SDL wants a plain callback; the object comes in through the data
    // pointer. It only looks on: SDL ignores what a watch returns.
    static int Count(void* data, SDL_Event* event) {
        auto* self = static_cast<WakeUpCounter*>(data);
        // The message is a union over the window systems, so the subsystem is checked before the
        // X11 member is read.
        if (event->type == SDL_SYSWMEVENT && event->syswm.msg->subsystem == SDL_SYSWM_X11) {
            const XEvent& x = event->syswm.msg->msg.x11.event;
            if (x.type == ClientMessage && x.xclient.message_type == self->wake_up)
                self->counted++;
        }
        return 1;
    }

    SdlDisplay* display;
    Atom wake_up = 0;
    // Atomic because the count is raised on the thread that delivers the event and read on the
    // test's.
    std::atomic<int> counted = 0;
};

// Such an X event goes to SDL's newest window, through another connection than the one the
// window is destroyed on, so it can reach the X server after the window is gone: a dialog that
// is shown, raised, hidden and destroyed while other threads ask the display things must not
// be the target of any.
TEST_F(SdlDisplayTest, WindowsQuitRightAfterShowRaiseAndHideAreNoTargetOfWakeUps) {
    // The counter does not look at an event's target window, so the 0 expected at the end means
    // that no wake-up was sent at all, be it to this window or to a dialog.
    WakeUpCounter wake_ups(display, display->SdlWindowIdForTest(MakeWindow(BRect(0, 0, 9, 9))));
    ASSERT_TRUE(wake_ups.Works());
    std::atomic<bool> done = false;
    // Keeps asking about once a millisecond, so that requests from another thread arrive while
    // dialogs are being made and destroyed.
    std::thread asker([&] {
        while (!done) {
            display->ScreenFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    NativeWindowSpec description;
    description.frame = BRect(40, 40, 139, 99);
    description.feel = B_MODAL_APP_WINDOW_FEEL;
    for (int round = 0; round < 100; round++) {
        // An empty messenger, as nobody is to receive the dialog's messages. The window is not in
        // the list for TearDown, because the loop destroys it itself.
        const native_window_id dialog = display->CreateWindow(description, BMessenger());
        display->ShowWindow(dialog);
        display->RaiseWindow(dialog);
        display->HideWindow(dialog);
        // Waits 0, 400, 800, 1200 or 1600 microseconds in turn, which shifts the destruction
        // against the other thread's rhythm and tries different overlaps.
        std::this_thread::sleep_for(std::chrono::microseconds(round % 5 * 400));
        display->DestroyWindow(dialog);
    }
    // Must come before the join, as the thread runs until it sees this flag.
    done = true;
    asker.join();
    display->ScreenFrame();
    EXPECT_EQ(wake_ups.Counted(), 0);
}

// These run in a child process of their own: SDL's video can be set up only once at a time in
// a process, and they need another environment.
class SdlDisplayProcessTest : public testing::Test {
protected:
    // In this style the child starts the test program afresh and runs the chosen test from its
    // beginning, instead of going on in a forked copy. It therefore inherits no display thread and
    // no SDL state from the shared display.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// What `work` writes to standard error, kept off the terminal. A child process checks so what
// SDL and the libraries under it print, apart from what the sanitizers add at its exit.
std::string StandardErrorDuring(const std::function<void()>& work) {
    // Sends out what is already buffered, so that it goes to the terminal and not into the
    // capture.
    fflush(stderr);
    FILE* capture = tmpfile();
    const int terminal = dup(STDERR_FILENO);
    // Redirects the file descriptor and not just the C stream, so output that a library writes
    // straight to the descriptor is caught as well.
    dup2(fileno(capture), STDERR_FILENO);
    work();
    // Flushes again before the descriptor is put back; otherwise text still in the buffer would
    // reach the terminal and be missing from the result.
    fflush(stderr);
    dup2(terminal, STDERR_FILENO);
    close(terminal);
    std::string written;
    // The duplicated descriptor shares its file position with the stream, so after the writing it
    // stands at the end and has to go back to the start.
    rewind(capture);
    // The character is an int, so that EOF stays distinct from a byte of 0xff.
    for (int character = fgetc(capture); character != EOF; character = fgetc(capture))
        written += char(character);
    fclose(capture);
    return written;
}

// Ends a child process, telling what it saw when the check failed.
[[noreturn]] void ExitPassing(bool passed, const std::string& seen) {
    // gtest shows the child's standard error when the exit code is not the expected one, so what
    // is printed here explains the failure.
    if (!passed)
        fprintf(stderr, "seen: %s\n", seen.c_str());
    // exit does not unwind the stack, so the caller's local objects, a display among them, are not
    // destroyed. The handlers registered with atexit do run.
    exit(passed ? 0 : 1);
}

// Nothing would print libwayland's complaint about a missing runtime folder, nor fall back on
// SDL's offscreen driver.
TEST_F(SdlDisplayProcessTest, WithoutADisplayNamedSdlsVideoIsNotStarted) {
    // The variables are removed because the child inherits the test command's environment, which
    // may name a display. A window id of -1 is then passed on to the later requests, which must
    // take it quietly. The empty pattern matches any output, so the exit code alone decides.
    EXPECT_EXIT(
        {
            for (const char* variable :
                 {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"})
                unsetenv(variable);
            std::unique_ptr<SdlDisplay> display;
            const std::string said =
                StandardErrorDuring([&] { display = std::make_unique<SdlDisplay>(); });
            NativeWindowSpec description;
            description.frame = BRect(0, 0, 9, 9);
            const native_window_id window = display->CreateWindow(description, BMessenger());
            display->ShowWindow(window);
            const uint32 pixel = 0;
            display->Present(window, reinterpret_cast<const uint8*>(&pixel), 4, 1, 1,
                             BRegion(BRect(0, 0, 0, 0)));
            const std::string problem = display->Problem();
            const bool refused = said.empty() && display->InitCheck() == B_NAME_NOT_FOUND &&
                                 SDL_WasInit(SDL_INIT_VIDEO) == 0 &&
                                 problem.find("WAYLAND_DISPLAY") != std::string::npos &&
                                 problem.find("headless") == std::string::npos &&
                                 display->DisplayName()[0] == '\0' && window == -1 &&
                                 display->CreateCursor(CursorData().data()) == -1 &&
                                 !display->ScreenFrame().IsValid();
            ExitPassing(refused, problem + " / " + said);
        },
        testing::ExitedWithCode(0), "");
}

// SDL tries only the kind of display that is named, and says why it failed; a named X11
// display that fails does not fall through to Wayland.
TEST_F(SdlDisplayProcessTest, ANamedDisplayThatCannotBeOpenedIsToldWithSdlsReason) {
    // The reason must name the driver that belongs to the variable and must not name the other
    // one, which would show that SDL had tried it too.
    struct Case {
        const char* variable;
        const char* value;
        const char* driver;
        const char* other_driver;
    };
    // Both values are well formed but nothing listens there. The name told to the user joins
    // variable and value, as in DISPLAY=:65000.
    const Case cases[] = {
        {"DISPLAY", ":65000", "x11", "wayland"},
        {"WAYLAND_DISPLAY", "/nonexistent/vexo-test-display", "wayland", "x11"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.variable);
        // The status must differ from B_NAME_NOT_FOUND, which stands for no display being named at
        // all. The child comes here by running the loop from the start, so the cases must come in
        // the same order in both processes.
        EXPECT_EXIT(
            {
                // Without a runtime folder libwayland would complain if SDL tried Wayland
                // for a named X11 display.
                for (const char* variable :
                     {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"})
                    unsetenv(variable);
                setenv(test.variable, test.value, 1);
                std::unique_ptr<SdlDisplay> display;
                const std::string said =
                    StandardErrorDuring([&] { display = std::make_unique<SdlDisplay>(); });
                const std::string name = display->DisplayName();
                const std::string problem = display->Problem();
                const bool told = said.empty() && display->InitCheck() != B_OK &&
                                  display->InitCheck() != B_NAME_NOT_FOUND &&
                                  name == std::string(test.variable) + "=" + test.value &&
                                  problem.find(test.driver) != std::string::npos &&
                                  problem.find(test.other_driver) == std::string::npos;
                ExitPassing(told, name + " / " + problem + " / " + said);
            },
            testing::ExitedWithCode(0), "");
    }
}

// Whichever starts SDL first, the display or the sound output (the first one without a display),
// SDL leaves the program's signals alone and its log off the terminal, unless a developer asks
// for the log.
TEST_F(SdlDisplayProcessTest, SdlTakesNoSignalsAndKeepsItsLogToItself) {
    const std::string log_line = "a line of SDL's log";
    // Starts SDL through the sound output, with the dummy driver so that no sound hardware is
    // needed. Both signals must still have their default action afterwards, and a line logged
    // through SDL must leave standard error empty.
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            unsetenv(SdlLibrary::kLogVariable);
            SdlAudioDevice device;
            SDL_AudioSpec wanted{};
            wanted.freq = 44100;
            wanted.format = AUDIO_F32SYS;
            wanted.channels = 2;
            wanted.samples = 1024;
            wanted.callback = [](void*, Uint8* stream, int length) { memset(stream, 0, length); };
            SDL_AudioSpec obtained{};
            const bool opened = device.Open(wanted, 0, "test", &obtained) == B_OK;
            struct sigaction interrupt = {};
            struct sigaction terminate = {};
            sigaction(SIGINT, nullptr, &interrupt);
            sigaction(SIGTERM, nullptr, &terminate);
            const std::string said = StandardErrorDuring([&] { SDL_Log("%s", log_line.c_str()); });
            ExitPassing(opened && interrupt.sa_handler == SIG_DFL &&
                            terminate.sa_handler == SIG_DFL && said.empty(),
                        said);
        },
        testing::ExitedWithCode(0), "");
    // The other order and the other setting: the display starts SDL first, with the log asked for.
    // The line must now appear, which also proves that the capture above would have caught it.
    EXPECT_EXIT(
        {
            setenv(SdlLibrary::kLogVariable, "1", 1);
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            SdlDisplay display;
            const std::string said = StandardErrorDuring([&] { SDL_Log("%s", log_line.c_str()); });
            ExitPassing(display.InitCheck() == B_OK && said.find(log_line) != std::string::npos,
                        said);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(SdlDisplayProcessTest, TheOffscreenDriverWorksWithoutCursors) {
    // This driver can make no cursor, so CreateCursor gives -1 and that value goes straight into
    // SetCursor, which must accept it. Windows and presents have to work all the same; 40 is the
    // length of a row, ten pixels of four bytes.
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            // Left running at exit on purpose: the display's thread must not hold the process.
            auto* display = new SdlDisplay;
            NativeWindowSpec description;
            description.frame = BRect(10, 10, 19, 19);
            const native_window_id window = display->CreateWindow(description, BMessenger());
            display->SetCursor(window, display->CreateCursor(CursorData().data()));
            display->SetCursor(window, -1);
            const std::vector<uint32> red(100, 0xffff0000);
            display->Present(window, reinterpret_cast<const uint8*>(red.data()), 40, 10, 10,
                             BRegion(BRect(0, 0, 9, 9)));
            Uint32 pixel = 0;
            const uint32 sdl_window = display->SdlWindowIdForTest(window);
            display->RunOnServerThreadForTest([&] {
                SDL_Surface* surface = SDL_GetWindowSurface(SDL_GetWindowFromID(sdl_window));
                // Reads the first pixel as 32 bits and drops the top byte, which need not hold a
                // meaningful alpha.
                pixel = static_cast<const Uint32*>(surface->pixels)[0] & 0xffffff;
            });
            const bool works = display->InitCheck() == B_OK && window >= 0 &&
                               display->CreateCursor(CursorData().data()) == -1 &&
                               pixel == 0xff0000;
            exit(works ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(SdlDisplayProcessTest, RequestsAfterShutdownAreIgnored) {
    // Goes through the requests once the display's thread has ended. None may wait for that
    // thread, or the child would hang. Those with a result must give their failure value: -1 for
    // ids, an invalid frame, false for the work not run and 0 for the SDL id. A second Shutdown
    // has to be harmless too.
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            SdlDisplay display;
            NativeWindowSpec description;
            description.frame = BRect(10, 10, 19, 19);
            const native_window_id window = display.CreateWindow(description, BMessenger());
            display.Shutdown();
            display.ShowWindow(window);
            display.MoveWindow(window, BPoint(5, 5));
            display.ResizeWindow(window, 30, 30);
            display.SetSizeLimits(window, 1, 100, 1, 100);
            display.SetTitle(window, "gone");
            const uint32 pixel = 0;
            display.Present(window, reinterpret_cast<const uint8*>(&pixel), 4, 1, 1,
                            BRegion(BRect(0, 0, 0, 0)));
            display.SetCursor(window, -1);
            display.DeleteCursor(0);
            display.DestroyWindow(window);
            display.Shutdown();
            const bool ignored =
                window >= 0 && display.CreateWindow(description, BMessenger()) == -1 &&
                display.CreateCursor(CursorData().data()) == -1 &&
                !display.ScreenFrame().IsValid() && !display.RunOnServerThreadForTest([] {}) &&
                display.SdlWindowIdForTest(window) == 0;
            exit(ignored ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(SdlDisplayProcessTest, AnXErrorAboutAWindowThatIsGoneIsToldAndSurvived) {
    // The fixture for child processes has no skip of its own, and this test needs a real X server,
    // unlike those that use the offscreen driver.
    if (!HasDisplay())
        GTEST_SKIP() << "no virtual display of the test command";
    // Both the exit code and the pattern must hold. The pattern wants the report of the X error
    // first and the line printed afterwards behind it, which shows that the process went on.
    // Request 25 is the X protocol's SendEvent.
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "x11", 1);
            SdlDisplay display;
            NativeWindowSpec description;
            description.frame = BRect(10, 10, 19, 19);
            const uint32 sdl_window =
                display.SdlWindowIdForTest(display.CreateWindow(description, BMessenger()));
            // An event sent to a window destroyed just before, through SDL's own connection.
            const bool ran = display.RunOnServerThreadForTest([&] {
                SDL_SysWMinfo info;
                SDL_VERSION(&info.version);
                // Leaves without provoking an error when there is no X11 information. The report
                // is then missing from the output and the pattern fails the test.
                if (!SDL_GetWindowWMInfo(SDL_GetWindowFromID(sdl_window), &info))
                    return;
                Display* x = info.info.x11.display;
                // A bare X window that SDL knows nothing about, so destroying it leaves SDL's own
                // windows and bookkeeping alone.
                const ::Window gone =
                    XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
                XDestroyWindow(x, gone);
                XEvent event{};
                event.xclient.type = ClientMessage;
                event.xclient.window = gone;
                // X accepts only 8, 16 or 32 here; another value would draw a different error than
                // the BadWindow expected.
                event.xclient.format = 32;
                XSendEvent(x, gone, False, NoEventMask, &event);
                // Xlib only queues the requests above. This call sends them and waits for the
                // server, so the error is handled in here, before the next line is printed. Xlib's
                // default handler would end the process at this point.
                XSync(x, False);
            });
            fprintf(stderr, "still running\n");
            exit(ran ? 0 : 1);
        },
        testing::ExitedWithCode(0),
        "X error 3 \\(BadWindow.*\\) in request 25\\.0 on resource 0x[0-9a-f]+; carrying on"
        "\n(.|\n)*still running");
}

} // namespace
