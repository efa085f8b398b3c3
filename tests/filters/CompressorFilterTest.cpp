/*
 * Runs sample buffers through a compressor and compares the results with its formulas computed
 * separately. Each sample takes a level from a one-second ring, either a root mean square or a
 * magnitude from one second back; the level sets a target gain, the running gain moves toward it,
 * and the sample is multiplied by the result. InitFilter sizes the ring before the first
 * FilterBuffer call, and ring, sums and gains then carry over from buffer to buffer. The last test
 * changes the controls in the filter's window while sound plays.
 */
#include "FilterTestSupport.h"

#include "filters/CompressorFilter.h"
#include "widgets/SpinButton.h"

#include <CheckBox.h>

#include <functional>

using namespace filter_test;

namespace {

void UseStoredDefaults() {
    Prefs.f_compressor_rms = true;
    // The reference formulas don't read this value; one test sets it to 0 and to 1 and expects
    // identical output.
    Prefs.f_compressor_attac = 0.1f;
    Prefs.f_compressor_decay = 0.1f;
    Prefs.f_compressor_treshold = -32;
    Prefs.f_compressor_ratio = 8;
    Prefs.f_compressor_gain = 4;
}

// The compressor as its formulas read, sample by sample with powf, on interleaved samples.
std::vector<float> Reference(std::vector<float> samples, int32 channels) {
    // The coefficient is the share of the target, not of the old gain. A decay of 0.1 s gives
    // exp(-2.3026 / 4410), about 0.99948, so the gain nearly reaches its target in one sample. A
    // decay of 0 gives exp of minus infinity, which is 0, and the gain stays at its starting 1.
    const float coefficient = std::exp(std::log(0.1f) / (float(Prefs.f_compressor_decay) * kRate));
    // Decibels are divided by 10, so -32 becomes 0.000631 and a makeup of 4 becomes 2.512.
    const float threshold = std::pow(10.0f, Prefs.f_compressor_treshold / 10);
    const float makeup = std::pow(10.0f, Prefs.f_compressor_gain / 10);
    const float exponent = 1 - 1 / Prefs.f_compressor_ratio;
    // Both channels share one ring. Samples enter in interleaved order, so left and right take
    // turns, and the length is a multiple of the channel count so that an entry belongs to the
    // same channel on every turn.
    std::vector<float> ring(size_t(kRate) * size_t(channels), 0.0f);
    float sums[2] = {0, 0};
    float gains[2] = {1, 1};
    size_t index = 0;
    for (size_t at = 0; at < samples.size(); at++) {
        const int32 channel = int32(at % size_t(channels));
        const float x = samples[at];
        float level;
        if (Prefs.f_compressor_rms) {
            // The old square leaves the sum before its entry is overwritten; otherwise the sum
            // would no longer cover exactly what the ring holds.
            sums[channel] -= ring[index];
            ring[index] = x * x;
            sums[channel] += x * x;
            // A steady 0.5 in stereo fills 44100 of the 88200 entries per channel with 0.25, so
            // its level is the root of 0.125, about 0.354, where mono gives 0.5.
            level = std::sqrt(sums[channel] / float(ring.size()));
        } else {
            // Reading has to come before writing, or the level would be the magnitude of the
            // present sample.
            level = ring[index];
            ring[index] = std::fabs(x);
        }
        index = (index + 1) % ring.size();
        // With the stored defaults a level of 0.1 gives (0.000631 / 0.1)^0.875 × 2.512, about
        // 0.0299. A level at or below the threshold gets 1, without the makeup.
        const float target = level > threshold ? std::pow(threshold / level, exponent) * makeup : 1;
        gains[channel] = coefficient * target + (1 - coefficient) * gains[channel];
        samples[at] = x * gains[channel];
    }
    return samples;
}

// A tone that swells from far below the threshold to near full scale and back, and noise.
std::vector<float> Swell(int32 frames) {
    std::vector<float> samples;
    const std::vector<float> noise = Noise(size_t(frames), 0.3f);
    for (int32 frame = 0; frame < frames; frame++) {
        // The fourth power keeps both ends very quiet: a tenth of the way in, the envelope is 0.8
        // × 0.309^4, about 0.007.
        const double envelope = 0.8 * std::pow(std::sin(std::numbers::pi * frame / frames), 4);
        samples.push_back(float(envelope * std::sin(2 * std::numbers::pi * 440 * frame / kRate)));
        samples.push_back(noise[size_t(frame)] * float(envelope));
    }
    return samples;
}

using Compressor = FromStoredDefaults<OneFilter<CompressorFilter>, UseStoredDefaults>;

TEST_F(Compressor, TheStoredDefaultsGiveTheirThresholdMakeupExponentAndCoefficient) {
    filter->InitFilter(kRate, 1, 0, 0);
    float sample = 0;
    filter->FilterBuffer(&sample, 1);
    EXPECT_NEAR(filter->threshold, 0.000631f, 1e-6);
    EXPECT_NEAR(filter->makeup, 2.512f, 1e-3);
    EXPECT_EQ(filter->exponent, 0.875f);
    EXPECT_NEAR(filter->coefficient, 0.99948f, 1e-5);
}

TEST_F(Compressor, RingsHoldOneSecondOfEveryChannel) {
    // At 22049.6 Hz the bare stereo product is 44099.2, but the ring must have 44100 entries: an
    // odd length would swap the channels on every turn. A rate of 0 leaves no ring.
    const std::tuple<float, int32, int32> cases[] = {
        {44100, 1, 44100}, {44100, 2, 88200}, {22049.6f, 2, 44100}, {0, 2, 0}};
    for (auto [rate, channels, length] : cases) {
        filter->InitFilter(rate, channels, 0, 0);
        EXPECT_EQ(filter->ring_length, length) << rate << " Hz, " << channels;
        EXPECT_EQ(filter->ring != nullptr, length != 0);
    }
}

// In peak mode the level is the magnitude one ring length earlier, so a ring filled by hand sets
// the level the next samples meet.
TEST_F(Compressor, TheGainFollowsTheTargetOfTheLevel) {
    struct Case {
        float level;
        float ratio;
        float decay;
        float gain;
    };
    // The level 0.0005 lies below the threshold and keeps the gain at 1. A ratio of 1 makes the
    // exponent 0 and leaves the bare makeup, 2.512. A decay of 0 holds the gain at its start.
    const Case cases[] = {
        {0.1f, 8, 0.1f, 0.0299f}, {0.0005f, 8, 0.1f, 1.0f},     {0.1f, 1, 0.1f, 2.512f},
        {0.1f, 8, 0.0f, 1.0f},    {0.5f, 100, 0.1f, 0.003389f},
    };
    Prefs.f_compressor_rms = false;
    for (const Case& test : cases) {
        Prefs.f_compressor_ratio = test.ratio;
        Prefs.f_compressor_decay = test.decay;
        filter->InitFilter(kRate, 1, 0, 0);
        // Eight samples are far fewer than the 44100 entries, so none meets a level it stored
        // itself, and they are enough for the gain to settle on its target.
        std::fill_n(filter->ring.get(), filter->ring_length, test.level);
        std::vector<float> samples(8, 0.5f);
        filter->FilterBuffer(samples.data(), samples.size());
        EXPECT_NEAR(filter->gain_left, test.gain, test.gain * 2e-3) << test.level;
        // The gain is updated before it is applied, so the last sample carries the value left in
        // the field.
        EXPECT_EQ(samples.back(), 0.5f * filter->gain_left);
    }
}

TEST_F(Compressor, InPeakModeTheFirstSecondReadsSilence) {
    Prefs.f_compressor_rms = false;
    // Sample 44100 is the first to read a stored magnitude, the 0.9 of sample 0; those before it
    // meet level 0 and pass with gain 1.
    const std::vector<float> loud(44100 + 10, 0.9f);
    const std::vector<float> output = Filtered(*filter, loud, 1);
    EXPECT_TRUE(std::equal(loud.begin(), loud.begin() + 44100, output.begin()));
    EXPECT_LT(output[44100], 0.9f * 0.1f) << "the ring went round once";
}

TEST_F(Compressor, MatchesItsFormulasInBothModesAndIgnoresTheAttackTime) {
    const std::vector<float> swell = Swell(3 * 44100);
    for (bool rms : {true, false}) {
        Prefs.f_compressor_rms = rms;
        const std::vector<float> expected = Reference(swell, 2);
        const std::vector<float> output = Filtered(*filter, swell, 2);
        for (size_t at = 0; at < swell.size(); at++)
            ASSERT_NEAR(output[at], expected[at], 1e-4 * std::fabs(expected[at]) + 1e-9)
                << (rms ? "RMS" : "peak") << " at " << at;
        // A stereo ring's RMS divides by the entries of both channels; peaks are each their own.
        if (!rms) {
            EXPECT_EQ(Filtered(*filter, Channel(swell, 0, 2), 1), Channel(output, 0, 2))
                << "each channel by itself";
        }
        for (float attack : {0.0f, 1.0f}) {
            Prefs.f_compressor_attac = attack;
            EXPECT_EQ(Filtered(*filter, swell, 2), output) << "attack " << attack;
        }
    }
}

TEST_F(Compressor, ChunksGiveWhatOneRunGives) {
    const std::vector<float> swell = Swell(2 * 44100);
    for (bool rms : {true, false}) {
        Prefs.f_compressor_rms = rms;
        for (int32 channels : {1, 2}) {
            const std::vector<float> whole = Filtered(*filter, swell, channels);
            EXPECT_EQ(Filtered(*filter, swell, channels, {2048}), whole);
            // Chunk sizes count floats, so the odd ones are multiplied by the channel count to
            // hold whole frames.
            const size_t c = size_t(channels);
            EXPECT_EQ(Filtered(*filter, swell, channels, {1 * c, 333 * c, 2048, 7 * c}), whole)
                << "in chunks of odd frame counts, " << channels << (rms ? " RMS" : " peak");
        }
    }
}

// A running sum that rounding left below zero, as after a long loud passage, meets silence.
TEST_F(Compressor, SilenceAfterLoudSoundStaysSilent) {
    // Two seconds of stereo noise are followed by three of silence, longer than the ring, so that
    // its entries are all zero at the end.
    std::vector<float> samples = Noise(2 * 2 * 44100, 0.9f);
    samples.resize(samples.size() + 2 * 3 * 44100, 0.0f);
    const std::vector<float> output = Filtered(*filter, samples, 2);
    EXPECT_TRUE(
        std::all_of(output.begin(), output.end(), [](float x) { return std::isfinite(x); }));
    // With only zeros in the ring, nothing lifts these sums again during the next buffer. The
    // square root of a negative sum is NaN, which must reach neither the gains nor the samples.
    filter->sum_left = -1e-3f;
    filter->sum_right = -1e-9f;
    std::vector<float> silence(64, 0.0f);
    filter->FilterBuffer(silence.data(), silence.size());
    EXPECT_EQ(silence, std::vector<float>(64, 0.0f));
    EXPECT_EQ(filter->gain_left, 1.0f);
    EXPECT_EQ(filter->gain_right, 1.0f);
}

using CompressorWindow = FromStoredDefaults<FilterWindow, UseStoredDefaults>;

// The ring is filled beforehand with a value the preview never stores (the document holds 0.25,
// whose square is stored), so that any entry still holding it was never emptied.
TEST_F(CompressorWindow,
       ShowsTheStoredValuesAndEmptiesTheDetectorWhenAControlChangesDuringPlayback) {
    const float kUntouched = 2.0f;
    Fill(0.25f);
    auto* filter = OpenFromMenu<CompressorFilter>(8);
    ASSERT_NE(filter, nullptr);
    WindowDriver filter_driver(filter, WindowDriver::LEAVE_WINDOW);
    std::vector<int32> shown;
    BPoint box;
    filter_driver.InWindow([&] {
        shown = ShownValues({filter->attack_slider, filter->decay_slider, filter->threshold_slider,
                             filter->ratio_slider, filter->gain_slider});
        shown.push_back(filter->rms_box->Value());
        // Going through screen coordinates gives the box's place in the window however deeply its
        // view is nested.
        BRect frame = filter->rms_box->ConvertToScreen(filter->rms_box->Bounds());
        frame = filter->ConvertFromScreen(frame);
        box = BPoint(frame.left + 8, frame.top + 8);
    });
    EXPECT_EQ(shown, (std::vector<int32>{100, 100, -32, 8, 4, B_CONTROL_ON}));

    // The threshold stepped to its top by a key, then the RMS box clicked.
    const std::function<void()> changes[] = {
        [&] {
            filter_driver.InWindow(
                [&] { filter->threshold_slider->Control()->Button()->MakeFocus(); });
            filter_driver.Key(B_HOME);
        },
        [&] { filter_driver.Click(box); },
    };
    for (const auto& change : changes) {
        // Refilled before each change, so that what the first one emptied cannot count for the
        // second.
        std::fill_n(filter->ring.get(), filter->ring_length, kUntouched);
        StartPlayer();
        heard.After(3);
        change();
        heard.After(3);
        StopPlayer();
        const float* ring = filter->ring.get();
        EXPECT_EQ(std::count(ring, ring + filter->ring_length, kUntouched), 0);
    }
    EXPECT_EQ(float(Prefs.f_compressor_treshold), 18.0f);
    EXPECT_FALSE(Prefs.f_compressor_rms);
    EXPECT_EQ(float(Prefs.f_compressor_attac), 0.1f) << "stored again as shown";
    CancelFilter(filter);
}

} // namespace
