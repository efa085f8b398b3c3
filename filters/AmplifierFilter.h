#pragma once

#include "filters/RealtimeFilter.h"

class SpinSlider;

// Multiplies the sound by a percentage (the preference f_amplifier_value) and limits it to full
// scale. It keeps no state, so it previews live and chunks make no difference.
class AmplifierFilter : public RealtimeFilter {
public:
    explicit AmplifierFilter(bool realtime);

    void UpdateValues() override;
    void FilterBuffer(float* buffer, unsigned long count) override;
    BView* ConfigView() override;

private:
    SpinSlider* level_slider = nullptr;
};
