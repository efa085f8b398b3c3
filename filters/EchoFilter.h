#pragma once

#include "common/Relaxed.h"
#include "filters/RealtimeFilter.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <vector>

class SpinSlider;

// The ring of past samples behind the delay, reverb and room effects. The ring holds interleaved
// floats like the buffers it serves and lasts `ring_seconds`. A parameter change empties it: the
// window's thread only asks for that, and the next FilterBuffer call (in the sound player's
// thread during the preview) does it before processing, so the two threads never share the ring.
//
// The parameter view has one slider per parameter, top to bottom, each showing its preference
// times its scale.
class EchoFilter : public RealtimeFilter {
public:
    EchoFilter(const char* name, bool realtime, int32 ring_seconds);

    bool InitFilter(float frequency, long channels, long pass, long size) override;
    void DeAllocate() override;
    void FilterBuffer(float* buffer, unsigned long count) final;
    void UpdateValues() override;
    BView* ConfigView() override;

    std::unique_ptr<float[]> buffer;
    int32 buffer_length = 0;
    int32 write_index = 0;
    SpinSlider* delay_slider = nullptr;
    SpinSlider* gain_slider = nullptr;

protected:
    // A slider of the parameter view and the preference it sets: its value ÷ `scale`.
    struct Parameter {
        SpinSlider** slider;
        const char* label_key;
        int32 min;
        int32 max;
        Relaxed<float>* preference;
        float scale;
    };

    // The parameters, in the order of their sliders.
    virtual std::vector<Parameter> Parameters() = 0;
    // Processes `count` floats; the ring is allocated.
    virtual void Echo(float* samples, unsigned long count) = 0;

    // The ring distance in floats of `frames` whole frames (truncated), so that a left sample
    // always meets a left one; never negative and never beyond the ring.
    int32 Distance(float frames) const;

    // Walks `count` floats in runs in which neither the write position nor any of the read
    // positions `distances` floats behind it wraps, and then advances the write position. Each
    // run is handed to `process(samples, written, read, n)`: n floats, `written` the ring at the
    // write position, `read` the ring at each read position.
    template <size_t Taps, typename Process>
    void ForEachRun(float* samples, unsigned long count, const std::array<int32, Taps>& distances,
                    Process process);

private:
    void ClearRing();

    int32 ring_seconds;
    std::atomic<bool> clear_requested{false};
};

template <size_t Taps, typename Process>
void EchoFilter::ForEachRun(float* samples, unsigned long count,
                            const std::array<int32, Taps>& distances, Process process) {
    float* ring = buffer.get();
    std::array<int32, Taps> read_index;
    for (size_t tap = 0; tap < Taps; tap++) {
        read_index[tap] = write_index - distances[tap];
        if (read_index[tap] < 0)
            read_index[tap] += buffer_length;
    }
    while (count > 0) {
        int32 n = int32(std::min<unsigned long>(count, buffer_length - write_index));
        for (int32 index : read_index)
            n = std::min(n, buffer_length - index);
        std::array<const float*, Taps> read;
        for (size_t tap = 0; tap < Taps; tap++)
            read[tap] = ring + read_index[tap];
        process(samples, ring + write_index, read, n);
        samples += n;
        count -= n;
        write_index += n;
        if (write_index == buffer_length)
            write_index = 0;
        for (int32& index : read_index) {
            index += n;
            if (index == buffer_length)
                index = 0;
        }
    }
}
