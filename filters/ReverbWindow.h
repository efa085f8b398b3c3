#pragma once

#include "filters/EchoFilter.h"

class ReverbWindow : public EchoFilter {
public:
    explicit ReverbWindow(bool realtime);

    void UpdateValues() override;
    BView* ConfigView() override;

protected:
    void Echo(float* samples, unsigned long count) override;
};
