#include "filters/RoomWindow.h"

#include "lang/ZuLanguageClass.h"
#include "settings/Preferences.h"

namespace {
// The taps' distances as multiples of the base delay: those weighted by the damping factor
// first, then those weighted by its square.
constexpr std::array<float, 6> kTapFactors = {1.0f, 1.4f, 3.54f, 2.1f, 2.64f, 3.9f};
} // namespace

RoomWindow::RoomWindow(bool realtime) : EchoFilter(Language.get("ROOM"), realtime, 4) {}

std::vector<EchoFilter::Parameter> RoomWindow::Parameters() {
    return {{&delay_slider, "DELAY_MS", 1, 500, &Prefs.f_room_delay, 1000},
            {&damping_slider, "DAMPING", 1, 100, &Prefs.f_room_damping, 200},
            {&gain_slider, "GAIN", 1, 100, &Prefs.f_room_gain, 200}};
}

// Every tap lies whole frames behind the write position, so a stereo frame's right sample never
// reads the left one just stored: both are computed from the ring as it was before the frame.
void RoomWindow::Echo(float* samples, unsigned long count) {
    float damping = Prefs.f_room_damping;
    float damping_squared = damping * damping;
    float gain = Prefs.f_room_gain;
    float base_frames = float(Distance(frequency * float(Prefs.f_room_delay)) / channels);
    std::array<int32, 6> distances;
    for (size_t tap = 0; tap < distances.size(); tap++)
        distances[tap] = Distance(base_frames * kTapFactors[tap]);
    ForEachRun(samples, count, distances,
               [=](float* x, float* written, const std::array<const float*, 6>& read, int32 n) {
                   for (int32 i = 0; i < n; i++) {
                       float sum = damping * (read[0][i] + read[1][i] + read[2][i]) +
                                   damping_squared * (read[3][i] + read[4][i] + read[5][i]);
                       float y = std::min(sum * gain + x[i], 1.0f);
                       written[i] = y;
                       x[i] = y;
                   }
               });
}
