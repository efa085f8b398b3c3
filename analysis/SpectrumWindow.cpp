/*
 * Reduces the left channel of each played buffer to one average per stride and raises one bar of
 * the view with each; the base class supplies the hook, the redraw requests and the placement.
 */
#include "analysis/SpectrumWindow.h"

#include "analysis/SpectrumView.h"
#include "lang/ZuLanguageClass.h"

#include <algorithm>

namespace {

constexpr uint32 kAnalyzedFrames = 256;
constexpr int32 band_strides[SpectrumView::kBars] = {
    2,  3,  4,  5,  6,  7,  8,  9,  10, 12,  14,  18,  22,  26,  32,  38,
    44, 48, 52, 56, 60, 67, 74, 81, 88, 110, 132, 154, 176, 202, 228, 254,
};

// The mean of the left samples of frames 0, stride, 2 × stride, … below `frames`.
float LeftAverage(const float* buffer, int32 frames, int32 stride) noexcept {
    float sum = 0;
    int32 summed = 0;
    // Frame 0 is summed whenever `frames` is at least 1, so the divisor is never zero then. With
    // 256 frames, stride 2 sums 128 samples and stride 254 only frames 0 and 254.
    for (int32 frame = 0; frame < frames; frame += stride, summed++)
        sum += buffer[2 * frame];
    return sum / float(summed);
}

} // namespace

SpectrumWindow::SpectrumWindow()
    : AnalyzeWindow(FrameBesideMainWindow(Place::kLower), Language.get("SPECTRUM_ANALYZER")),
      analyzer_view(new SpectrumView(Bounds())) {
    Open(analyzer_view);
}

void SpectrumWindow::PlayBuffer(float* buffer, uint32 count) noexcept {
    const int32 frames = int32(std::min(count / 2, kAnalyzedFrames));
    // Without a frame, LeftAverage would divide zero by zero.
    if (frames == 0)
        return;
    for (int32 band = 0; band < SpectrumView::kBars; band++) {
        const float average = LeftAverage(buffer, frames, band_strides[band]);
        analyzer_view->RaiseLevel(SpectrumView::kBars - 1 - band, average);
    }
}
