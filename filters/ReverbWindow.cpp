#include "filters/ReverbWindow.h"

#include "filters/FilterHelpers.h"
#include "lang/ZuLanguageClass.h"
#include "settings/Preferences.h"

namespace {
constexpr float kDelayScale = 1000;
constexpr float kGainScale = 200;
} // namespace

ReverbWindow::ReverbWindow(bool realtime) : EchoFilter(Language.get("REVERB"), realtime, 1) {}

void ReverbWindow::UpdateValues() {
    Prefs.f_reverb_delay = SliderPreference(delay_slider, kDelayScale);
    Prefs.f_reverb_gain = SliderPreference(gain_slider, kGainScale);
    RequestClear();
}

BView* ReverbWindow::ConfigView() {
    BView* view = NewParameterView(200, 100);
    delay_slider =
        AddParameterSlider(view, 8, "DELAY_MS", 1, 500, Prefs.f_reverb_delay, kDelayScale);
    gain_slider = AddParameterSlider(view, 48, "GAIN", 1, 100, Prefs.f_reverb_gain, kGainScale);
    return view;
}

// The ring keeps the output, so the echo comes back again and again.
void ReverbWindow::Echo(float* samples, unsigned long count) {
    float gain = Prefs.f_reverb_gain;
    std::array<int32, 1> distance = {Distance(frequency * float(Prefs.f_reverb_delay))};
    ForEachRun(samples, count, distance,
               [gain](float* x, float* written, const std::array<const float*, 1>& read, int32 n) {
                   for (int32 i = 0; i < n; i++) {
                       float y = std::min(read[0][i] * gain + x[i], 1.0f);
                       written[i] = y;
                       x[i] = y;
                   }
               });
}
