#pragma once

#include <View.h>

#include <cstddef>

// The time ruler under the waveform: labels the visible range with the document's times, one
// label a label's width apart, and small marks between them. It paints from the pool and the
// preferences whenever it is invalidated and keeps nothing of its own.
class TimeBarView : public BView {
public:
    explicit TimeBarView(BRect frame);

    void AttachedToWindow() override;
    void Draw(BRect update_rect) override;

    // The label of a time in seconds: minutes, seconds and milliseconds ("1:15.250"), the
    // minutes not wrapped into hours.
    static void FormatTime(float seconds, char* text, size_t size);

private:
    void DrawMarks(BRect bounds);
    void DrawLabel(float time, float x, float baseline);
};
