#pragma once

#include "analysis/AnalyzeWindow.h"

class SpectrumView;

// The spectrum analyzer: 32 bands, each the average of the left channel's first 256 frames of
// a buffer taken at a stride of its own, from every second frame (band 0, the rightmost bar) to
// every 254th (band 31, the leftmost). An average raises its bar; a negative one never does.
class SpectrumWindow : public AnalyzeWindow {
public:
    SpectrumWindow();

    void PlayBuffer(float* buffer, uint32 count) noexcept override;

private:
    SpectrumView* analyzer_view;
};
