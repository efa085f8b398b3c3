#pragma once

#include "DummyAudio.h"

#include "analysis/AnalyzeWindow.h"

#include <WindowDriver.h>

#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

inline void PrintTo(const rgb_color& color, std::ostream* stream) {
    *stream << "(" << int(color.red) << ", " << int(color.green) << ", " << int(color.blue) << ")";
}

// Frames of constant left and right values, as the sound player hands them to the hooks.
std::vector<float> StereoBuffer(int32 frames, float left, float right);
// Hands a copy of the buffer to the play hooks in slot order, as the sound player does.
void PlayThroughHooks(std::vector<float> buffer);
// Stops the window's pulse, so that the test decides when its display is drawn.
void StopPulse(WindowDriver& driver);
// Quits a window with its close box and waits until it is gone.
void CloseAndWait(BWindow* window);
// Quits a window from this thread, as the application does with its windows at exit.
void QuitByCode(BWindow* window);
// The slot whose hook has the cookie, or -1.
int32 SlotOf(const void* cookie);
// The first and the last row with a pixel of the colour, or (-1, -1).
std::pair<int32, int32> RowsOf(const BBitmap* pixels, rgb_color colour);

// An analyzer window without its pulse, so that its display is drawn only when the test says so:
// when the window handles a redraw request or a message the test posts, or on a pulse the
// test gives.
template <typename Window> class Analyzer {
public:
    Analyzer() { StopPulse(driver); }

    // Hands a buffer to the hooks and lets the window handle the redraw request that follows.
    void Play(const std::vector<float>& buffer) {
        PlayThroughHooks(buffer);
        ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
    }
    void Redraw(int32 times = 1) {
        for (int32 time = 0; time < times; time++)
            driver.Post(BMessage(ANALYZER_REDRAW));
    }
    void Pulse() {
        driver.InWindow([&] { window->ChildAt(0)->Pulse(); });
    }
    rgb_color Pixel(int32 x, int32 y) const { return PixelAt(driver.Pixels(), x, y); }

    Window* const window = new Window;
    WindowDriver driver{window};
};

// Analyzer windows on the headless display, with the player's rate at 44100 Hz; every hook an
// analyzer installed must be gone at the end.
class AnalyzerTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};
