#pragma once

#include "analysis/AnalyzeWindow.h"

class SampleScopeView;

// The sample scope: the first 256 frames of every buffer, left and right.
class SampleScopeWindow : public AnalyzeWindow {
public:
    SampleScopeWindow();

    void PlayBuffer(float* buffer, uint32 count) noexcept override;

private:
    SampleScopeView* analyzer_view;
};
