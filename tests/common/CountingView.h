#pragma once

#include <View.h>

#include <atomic>

// Stands in for a view of the main window by its name, and counts how often it is drawn and
// pulsed.
class CountingView : public BView {
public:
    CountingView(BRect frame, const char* name) : BView(frame, name, B_FOLLOW_NONE, B_WILL_DRAW) {}
    void Draw(BRect) override { draws++; }
    void Pulse() override { pulses++; }

    std::atomic<int32> draws{0};
    std::atomic<int32> pulses{0};
};
