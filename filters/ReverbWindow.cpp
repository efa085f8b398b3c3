/*
 * Implements a feedback echo with a single tap: the ring's delayed output, scaled by the gain, is
 * added to each sample, and the sum goes both to the caller's block and into the ring.
 */
#include "filters/ReverbWindow.h"

#include "lang/ZuLanguageClass.h"
#include "settings/Preferences.h"

ReverbWindow::ReverbWindow(bool realtime) : EchoFilter(Language.get("REVERB"), realtime, 1) {}

std::vector<EchoFilter::Parameter> ReverbWindow::Parameters() {
    return {{&delay_slider, "DELAY_MS", 1, 500, &Prefs.f_reverb_delay, 1000},
            {&gain_slider, "GAIN", 1, 100, &Prefs.f_reverb_gain, 200}};
}

// The ring keeps the output, so the echo comes back again and again.
void ReverbWindow::Echo(float* samples, unsigned long count) {
    float gain = Prefs.f_reverb_gain;
    std::array<int32, 1> distance = {Distance(frequency * float(Prefs.f_reverb_delay))};
    ForEachRun(samples, count, distance,
               [gain](float* x, float* written, const std::array<const float*, 1>& read, int32 n) {
                   for (int32 i = 0; i < n; i++) {
                       // The limit comes before storing, so the ring takes in nothing above 1.0:
                       // gain 0.5, delayed 0.8 and input 0.7 add up to 1.1, and 1.0 is kept.
                       float y = std::min(read[0][i] * gain + x[i], 1.0f);
                       written[i] = y;
                       x[i] = y;
                   }
               });
}
