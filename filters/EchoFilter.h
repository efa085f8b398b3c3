#pragma once

#include "filters/RealtimeFilter.h"

#include <atomic>

class SpinSlider;

// The ring of past samples behind the delay, reverb and room effects. The ring holds interleaved
// floats like the buffers it serves and lasts `ring_seconds`. A parameter change empties it: the
// window's thread only asks for that, the next FilterBuffer call (in the sound player's thread
// during the preview) does it before processing, so the two threads never share the ring.
class EchoFilter : public RealtimeFilter {
public:
    EchoFilter(const char* name, bool realtime, int32 ring_seconds);
    ~EchoFilter() override;

    bool InitFilter(float frequency, long channels, long pass, long size) override;
    void DeAllocate() override;
    void FilterBuffer(float* buffer, unsigned long count) final;

    float* buffer = nullptr;
    int32 buffer_length = 0;
    int32 write_index = 0;
    SpinSlider* delay_slider = nullptr;
    SpinSlider* gain_slider = nullptr;

protected:
    // Processes `count` floats with a ring that is allocated and not empty of its length.
    virtual void Echo(float* samples, unsigned long count) = 0;

    // A ring distance in floats for a delay in seconds times `factor`: whole frames, so that a
    // left sample always meets a left one, and never beyond the ring.
    int32 Distance(float seconds, float factor = 1) const;
    // A ring position `distance` floats before the write index.
    int32 Behind(int32 distance) const;

    // Adds the slider of row `row` (0 at the top) showing `preference` × `scale`, truncated.
    SpinSlider* AddSlider(BView* view, int32 row, const char* label_key, int32 min, int32 max,
                          float preference, float scale);
    // Stores a slider's value ÷ `scale` and asks for the ring to be emptied.
    static float SliderValue(SpinSlider* slider, float scale);
    void RequestClear();

private:
    void ClearRing();

    int32 ring_seconds;
    std::atomic<bool> clear_requested{false};
};
