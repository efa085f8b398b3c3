/*
 * The preference links the two halves: the slider sets it, and the sample loop turns it into a
 * gain.
 */
#include "filters/AmplifierFilter.h"

#include "filters/FilterHelpers.h"
#include "lang/ZuLanguageClass.h"
#include "settings/Preferences.h"
#include "widgets/SpinSlider.h"

#include <algorithm>

AmplifierFilter::AmplifierFilter(bool realtime)
    : RealtimeFilter(Language.get("AMPLIFIER"), realtime) {}

void AmplifierFilter::UpdateValues() {
    // Until ConfigView has made the slider, the stored preference stays as it is.
    if (level_slider != nullptr)
        Prefs.f_amplifier_value = level_slider->Value();
}

// The level is read once per buffer: a change is heard from the next one.
void AmplifierFilter::FilterBuffer(float* buffer, unsigned long count) {
    // A value of 150 gives a gain of 1.5, so a sample of 0.8 becomes 1.2 and is limited to 1.
    const float gain = float(Prefs.f_amplifier_value / 100.0);
    for (unsigned long index = 0; index < count; index++)
        buffer[index] = std::clamp(gain * buffer[index], -1.0f, 1.0f);
}

BView* AmplifierFilter::ConfigView() {
    BView* view = NewParameterView(200, 60);
    level_slider = AddParameterSlider(view, 8, "LEVEL", 1, 300, float(Prefs.f_amplifier_value));
    return view;
}
