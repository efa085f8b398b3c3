#pragma once

#include "common/Relaxed.h"

#include <View.h>

// 32 coloured level bars, red on the left to violet on the right, each with a light grey peak
// mark. The analyzer raises the levels from the sound player's thread; every drawing lowers
// them by 0.05, and a peak mark stays 10 pulses after it was last raised, then falls by 0.01 a
// pulse. The view draws itself on every pulse.
class SpectrumView : public BView {
public:
    static constexpr int32 kBars = 32;

    explicit SpectrumView(BRect frame);

    void Draw(BRect update_rect) override;
    void Pulse() override;

    // Raises a bar to the level, at most to full height; a lower level changes nothing. Safe in
    // the sound player's thread.
    void RaiseLevel(int32 bar, float level) noexcept;
    float Level(int32 bar) const { return levels[bar]; }

private:
    void DrawBar(int32 bar, BRect bounds, float bar_width);

    // Written by the sound player's thread, read and lowered by the window's.
    Relaxed<float> levels[kBars];
    // The window's thread alone uses these.
    float peaks[kBars] = {};
    float holds[kBars] = {};
};
