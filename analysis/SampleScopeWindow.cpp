/*
 * Copies the opening frames of each played buffer into a waveform view and tells it how long the
 * whole buffer sounds; the base class supplies the hook, the redraw requests and the placement.
 */
#include "analysis/SampleScopeWindow.h"

#include "analysis/SampleScopeView.h"
#include "app/CommonPool.h"
#include "lang/ZuLanguageClass.h"

#include <algorithm>

namespace {

// How long the player takes to play the frames; nothing when its rate makes no sense.
bigtime_t PlayTime(uint32 frames) noexcept {
    const float rate = Pool.player_frequency;
    // The negated test also turns away a NaN rate, which fails both comparisons.
    if (!(rate >= 1 && rate <= 1.0e7f))
        return 0;
    return bigtime_t(double(frames) * 1.0e6 / double(rate));
}

} // namespace

SampleScopeWindow::SampleScopeWindow()
    : AnalyzeWindow(FrameBesideMainWindow(Place::kUpper), Language.get("SAMPLE_SCOPE")),
      analyzer_view(new SampleScopeView(Bounds())) {
    Open(analyzer_view);
}

void SampleScopeWindow::PlayBuffer(float* buffer, uint32 count) noexcept {
    // A buffer of 600 floats holds 300 frames: 256 are shown, but the play time covers all 300.
    const int32 frames = int32(std::min(count / 2, uint32(SampleScopeView::kSamples)));
    for (int32 frame = 0; frame < frames; frame++)
        analyzer_view->SetSample(frame, buffer[2 * frame], buffer[2 * frame + 1]);
    analyzer_view->BufferSet(PlayTime(count / 2));
}
