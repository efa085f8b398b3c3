/*
 * Checks how analyzer windows are set up, which play hook slots they take and when a buffer of
 * sound makes them ask for a redraw. A test hands buffers to the hooks on its own thread; the
 * resulting ANALYZER_REDRAW messages are handled in the window's thread, where CountingAnalyzer
 * counts them. That is why tests wait for the window to be idle before they read the count. The
 * hook slots and the player rate live in the shared Pool, so a test that fills slots itself also
 * empties them.
 */
#include "AnalyzerTesting.h"

#include "analysis/AnalyzeWindow.h"
#include "analysis/SampleScopeWindow.h"
#include "analysis/SpectrumWindow.h"
#include "app/CommonPool.h"

#include <Looper.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace {

// An analyzer with a plain display that counts the redraw requests it handles and notes, when
// it is destroyed, whether its hook was still installed.
class CountingAnalyzer : public AnalyzeWindow {
public:
    explicit CountingAnalyzer(bool* hooked_at_destruction = nullptr)
        : AnalyzeWindow(BRect(0, 0, 99, 99), "counting"),
          hooked_at_destruction(hooked_at_destruction) {
        Open(new BView(Bounds(), nullptr, B_FOLLOW_ALL, B_WILL_DRAW));
    }
    // Runs before the base class destructor, so a hook still found here would be one the quitting
    // left installed. The window's own address is the cookie by which its slot is found.
    ~CountingAnalyzer() override {
        if (hooked_at_destruction != nullptr)
            *hooked_at_destruction = SlotOf(this) >= 0;
    }

    void MessageReceived(BMessage* message) override {
        if (message->what == ANALYZER_REDRAW)
            requests++;
        // The base class must see the request too: a further one is let through only after this
        // one was handled.
        AnalyzeWindow::MessageReceived(message);
    }

    // Atomic because the window's thread raises it while the test's thread reads it.
    std::atomic<int32> requests{0};

private:
    // May be null; otherwise it must outlive the window, since the destructor writes through it.
    bool* hooked_at_destruction;
};

// Serves to occupy slots; tests recognise it there by its address.
void DoNothing(float*, uint32, void*) {}

using AnalyzeWindowTest = AnalyzerTest;

TEST_F(AnalyzeWindowTest, BothAnalyzersAreFixedSizeFloatingWindowsWithABlackPulsedDisplay) {
    struct Kind {
        // A function rather than a window, so that the second kind is built only after the first
        // has had its turn.
        std::function<BWindow*()> make;
        const char* title;
    };
    const Kind kinds[] = {
        {[] { return new SpectrumWindow; }, "SPECTRUM_ANALYZER"},
        {[] { return new SampleScopeWindow; }, "SAMPLE_SCOPE"},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.title);
        WindowDriver driver(kind.make());
        BWindow* window = driver.window;
        driver.InWindow([&] {
            EXPECT_STREQ(window->Title(), kind.title);
            // BRect includes both edges, so this is 221 by 101 pixels.
            EXPECT_EQ(window->Bounds(), BRect(0, 0, 220, 100));
            EXPECT_EQ(window->Look(), B_FLOATING_WINDOW_LOOK);
            EXPECT_EQ(window->Feel(), B_FLOATING_SUBSET_WINDOW_FEEL);
            EXPECT_EQ(window->Flags(), uint32(B_AVOID_FOCUS | B_NOT_RESIZABLE | B_NOT_ZOOMABLE));
            // In microseconds: 20 pulses a second.
            EXPECT_EQ(window->PulseRate(), 50000);
            EXPECT_FALSE(window->IsHidden());
            // Must hold before ChildAt(0) is dereferenced below.
            ASSERT_EQ(window->CountChildren(), 1);
            BView* display = window->ChildAt(0);
            EXPECT_EQ(display->Frame(), window->Bounds());
            EXPECT_EQ(display->ResizingMode(), uint32(B_FOLLOW_ALL));
            EXPECT_EQ(display->Flags(), uint32(B_WILL_DRAW | B_PULSE_NEEDED));
            EXPECT_EQ(display->ViewColor(), (rgb_color{0, 0, 0, 255}));
            // Holds for the second kind only if the first window's hook went away with its driver.
            EXPECT_EQ(SlotOf(window), 32);
        });
    }
}

TEST_F(AnalyzeWindowTest, AnalyzersTakeTheFirstFreeSlotsFromThirtyTwo) {
    // Slot 0 is taken to show that hooks below 32 do not shift the analyzers' slots.
    ASSERT_EQ(Pool.SetPlayHook(DoNothing, 0, nullptr), 0);
    WindowDriver first(new CountingAnalyzer);
    // Has no driver because the test closes this window itself, to open a gap between slots 32 and
    // 34.
    BWindow* second = new SpectrumWindow;
    WindowDriver third(new SampleScopeWindow);
    EXPECT_EQ(SlotOf(first.window), 32);
    EXPECT_EQ(SlotOf(second), 33);
    EXPECT_EQ(SlotOf(third.window), 34);
    CloseAndWait(second);
    EXPECT_EQ(Pool.play_hooks[33], nullptr);
    WindowDriver fourth(new CountingAnalyzer);
    EXPECT_EQ(SlotOf(fourth.window), 33) << "the freed slot is taken again";
    Pool.RemovePlayHook(DoNothing, 0);
}

TEST_F(AnalyzeWindowTest, WithEveryAnalyzerSlotTakenTheWindowOpensWithoutAHook) {
    // Asking for 32 each time yields 32, 33 and so on, as the search moves on to the first free
    // slot.
    for (int32 slot = 32; slot < kPlayHookSlots; slot++)
        ASSERT_EQ(Pool.SetPlayHook(DoNothing, 32, nullptr), slot);
    CountingAnalyzer* window = new CountingAnalyzer;
    EXPECT_EQ(SlotOf(window), -1);
    // A hooked analyzer would request a redraw at its first buffer, so one buffer is enough to
    // show that none comes.
    PlayThroughHooks(StereoBuffer(4096, 0.5f, 0.5f));
    EXPECT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
    EXPECT_EQ(window->requests.load(), 0);
    CloseAndWait(window);
    for (int32 slot = 32; slot < kPlayHookSlots; slot++) {
        EXPECT_EQ(Pool.play_hooks[slot], DoNothing) << "closing removes nothing: slot " << slot;
        Pool.RemovePlayHook(DoNothing, slot);
    }
}

TEST_F(AnalyzeWindowTest, EveryWayOfQuittingRemovesTheHookBeforeTheWindowGoes) {
    const std::pair<const char*, void (*)(BWindow*)> ways[] = {
        {"close box", CloseAndWait},
        {"quit by code", QuitByCode},
    };
    for (const auto& [name, quit] : ways) {
        SCOPED_TRACE(name);
        // Starts as true so that the check below also fails if the destructor never ran. It is a
        // local because the window can no longer be read once it has quit.
        bool hooked_at_destruction = true;
        CountingAnalyzer* window = new CountingAnalyzer(&hooked_at_destruction);
        ASSERT_EQ(SlotOf(window), 32);
        quit(window);
        EXPECT_FALSE(hooked_at_destruction);
        EXPECT_EQ(Pool.play_hooks[32], nullptr);
    }
}

// Requests come with the first buffer and then whenever the floats received reach the next
// multiple of the period, player rate × 2 ÷ frames per second, at most one per buffer.
TEST_F(AnalyzeWindowTest, RedrawRequestsComeEveryPeriodOfOutput) {
    struct Case {
        float player_rate;
        long frames_per_second;
        uint32 floats_per_buffer;
        int32 buffers;
        // Counted from 1. With 44100 Hz and 25 per second the period is 3528 floats; buffers of
        // 1000 reach 3528, 7056, 10584 and 14112 at buffers 4, 8, 11 and 15. Zero frames per
        // second counts as one, a period of 88200 floats, reached by the second buffer of 44100
        // and again by the fourth.
        std::vector<int32> requesting_buffers;
    };
    const Case cases[] = {
        {44100, 25, 3528, 4, {1, 2, 3, 4}}, {44100, 25, 1000, 15, {1, 4, 8, 11, 15}},
        {44100, 25, 8, 900, {1, 441, 882}}, {44100, 25, 16384, 3, {1, 2, 3}},
        {48000, 25, 1000, 8, {1, 4, 8}},    {44100, 50, 1000, 4, {1, 2, 4}},
        {44100, 0, 44100, 4, {1, 2, 4}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.player_rate) + " Hz, " +
                     std::to_string(test.frames_per_second) + " per second, " +
                     std::to_string(test.floats_per_buffer) + " floats");
        Pool.player_frequency = test.player_rate;
        CountingAnalyzer* window = new CountingAnalyzer;
        WindowDriver driver(window);
        driver.InWindow([&] { window->SetFramesPerSecond(test.frames_per_second); });
        std::vector<float> buffer(test.floats_per_buffer, 0.25f);
        std::vector<int32> requesting;
        for (int32 index = 1; index <= test.buffers; index++) {
            const int32 before = window->requests;
            PlayThroughHooks(buffer);
            // Waiting after each buffer ties a request to the buffer that caused it; one still
            // queued would also hold back the next.
            ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
            if (window->requests > before)
                requesting.push_back(index);
        }
        EXPECT_EQ(requesting, test.requesting_buffers);
    }
}

TEST_F(AnalyzeWindowTest, FramesPerSecondAreAtLeastOne) {
    WindowDriver driver(new CountingAnalyzer);
    auto* window = static_cast<AnalyzeWindow*>(driver.window);
    EXPECT_EQ(window->FramesPerSecond(), 25);
    // The first pair names its type, from which the type of the whole list is deduced. Zero and
    // negative rates are raised to 1.
    for (const auto& [asked, kept] : {std::pair{10L, 10}, {1L, 1}, {0L, 1}, {-5L, 1}}) {
        window->SetFramesPerSecond(asked);
        EXPECT_EQ(window->FramesPerSecond(), kept) << asked;
    }
}

TEST_F(AnalyzeWindowTest, ASlowWindowHasOneRequestQueuedAtMost) {
    CountingAnalyzer* window = new CountingAnalyzer;
    WindowDriver driver(window);
    const std::vector<float> buffer(16384, 0.25f);
    // While the test holds the lock the window cannot handle messages. Each buffer of 16384 floats
    // exceeds the period of 3528, so all 50 would be due a request.
    ASSERT_TRUE(window->Lock());
    for (int32 index = 0; index < 50; index++)
        PlayThroughHooks(buffer);
    window->Unlock();
    ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
    EXPECT_EQ(window->requests.load(), 1);
    PlayThroughHooks(buffer);
    ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
    EXPECT_EQ(window->requests.load(), 2) << "a handled request lets the next one through";
}

TEST_F(AnalyzeWindowTest, ARequestDroppedByAFullQueueDoesNotBlockTheNext) {
    const uint32 kFiller = 'fill';
    CountingAnalyzer* window = new CountingAnalyzer;
    WindowDriver driver(window);
    const std::vector<float> buffer(16384, 0.25f);
    // The queue has to be empty before it is filled, or the number posted would not tell how much
    // it holds.
    ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
    ASSERT_TRUE(window->Lock());
    int32 posted = 0;
    // Posts until the queue refuses a message; the bound ends the test if it never does.
    while (window->PostMessage(kFiller) == B_OK)
        ASSERT_LT(++posted, 100000);
    // The loop takes one message while the window is locked, then waits for the lock. Until it
    // has, one slot of the full queue is still to come free.
    if (posted == B_LOOPER_PORT_DEFAULT_CAPACITY) {
        // Retries until the loop has taken its message, and the post that succeeds fills the freed
        // slot.
        ASSERT_TRUE(WaitFor([&] { return window->PostMessage(kFiller) == B_OK; }));
    }
    ASSERT_NE(window->PostMessage(kFiller), B_OK) << "the queue stays full";
    // A request is due here but finds no room in the queue, so the count stays 0 after the fillers
    // are handled.
    PlayThroughHooks(buffer);
    window->Unlock();
    ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
    EXPECT_EQ(window->requests.load(), 0);
    // Had the failed post left a request marked as pending, this buffer would bring none either.
    PlayThroughHooks(buffer);
    ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
    EXPECT_EQ(window->requests.load(), 1);
}

} // namespace
