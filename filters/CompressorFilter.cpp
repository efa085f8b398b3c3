#include "filters/CompressorFilter.h"

#include "filters/FilterHelpers.h"
#include "lang/ZuLanguageClass.h"
#include "settings/Preferences.h"
#include "widgets/SpinSlider.h"

#include <CheckBox.h>
#include <View.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

namespace {
constexpr float kMillisecondScale = 1000;
// Rows between the check box and the first slider, and from one slider's top to the next.
constexpr float kSliderGap = 3;
constexpr float kSliderStep = 40;
} // namespace

CompressorFilter::CompressorFilter(bool realtime)
    : RealtimeFilter(Language.get("COMPRESSOR"), realtime) {}

bool CompressorFilter::InitFilter(float frequency, long channels, long pass, long size) {
    RealtimeFilter::InitFilter(frequency, channels, pass, size);
    // The old ring goes first, so a failed start leaves none, and that is what FilterBuffer tests.
    DeAllocate();
    // Without a ring (a rate that is not one of a sound, or no memory) the sound passes unchanged.
    int32 length = RingLength(frequency + 0.5f, channels);
    if (length == 0)
        return false;
    ring.reset(new (std::nothrow) float[length]());
    if (!ring)
        return false;
    ring_length = length;
    ResetDetector();
    return true;
}

void CompressorFilter::DeAllocate() {
    ring.reset();
    ring_length = 0;
}

// The ring and the sums must be cleared together, because each sum is the total of its channel's
// entries in the ring. Without a ring the length is 0 and the fill writes nothing.
void CompressorFilter::ResetDetector() {
    std::fill_n(ring.get(), ring_length, 0.0f);
    sum_left = sum_right = 0;
    gain_left = gain_right = 1;
    ring_index = 0;
}

void CompressorFilter::FilterBuffer(float* buffer, unsigned long count) {
    // The exchange takes the request and clears it in one step, so a request that arrives during
    // the reset is kept for the next buffer. The acquire pairs with the release in UpdateValues,
    // which makes the preferences stored before the flag visible here.
    if (clear_requested.exchange(false, std::memory_order_acquire))
        ResetDetector();
    if (!ring)
        return;
    coefficient = std::exp(std::log(0.1f) / (Prefs.f_compressor_decay * frequency));
    threshold = std::pow(10.0f, Prefs.f_compressor_treshold / 10);
    makeup = std::pow(10.0f, Prefs.f_compressor_gain / 10);
    // A ratio of 1 gives an exponent of 0, so only the make-up gain acts above the threshold; a
    // ratio of 4 gives 0.75.
    exponent = 1 - 1 / Prefs.f_compressor_ratio;
    // A stereo buffer's trailing half frame, which no caller sends, is left as it is.
    unsigned long frames = count / channels;
    // One read per buffer keeps the whole buffer on one detector, since the ring's entries mean
    // different things to the two.
    bool rms = Prefs.f_compressor_rms;
    if (channels == 2)
        rms ? Compress<true, 2>(buffer, frames) : Compress<false, 2>(buffer, frames);
    else
        rms ? Compress<true, 1>(buffer, frames) : Compress<false, 1>(buffer, frames);
}

// The channels' sums and gains are kept in locals while the buffer is walked. Above the
// threshold the target gain (threshold ÷ level)^exponent × makeup is formed as
// 2^(exponent × (log2 threshold − log2 level)) × makeup.
template <bool Rms, int32 Channels>
void CompressorFilter::Compress(float* buffer, unsigned long frames) {
    float* entries = ring.get();
    float sums[2] = {sum_left, sum_right};
    float gains[2] = {gain_left, gain_right};
    // One index serves both channels, advancing one float per sample. In stereo the ring length
    // must be even, or left samples would meet right entries after a wrap.
    int32 index = ring_index;
    const float log2_threshold = std::log2(threshold);
    const float keep = 1 - coefficient;
    for (unsigned long frame = 0; frame < frames; frame++, buffer += Channels) {
        for (int32 channel = 0; channel < Channels; channel++) {
            float x = buffer[channel];
            float level;
            if constexpr (Rms) {
                float square = x * x;
                // The entry about to be overwritten leaves the sum as the new square joins it, so
                // the cost per sample does not grow with the ring.
                sums[channel] = sums[channel] - entries[index] + square;
                entries[index] = square;
                // Rounding can leave the running sum a little below zero after loud sound.
                level = std::sqrt(std::max(sums[channel], 0.0f) / float(ring_length));
            } else {
                // The entry is read before it is replaced, so the level is the magnitude stored
                // one full turn of the ring ago.
                level = entries[index];
                entries[index] = std::fabs(x);
            }
            if (++index == ring_length)
                index = 0;
            float target = 1;
            // The threshold is a power of ten and so positive, which keeps a level of zero away
            // from the logarithm. With an exponent of 0.5, a level four times the threshold gives
            // a target of 0.5 times the make-up gain.
            if (level > threshold)
                target = std::exp2(exponent * (log2_threshold - std::log2(level))) * makeup;
            gains[channel] = coefficient * target + keep * gains[channel];
            buffer[channel] = x * gains[channel];
        }
    }
    sum_left = sums[0];
    sum_right = sums[1];
    gain_left = gains[0];
    gain_right = gains[1];
    ring_index = index;
}

void CompressorFilter::UpdateValues() {
    Prefs.f_compressor_rms = rms_box->Value() != 0;
    Prefs.f_compressor_attac = SliderPreference(attack_slider, kMillisecondScale);
    Prefs.f_compressor_decay = SliderPreference(decay_slider, kMillisecondScale);
    Prefs.f_compressor_treshold = SliderPreference(threshold_slider);
    Prefs.f_compressor_ratio = SliderPreference(ratio_slider);
    Prefs.f_compressor_gain = SliderPreference(gain_slider);
    // The flag is raised last, after all the preferences are stored. The reset is also needed
    // because the RMS box may have changed what the ring must hold.
    clear_requested.store(true, std::memory_order_release);
}

// The check box is as high as its label needs, and the sliders follow below it, one every
// slider step.
BView* CompressorFilter::ConfigView() {
    BView* view = NewParameterView(200, 240);
    rms_box = new BCheckBox(BRect(8, 8, 192, 31), nullptr, Language.get("RMS"),
                            new BMessage(VALUES_CHANGED));
    float box_height = 0;
    rms_box->GetPreferredSize(nullptr, &box_height);
    rms_box->ResizeTo(rms_box->Bounds().Width(), box_height - 1);
    rms_box->SetValue(Prefs.f_compressor_rms ? B_CONTROL_ON : B_CONTROL_OFF);
    view->AddChild(rms_box);
    float top = rms_box->Frame().bottom + kSliderGap;
    auto next = [&top] { return std::exchange(top, top + kSliderStep); };
    attack_slider = AddParameterSlider(view, next(), "ATTAC", 0, 1000, Prefs.f_compressor_attac,
                                       kMillisecondScale);
    decay_slider = AddParameterSlider(view, next(), "DECAY", 0, 1000, Prefs.f_compressor_decay,
                                      kMillisecondScale);
    threshold_slider =
        AddParameterSlider(view, next(), "CMP_TRESHOLD", -60, 18, Prefs.f_compressor_treshold);
    ratio_slider = AddParameterSlider(view, next(), "CMP_RATIO", 1, 100, Prefs.f_compressor_ratio);
    gain_slider = AddParameterSlider(view, next(), "GAIN_DB", 0, 24, Prefs.f_compressor_gain);
    return view;
}
