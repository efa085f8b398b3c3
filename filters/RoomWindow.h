#pragma once

#include "filters/EchoFilter.h"

class RoomWindow : public EchoFilter {
public:
    explicit RoomWindow(bool realtime);

    void UpdateValues() override;
    BView* ConfigView() override;

protected:
    void Echo(float* samples, unsigned long count) override;

public:
    SpinSlider* damping_slider = nullptr;
};
