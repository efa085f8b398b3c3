#include "AnalyzerTesting.h"
#include "PoolDocument.h"

#include "analysis/SampleScopeWindow.h"
#include "analysis/SpectrumView.h"
#include "analysis/SpectrumWindow.h"
#include "app/CommonPool.h"
#include "settings/Preferences.h"

#include <OS.h>
#include <SoundPlayer.h>
#include <TempFolder.h>

#include <atomic>
#include <cmath>
#include <functional>

namespace {

constexpr bigtime_t kWaitStep = 1000;
constexpr int32 kDocumentFrames = 44100;

using SampleAt = std::function<float(int64 frame, int32 channel)>;

float LeftAndRightLevels(int64, int32 channel) {
    return channel == 0 ? -0.5f : 0.25f;
}

// 0.6 of full scale, 440 Hz on the left and 660 Hz on the right at 44100 Hz: a whole number of
// periods in the document, so that looping it keeps both waves whole.
float Sines(int64 frame, int32 channel) {
    const double frequency = channel == 0 ? 440 : 660;
    return float(0.6 * std::sin(2 * M_PI * frequency * double(frame) / kDocumentFrames));
}

// A filter's live preview, as far as the analyzers can tell: it turns the sound upside down.
void Invert(float* buffer, uint32 count, void*) {
    for (uint32 index = 0; index < count; index++)
        buffer[index] = -buffer[index];
}

void CountBuffer(float*, uint32, void* cookie) {
    static_cast<std::atomic<int32>*>(cookie)->fetch_add(1);
}

// A looping player on the dummy driver playing a document, by default of constant left -0.5 and
// right 0.25, with a hook after every analyzer slot that counts the buffers.
class AnalyzerPlayback : public AnalyzerTest {
protected:
    void TearDown() override {
        Pool.StopPlaying();
        Pool.DeletePlayer();
        Pool.SetLoop(false);
        Prefs.buffer_size = kDefaultBufferSize;
        Pool.RemovePlayHook(CountBuffer, count_slot);
        AnalyzerTest::TearDown();
    }

    void Play(int32 buffer_bytes, const SampleAt& sample = LeftAndRightLevels) {
        for (int64 frame = 0; frame < kDocumentFrames; frame++) {
            Pool.sample_memory[2 * frame] = sample(frame, 0);
            Pool.sample_memory[2 * frame + 1] = sample(frame, 1);
        }
        Prefs.buffer_size = buffer_bytes;
        Pool.InitBufferPlayer(44100);
        ASSERT_EQ(Pool.player->InitCheck(), B_OK);
        Pool.SetLoop(true);
        Pool.StartPlaying(0, true);
    }
    // Waits until the player has handed on more buffers.
    bool WaitForBuffers(int32 more) {
        const int32 until = buffers + more;
        for (bigtime_t waited = 0; buffers < until; waited += kWaitStep) {
            if (waited > WindowDriver::kTimeout)
                return false;
            snooze(kWaitStep);
        }
        return true;
    }
    // Every bar of the analyzer shows the level, or what one drawing leaves of it: a window
    // without a pulse draws once after each buffer.
    void ExpectEveryBarAt(SpectrumWindow* window, float level) {
        ASSERT_TRUE(window->Lock());
        auto* view = static_cast<SpectrumView*>(window->ChildAt(0));
        for (int32 bar = 0; bar < SpectrumView::kBars; bar++) {
            EXPECT_GE(view->Level(bar), level - 0.05f) << "bar " << bar;
            EXPECT_LE(view->Level(bar), level) << "bar " << bar;
        }
        window->Unlock();
    }

    static constexpr int32 kDefaultBufferSize = 65536;

    SettingsHome home;
    PoolDocument document{2, kDocumentFrames};
    std::atomic<int32> buffers{0};
    const int32 count_slot = Pool.SetPlayHook(CountBuffer, 48, &buffers);
};

TEST_F(AnalyzerPlayback, AnalyzersSeeTheBufferTheFiltersLeft) {
    ASSERT_EQ(Pool.SetPlayHook(Invert, 0, nullptr), 0);
    Analyzer<SpectrumWindow> first;
    Analyzer<SpectrumWindow> second;
    Analyzer<SampleScopeWindow> scope;
    Play(kDefaultBufferSize);
    ASSERT_TRUE(WaitForBuffers(2));
    ExpectEveryBarAt(first.window, 0.5f);
    ExpectEveryBarAt(second.window, 0.5f);
    // Each buffer asks the scope to draw it; the trace of -(0.25) lies 6.25 rows below the
    // right axis, that of 0.5 12.5 rows above the left one.
    ASSERT_TRUE(scope.window->WaitUntilIdle(WindowDriver::kTimeout));
    scope.driver.InWindow([&] {
        EXPECT_EQ(scope.Pixel(100, 13), (rgb_color{255, 80, 0, 255}));
        EXPECT_EQ(scope.Pixel(100, 81), (rgb_color{0, 80, 255, 255}));
    });
    Pool.RemovePlayHook(Invert, 0);
}

// As in the editor: the scope with its pulse, and the player's buffers of the default size, each
// lasting almost four pulses. Whenever one looks, the scope shows the sines 0.6 of the 25 rows
// of full scale either side of its axes (rows 25 and 75); soon after the sound stops, flat lines.
TEST_F(AnalyzerPlayback, TheScopeShowsTheSoundAllTheTimeItPlays) {
    constexpr rgb_color kLeftTrace = {255, 80, 0, 255};
    constexpr rgb_color kRightTrace = {0, 80, 255, 255};
    auto* scope = new SampleScopeWindow;
    WindowDriver driver(scope);
    Play(kDefaultBufferSize, Sines);
    ASSERT_TRUE(WaitForBuffers(1));
    for (int32 look = 0; look < 24; look++) {
        SCOPED_TRACE(look);
        snooze(17000);
        driver.InWindow([&] {
            const auto [left_top, left_bottom] = RowsOf(driver.Pixels(), kLeftTrace);
            EXPECT_NEAR(left_top, 10, 1);
            EXPECT_NEAR(left_bottom, 40, 1);
            const auto [right_top, right_bottom] = RowsOf(driver.Pixels(), kRightTrace);
            EXPECT_NEAR(right_top, 60, 1);
            EXPECT_NEAR(right_bottom, 90, 1);
        });
    }
    Pool.StopPlaying();
    // A buffer's time, the time a next one may be late, and two pulses.
    snooze(186000 + 50000 + 100000);
    driver.InWindow([&] {
        EXPECT_EQ(RowsOf(driver.Pixels(), kLeftTrace), (std::pair{25, 25}));
        EXPECT_EQ(RowsOf(driver.Pixels(), kRightTrace), (std::pair{75, 75}));
    });
}

TEST_F(AnalyzerPlayback, AClosedScopeLeavesLaterBuffersToTheOthers) {
    Analyzer<SpectrumWindow> first;
    auto* scope = new SampleScopeWindow;
    Analyzer<SpectrumWindow> second;
    ASSERT_EQ(Pool.SetPlayHook(Invert, 0, nullptr), 0);
    Play(kDefaultBufferSize);
    ASSERT_TRUE(WaitForBuffers(1));
    CloseAndWait(scope);
    EXPECT_EQ(Pool.play_hooks[33], nullptr);
    EXPECT_EQ(SlotOf(first.window), 32);
    EXPECT_EQ(SlotOf(second.window), 34);
    ASSERT_TRUE(WaitForBuffers(2));
    ExpectEveryBarAt(first.window, 0.5f);
    ExpectEveryBarAt(second.window, 0.5f);
    Pool.RemovePlayHook(Invert, 0);
}

// Small buffers keep the player's thread in the hooks often, so that windows close while their
// hook may be running; the sanitizer builds watch for a window or view used before it was
// built or after it went.
TEST_F(AnalyzerPlayback, AnalyzersCloseSafelyWhilePlaying) {
    Play(1024);
    const std::function<BWindow*()> kinds[] = {
        [] { return new SpectrumWindow; },
        [] { return new SampleScopeWindow; },
    };
    for (int32 round = 0; round < 40; round++) {
        SCOPED_TRACE(round);
        BWindow* window = kinds[round % 2]();
        ASSERT_EQ(SlotOf(window), 32);
        ASSERT_TRUE(WaitForBuffers(1 + round % 3));
        if (round % 4 < 2)
            CloseAndWait(window);
        else
            QuitByCode(window);
        EXPECT_EQ(Pool.play_hooks[32], nullptr);
    }
}

} // namespace
