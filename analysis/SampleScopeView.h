#pragma once

#include "common/Relaxed.h"

#include <View.h>

// The waveform of the latest buffer's first 256 frames: the left channel in the upper half, the
// right one in the lower, each around a dark axis. The trace stays while its buffer is being
// played, and a little longer in case the next one is late: a buffer outlasts several pulses
// when the player's buffers are large. A drawing once the buffer has been shown and has played
// out empties the samples, so a scope that receives nothing new shows two flat lines.
class SampleScopeView : public BView {
public:
    static constexpr int32 kSamples = 256;

    explicit SampleScopeView(BRect frame);

    void Draw(BRect update_rect) override;
    void Pulse() override;

    // Safe in the sound player's thread.
    void SetSample(int32 index, float left, float right) noexcept;
    // Marks the samples set since the last call as a new buffer that plays for `duration`.
    // Safe in the sound player's thread.
    void BufferSet(bigtime_t duration) noexcept;

private:
    void DrawChannel(Relaxed<float>* samples, float centre, float amplitude, rgb_color axis,
                     rgb_color trace);
    bool PlayedOut(uint32 latest_buffer) const;
    void EmptySamples();

    // Written by the sound player's thread, read and emptied by the window's.
    Relaxed<float> left_samples[kSamples];
    Relaxed<float> right_samples[kSamples];
    // Counts the buffers, and the time their latest one stops playing.
    Relaxed<uint32> buffers = 0;
    Relaxed<bigtime_t> played_out_at = 0;
    // The window's own: the count of buffers at the last drawing.
    uint32 drawn_buffers = 0;
};
