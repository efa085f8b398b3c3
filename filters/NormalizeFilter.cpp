/*
 * Normalizes in two passes over the same samples. The first pass only collects the highest and
 * lowest sample of each channel; when the second begins, InitFilter turns them into one gain per
 * channel, and FilterBuffer then multiplies by it. The passes must run in that order on one
 * object, because the extremes are carried over in its fields.
 */
#include "filters/NormalizeFilter.h"

#include "filters/FilterHelpers.h"
#include "lang/ZuLanguageClass.h"
#include "settings/Preferences.h"
#include "widgets/SpinControl.h"

#include <View.h>

#include <algorithm>

namespace {

// The gain that brings a channel's peak to `level` percent; 0 for a silent channel, which so
// stays silent.
float GainFor(float largest, float smallest, int32 level) {
    // A peak of 0 would make the division below divide by zero.
    if (largest == 0.0f && smallest == 0.0f)
        return 0.0f;
    // The larger distance from zero counts: with extremes 0.5 and -0.8 the peak is 0.8, and level
    // 90 gives 90 / 80 = 1.125, which takes -0.8 to -0.9.
    const float peak = largest >= -smallest ? largest : -smallest;
    return float(level) / (peak * 100);
}

} // namespace

NormalizeFilter::NormalizeFilter() : RealtimeFilter(Language.get("NORMALIZE"), false) {}

bool NormalizeFilter::InitFilter(float new_frequency, long new_channels, long new_pass,
                                 long new_size) {
    RealtimeFilter::InitFilter(new_frequency, new_channels, new_pass, new_size);
    if (pass == 0) {
        // Clears what an earlier run on this object may have left, which would otherwise count as
        // a peak.
        max_left = max_right = min_left = min_right = 0.0f;
    } else {
        // The level is read here, at the start of the scaling pass. For mono the right extremes
        // are still 0, so gain_right becomes 0, but Scale does not use it then.
        gain_left = GainFor(max_left, min_left, Prefs.f_normalize);
        gain_right = GainFor(max_right, min_right, Prefs.f_normalize);
    }
    return true;
}

void NormalizeFilter::FilterBuffer(float* buffer, unsigned long count) {
    if (pass == 0)
        Measure(buffer, count);
    else
        Scale(buffer, count);
}

// The extremes start at 0, so a channel that is all positive still has 0 as its minimum.
void NormalizeFilter::Measure(const float* buffer, unsigned long count) {
    // Anything but stereo is treated as one channel and kept in the left fields.
    if (channels != 2) {
        for (unsigned long index = 0; index < count; index++) {
            max_left = std::max(max_left, buffer[index]);
            min_left = std::min(min_left, buffer[index]);
        }
        return;
    }
    // Samples alternate left and right; the test on index + 1 keeps an odd count from reading past
    // the end.
    for (unsigned long index = 0; index + 1 < count; index += 2) {
        max_left = std::max(max_left, buffer[index]);
        min_left = std::min(min_left, buffer[index]);
        max_right = std::max(max_right, buffer[index + 1]);
        min_right = std::min(min_right, buffer[index + 1]);
    }
}

// No limiting: the gains bring each peak to the level, never beyond full scale.
void NormalizeFilter::Scale(float* buffer, unsigned long count) const {
    if (channels != 2) {
        for (unsigned long index = 0; index < count; index++)
            buffer[index] *= gain_left;
        return;
    }
    for (unsigned long index = 0; index + 1 < count; index += 2) {
        buffer[index] *= gain_left;
        buffer[index + 1] *= gain_right;
    }
}

void NormalizeFilter::UpdateValues() {
    // The control exists only after ConfigView; a repeat without a window works from the stored
    // preference.
    if (level_control != nullptr)
        Prefs.f_normalize = level_control->Value();
}

BView* NormalizeFilter::ConfigView() {
    BView* view = NewParameterView(180, 80);
    level_control =
        new SpinControl(BRect(8, 8, 172, 27), "NORMALIZE_LEVEL", Language.get("NORMALIZE_LEVEL"),
                        new BMessage(VALUES_CHANGED), 1, 100, Prefs.f_normalize, 1,
                        B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE);
    level_control->SetDivider(120);
    view->AddChild(level_control);
    return view;
}
