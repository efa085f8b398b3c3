/*
 * Manages the ring and the parameter sliders for effects that supply Parameters and Echo.
 * FilterBuffer empties the ring if asked and then calls Echo, which can use Distance and
 * ForEachRun to reach past samples. ConfigView and UpdateValues walk the same parameter list, so
 * the view must be built first.
 */
#include "filters/EchoFilter.h"

#include "filters/FilterHelpers.h"

#include <View.h>

#include <new>

EchoFilter::EchoFilter(const char* name, bool realtime, int32 ring_seconds)
    : RealtimeFilter(name, realtime), ring_seconds(ring_seconds) {}

bool EchoFilter::InitFilter(float frequency, long channels, long pass, long size) {
    RealtimeFilter::InitFilter(frequency, channels, pass, size);
    DeAllocate();
    // Without a ring (a rate that is not one of a sound, or no memory) the sound passes unchanged.
    int32 length = RingLength(frequency, channels) * ring_seconds;
    if (length == 0)
        return false;
    buffer.reset(new (std::nothrow) float[length]());
    if (!buffer)
        return false;
    buffer_length = length;
    // Writing starts on the ring's last frame, a whole-frame position, so the channels stay
    // aligned.
    write_index = buffer_length - int32(channels);
    return true;
}

void EchoFilter::DeAllocate() {
    buffer.reset();
    buffer_length = 0;
    write_index = 0;
}

void EchoFilter::FilterBuffer(float* samples, unsigned long count) {
    if (clear_requested.exchange(false, std::memory_order_acquire))
        ClearRing();
    if (buffer)
        Echo(samples, count);
}

int32 EchoFilter::Distance(float frames) const {
    // The negated test also turns away a NaN, which could not be converted to an integer.
    if (!(frames > 0))
        return 0;
    int32 ring_frames = buffer_length / channels;
    // Truncating before multiplying keeps whole frames: 10.7 stereo frames give 20 floats, not 21.
    return int32(std::min(frames, float(ring_frames))) * channels;
}

void EchoFilter::UpdateValues() {
    for (const Parameter& parameter : Parameters())
        *parameter.preference = SliderPreference(*parameter.slider, parameter.scale);
    clear_requested.store(true, std::memory_order_release);
}

BView* EchoFilter::ConfigView() {
    const std::vector<Parameter> parameters = Parameters();
    // Two parameters give a height of 100, with sliders at 8 and 48.
    BView* view = NewParameterView(200, 20 + 40 * float(parameters.size()));
    float top = 8;
    for (const Parameter& parameter : parameters) {
        *parameter.slider =
            AddParameterSlider(view, top, parameter.label_key, parameter.min, parameter.max,
                               *parameter.preference, parameter.scale);
        top += 40;
    }
    return view;
}

void EchoFilter::ClearRing() {
    std::fill_n(buffer.get(), buffer_length, 0.0f);
}
