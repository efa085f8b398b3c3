#include "views/VUView.h"

#include "app/CommonPool.h"
#include "app/PlayCookie.h"

#include "DummyAudio.h"

#include <PoolDocument.h>
#include <WindowDriver.h>

#include <Bitmap.h>
#include <OS.h>
#include <SoundPlayer.h>
#include <TranslationUtils.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kImages = VEXO_SOURCE_DIR "/Bitmaps";

// The LED columns of the meter at the window's origin: rows 8 (full scale) to 56.
constexpr int32 kLeftColumn = 9;
constexpr int32 kRightColumn = 17;
constexpr int32 kTopRow = 8;
constexpr int32 kBottomRow = 56;

std::unique_ptr<BBitmap> Image(const char* name) {
    return std::unique_ptr<BBitmap>(
        BTranslationUtils::GetBitmapFile((std::string(kImages) + "/" + name).c_str()));
}

// The level every played buffer has on both channels: a sine of four frames a period whose
// peaks are the level.
std::atomic<float> played_level{0};

void PlayLevel(float* buffer, uint32 count, void*) {
    static const float kSine[] = {0, 1, 0, -1};
    const float level = played_level;
    for (uint32 index = 0; index < count; index++)
        buffer[index] = level * kSine[index / 2 % 4];
}

// The rows a bar of lit LEDs covers from the bottom up.
std::vector<int32> Bar(int32 top) {
    std::vector<int32> rows;
    for (int32 row = top; row <= kBottomRow; row++)
        rows.push_back(row);
    return rows;
}

class VUViewTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(kHeadlessDisplay && kDummyAudio); }
    void TearDown() override {
        Pool.StopPlaying();
        Pool.RemovePlayHook(PlayLevel, hook_slot);
        Pool.DeletePlayer();
        play_cookie.left_peak = 0;
        play_cookie.right_peak = 0;
        driver.reset();
        document.reset();
    }

    void Show(const char* images = kImages) {
        view = new VUView(BRect(0, 0, 31, 62), images);
        driver = std::make_unique<WindowDriver>(
            new BWindow(BRect(100, 100, 159, 179), "VU", B_TITLED_WINDOW, 0));
        driver->window->SetPulseRate(0);
        driver->Show({view});
    }
    void Pulse() {
        driver->InWindow([&] { view->Pulse(); });
    }
    void Redraw() {
        driver->InWindow([&] { view->Invalidate(); });
    }

    // Plays a long document through a hook that gives every buffer the level.
    void Play(float level) {
        played_level = level;
        document = std::make_unique<PoolDocument>(2, 44100 * 20);
        hook_slot = Pool.SetPlayHook(PlayLevel, 0, nullptr);
        Pool.InitBufferPlayer(44100);
        ASSERT_NE(Pool.player, nullptr);
        Pool.StartPlaying(0, true);
        WaitForPeaks(level);
    }
    void WaitForPeaks(float level) {
        played_level = level;
        for (int32 tries = 0;
             tries < 500 && !(play_cookie.left_peak == level && play_cookie.right_peak == level);
             tries++)
            snooze(10000);
        ASSERT_EQ(play_cookie.left_peak, level);
    }

    // The rows of a LED column that show the lit image rather than the face.
    std::vector<int32> LitRows(int32 column) const {
        std::vector<int32> rows;
        for (int32 row = kTopRow; row <= kBottomRow; row++) {
            bool lit = true;
            bool unlike_face = false;
            for (int32 x = 0; x < 7; x++) {
                const rgb_color shown = PixelAt(driver->Pixels(), column + x, row);
                lit = lit && shown == PixelAt(leds.get(), x, row - kTopRow);
                unlike_face = unlike_face || shown != PixelAt(face.get(), column + x, row);
            }
            if (lit && unlike_face)
                rows.push_back(row);
        }
        return rows;
    }

    std::unique_ptr<BBitmap> leds = Image("LedsActive.png");
    std::unique_ptr<BBitmap> face = Image("VU.png");
    std::unique_ptr<PoolDocument> document;
    std::unique_ptr<WindowDriver> driver;
    VUView* view = nullptr;
    int32 hook_slot = -1;
};

} // namespace

// Levels outside full scale are drawn at its ends; the holds stay at the bottom while nothing
// plays, and a pulse then clears the peaks.
TEST_F(VUViewTest, BarsAreAsHighAsThePeaks) {
    const struct {
        float left;
        float right;
        int32 left_top;
        int32 right_top;
    } cases[] = {
        {0, 0, 56, 56},       {0.5f, 0.25f, 32, 44}, {1, 0.75f, 8, 20},
        {-0.3f, 1.7f, 56, 8}, {0.01f, 0.99f, 56, 8},
    };
    Show();
    for (const auto& test : cases) {
        play_cookie.left_peak = test.left;
        play_cookie.right_peak = test.right;
        Redraw();
        EXPECT_EQ(LitRows(kLeftColumn), Bar(test.left_top)) << test.left;
        EXPECT_EQ(LitRows(kRightColumn), Bar(test.right_top)) << test.right;
    }
    Pulse();
    EXPECT_EQ(play_cookie.left_peak, 0);
    EXPECT_EQ(play_cookie.right_peak, 0);
    EXPECT_EQ(LitRows(kLeftColumn), Bar(kBottomRow));
    EXPECT_EQ(LitRows(kRightColumn), Bar(kBottomRow));
}

TEST_F(VUViewTest, AHalfScaleSoundLightsHalfTheColumnsWithTheMarksOnTop) {
    Show();
    Play(0.5f);
    Pulse();
    EXPECT_EQ(LitRows(kLeftColumn), Bar(32));
    EXPECT_EQ(LitRows(kRightColumn), Bar(32));
}

// After a click at full scale the bars drop with the next silent buffer, while the marks fall
// 1.92 rows a pulse and reach the bottom within 25 pulses.
TEST_F(VUViewTest, TheHoldMarksFallSlowlyAfterAClick) {
    Show();
    Play(1);
    Pulse();
    EXPECT_EQ(LitRows(kLeftColumn), Bar(kTopRow));
    WaitForPeaks(0);
    for (int32 pulse = 1; pulse <= 25; pulse++) {
        Pulse();
        for (const int32 column : {kLeftColumn, kRightColumn}) {
            const std::vector<int32> rows = LitRows(column);
            ASSERT_FALSE(rows.empty());
            EXPECT_EQ(rows.back(), kBottomRow);
            const int32 mark = rows.front();
            EXPECT_NEAR(mark, kTopRow + 1.92 * pulse, 1) << "pulse " << pulse;
            EXPECT_EQ(rows.size(), mark == kBottomRow ? 1u : 2u) << "pulse " << pulse;
        }
    }
    EXPECT_EQ(LitRows(kLeftColumn), Bar(kBottomRow));
}

TEST_F(VUViewTest, DrawsWithoutItsImages) {
    Show("/nonexistent");
    play_cookie.left_peak = 0.5f;
    Redraw();
    Pulse();
    EXPECT_TRUE(LitRows(kLeftColumn).empty());
}
