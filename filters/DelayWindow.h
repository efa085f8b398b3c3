#pragma once

#include "filters/EchoFilter.h"

// Adds one echo of the dry input after the delay.
class DelayWindow : public EchoFilter {
public:
    explicit DelayWindow(bool realtime);

    void UpdateValues() override;
    BView* ConfigView() override;

protected:
    void Echo(float* samples, unsigned long count) override;
};
