/*
 * Lifts low frequencies with a recursive filter that computes each output from the current input,
 * two past inputs and two past outputs. Every buffer derives its coefficients afresh from the
 * preferences, then goes through the mono or stereo form of Shelve. The history fields link one
 * buffer to the next, so InitFilter must clear them before a new sound.
 */
#include "filters/BassBoostFilter.h"

#include "filters/FilterHelpers.h"
#include "lang/ZuLanguageClass.h"
#include "settings/Preferences.h"
#include "widgets/SpinSlider.h"

#include <View.h>

#include <algorithm>
#include <cmath>

struct BassBoostFilter::Coefficients {
    float b0, b1, b2, a0, a1, a2;
};

namespace {
// One channel's state, kept in locals while a buffer is walked.
struct History {
    float x1, x2, y1, y2;
};
} // namespace

BassBoostFilter::BassBoostFilter(bool realtime)
    : RealtimeFilter(Language.get("BASSBOOST"), realtime) {}

bool BassBoostFilter::InitFilter(float frequency, long channels, long pass, long size) {
    RealtimeFilter::InitFilter(frequency, channels, pass, size);
    x1_left = x2_left = y1_left = y2_left = 0;
    x1_right = x2_right = y1_right = y2_right = 0;
    return true;
}

void BassBoostFilter::DeAllocate() {}

void BassBoostFilter::FilterBuffer(float* buffer, unsigned long count) {
    // This is the corner frequency in radians per sample: 441 Hz at a rate of 44100 gives about
    // 0.063.
    float w0 = float(Prefs.f_bassboost_frequency) * 6.283185307178f / frequency;
    float sn = std::sin(w0);
    float cs = std::cos(w0);
    // The filter's gain at the lowest frequencies is a squared. A boost of 12 gives a of about 2
    // and a gain of about 4; a boost of 0 gives a = 1, which makes the b and a coefficients equal
    // and leaves the sound unchanged.
    float a = std::exp(std::log(10.0f) * float(Prefs.f_bassboost_boost) / 40);
    // The expression under the root simplifies to 2a, so it stays positive for every boost.
    float beta = std::sqrt(a * a + 1 - (a - 1) * (a - 1));
    Coefficients coefficients = {
        a * ((a + 1) - (a - 1) * cs + beta * sn),
        2 * a * ((a - 1) - (a + 1) * cs),
        a * ((a + 1) - (a - 1) * cs - beta * sn),
        (a + 1) + (a - 1) * cs + beta * sn,
        -2 * ((a - 1) + (a + 1) * cs),
        (a + 1) + (a - 1) * cs - beta * sn,
    };
    // The count is in floats, so a stereo buffer has half as many frames.
    if (channels == 2)
        Shelve<2>(buffer, count / 2, coefficients);
    else
        Shelve<1>(buffer, count, coefficients);
}

// The channels are independent, so a stereo buffer's two channels are walked side by side; each
// channel sees its samples in order, as if walked one after the other.
template <int32 Channels>
void BassBoostFilter::Shelve(float* buffer, unsigned long frames,
                             const Coefficients& coefficients) {
    const auto [b0, b1, b2, a0, a1, a2] = coefficients;
    // A mono run loads the right channel's history too and stores it back unchanged.
    History history[2] = {{x1_left, x2_left, y1_left, y2_left},
                          {x1_right, x2_right, y1_right, y2_right}};
    for (unsigned long frame = 0; frame < frames; frame++, buffer += Channels) {
        for (int32 channel = 0; channel < Channels; channel++) {
            History& h = history[channel];
            float x = buffer[channel];
            float y = (b0 * x + b1 * h.x1 + b2 * h.x2 - a1 * h.y1 - a2 * h.y2) / a0;
            // The right side is built in full before the assignment, so the old x1 and y1 move
            // back one place. Storing y before it is clipped keeps a loud peak from distorting the
            // filter's later output.
            h = {x, h.x1, y, h.y1};
            buffer[channel] = std::clamp(y, -1.0f, 1.0f);
        }
    }
    x1_left = history[0].x1;
    x2_left = history[0].x2;
    y1_left = history[0].y1;
    y2_left = history[0].y2;
    x1_right = history[1].x1;
    x2_right = history[1].x2;
    y1_right = history[1].y1;
    y2_right = history[1].y2;
}

// ConfigView must have made both sliders before this is called.
void BassBoostFilter::UpdateValues() {
    Prefs.f_bassboost_frequency = frequency_slider->Value();
    Prefs.f_bassboost_boost = boost_slider->Value();
}

BView* BassBoostFilter::ConfigView() {
    BView* view = NewParameterView(200, 100);
    frequency_slider =
        AddParameterSlider(view, 8, "BB_FREQUENCY", 1, 1000, float(Prefs.f_bassboost_frequency));
    boost_slider = AddParameterSlider(view, 48, "BB_BOOST", 0, 24, float(Prefs.f_bassboost_boost));
    return view;
}
