#pragma once

#include "filters/EchoFilter.h"

// Feeds its output back after the delay: the echo repeats, weakened by the gain each time.
class ReverbWindow : public EchoFilter {
public:
    explicit ReverbWindow(bool realtime);

protected:
    std::vector<Parameter> Parameters() override;
    void Echo(float* samples, unsigned long count) override;
};
