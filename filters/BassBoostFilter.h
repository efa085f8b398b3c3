#pragma once

#include "filters/RealtimeFilter.h"

class SpinSlider;

// Raises the frequencies below a corner frequency with a second-order low shelf of shelf slope 1
// (the Audio EQ Cookbook's). Its state runs on across buffers and chunks; a parameter change is
// heard from the next buffer, without a reset.
class BassBoostFilter : public RealtimeFilter {
public:
    explicit BassBoostFilter(bool realtime);

    bool InitFilter(float frequency, long channels, long pass, long size) override;
    void DeAllocate() override;
    void FilterBuffer(float* buffer, unsigned long count) override;
    void UpdateValues() override;
    BView* ConfigView() override;

    SpinSlider* frequency_slider = nullptr;
    SpinSlider* boost_slider = nullptr;
    // Each channel's previous input, input two samples back, previous output and output two
    // samples back; the outputs as computed, before clipping.
    float x1_left = 0;
    float x2_left = 0;
    float y1_left = 0;
    float y2_left = 0;
    float x1_right = 0;
    float x2_right = 0;
    float y1_right = 0;
    float y2_right = 0;

private:
    struct Coefficients;
    template <int32 Channels>
    void Shelve(float* buffer, unsigned long frames, const Coefficients& coefficients);
};
