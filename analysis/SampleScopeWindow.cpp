#include "analysis/SampleScopeWindow.h"

#include "analysis/SampleScopeView.h"
#include "lang/ZuLanguageClass.h"

#include <algorithm>

SampleScopeWindow::SampleScopeWindow()
    : AnalyzeWindow(BRect(50, 50, 270, 150), Language.get("SAMPLE_SCOPE")),
      analyzer_view(new SampleScopeView(Bounds())) {
    Open(analyzer_view);
}

void SampleScopeWindow::PlayBuffer(float* buffer, uint32 count) noexcept {
    const int32 frames = int32(std::min(count / 2, uint32(SampleScopeView::kSamples)));
    for (int32 frame = 0; frame < frames; frame++)
        analyzer_view->SetSample(frame, buffer[2 * frame], buffer[2 * frame + 1]);
}
