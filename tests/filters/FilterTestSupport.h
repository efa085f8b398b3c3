#pragma once

#include "RealtimeFilterTestFixture.h"

#include "app/CommonPool.h"
#include "filters/RealtimeFilter.h"
#include "widgets/SpinControl.h"
#include "widgets/SpinSlider.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

// Signals for the filters' tests, a way to feed them through a filter in chunks, opening a
// filter's window as the main window does, and fixtures that start each test from the stored
// defaults of a filter's preferences.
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

// The values the sliders show, each checked against its spin control's. Called with the window
// locked.
inline std::vector<int32> ShownValues(const std::vector<SpinSlider*>& sliders) {
    std::vector<int32> values;
    for (const SpinSlider* slider : sliders) {
        values.push_back(slider->Value());
        EXPECT_EQ(slider->Control()->Value(), slider->Value());
    }
    return values;
}

// A second of stereo in the document, for a filter window's preview, and what a hook after the
// filters' hears of it once the player runs.
class FilterWindow : public FilterFramework {
protected:
    void SetUp() override {
        FilterFramework::SetUp();
        ASSERT_EQ(Pool.SetPlayHook(Heard::Hook, 32, &heard), 32);
    }
    void TearDown() override {
        StopPlayer();
        Pool.RemovePlayHook(Heard::Hook, 32);
        FilterFramework::TearDown();
    }

    PoolDocument document{2, 44100};
    Heard heard;
};

// Sets `Defaults` before and after each test of the `Base` fixture, so that each test starts
// from the stored defaults and leaves them to the next one.
template <typename Base, void (*Defaults)()> class FromStoredDefaults : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        Defaults();
    }
    void TearDown() override {
        Base::TearDown();
        Defaults();
    }
};

// Settings in a temporary folder.
class WithSettings : public testing::Test {
protected:
    SettingsHome home;
};

// One filter, never shown, quit at the end of the test.
template <typename Filter> class OneFilter : public WithSettings {
protected:
    Filter* filter = new Filter(true);
    WindowDriver driver{filter};
};

} // namespace filter_test
