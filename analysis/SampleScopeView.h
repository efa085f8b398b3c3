#pragma once

#include "app/Relaxed.h"

#include <View.h>

// The waveform of the latest buffer's first 256 frames: the left channel in the upper half, the
// right one in the lower, each around a dark axis. Drawing empties the samples, so a scope
// that receives nothing new shows two flat lines on its next redraw.
class SampleScopeView : public BView {
public:
    static constexpr int32 kSamples = 256;

    explicit SampleScopeView(BRect frame);

    void Draw(BRect update_rect) override;
    void Pulse() override;

    // Safe in the sound player's thread.
    void SetSample(int32 index, float left, float right) noexcept;

private:
    void DrawChannel(Relaxed<float>* samples, float centre, float amplitude, rgb_color axis,
                     rgb_color trace);

    // Written by the sound player's thread, read and emptied by the window's.
    Relaxed<float> left_samples[kSamples];
    Relaxed<float> right_samples[kSamples];
};
