#pragma once

#include "filters/EchoFilter.h"

// Feeds its output back through six taps at fixed multiples of a base delay, weighted by the
// damping factor or its square.
class RoomWindow : public EchoFilter {
public:
    explicit RoomWindow(bool realtime);

    SpinSlider* damping_slider = nullptr;

protected:
    std::vector<Parameter> Parameters() override;
    void Echo(float* samples, unsigned long count) override;
};
