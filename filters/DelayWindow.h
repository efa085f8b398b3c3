#pragma once

#include "filters/EchoFilter.h"

// Adds one echo of the dry input after the delay.
class DelayWindow : public EchoFilter {
public:
    explicit DelayWindow(bool realtime);

protected:
    std::vector<Parameter> Parameters() override;
    void Echo(float* samples, unsigned long count) override;
};
