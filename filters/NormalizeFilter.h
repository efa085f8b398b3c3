#pragma once

#include "filters/RealtimeFilter.h"

class SpinControl;

// Scales each channel so that its largest excursion reaches a percentage of full scale (the
// preference f_normalize). It must see the whole selection first: pass 0 measures the extremes,
// pass 1 scales. It never previews.
class NormalizeFilter : public RealtimeFilter {
public:
    NormalizeFilter();

    bool InitFilter(float frequency, long channels, long pass, long size) override;
    void FilterBuffer(float* buffer, unsigned long count) override;
    void UpdateValues() override;
    BView* ConfigView() override;

private:
    void Measure(const float* buffer, unsigned long count);
    void Scale(float* buffer, unsigned long count) const;

    SpinControl* level_control = nullptr;
    float max_left = 0;
    float max_right = 0;
    float min_left = 0;
    float min_right = 0;
    float gain_left = 0;
    float gain_right = 0;
};
