#pragma once

#include "app/CommonPool.h"
#include "filters/RealtimeFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

// Signals for the filters' tests, a way to feed them through a filter in chunks, and opening a
// filter's window as the main window does.
namespace filter_test {

constexpr float kRate = 44100;

// `frames` frames of a sine at `hertz`, the same on every channel.
inline std::vector<float> Sine(int32 frames, double hertz, double amplitude, int32 channels = 1) {
    std::vector<float> samples;
    for (int32 frame = 0; frame < frames; frame++) {
        float value = float(amplitude * std::sin(2 * std::numbers::pi * hertz * frame / kRate));
        samples.insert(samples.end(), channels, value);
    }
    return samples;
}

// `count` floats of white noise between -amplitude and amplitude, the same for the same seed.
inline std::vector<float> Noise(size_t count, float amplitude, unsigned seed = 7) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> distribution(-amplitude, amplitude);
    std::vector<float> samples(count);
    for (float& sample : samples)
        sample = distribution(generator);
    return samples;
}

// Floats `channel`, `channel` + channels, … of interleaved samples.
inline std::vector<float> Channel(const std::vector<float>& samples, int32 channel,
                                  int32 channels) {
    std::vector<float> result;
    for (size_t index = size_t(channel); index < samples.size(); index += size_t(channels))
        result.push_back(samples[index]);
    return result;
}

// The samples after a fresh InitFilter at 44.1 kHz, fed to the filter in chunks of the given
// float counts in turn (the last chunk takes what is left); one chunk of everything by default.
inline std::vector<float> Filtered(RealtimeFilter& filter, std::vector<float> samples,
                                   int32 channels, const std::vector<size_t>& chunks = {}) {
    filter.InitFilter(kRate, channels, 0, int32(samples.size()));
    size_t done = 0;
    for (size_t turn = 0; done < samples.size(); turn++) {
        size_t count = samples.size() - done;
        if (!chunks.empty())
            count = std::min(count, chunks[turn % chunks.size()]);
        filter.FilterBuffer(samples.data() + done, count);
        done += count;
    }
    return samples;
}

// Opens the filter of a registry row as the main window does and returns it; its preview is the
// first play hook.
template <typename Filter> Filter* OpenFromMenu(long row) {
    RunFilter(row);
    return dynamic_cast<Filter*>(static_cast<RealtimeFilter*>(Pool.play_hook_cookies[0].load()));
}

} // namespace filter_test
