/*
 * Checks what the scope draws for buffers handed straight to the play hooks, by reading pixels of
 * the headless display. A sample lies 25 times its value in rows above its channel's centre, and
 * frame f of 256 at column f × 220 / 256. Play returns with the new trace drawn; a flat line needs
 * PlayOut and then Pulse, since the window's own pulse is stopped.
 */
#include "AnalyzerTesting.h"

#include "analysis/SampleScopeView.h"
#include "analysis/SampleScopeWindow.h"

#include <OS.h>

#include <limits>

namespace {

constexpr rgb_color kBlack = {0, 0, 0, 255};
constexpr rgb_color kLeftAxis = {160, 0, 0, 255};
constexpr rgb_color kLeftTrace = {255, 80, 0, 255};
constexpr rgb_color kRightAxis = {0, 0, 160, 255};
constexpr rgb_color kRightTrace = {0, 80, 255, 255};
// In the window's 220 × 100 bounds the left channel is centred on row 25 and the right one on
// row 75, full scale 25 rows away.
constexpr int32 kLeftCentre = 25;
constexpr int32 kRightCentre = 75;

class Scope : public Analyzer<SampleScopeWindow> {
public:
    // Waits until a buffer of 256 frames (5.8 ms at 44100 Hz) has played out, with the 50 ms a
    // next buffer may be late.
    static void PlayOut() { snooze(5800 + 50000 + 5000); }
    // Whether any pixel of the rows has the colour.
    bool RowsShow(int32 first, int32 last, rgb_color colour) const {
        for (int32 y = first; y <= last; y++) {
            // Bounds 220 wide hold 221 columns, 0 to 220, so the last one is searched too.
            for (int32 x = 0; x <= 220; x++) {
                if (Pixel(x, y) == colour)
                    return true;
            }
        }
        return false;
    }
};

using SampleScopeTest = AnalyzerTest;

TEST_F(SampleScopeTest, TheLeftChannelIsDrawnAboveTheRightAndFlatOncePlayedOut) {
    Scope scope;
    scope.Play(StereoBuffer(256, 0.8f, -0.4f));
    // 0.8 × 25 puts the left trace 20 rows above its axis, on row 5; -0.4 × 25 puts the right one
    // 10 rows below its own, on row 85.
    EXPECT_EQ(scope.Pixel(0, kLeftCentre - 20), kLeftTrace);
    EXPECT_EQ(scope.Pixel(100, kLeftCentre - 20), kLeftTrace);
    // The last sample falls at 255 × 220 / 256 = 219.1, so the trace ends in column 219 and leaves
    // 220 black.
    EXPECT_EQ(scope.Pixel(219, kLeftCentre - 20), kLeftTrace)
        << "the 256th sample at 255/256 of the width";
    EXPECT_EQ(scope.Pixel(220, kLeftCentre - 20), kBlack);
    EXPECT_EQ(scope.Pixel(100, kLeftCentre), kLeftAxis);
    EXPECT_EQ(scope.Pixel(220, kLeftCentre), kLeftAxis) << "the axis spans the width";
    EXPECT_EQ(scope.Pixel(100, kRightCentre + 10), kRightTrace);
    EXPECT_EQ(scope.Pixel(100, kRightCentre), kRightAxis);
    EXPECT_FALSE(scope.RowsShow(0, 50, kRightTrace) || scope.RowsShow(0, 50, kRightAxis));
    EXPECT_FALSE(scope.RowsShow(51, 100, kLeftTrace) || scope.RowsShow(51, 100, kLeftAxis));

    Scope::PlayOut();
    scope.Pulse();
    EXPECT_EQ(scope.Pixel(100, kLeftCentre), kLeftTrace) << "no new buffer: flat";
    EXPECT_EQ(scope.Pixel(100, kRightCentre), kRightTrace);
    EXPECT_EQ(scope.Pixel(100, kLeftCentre - 20), kBlack);
    EXPECT_EQ(scope.Pixel(100, kRightCentre + 10), kBlack);
}

TEST_F(SampleScopeTest, AShortBufferReplacesOnlyTheFramesItHas) {
    Scope scope;
    // Holding the lock keeps the window from drawing between the two buffers, so the picture read
    // below comes from both together.
    ASSERT_TRUE(scope.window->Lock());
    PlayThroughHooks(StereoBuffer(256, 0.8f, -0.4f));
    PlayThroughHooks(StereoBuffer(10, -0.8f, 0.4f));
    scope.window->Unlock();
    ASSERT_TRUE(scope.window->WaitUntilIdle(WindowDriver::kTimeout));
    // Ten frames reach to column 9 × 220 / 256 = 7.7: column 3 shows the second buffer, while
    // column 100, near frame 116, still shows the first.
    EXPECT_EQ(scope.Pixel(3, kLeftCentre + 20), kLeftTrace);
    EXPECT_EQ(scope.Pixel(3, kLeftCentre - 20), kBlack);
    EXPECT_EQ(scope.Pixel(100, kLeftCentre - 20), kLeftTrace);
    EXPECT_EQ(scope.Pixel(100, kLeftCentre + 20), kBlack);
    EXPECT_EQ(scope.Pixel(3, kRightCentre - 10), kRightTrace);
    EXPECT_EQ(scope.Pixel(100, kRightCentre + 10), kRightTrace);
}

TEST_F(SampleScopeTest, SamplesBeyondFullScaleOrNotNumbersAreDrawnWithoutHarm) {
    Scope scope;
    for (float sample : {50.0f, -1.0e30f, std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN()}) {
        scope.Play(StereoBuffer(256, sample, -sample));
        scope.Pulse();
    }
    // Flat lines on both axes show that none of these values stays behind in the display or stops
    // later drawing.
    Scope::PlayOut();
    scope.Pulse();
    EXPECT_EQ(scope.Pixel(100, kLeftCentre), kLeftTrace);
    EXPECT_EQ(scope.Pixel(100, kRightCentre), kRightTrace);
}

} // namespace
