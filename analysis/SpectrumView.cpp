/*
 * Draws a row of level bars with peak marks and makes both decay. The player's thread only lifts
 * levels, through RaiseLevel; the window's thread lowers them, the levels in each drawing and the
 * peaks in each pulse. Pulse draws directly instead of invalidating, so a drawing asked for by the
 * system in between lowers the levels by an extra step.
 */
#include "analysis/SpectrumView.h"

#include <algorithm>

namespace {

constexpr rgb_color kBlack = {0, 0, 0, 255};
constexpr rgb_color kPeakColor = {200, 200, 200, 255};
constexpr rgb_color kBarColors[SpectrumView::kBars] = {
    {255, 0, 0, 255},   {255, 31, 0, 255},  {255, 63, 0, 255},  {255, 95, 0, 255},
    {255, 127, 0, 255}, {255, 159, 0, 255}, {255, 191, 0, 255}, {255, 255, 0, 255},
    {191, 255, 0, 255}, {159, 255, 0, 255}, {127, 255, 0, 255}, {95, 255, 0, 255},
    {63, 255, 0, 255},  {31, 255, 0, 255},  {0, 255, 0, 255},   {0, 255, 31, 255},
    {0, 255, 63, 255},  {0, 255, 95, 255},  {0, 255, 127, 255}, {0, 255, 159, 255},
    {0, 255, 191, 255}, {0, 255, 255, 255}, {0, 191, 255, 255}, {0, 159, 255, 255},
    {0, 127, 255, 255}, {0, 95, 255, 255},  {0, 63, 255, 255},  {0, 31, 255, 255},
    {0, 0, 255, 255},   {31, 0, 255, 255},  {63, 0, 255, 255},  {95, 0, 255, 255},
};

constexpr float kFullLevel = 1.0f;
// A full bar is gone after about 20 drawings, while a full peak needs about 100 pulses once its
// hold has run out.
constexpr float kLevelFall = 0.05f;
constexpr float kPeakHold = 1.0f;
constexpr float kHoldFall = 0.1f;
constexpr float kPeakFall = 0.01f;

} // namespace

SpectrumView::SpectrumView(BRect frame)
    : BView(frame, nullptr, B_FOLLOW_ALL, B_WILL_DRAW | B_PULSE_NEEDED) {
    SetViewColor(kBlack);
}

void SpectrumView::RaiseLevel(int32 bar, float level) noexcept {
    // A level that is not a number fails this comparison and changes nothing; 1.5 is stored as 1.
    if (levels[bar] < level)
        levels[bar] = std::min(level, kFullLevel);
}

void SpectrumView::Draw(BRect) {
    const BRect bounds = Bounds();
    SetHighColor(kBlack);
    FillRect(bounds);
    const float bar_width = (bounds.right - bounds.left) / kBars;
    for (int32 bar = 0; bar < kBars; bar++)
        DrawBar(bar, bounds, bar_width);
}

// The peak mark is drawn where it was before this drawing raised it.
void SpectrumView::DrawBar(int32 bar, BRect bounds, float bar_width) {
    const float height = bounds.bottom - bounds.top;
    const float level = levels[bar];
    // Leaves one pixel free on both sides: at a width of 220 a bar's share is 6.875, so bar 0
    // spans 1 to 5.875 and bar 1 spans 7.875 to 12.75.
    const float left = bar * bar_width + 1;
    const float right = (bar + 1) * bar_width - 1;
    SetHighColor(kBarColors[bar]);
    FillRect(BRect(left, bounds.bottom - height * level, right, bounds.bottom));
    const float peak_y = bounds.bottom - height * peaks[bar];
    if (peaks[bar] < level) {
        holds[bar] = kPeakHold;
        peaks[bar] = level;
    }
    SetHighColor(kPeakColor);
    StrokeLine(BPoint(left, peak_y), BPoint(right, peak_y));
    levels[bar] = std::max(level - kLevelFall, 0.0f);
}

void SpectrumView::Pulse() {
    for (int32 bar = 0; bar < kBars; bar++) {
        // The peak keeps its place while the hold counts down, and starts to fall in the first
        // pulse that finds the hold at zero or below.
        if (holds[bar] > 0)
            holds[bar] -= kHoldFall;
        else
            peaks[bar] = std::max(peaks[bar] - kPeakFall, 0.0f);
    }
    Draw(Bounds());
}
