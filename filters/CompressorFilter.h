#pragma once

#include "filters/RealtimeFilter.h"

#include <atomic>
#include <memory>

class SpinSlider;

// Lowers each channel's gain while its level (the RMS over the last second, or the magnitude one
// second earlier) is above the threshold, and applies the make-up gain there. The attack time is
// shown and stored but does not shape the gain; the decay time sets how fast it follows.
//
// A parameter change empties the detector: the window's thread only asks for that, and the next
// FilterBuffer call (in the sound player's thread during the preview) does it before processing.
class CompressorFilter : public RealtimeFilter {
public:
    explicit CompressorFilter(bool realtime);

    bool InitFilter(float frequency, long channels, long pass, long size) override;
    void DeAllocate() override;
    void FilterBuffer(float* buffer, unsigned long count) override;
    void UpdateValues() override;
    BView* ConfigView() override;

    // Squared samples (RMS) or magnitudes (peak) of the last second, both channels interleaved.
    std::unique_ptr<float[]> ring;
    float sum_left = 0;
    float gain_left = 1;
    float coefficient = 0;
    float sum_right = 0;
    float gain_right = 1;
    float threshold = 0;
    float makeup = 0;
    float exponent = 0;
    int32 ring_length = 0;
    int32 ring_index = 0;
    SpinSlider* attack_slider = nullptr;
    SpinSlider* decay_slider = nullptr;
    SpinSlider* ratio_slider = nullptr;
    SpinSlider* gain_slider = nullptr;
    SpinSlider* threshold_slider = nullptr;
    BCheckBox* rms_box = nullptr;

private:
    template <bool Rms, int32 Channels> void Compress(float* buffer, unsigned long frames);
    void ResetDetector();

    std::atomic<bool> clear_requested{false};
};
