/*
 * Checks the spectrum window's bar levels, colours and peak marks for buffers handed straight to
 * the play hooks. A hook call sets the levels at once and asks for a redraw; a drawing shows the
 * bars as they stand and then lowers them. Tests that compare exact levels therefore hold the
 * window's lock from the hook call to the last reading, while tests of pixels wait until the
 * window has drawn.
 */
#include "AnalyzerTesting.h"

#include "analysis/SpectrumView.h"
#include "analysis/SpectrumWindow.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr rgb_color kBlack = {0, 0, 0, 255};
constexpr rgb_color kPeakGrey = {200, 200, 200, 255};
// The window's bounds are 220 × 100: bars 6.875 pixels apart, full height 100 pixels.
constexpr float kBarSpacing = 220.0f / 32;
constexpr int32 kBottom = 100;

// Any column well inside the bar will do: bar 0 gives 3, bar 12 gives 82.5 + 3.4 = 85.9, so 85,
// and bar 31 gives 216.
int32 BarCentre(int32 bar) {
    return int32(bar * kBarSpacing + 3.4f);
}

class Spectrum : public Analyzer<SpectrumWindow> {
public:
    // Without the window's lock this gives the level after whatever drawings have been handled so
    // far, so lock the window when a redraw may be pending.
    float Level(int32 bar) const { return view->Level(bar); }

    // The base class has already built the window when this is initialised; the view is the
    // window's first child and belongs to it.
    SpectrumView* const view = static_cast<SpectrumView*>(window->ChildAt(0));
};

using SpectrumTest = AnalyzerTest;

TEST_F(SpectrumTest, HalfScaleLeftSamplesRaiseEveryBarToHalfHeightInItsColour) {
    Spectrum spectrum;
    spectrum.Play(StereoBuffer(256, 0.5f, -1.0f));
    for (int32 bar = 0; bar < SpectrumView::kBars; bar++) {
        SCOPED_TRACE("bar " + std::to_string(bar));
        const int32 x = BarCentre(bar);
        // The bar's lowest row gives the colour to expect higher up. A level of 0.5 fills rows 50
        // to 99, so row 49 must be black.
        const rgb_color colour = spectrum.Pixel(x, kBottom - 1);
        EXPECT_EQ(spectrum.Pixel(x, kBottom - 50), colour);
        EXPECT_EQ(spectrum.Pixel(x, kBottom - 51), kBlack);
        EXPECT_EQ(spectrum.Pixel(x, kBottom), kPeakGrey) << "the mark of the peak before it rose";
    }
    // Seven bars lead from one of these colours to the next, red, yellow, green, cyan and blue,
    // and bar 31 lies beyond blue. Row 75 is in the middle of the half-height bars.
    const std::pair<int32, rgb_color> colours[] = {
        {0, {255, 0, 0, 255}},    {7, {255, 255, 0, 255}}, {14, {0, 255, 0, 255}},
        {21, {0, 255, 255, 255}}, {28, {0, 0, 255, 255}},  {31, {95, 0, 255, 255}},
    };
    for (const auto& [bar, colour] : colours)
        EXPECT_EQ(spectrum.Pixel(BarCentre(bar), 75), colour) << "bar " << bar;
    // Bar 0 runs from 0 + 1 to 6.875 - 1 = 5.875, which rounds to 6; the pixel left free on each
    // side makes the gap.
    EXPECT_EQ(spectrum.Pixel(1, 75), spectrum.Pixel(6, 75)) << "bar 0 spans columns 1 to 6";
    EXPECT_EQ(spectrum.Pixel(0, 75), kBlack);
    EXPECT_EQ(spectrum.Pixel(7, 75), kBlack) << "a gap between bars 0 and 1";
    EXPECT_EQ(spectrum.Pixel(220, 75), kBlack);
}

TEST_F(SpectrumTest, NegativeAveragesRaiseNoBar) {
    Spectrum spectrum;
    // The positive right channel would raise the bars if it were mixed in or taken for the left.
    spectrum.Play(StereoBuffer(256, -0.5f, 0.5f));
    for (int32 bar = 0; bar < SpectrumView::kBars; bar++) {
        EXPECT_EQ(spectrum.Level(bar), 0.0f) << "bar " << bar;
        EXPECT_EQ(spectrum.Pixel(BarCentre(bar), kBottom - 1), kBlack) << "bar " << bar;
    }
}

// Band j averages every s-th frame (s its stride) and is shown as bar 31 − j. Left samples of
// 1 at frames 0 and 254 only, with everything after frame 255 and the right channel ignored:
TEST_F(SpectrumTest, EachBandAveragesTheLeftChannelAtItsOwnStride) {
    Spectrum spectrum;
    std::vector<float> buffer = StereoBuffer(512, 0.0f, 1.0f);
    // These ones on the left lie past the first 256 frames and would raise the averages if they
    // were read.
    for (int32 frame = 256; frame < 512; frame++)
        buffer[2 * frame] = 1.0f;
    buffer[0] = 1.0f;
    buffer[2 * 254] = 1.0f;
    // The levels must be read before the redraw request is handled, because a drawing lowers them.
    ASSERT_TRUE(spectrum.window->Lock());
    PlayThroughHooks(buffer);
    const std::pair<int32, float> levels[] = {
        {0, 1.0f},        // stride 254: frames 0 and 254
        {1, 0.5f},        // stride 228: frames 0 and 228
        {6, 1.0f / 3},    // stride 110: frames 0, 110 and 220
        {20, 1.0f / 15},  // stride 18: frames 0, 18, … 252
        {22, 1.0f / 22},  // stride 12: frames 0, 12, … 252
        {30, 1.0f / 86},  // stride 3: frames 0, 3, … 255, not 254
        {31, 2.0f / 128}, // stride 2: frames 0, 2, … 254
    };
    for (const auto& [bar, level] : levels)
        EXPECT_FLOAT_EQ(spectrum.Level(bar), level) << "bar " << bar;
    spectrum.window->Unlock();
}

TEST_F(SpectrumTest, AShortBufferIsAveragedOverTheFramesItHas) {
    // The counts are floats, not frames. One float is no whole frame and gives 0; three hold one
    // whole frame and give 0.5. With 20 floats, or 10 frames, the stride of 254 meets frame 0
    // alone, and the average stays 0.5 because it is divided by the frames met, not by those a
    // full buffer would have.
    const std::pair<uint32, float> cases[] = {
        {0, 0.0f}, {1, 0.0f}, {2, 0.5f}, {3, 0.5f}, {20, 0.5f}, {200, 0.5f}, {510, 0.5f},
    };
    for (const auto& [floats, level] : cases) {
        SCOPED_TRACE(std::to_string(floats) + " floats");
        Spectrum spectrum;
        std::vector<float> buffer = StereoBuffer(256, 0.5f, 0.5f);
        buffer.resize(floats);
        ASSERT_TRUE(spectrum.window->Lock());
        PlayThroughHooks(buffer);
        for (int32 bar = 0; bar < SpectrumView::kBars; bar++)
            EXPECT_EQ(spectrum.Level(bar), level) << "bar " << bar;
        spectrum.window->Unlock();
    }
}

TEST_F(SpectrumTest, BarsStopAtFullHeightAndIgnoreWhatIsNotANumber) {
    // Too large and infinite averages end at 1, while one that is not a number counts as silence.
    const std::pair<float, float> cases[] = {
        {3.0f, 1.0f},
        {std::numeric_limits<float>::infinity(), 1.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const auto& [sample, level] : cases) {
        SCOPED_TRACE(sample);
        Spectrum spectrum;
        ASSERT_TRUE(spectrum.window->Lock());
        PlayThroughHooks(StereoBuffer(256, sample, sample));
        EXPECT_EQ(spectrum.Level(0), level);
        spectrum.window->Unlock();
        ASSERT_TRUE(spectrum.window->WaitUntilIdle(WindowDriver::kTimeout));
        // A full bar reaches the top row, so rows 0 and 50 have one colour; for a level of 0 the
        // top row stays black.
        EXPECT_EQ(spectrum.Pixel(BarCentre(0), 0),
                  level > 0 ? spectrum.Pixel(BarCentre(0), 50) : kBlack);
    }
}

TEST_F(SpectrumTest, BarsFallToZeroWithinTwentyDrawings) {
    Spectrum spectrum;
    spectrum.Play(StereoBuffer(256, 1.0f, 1.0f));
    // Play has already caused the first drawing, so 18 more make 19.
    spectrum.Redraw(18);
    for (int32 bar = 0; bar < SpectrumView::kBars; bar++)
        EXPECT_GT(spectrum.Level(bar), 0.0f) << "after 19 drawings, bar " << bar;
    spectrum.Redraw();
    for (int32 bar = 0; bar < SpectrumView::kBars; bar++)
        EXPECT_EQ(spectrum.Level(bar), 0.0f) << "after 20 drawings, bar " << bar;
    // The twentieth drawing still showed the last remainder before lowering it to 0, so it takes
    // one more to clear the bars from the screen.
    spectrum.Redraw();
    for (int32 bar = 0; bar < SpectrumView::kBars; bar++)
        EXPECT_EQ(spectrum.Pixel(BarCentre(bar), kBottom - 1), kBlack) << "bar " << bar;
}

TEST_F(SpectrumTest, APeakMarkStaysTenPulsesThenFallsOneHundredthAPulse) {
    Spectrum spectrum;
    spectrum.Play(StereoBuffer(256, 0.5f, 0.5f));
    const int32 x = BarCentre(12);
    // The mark stands on row 50, the top of the bar at 0.5. The bar sinks with each drawing, which
    // leaves the mark alone on that row with black above it.
    for (int32 pulse = 1; pulse <= 10; pulse++) {
        spectrum.Pulse();
        EXPECT_EQ(spectrum.Pixel(x, kBottom - 50), kPeakGrey) << "pulse " << pulse;
        EXPECT_EQ(spectrum.Pixel(x, kBottom - 51), kBlack) << "pulse " << pulse;
    }
    // One hundredth of the 100 pixel height is one row a pulse, so after three the mark is on row
    // 53, the row read below.
    for (int32 fallen = 1; fallen <= 3; fallen++) {
        spectrum.Pulse();
        EXPECT_EQ(spectrum.Pixel(x, kBottom - 50 + fallen), kPeakGrey) << "fallen " << fallen;
        EXPECT_EQ(spectrum.Pixel(x, kBottom - 51 + fallen), kBlack) << "fallen " << fallen;
    }
    // 12 × 6.875 + 1 = 83.5 rounds up to 84, and 13 × 6.875 - 1 = 88.375 rounds down to 88, so the
    // mark covers columns 84 to 88.
    const int32 left = int32(std::lround(12 * kBarSpacing + 1));
    const int32 right = int32(std::lround(13 * kBarSpacing - 1));
    EXPECT_EQ(spectrum.Pixel(left, kBottom - 47), kPeakGrey) << "the mark spans its bar";
    EXPECT_EQ(spectrum.Pixel(right, kBottom - 47), kPeakGrey);
    EXPECT_EQ(spectrum.Pixel(right + 1, kBottom - 47), kBlack);
}

TEST_F(SpectrumTest, TwoSpectrumAnalyzersBothReceiveEveryBuffer) {
    Spectrum first;
    Spectrum second;
    EXPECT_EQ(SlotOf(first.window), 32);
    EXPECT_EQ(SlotOf(second.window), 33);
    // Each level is higher than the one before, so a window that missed a buffer would show too
    // low a bar.
    for (float level : {0.25f, 0.5f, 0.75f, 1.0f}) {
        SCOPED_TRACE(level);
        // Both windows stay locked until both are read, so neither can draw and lower its bars in
        // between.
        ASSERT_TRUE(first.window->Lock());
        ASSERT_TRUE(second.window->Lock());
        PlayThroughHooks(StereoBuffer(256, level, 0.0f));
        for (int32 bar = 0; bar < SpectrumView::kBars; bar++) {
            EXPECT_EQ(first.Level(bar), level) << "bar " << bar;
            EXPECT_EQ(second.Level(bar), level) << "bar " << bar;
        }
        second.window->Unlock();
        first.window->Unlock();
    }
}

} // namespace
