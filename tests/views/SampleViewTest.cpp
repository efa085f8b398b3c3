#include "views/SampleView.h"

#include "CountingView.h"
#include "DummyAudio.h"
#include "PoolDocument.h"

#include "app/CommonPool.h"
#include "app/PlayCookie.h"
#include "settings/Preferences.h"

#include <OS.h>
#include <SoundPlayer.h>
#include <WindowDriver.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Every colour of the view distinct, and each gradient of one colour, so that a pixel tells
// which part of which template it came from.
constexpr rgb_color kBack = {10, 10, 10, 0};
constexpr rgb_color kBackSelected = {20, 20, 20, 0};
constexpr rgb_color kLeft = {200, 0, 0, 0};
constexpr rgb_color kLeftSelected = {0, 200, 0, 0};
constexpr rgb_color kRight = {0, 0, 200, 0};
constexpr rgb_color kRightSelected = {200, 200, 0, 0};
constexpr rgb_color kGrid = {50, 50, 50, 0};
constexpr rgb_color kGridSelected = {60, 60, 60, 0};
constexpr rgb_color kPeak = {70, 70, 70, 0};
constexpr rgb_color kPeakSelected = {80, 80, 80, 0};
constexpr rgb_color kMidLeft = {90, 90, 90, 0};
constexpr rgb_color kMidLeftSelected = {100, 100, 100, 0};
constexpr rgb_color kMidRight = {110, 110, 110, 0};
constexpr rgb_color kMidRightSelected = {120, 120, 120, 0};
constexpr rgb_color kPointer = {255, 0, 255, 0};

uint32 RGB(rgb_color color) {
    return uint32(color.red) << 16 | uint32(color.green) << 8 | color.blue;
}

// The marker band's rows.
constexpr uint32 kBandTop = 0xFFFFFF;
constexpr uint32 kBandMiddle = 0xC0C0C0;
constexpr uint32 kBandBottom = 0x808080;

rgb_color Inverted(rgb_color color) {
    return {uint8(255 - color.red), uint8(255 - color.green), uint8(255 - color.blue), 0};
}

struct ColourSetting {
    rgb_color Preferences::*field;
    rgb_color colour;
};

const ColourSetting kColours[] = {
    {&Preferences::back_color, kBack},
    {&Preferences::back_color2, kBack},
    {&Preferences::back_selected_color, kBackSelected},
    {&Preferences::back_selected_color2, kBackSelected},
    {&Preferences::left_color, kLeft},
    {&Preferences::left_color2, kLeft},
    {&Preferences::left_selected_color, kLeftSelected},
    {&Preferences::left_selected_color2, kLeftSelected},
    {&Preferences::right_color, kRight},
    {&Preferences::right_color2, kRight},
    {&Preferences::right_selected_color, kRightSelected},
    {&Preferences::right_selected_color2, kRightSelected},
    {&Preferences::grid_color, kGrid},
    {&Preferences::grid_selected_color, kGridSelected},
    {&Preferences::peak_color, kPeak},
    {&Preferences::peak_selected_color, kPeakSelected},
    {&Preferences::mid_left_color, kMidLeft},
    {&Preferences::mid_left_selected_color, kMidLeftSelected},
    {&Preferences::mid_right_color, kMidRight},
    {&Preferences::mid_right_selected_color, kMidRightSelected},
    {&Preferences::pointer_color, kPointer},
};

// Frame f of every channel gets sample(f).
void FillSamples(int32 channel, const std::function<float(int64)>& sample) {
    float* samples = Pool.sample_memory;
    for (int64 frame = 0; frame <= Pool.size; frame++)
        samples[Pool.channels * frame + channel] = sample(frame);
}

// A 64 × 40 sample view alone in a window. With the plain font's 12 points, a mono lane has 14
// rows above its centre line (view row 26) and 13 below it; the grid has only its outer row
// (view row 12), and the peak line lies at row 14 and, mirrored, at row 38. Stereo lanes have 7
// rows on each side of their centres, rows 19 and 33.
class SampleViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kHeadlessDisplay && kDummyAudio);
        for (const ColourSetting& setting : kColours) {
            kept_colours.push_back(Prefs.*setting.field);
            Prefs.*setting.field = setting.colour;
        }
        driver.Show({view});
        driver.InWindow([&] { view->Init(); });
    }
    void TearDown() override {
        Pool.StopPlaying();
        Pool.DeletePlayer();
        play_cookie.pause = false;
        for (size_t index = 0; index < kept_colours.size(); index++)
            Prefs.*kColours[index].field = kept_colours[index];
        Prefs.show_grid = true;
        Prefs.show_peak = true;
        Prefs.peak = 0.85f;
        Prefs.follow_playing = true;
    }

    // A document of `frames` frames, every channel's samples from `sample`, shown whole.
    void Document(int32 channels, int64 frames, const std::function<float(int64)>& sample) {
        document.reset();
        document = std::make_unique<PoolDocument>(channels, frames);
        for (int32 channel = 0; channel < channels; channel++)
            FillSamples(channel, sample);
        Pool.ResetIndexView();
        // As a load does.
        Pool.update_cache = true;
    }
    void Redraw() {
        driver.InWindow([&] { view->Invalidate(); });
    }
    uint32 Pixel(int32 x, int32 y) { return RGB(PixelAt(driver.Pixels(), x, y)); }
    std::vector<uint32> Row(int32 y) {
        std::vector<uint32> row;
        for (int32 x = 0; x < 64; x++)
            row.push_back(Pixel(x, y));
        return row;
    }

    BWindow* window = new BWindow(BRect(100, 100, 163, 139), "Sample view", B_TITLED_WINDOW, 0);
    WindowDriver driver{window};
    SampleView* view = new SampleView(BRect(0, 0, 63, 39));
    std::unique_ptr<PoolDocument> document;
    std::vector<rgb_color> kept_colours;
};

float HalfUpHalfDown(int64 frame, int64 frames, float up, float down) {
    return frame < frames / 2 ? up : down;
}

// 16384 frames over 63 pixels: 260 frames a column, read from the block table.
TEST_F(SampleViewTest, CoarseColumnsAreBarsFromTheBlockTable) {
    Document(1, 16384, [](int64 f) { return HalfUpHalfDown(f, 16384, 0.55f, -0.75f); });
    Redraw();
    // 0.55 of 14 rows: a bar of 7 rows up to the centre line, nothing below it.
    EXPECT_EQ(Pixel(8, 19), RGB(kBack));
    for (int32 y = 20; y <= 26; y++)
        EXPECT_EQ(Pixel(8, y), RGB(kLeft)) << "row " << y;
    EXPECT_EQ(Pixel(8, 27), RGB(kBack));
    // -0.75 of 14 rows: 10, the centre row shows the centre line, 9 rows below it.
    EXPECT_EQ(Pixel(48, 26), RGB(kMidLeft));
    EXPECT_EQ(Pixel(48, 25), RGB(kBack));
    for (int32 y = 27; y <= 35; y++)
        EXPECT_EQ(Pixel(48, y), RGB(kLeft)) << "row " << y;
    EXPECT_EQ(Pixel(48, 36), RGB(kBack));
    EXPECT_EQ(Pixel(48, 12), RGB(kGrid));
    EXPECT_EQ(Pixel(48, 14), RGB(kPeak));
    EXPECT_EQ(Pixel(48, 38), RGB(kPeak));
}

// After a compressor or an echo samples may lie beyond ±1: 100 frames a column reads the
// samples themselves, unlimited, and the bars stop at the lane's edges.
TEST_F(SampleViewTest, ValuesBeyondFullScaleFillTheLaneAndNoMore) {
    Document(1, 6400, [](int64 f) { return HalfUpHalfDown(f, 6400, 1.5f, -2.0f); });
    Redraw();
    EXPECT_EQ(Pixel(8, 12), RGB(kGrid)) << "the outer row is never part of a bar";
    for (int32 y = 13; y <= 26; y++)
        EXPECT_EQ(Pixel(8, y), RGB(kLeft)) << "row " << y;
    for (int32 y = 27; y <= 39; y++)
        EXPECT_EQ(Pixel(48, y), RGB(kLeft)) << "row " << y;
    EXPECT_EQ(Pixel(48, 25), RGB(kBack));
}

// One frame a column: the trace at 0.5 of the lane, a falling step joined half in each column.
TEST_F(SampleViewTest, FineColumnsAreATraceJoinedAcrossSteps) {
    Document(1, 64, [](int64 f) { return HalfUpHalfDown(f, 64, 0.5f, -0.5f); });
    Redraw();
    EXPECT_EQ(Pixel(8, 19), RGB(kLeft));
    EXPECT_EQ(Pixel(8, 20), RGB(kBack));
    EXPECT_EQ(Pixel(8, 26), RGB(kMidLeft));
    EXPECT_EQ(Pixel(8, 14), RGB(kPeak));
    // Column 33 is the first to show frame 32: rows 27 … 33 there, 20 … 26 in column 32.
    EXPECT_EQ(Pixel(32, 23), RGB(kLeft));
    EXPECT_EQ(Pixel(33, 23), RGB(kBack));
    EXPECT_EQ(Pixel(33, 30), RGB(kLeft));
    EXPECT_EQ(Pixel(40, 33), RGB(kLeft));
    EXPECT_EQ(Pixel(40, 30), RGB(kBack));
}

// 64 columns, one for each pixel from x = 0 to x = 63.
TEST_F(SampleViewTest, SixtyFourFramesAColumnDrawBarsAndSixtyThreeATrace) {
    Document(1, 64 * 64 + 1, [](int64) { return 0.5f; });
    struct Case {
        int64 last;
        uint32 inside_bar;
    } cases[] = {{63 * 64, RGB(kBack)}, {64 * 64, RGB(kLeft)}};
    for (const Case& c : cases) {
        Pool.r_pointer = c.last;
        Redraw();
        EXPECT_EQ(Pixel(20, 22), c.inside_bar) << c.last;
    }
}

TEST_F(SampleViewTest, SelectedColumnsUseTheSelectedTemplate) {
    Document(1, 16384, [](int64) { return 0.55f; });
    // Frames 4096 … 8191: columns 16 … 31.
    PoolDocument::Select(4096, 8191, BOTH);
    Redraw();
    EXPECT_EQ(Pixel(24, 22), RGB(kLeftSelected));
    EXPECT_EQ(Pixel(24, 16), RGB(kBackSelected));
    EXPECT_EQ(Pixel(24, 14), RGB(kPeakSelected));
    for (int32 x : {8, 14, 33, 48}) {
        EXPECT_EQ(Pixel(x, 22), RGB(kLeft)) << "column " << x;
        EXPECT_EQ(Pixel(x, 16), RGB(kBack)) << "column " << x;
    }
    // The triangles over the marker band at both ends of the selection.
    EXPECT_EQ(Pixel(16, 7), RGB(kPointer));
    EXPECT_EQ(Pixel(31, 7), RGB(kPointer));
}

TEST_F(SampleViewTest, SelectionsReachingTheViewsEdgesHaveNoRunBeyondThem) {
    Document(1, 16384, [](int64) { return 0.55f; });
    PoolDocument::Select(8192, 16383, BOTH);
    Redraw();
    EXPECT_EQ(Pixel(63, 22), RGB(kLeftSelected));
    EXPECT_EQ(Pixel(20, 22), RGB(kLeft));
    PoolDocument::Select(0, 8191, BOTH);
    Redraw();
    EXPECT_EQ(Pixel(0, 22), RGB(kLeftSelected));
    EXPECT_EQ(Pixel(48, 22), RGB(kLeft));
}

TEST_F(SampleViewTest, StereoLanesLeftAboveRight) {
    Document(2, 16384, [](int64) { return 0.55f; });
    FillSamples(1, [](int64) { return -0.75f; });
    Pool.ResetIndexView();
    PoolDocument::Select(4096, 8191, LEFT);
    Redraw();
    // Left: 0.55 of 7 rows is a bar of 3 rows, 17 … 19.
    EXPECT_EQ(Pixel(8, 16), RGB(kBack));
    EXPECT_EQ(Pixel(8, 17), RGB(kLeft));
    EXPECT_EQ(Pixel(8, 19), RGB(kLeft));
    EXPECT_EQ(Pixel(8, 20), RGB(kBack));
    EXPECT_EQ(Pixel(24, 18), RGB(kLeftSelected));
    EXPECT_EQ(Pixel(8, 13), RGB(kPeak)) << "0.85 of 7 rows";
    // Right: -0.75 of 7 rows is 5, the centre line and 4 rows below it.
    EXPECT_EQ(Pixel(8, 32), RGB(kBack));
    EXPECT_EQ(Pixel(8, 33), RGB(kMidRight));
    EXPECT_EQ(Pixel(8, 34), RGB(kRight));
    EXPECT_EQ(Pixel(8, 37), RGB(kRight));
    EXPECT_EQ(Pixel(8, 38), RGB(kBack));
    EXPECT_EQ(Pixel(8, 27), RGB(kPeak));
    EXPECT_EQ(Pixel(24, 35), RGB(kRight)) << "a selection of the left channel leaves the right";
}

TEST_F(SampleViewTest, GridAndPeakLinesFollowThePreferences) {
    Document(1, 16384, [](int64) { return 0.0f; });
    struct Case {
        bool grid;
        bool peak;
    } cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (const Case& c : cases) {
        Prefs.show_grid = c.grid;
        Prefs.show_peak = c.peak;
        Pool.update_cache = true;
        Redraw();
        EXPECT_EQ(Pixel(30, 12), RGB(c.grid ? kGrid : kBack)) << c.grid << c.peak;
        EXPECT_EQ(Pixel(30, 14), RGB(c.peak ? kPeak : kBack)) << c.grid << c.peak;
        EXPECT_EQ(Pixel(30, 38), RGB(c.peak ? kPeak : kBack)) << c.grid << c.peak;
    }
    Prefs.peak = 0.5f;
    Prefs.show_peak = true;
    Pool.update_cache = true;
    Redraw();
    EXPECT_EQ(Pixel(30, 19), RGB(kPeak)) << "half of 14 rows";
}

TEST_F(SampleViewTest, TheCursorIsADottedLineUnderATriangle) {
    // 256 frames a pixel.
    Document(1, 63 * 256 + 1, [](int64) { return 0.0f; });
    PoolDocument::Select(8192, 8192, NONE);
    Redraw();
    const int32 x = 32;
    for (int32 y : {12, 16, 20, 36})
        EXPECT_EQ(Pixel(x, y), RGB(kPointer)) << "row " << y;
    EXPECT_EQ(Pixel(x, 14), RGB(kPeak));
    EXPECT_EQ(Pixel(x, 7), RGB(kPointer));
    EXPECT_EQ(Pixel(x - 3, 5), RGB(kPointer));
    EXPECT_EQ(Pixel(x - 6, 5), kBandMiddle);
}

TEST_F(SampleViewTest, AResizeRebuildsTheImageAndTheMarkerBand) {
    Document(1, 16384, [](int64) { return 0.0f; });
    Redraw();
    driver.InWindow([&] { window->ResizeTo(79, 49); });
    Redraw();
    EXPECT_EQ(Pixel(75, 0), kBandTop);
    EXPECT_EQ(Pixel(75, 6), kBandMiddle);
    EXPECT_EQ(Pixel(75, 11), kBandBottom);
    // 37 rows of waveform: the centre line lies 19 rows below the band.
    EXPECT_EQ(Pixel(75, 31), RGB(kMidLeft));
    EXPECT_EQ(Pixel(75, 30), RGB(kBack));
}

TEST_F(SampleViewTest, WithoutADocumentOnlyTheBackgroundShows) {
    Redraw();
    EXPECT_EQ(Pixel(30, 12), RGB(kBack));
    EXPECT_EQ(Pixel(30, 39), RGB(kBack));
    EXPECT_EQ(Pixel(30, 5), kBandMiddle) << "no cursor";
}

// A document cut down to one frame, or a view of a single frame, shows that frame's sample.
TEST_F(SampleViewTest, ASingleVisibleFrameDrawsWithoutDividingByZero) {
    Document(1, 1, [](int64) { return 0.5f; });
    Redraw();
    EXPECT_EQ(Pixel(30, 19), RGB(kLeft));
    EXPECT_EQ(Pixel(0, 7), RGB(kPointer));
    Document(2, 100, [](int64 f) { return f == 10 ? 0.5f : 0.0f; });
    Pool.l_pointer = Pool.r_pointer = 10;
    Redraw();
    EXPECT_EQ(Pixel(30, 16), RGB(kLeft)) << "half of the left lane's 7 rows, rounded down";
    EXPECT_EQ(Pixel(30, 30), RGB(kRight));
}

// The play cursor is an inverted line that the pulse moves while the player runs, and takes
// away once it has stopped.
TEST_F(SampleViewTest, ThePulseShowsThePlayPositionWhilePlaying) {
    Document(1, 44100 * 20, [](int64) { return 0.0f; });
    Prefs.follow_playing = false;
    Redraw();
    const std::vector<uint32> before = Row(30);
    Pool.InitBufferPlayer(44100);
    ASSERT_NE(Pool.player, nullptr);
    Pool.StartPlaying(0, true);
    for (int32 tries = 0; tries < 500 && Pool.play_pointer == 0; tries++)
        snooze(10000);
    ASSERT_GT(int64(Pool.play_pointer), 0);
    driver.InWindow([&] { view->Pulse(); });
    const std::vector<uint32> playing = Row(30);
    int32 changed = 0;
    for (int32 x = 0; x < 64; x++) {
        if (playing[x] == before[x])
            continue;
        changed++;
        EXPECT_EQ(playing[x], RGB(Inverted(kBack))) << "column " << x;
    }
    EXPECT_EQ(changed, 1);
    Pool.StopPlaying();
    driver.InWindow([&] { view->Pulse(); });
    EXPECT_EQ(Row(30), before);
    // Paused, the cursor stands at the cursor's frame, here the first.
    play_cookie.pause = true;
    driver.InWindow([&] { view->Pulse(); });
    EXPECT_EQ(Pixel(0, 30), RGB(Inverted(kBack)));
    EXPECT_EQ(Pixel(1, 30), before[1]);
    play_cookie.pause = false;
    driver.InWindow([&] { view->Pulse(); });
    EXPECT_EQ(Row(30), before);
}

TEST_F(SampleViewTest, FollowingPlaybackKeepsThePlayPositionInTheMiddle) {
    Document(1, 44100 * 20, [](int64) { return 0.0f; });
    constexpr int64 kSpan = 2000;
    Pool.r_pointer = kSpan;
    Redraw();
    auto* read_outs = new CountingView(BRect(0, 0, 9, 9), "Pointers view");
    driver.InWindow([&] { window->AddChild(read_outs); });
    const int32 read_out_draws = read_outs->draws;
    Pool.InitBufferPlayer(44100);
    ASSERT_NE(Pool.player, nullptr);
    Pool.StartPlaying(0, true);
    for (int32 tries = 0; tries < 500 && Pool.play_pointer < 2 * kSpan; tries++)
        snooze(10000);
    driver.InWindow([&] { view->Pulse(); });
    const int64 playing = Pool.play_pointer;
    EXPECT_GE(Pool.l_pointer, kSpan / 2);
    EXPECT_LE(Pool.l_pointer + kSpan / 2, playing);
    EXPECT_EQ(Pool.r_pointer - Pool.l_pointer, kSpan);
    EXPECT_GT(read_outs->draws, read_out_draws) << "the visible range's read-outs follow";
}

} // namespace
