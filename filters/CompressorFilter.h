#pragma once

#include "filters/RealtimeFilter.h"

#include <atomic>

class SpinSlider;

// Lowers each channel's gain while its level (RMS over the last second, or the magnitude one
// second earlier) is above the threshold, and applies the make-up gain there.
class CompressorFilter : public RealtimeFilter {
public:
    explicit CompressorFilter(bool realtime);
    ~CompressorFilter() override;

    bool InitFilter(float frequency, long channels, long pass, long size) override;
    void DeAllocate() override;
    void FilterBuffer(float* buffer, unsigned long count) override;
    void UpdateValues() override;
    BView* ConfigView() override;

    float* ring = nullptr;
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
    void ClearDetector();

    std::atomic<bool> clear_requested{false};
};
