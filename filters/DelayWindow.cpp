/*
 * Adds to each sample the input from one delay earlier, leaving the ring, the sliders and the
 * splitting into runs to the base class.
 */
#include "filters/DelayWindow.h"

#include "lang/ZuLanguageClass.h"
#include "settings/Preferences.h"

DelayWindow::DelayWindow(bool realtime) : EchoFilter(Language.get("DELAY"), realtime, 1) {}

std::vector<EchoFilter::Parameter> DelayWindow::Parameters() {
    return {{&delay_slider, "DELAY_MS", 1, 500, &Prefs.f_delay_delay, 1000},
            {&gain_slider, "GAIN", 1, 200, &Prefs.f_delay_gain, 100}};
}

// The ring keeps the dry input, so each sound is heard once more and no further.
void DelayWindow::Echo(float* samples, unsigned long count) {
    float gain = Prefs.f_delay_gain;
    // A delay of 0.25 at a rate of 44100 is 11025 frames, or 22050 floats in stereo.
    std::array<int32, 1> distance = {Distance(frequency * float(Prefs.f_delay_delay))};
    ForEachRun(samples, count, distance,
               [gain](float* x, float* written, const std::array<const float*, 1>& read, int32 n) {
                   for (int32 i = 0; i < n; i++) {
                       // The echo is read before the ring is written, because at a distance of a
                       // full ring both pointers are the same.
                       float echo = read[0][i];
                       written[i] = x[i];
                       x[i] = std::min(x[i] + gain * echo, 1.0f);
                   }
               });
}
