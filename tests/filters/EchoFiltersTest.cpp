/*
 * Checks three echo effects against recurrences computed without a ring. A Kind value picks the
 * window class, the settings and the expected taps, so one test body can serve several effects.
 * Settings are stored first, then the filter is created and handed to a WindowDriver, and samples
 * go through Filtered or through InitFilter and FilterBuffer. The delay repeats its input, while
 * reverb and room feed their output back. The last test works the controls of open windows during
 * playback.
 */
#include "FilterTestSupport.h"

#include "filters/DelayWindow.h"
#include "filters/ReverbWindow.h"
#include "filters/RoomWindow.h"
#include "widgets/SpinButton.h"

#include <CheckBox.h>

#include <limits>

using namespace filter_test;

namespace {

// The values index kNames and the arrays in SetDelayAndGain and GainOf, so a change of order here
// has to be made there too.
enum Kind { DELAY, REVERB, ROOM };

const char* const kNames[] = {"delay", "reverb", "room"};

// Each call creates a new window, which the tests hand to a WindowDriver at once. The null return
// is reached only by a value outside the enum.
EchoFilter* NewEcho(Kind kind) {
    switch (kind) {
    case DELAY:
        return new DelayWindow(true);
    case REVERB:
        return new ReverbWindow(true);
    case ROOM:
        return new RoomWindow(true);
    }
    return nullptr;
}

void UseStoredDefaults() {
    // At 44.1 kHz, 0.036 s is 1587.6 frames, cut to 1587, and the room's 0.04 s is 1764. The
    // stereo test places its impulses at these distances.
    Prefs.f_delay_delay = 0.036f;
    Prefs.f_delay_gain = 0.5f;
    Prefs.f_reverb_delay = 0.036f;
    Prefs.f_reverb_gain = 0.5f;
    Prefs.f_room_delay = 0.04f;
    Prefs.f_room_gain = 0.5f;
    Prefs.f_room_damping = 0.4f;
}

// Sets the delay of the filter's kind, in seconds, and its gain.
void SetDelayAndGain(Kind kind, float delay, float gain) {
    // Pointers are needed because the assignment has to reach the setting itself; an array of
    // values, as in GainOf, would change only copies.
    Relaxed<float>* delays[] = {&Prefs.f_delay_delay, &Prefs.f_reverb_delay, &Prefs.f_room_delay};
    Relaxed<float>* gains[] = {&Prefs.f_delay_gain, &Prefs.f_reverb_gain, &Prefs.f_room_gain};
    *delays[kind] = delay;
    *gains[kind] = gain;
}

// A delay of exactly `frames` frames at 44.1 kHz (the half frame keeps the truncation clear of
// rounding).
float DelayOf(int32 frames) {
    // For 100 frames this is 100.5 / 44100 s, which times the rate truncates back to 100.
    return (frames + 0.5f) / kRate;
}

// The recurrences the three effects stand for, on one channel, computed on the whole signal
// without a ring: y[n] = min(x[n] + g × Σ weight × s[n − distance], 1), where s is the input
// for the delay and the output for the others.
struct Tap {
    int32 distance;
    float weight;
};

// A tap reaching back before the first frame adds nothing, as a ring that starts out silent would.
// With feedback the values read back from y are already limited, so the limit also shapes the
// later echoes.
std::vector<float> Recurrence(const std::vector<float>& x, const std::vector<Tap>& taps, float gain,
                              bool feedback) {
    std::vector<float> y(x.size());
    for (size_t n = 0; n < x.size(); n++) {
        float sum = 0;
        for (const Tap& tap : taps) {
            if (n >= size_t(tap.distance))
                sum += tap.weight * (feedback ? y : x)[n - tap.distance];
        }
        y[n] = std::min(x[n] + gain * sum, 1.0f);
    }
    return y;
}

// The taps of each effect for the stored parameters, in frames.
std::vector<Tap> TapsOf(Kind kind) {
    if (kind == DELAY)
        return {{int32(kRate * float(Prefs.f_delay_delay)), 1}};
    if (kind == REVERB)
        return {{int32(kRate * float(Prefs.f_reverb_delay)), 1}};
    // The delay is cut to whole frames before the factors multiply it, and each product is cut
    // again: 1764 × 1.4 = 2469.6 gives 2469. Multiplying the uncut delay could move a tap by a
    // frame. A damping of 0.4 gives the weights 0.4 and 0.16.
    const int32 base = int32(kRate * float(Prefs.f_room_delay));
    const float k = Prefs.f_room_damping;
    const std::pair<float, float> factors[] = {{1.0f, k},      {1.4f, k},  {2.1f, k * k},
                                               {2.64f, k * k}, {3.54f, k}, {3.9f, k * k}};
    std::vector<Tap> taps;
    for (auto [factor, weight] : factors)
        taps.push_back({int32(base * factor), weight});
    return taps;
}

float GainOf(Kind kind) {
    const float gains[] = {Prefs.f_delay_gain, Prefs.f_reverb_gain, Prefs.f_room_gain};
    return gains[kind];
}

using EchoFilters = FromStoredDefaults<WithSettings, UseStoredDefaults>;

TEST_F(EchoFilters, RingsLastOneOrFourSecondsAndStartOneFrameBeforeTheirEnd) {
    struct Case {
        Kind kind;
        int32 channels;
        int32 length;
    };
    // Lengths count floats of all channels. The room's farthest tap lies 3.9 delays back, so a
    // delay of one second needs 3.9 s of the four; the single tap of the other two fits into one
    // second.
    const Case cases[] = {{DELAY, 2, 88200},
                          {REVERB, 2, 88200},
                          {ROOM, 2, 352800},
                          {DELAY, 1, 44100},
                          {ROOM, 1, 176400}};
    for (const Case& test : cases) {
        EchoFilter* filter = NewEcho(test.kind);
        WindowDriver driver(filter);
        filter->InitFilter(kRate, test.channels, 0, 0);
        EXPECT_EQ(filter->buffer_length, test.length) << kNames[test.kind];
        // In stereo the last frame takes two floats, so a ring of 88200 starts at 88198.
        EXPECT_EQ(filter->write_index, test.length - test.channels) << kNames[test.kind];
        filter->DeAllocate();
        EXPECT_EQ(filter->buffer, nullptr);
        // DeAllocate also has to bear a call when the buffer is already null.
        filter->DeAllocate();
    }
}

TEST_F(EchoFilters, AMonoImpulseEchoesOnceThroughTheDelayAndAgainAndAgainThroughTheReverb) {
    std::vector<float> impulse(400, 0.0f);
    // The echoes halve each time: 0.4 at frame 100, then for the reverb 0.2 at 200 and 0.1 at 300.
    // Halving is exact in binary floats, so the whole signals can be compared for equality.
    impulse[0] = 0.8f;
    std::vector<float> once = impulse;
    once[100] = 0.4f;
    std::vector<float> repeated = once;
    repeated[200] = 0.2f;
    repeated[300] = 0.1f;
    const std::pair<Kind, std::vector<float>> cases[] = {{DELAY, once}, {REVERB, repeated}};
    for (const auto& [kind, expected] : cases) {
        SetDelayAndGain(kind, DelayOf(100), 0.5f);
        EchoFilter* filter = NewEcho(kind);
        WindowDriver driver(filter);
        EXPECT_EQ(Filtered(*filter, impulse, 1), expected) << kNames[kind];
    }
}

TEST_F(EchoFilters, SumsAreLimitedFromAboveOnlyAndTheReverbFeedsBackWhatItPlays) {
    struct Case {
        Kind kind;
        std::vector<std::pair<int32, float>> input;
        std::vector<std::pair<int32, float>> expected;
    };
    // At frame 100, 0.9 + 0.5 × 0.8 = 1.3 is cut to 1.0. At frame 200 the delay gives half of its
    // input, 0.45, but the reverb half of the limited 1.0, so 0.5. With negative signs -1.3 stays
    // as it is, and the reverb passes on -0.65.
    const Case cases[] = {
        {DELAY, {{0, 0.8f}, {100, 0.9f}}, {{0, 0.8f}, {100, 1.0f}, {200, 0.45f}}},
        {DELAY, {{0, -0.8f}, {100, -0.9f}}, {{0, -0.8f}, {100, -1.3f}, {200, -0.45f}}},
        {REVERB, {{0, 0.8f}, {100, 0.9f}}, {{100, 1.0f}, {200, 0.5f}, {300, 0.25f}}},
        {REVERB, {{0, -0.8f}, {100, -0.9f}}, {{100, -1.3f}, {200, -0.65f}}},
    };
    for (const Case& test : cases) {
        SetDelayAndGain(test.kind, DelayOf(100), 0.5f);
        std::vector<float> signal(400, 0.0f);
        for (auto [frame, value] : test.input)
            signal[frame] = value;
        EchoFilter* filter = NewEcho(test.kind);
        WindowDriver driver(filter);
        std::vector<float> output = Filtered(*filter, signal, 1);
        for (auto [frame, value] : test.expected)
            EXPECT_FLOAT_EQ(output[frame], value) << kNames[test.kind] << " frame " << frame;
    }
}

TEST_F(EchoFilters, RoomTapsWeighTheDampingOrItsSquare) {
    // Together with the gain of 0.5 this gives echoes of 0.25 for the taps weighted by the damping
    // and 0.125 for those weighted by its square.
    Prefs.f_room_damping = 0.5f;
    std::vector<float> impulse(8000, 0.0f);
    impulse[0] = 1.0f;
    RoomWindow* room = new RoomWindow(true);
    WindowDriver driver(room);
    std::vector<float> output = Filtered(*room, impulse, 1);
    // This is 0.04 s in frames. Echoes of echoes fall on other frames, the first at 2 × 1764 =
    // 3528, so the frame of each tap holds its own echo alone.
    const int32 base = 1764;
    const std::pair<float, float> taps[] = {{1.0f, 0.25f},   {1.4f, 0.25f},  {2.1f, 0.125f},
                                            {2.64f, 0.125f}, {3.54f, 0.25f}, {3.9f, 0.125f}};
    for (auto [factor, echo] : taps)
        EXPECT_FLOAT_EQ(output[int32(base * factor)], echo) << "tap " << factor;
    // The frames on both sides of the first tap must be silent, which shows an echo that comes one
    // frame early or late.
    EXPECT_EQ(output[base - 1], 0.0f);
    EXPECT_EQ(output[base + 1], 0.0f);
}

// An impulse on each channel, apart, and a louder one that echoes into full scale: the left
// echo stays left and the right one right.
TEST_F(EchoFilters, StereoAndMonoFollowTheirRecurrencesWithTheStoredParameters) {
    const int32 frames = 30000;
    std::vector<float> left(frames, 0.0f);
    std::vector<float> right(frames, 0.0f);
    left[0] = 0.8f;
    // Delay and reverb return 0.4 of the first impulse here, and 0.9 + 0.4 is limited to 1. Frame
    // 1764 does the same for the room, where 0.9 + 0.5 × 0.4 × 0.8 = 1.06.
    left[1587] = 0.9f;
    left[1764] = 0.9f;
    // The right channel starts 7 frames later and is negative, so sound crossing between the
    // channels shows up. For delay and reverb its second impulse, at 7 + 1587, reaches -1.2 and is
    // not limited.
    right[7] = -0.6f;
    right[1594] = -0.9f;
    std::vector<float> stereo;
    for (int32 frame = 0; frame < frames; frame++)
        stereo.insert(stereo.end(), {left[frame], right[frame]});
    for (Kind kind : {DELAY, REVERB, ROOM}) {
        const std::vector<Tap> taps = TapsOf(kind);
        const bool feedback = kind != DELAY;
        EchoFilter* filter = NewEcho(kind);
        WindowDriver driver(filter);
        std::vector<float> output = Filtered(*filter, stereo, 2);
        const std::vector<float> expected[] = {Recurrence(left, taps, GainOf(kind), feedback),
                                               Recurrence(right, taps, GainOf(kind), feedback)};
        for (int32 channel = 0; channel < 2; channel++) {
            std::vector<float> played = Channel(output, channel, 2);
            for (int32 frame = 0; frame < frames; frame++)
                ASSERT_NEAR(played[frame], expected[channel][frame], 1e-6)
                    << kNames[kind] << " channel " << channel << " frame " << frame;
        }
        // The same filter now runs in mono, so nothing of the stereo run may remain in its ring.
        std::vector<float> mono = Filtered(*filter, left, 1);
        for (int32 frame = 0; frame < frames; frame++)
            ASSERT_NEAR(mono[frame], expected[0][frame], 1e-6) << kNames[kind] << " mono";
    }
}

TEST_F(EchoFilters, ChunksGiveWhatOneRunGives) {
    // These 264600 floats fill the stereo ring of delay and reverb three times over, and in mono
    // they also outlast the room's 176400, so chunk edges meet the ring's wrap in many places.
    const std::vector<float> noise = Noise(2 * 3 * 44100, 0.7f);
    for (Kind kind : {DELAY, REVERB, ROOM}) {
        EchoFilter* filter = NewEcho(kind);
        WindowDriver driver(filter);
        for (int32 channels : {1, 2}) {
            const std::vector<float> whole = Filtered(*filter, noise, channels);
            EXPECT_EQ(Filtered(*filter, noise, channels, {2048}), whole) << kNames[kind];
            const size_t c = size_t(channels);
            EXPECT_EQ(Filtered(*filter, noise, channels, {1 * c, 333 * c, 2048, 7 * c}), whole)
                << kNames[kind] << " in chunks of odd frame counts, " << channels;
        }
    }
}

// Parameters no slider can give, read from a settings file: the distances stay inside the ring,
// and without a ring the sound passes unchanged.
TEST_F(EchoFilters, OddParametersAndRatesNeverReachOutsideTheRing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> noise = Noise(2 * 10000, 0.5f);
    for (Kind kind : {DELAY, REVERB, ROOM}) {
        // A delay of 0 gives no distance and -1 one ahead of the present frame; 100 s lies beyond
        // all the rings, NaN has no whole number, and 1 s is exactly the ring length of delay and
        // reverb.
        for (float delay : {0.0f, -1.0f, 100.0f, nan, 1.0f}) {
            SetDelayAndGain(kind, delay, 0.5f);
            EchoFilter* filter = NewEcho(kind);
            WindowDriver driver(filter);
            // The upper bound also catches NaN in the output, because a comparison with NaN is
            // false.
            for (float value : Filtered(*filter, noise, 2))
                ASSERT_LE(value, 1.0f) << kNames[kind] << " delay " << delay;
        }
        EchoFilter* filter = NewEcho(kind);
        WindowDriver driver(filter);
        for (float rate : {0.0f, -44100.0f, nan}) {
            // FilterBuffer works in place, so each rate needs a fresh copy to compare with the
            // noise.
            std::vector<float> samples = noise;
            filter->InitFilter(rate, 2, 0, 0);
            filter->FilterBuffer(samples.data(), samples.size());
            EXPECT_EQ(samples, noise) << kNames[kind] << " at " << rate << " Hz";
        }
    }
}

using EchoWindows = FromStoredDefaults<FilterWindow, UseStoredDefaults>;

// The ring is filled beforehand with a value the preview never stores (its sums are limited to
// 1.0 and the document holds 0.25), so that any entry still holding it was never emptied.
TEST_F(EchoWindows, ShowTheStoredValuesBypassAndEmptyTheRingWhenASliderMovesDuringPlayback) {
    struct Case {
        long row;
        Kind kind;
        std::vector<int32> shown;
        Relaxed<float>* delay;
    };
    // A gain of 0.5 reads 50 in the delay's window but 100 in the other two, and the room's
    // damping of 0.4 reads 80, so those sliders have twice the scale.
    const Case cases[] = {{11, DELAY, {35, 50}, &Prefs.f_delay_delay},
                          {12, REVERB, {35, 100}, &Prefs.f_reverb_delay},
                          {13, ROOM, {39, 80, 100}, &Prefs.f_room_delay}};
    const float kUntouched = 2.0f;
    Fill(0.25f);
    for (const Case& test : cases) {
        SCOPED_TRACE(kNames[test.kind]);
        auto* filter = OpenFromMenu<EchoFilter>(test.row);
        ASSERT_NE(filter, nullptr);
        WindowDriver filter_driver(filter, WindowDriver::LEAVE_WINDOW);
        std::vector<SpinSlider*> sliders = {filter->delay_slider, filter->gain_slider};
        // The damping goes between delay and gain to match the order of the expected values, 39,
        // 80, 100.
        if (auto* room = dynamic_cast<RoomWindow*>(filter))
            sliders.insert(sliders.begin() + 1, room->damping_slider);
        std::vector<int32> shown;
        BPoint box;
        filter_driver.InWindow([&] {
            shown = ShownValues(sliders);
            box = MiddleOf(filter->bypass->Frame());
        });
        EXPECT_EQ(shown, test.shown);
        std::fill_n(filter->buffer.get(), filter->buffer_length, kUntouched);

        // This click turns the bypass on before playback starts; the second one turns it off while
        // the sound runs.
        filter_driver.Click(box);
        StartPlayer();
        EXPECT_EQ(heard.After(3), 0.25f) << "bypassed";
        filter_driver.Click(box);
        // The bound separates the plain 0.25 from sound with echoes: in the delay, one echo of it
        // at gain 0.5 makes 0.375.
        EXPECT_GT(heard.After(3), 0.3f) << "echoing";

        filter_driver.InWindow([&] { filter->delay_slider->Control()->Button()->MakeFocus(); });
        // The key takes the slider to its top, 0.5 s, and this change of delay is what has to
        // empty the ring.
        filter_driver.Key(B_HOME);
        EXPECT_EQ(float(*test.delay), 0.5f);
        heard.After(3);
        StopPlayer();
        // The ring is examined after the player has stopped, so playback no longer writes to it
        // during the count.
        const float* ring = filter->buffer.get();
        EXPECT_EQ(std::count(ring, ring + filter->buffer_length, kUntouched), 0) << "emptied";
        CancelFilter(filter);
    }
}

} // namespace
