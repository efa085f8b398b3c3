/*
 * Draws two waveform traces from arrays that another thread fills. The player's thread stores
 * samples with SetSample and then calls BufferSet, which sets a deadline and raises the buffer
 * count. The window's thread asks for a drawing on each pulse and compares that count with the one
 * it drew last. A drawing zeroes the arrays first only when the count has not moved and the
 * deadline has passed.
 */
#include "analysis/SampleScopeView.h"

#include <OS.h>

namespace {

constexpr rgb_color kBlack = {0, 0, 0, 255};
constexpr rgb_color kLeftAxis = {160, 0, 0, 255};
constexpr rgb_color kLeftTrace = {255, 80, 0, 255};
constexpr rgb_color kRightAxis = {0, 0, 160, 255};
constexpr rgb_color kRightTrace = {0, 80, 255, 255};
// How late the player's next buffer may come before the trace goes flat: the player's thread
// is not woken to the microsecond.
constexpr bigtime_t kBufferLateness = 50000;

} // namespace

SampleScopeView::SampleScopeView(BRect frame)
    : BView(frame, nullptr, B_FOLLOW_ALL, B_WILL_DRAW | B_PULSE_NEEDED) {
    SetViewColor(kBlack);
}

void SampleScopeView::SetSample(int32 index, float left, float right) noexcept {
    left_samples[index] = left;
    right_samples[index] = right;
}

void SampleScopeView::BufferSet(bigtime_t duration) noexcept {
    // 2048 frames at 44100 Hz last about 46 ms, so their trace can be emptied about 96 ms after
    // this call at the earliest.
    played_out_at = system_time() + duration + kBufferLateness;
    buffers++;
}

// A new buffer is always drawn once, however short it was.
bool SampleScopeView::PlayedOut(uint32 latest_buffer) const {
    return latest_buffer == drawn_buffers && system_time() >= played_out_at;
}

void SampleScopeView::EmptySamples() {
    for (int32 index = 0; index < kSamples; index++) {
        left_samples[index] = 0;
        right_samples[index] = 0;
    }
}

void SampleScopeView::Draw(BRect) {
    // Read once, before the samples: a buffer that arrives during the drawing leaves `buffers`
    // ahead of `drawn_buffers` and so gets a drawing of its own.
    const uint32 latest_buffer = buffers;
    if (PlayedOut(latest_buffer))
        EmptySamples();
    drawn_buffers = latest_buffer;
    const BRect bounds = Bounds();
    SetHighColor(kBlack);
    FillRect(bounds);
    const float half = bounds.bottom * 0.5f;
    // With bounds from 0 to 100, the centres are 25 and 75 and the amplitude 25.
    const float upper_centre = (half + bounds.top) * 0.5f;
    const float amplitude = (half - bounds.top) * 0.5f;
    const float lower_centre = upper_centre + (half - bounds.top);
    DrawChannel(left_samples, upper_centre, amplitude, kLeftAxis, kLeftTrace);
    DrawChannel(right_samples, lower_centre, amplitude, kRightAxis, kRightTrace);
}

void SampleScopeView::DrawChannel(Relaxed<float>* samples, float centre, float amplitude,
                                  rgb_color axis, rgb_color trace) {
    const BRect bounds = Bounds();
    SetHighColor(axis);
    StrokeLine(BPoint(0, centre), BPoint(bounds.right, centre));
    SetHighColor(trace);
    // View coordinates grow downwards, hence the subtraction; each StrokeLine continues from the
    // pen's last position.
    MovePenTo(0, centre - amplitude * samples[0]);
    const float width = bounds.right - bounds.left;
    for (int32 index = 0; index < kSamples; index++)
        StrokeLine(BPoint(width * index / kSamples, centre - amplitude * samples[index]));
}

void SampleScopeView::Pulse() {
    Invalidate();
}
