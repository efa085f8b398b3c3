#include "FilterTestSupport.h"

#include "filters/BassBoostFilter.h"
#include "widgets/SpinButton.h"

#include <complex>

using namespace filter_test;

namespace {

void UseStoredDefaults() {
    Prefs.f_bassboost_frequency = 250;
    Prefs.f_bassboost_boost = 8;
}

// The magnitude in decibels of the Audio EQ Cookbook's low shelf (shelf slope S) at `hertz`,
// evaluated from its transfer function in double precision.
double CookbookShelfDecibels(double corner, double boost, double hertz, double slope = 1) {
    const double a = std::pow(10, boost / 40);
    const double w0 = 2 * std::numbers::pi * corner / kRate;
    const double alpha = std::sin(w0) / 2 * std::sqrt((a + 1 / a) * (1 / slope - 1) + 2);
    const double cs = std::cos(w0);
    const double b0 = a * ((a + 1) - (a - 1) * cs + 2 * std::sqrt(a) * alpha);
    const double b1 = 2 * a * ((a - 1) - (a + 1) * cs);
    const double b2 = a * ((a + 1) - (a - 1) * cs - 2 * std::sqrt(a) * alpha);
    const double a0 = (a + 1) + (a - 1) * cs + 2 * std::sqrt(a) * alpha;
    const double a1 = -2 * ((a - 1) + (a + 1) * cs);
    const double a2 = (a + 1) + (a - 1) * cs - 2 * std::sqrt(a) * alpha;
    const std::complex<double> z1 = std::polar(1.0, -2 * std::numbers::pi * hertz / kRate);
    const std::complex<double> h = (b0 + b1 * z1 + b2 * z1 * z1) / (a0 + a1 * z1 + a2 * z1 * z1);
    return 20 * std::log10(std::abs(h));
}

// The amplitude of the tone at `hertz` in the samples after `from`, over whole periods, by
// correlation with a sine and a cosine.
double AmplitudeOf(const std::vector<float>& samples, size_t from, double hertz) {
    const double period = kRate / hertz;
    const size_t length = size_t(std::floor((samples.size() - from) / period) * period);
    double in_phase = 0;
    double quadrature = 0;
    for (size_t n = from; n < from + length; n++) {
        const double phase = 2 * std::numbers::pi * hertz * double(n) / kRate;
        in_phase += samples[n] * std::sin(phase);
        quadrature += samples[n] * std::cos(phase);
    }
    return 2 * std::hypot(in_phase, quadrature) / double(length);
}

// The shelf as its formulas read, on one channel.
std::vector<float> Reference(const std::vector<float>& x) {
    const float w0 = float(Prefs.f_bassboost_frequency) * 6.283185307178f / kRate;
    const float sn = std::sin(w0);
    const float cs = std::cos(w0);
    const float a = std::exp(std::log(10.0f) * float(Prefs.f_bassboost_boost) / 40);
    const float beta = std::sqrt(a * a + 1 - (a - 1) * (a - 1));
    const float b0 = a * ((a + 1) - (a - 1) * cs + beta * sn);
    const float b1 = 2 * a * ((a - 1) - (a + 1) * cs);
    const float b2 = a * ((a + 1) - (a - 1) * cs - beta * sn);
    const float a0 = (a + 1) + (a - 1) * cs + beta * sn;
    const float a1 = -2 * ((a - 1) + (a + 1) * cs);
    const float a2 = (a + 1) + (a - 1) * cs - beta * sn;
    std::vector<float> y(x.size());
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (size_t n = 0; n < x.size(); n++) {
        const float out = (b0 * x[n] + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0;
        x2 = x1;
        x1 = x[n];
        y2 = y1;
        y1 = out;
        y[n] = std::clamp(out, -1.0f, 1.0f);
    }
    return y;
}

using BassBoost = FromStoredDefaults<OneFilter<BassBoostFilter>, UseStoredDefaults>;

TEST_F(BassBoost, NoBoostLeavesTheSoundAsItIs) {
    Prefs.f_bassboost_boost = 0;
    const std::vector<float> noise = Noise(2 * 20000, 0.9f);
    const std::vector<float> output = Filtered(*filter, noise, 2);
    // The float recursion's rounding, raised by the poles near 1, is all that differs.
    for (size_t at = 0; at < noise.size(); at++)
        ASSERT_NEAR(output[at], noise[at], 1e-4) << at;
}

TEST_F(BassBoost, TheShelfGivesTheBoostAtZeroAndNothingAtHalfTheRate) {
    const std::vector<float> steady(20000, 0.1f);
    EXPECT_NEAR(Filtered(*filter, steady, 1).back(), 0.1f * 2.512f, 1e-4);
    std::vector<float> nyquist(20000);
    for (size_t n = 0; n < nyquist.size(); n++)
        nyquist[n] = n % 2 ? -0.1f : 0.1f;
    EXPECT_NEAR(std::fabs(Filtered(*filter, nyquist, 1).back()), 0.1f, 1e-5);
}

// Corners far below 20 Hz, whose cosine the float coefficients hold too coarsely for this bound,
// are left out but for one that leaves the audible range alone.
TEST_F(BassBoost, SinesMeetTheCookbooksResponseWithinATenthOfADecibel) {
    const std::pair<int32, int32> settings[] = {{250, 8}, {60, 24}, {1000, 3}, {20, 24}, {1, 12}};
    const double tones[] = {20, 63, 180, 250, 400, 1000, 3000, 12000, 20000};
    for (auto [corner, boost] : settings) {
        Prefs.f_bassboost_frequency = corner;
        Prefs.f_bassboost_boost = boost;
        for (double hertz : tones) {
            const double amplitude = 0.05;
            const std::vector<float> output =
                Filtered(*filter, Sine(2 * 44100, hertz, amplitude), 1);
            const double measured = 20 * std::log10(AmplitudeOf(output, 44100, hertz) / amplitude);
            EXPECT_NEAR(measured, CookbookShelfDecibels(corner, boost, hertz), 0.1)
                << corner << " Hz +" << boost << " dB at " << hertz << " Hz";
        }
    }
}

// A loud low tone: the output is limited to full scale while the recursion goes on with the
// values before the limit.
TEST_F(BassBoost, ALoudToneIsLimitedWhileTheUnlimitedValuesFeedTheRecursion) {
    const std::vector<float> tone = Sine(44100, 50, 0.9);
    const std::vector<float> output = Filtered(*filter, tone, 1);
    EXPECT_EQ(*std::max_element(output.begin(), output.end()), 1.0f);
    EXPECT_EQ(*std::min_element(output.begin(), output.end()), -1.0f);
    const std::vector<float> expected = Reference(tone);
    for (size_t at = 0; at < tone.size(); at++)
        ASSERT_NEAR(output[at], expected[at], 1e-6) << at;
}

TEST_F(BassBoost, StereoChannelsAreFilteredEachByItself) {
    const std::vector<float> tone = Sine(20000, 100, 0.3);
    const std::vector<float> noise = Noise(20000, 0.3f);
    std::vector<float> stereo;
    for (size_t frame = 0; frame < tone.size(); frame++)
        stereo.insert(stereo.end(), {tone[frame], noise[frame]});
    const std::vector<float> output = Filtered(*filter, stereo, 2);
    EXPECT_EQ(Channel(output, 0, 2), Filtered(*filter, tone, 1));
    EXPECT_EQ(Channel(output, 1, 2), Filtered(*filter, noise, 1));
}

TEST_F(BassBoost, ChunksGiveWhatOneRunGives) {
    const std::vector<float> noise = Noise(2 * 44100, 0.5f);
    for (int32 channels : {1, 2}) {
        const std::vector<float> whole = Filtered(*filter, noise, channels);
        EXPECT_EQ(Filtered(*filter, noise, channels, {2048}), whole);
        const size_t c = size_t(channels);
        EXPECT_EQ(Filtered(*filter, noise, channels, {1 * c, 333 * c, 2048, 7 * c}), whole)
            << "in chunks of odd frame counts, " << channels;
    }
}

using BassBoostWindow = FromStoredDefaults<FilterWindow, UseStoredDefaults>;

// A steady level is raised by the whole boost; the boost stepped down to nothing during playback
// takes it away from the next buffers on.
TEST_F(BassBoostWindow, ShowsTheStoredValuesAndAChangedBoostIsHeardDuringPlayback) {
    Fill(0.1f);
    auto* filter = OpenFromMenu<BassBoostFilter>(7);
    ASSERT_NE(filter, nullptr);
    WindowDriver filter_driver(filter, WindowDriver::LEAVE_WINDOW);
    std::vector<int32> shown;
    filter_driver.InWindow([&] {
        shown = ShownValues({filter->frequency_slider, filter->boost_slider});
        filter->boost_slider->Control()->Button()->MakeFocus();
    });
    EXPECT_EQ(shown, (std::vector<int32>{250, 8}));
    StartPlayer();
    EXPECT_NEAR(heard.After(20), 0.2512f, 1e-3);
    filter_driver.Key(B_END);
    EXPECT_EQ(int32(Prefs.f_bassboost_boost), 0);
    EXPECT_EQ(int32(Prefs.f_bassboost_frequency), 250);
    EXPECT_NEAR(heard.After(20), 0.1f, 1e-3);
    CancelFilter(filter);
}

// The state runs on through a parameter change: after it, the filter goes on exactly as one that
// saw the same sound and no change does.
TEST_F(BassBoostWindow, AChangedParameterKeepsTheState) {
    auto* filter = OpenFromMenu<BassBoostFilter>(7);
    ASSERT_NE(filter, nullptr);
    WindowDriver filter_driver(filter, WindowDriver::LEAVE_WINDOW);
    auto* unchanged = new BassBoostFilter(true);
    WindowDriver unchanged_driver(unchanged);
    unchanged->InitFilter(44100, 2, 0, 0);
    for (BassBoostFilter* shelf : {filter, unchanged}) {
        std::vector<float> tone = Sine(1000, 80, 0.5, 2);
        shelf->FilterBuffer(tone.data(), tone.size());
    }
    filter_driver.InWindow([&] { filter->frequency_slider->Control()->Button()->MakeFocus(); });
    filter_driver.Key(B_UP_ARROW);
    EXPECT_EQ(int32(Prefs.f_bassboost_frequency), 251);
    std::vector<float> next = Sine(1000, 80, 0.5, 2);
    std::vector<float> expected = next;
    filter->FilterBuffer(next.data(), next.size());
    unchanged->FilterBuffer(expected.data(), expected.size());
    EXPECT_EQ(next, expected);
    CancelFilter(filter);
}

} // namespace
