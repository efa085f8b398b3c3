#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

// A fixed ring of float samples from one writing thread to one reading thread, without locks and
// without allocating after construction, so that an audio callback may read it while another
// thread fills it.
class AudioRing {
public:
    explicit AudioRing(size_t capacity);
    AudioRing(const AudioRing&) = delete;
    AudioRing& operator=(const AudioRing&) = delete;

    // Only the writing thread: puts in as many samples as there is room for, and tells how many.
    size_t Write(const float* samples, size_t count) noexcept;
    // Only the reading thread: takes out as many samples as there are, up to the count.
    size_t Read(float* samples, size_t count) noexcept;
    // Only while neither thread uses the ring.
    void Clear() noexcept;

private:
    const size_t capacity;
    std::unique_ptr<float[]> samples;
    // Samples ever written and ever read; their difference is what the ring holds.
    std::atomic<size_t> written{0};
    std::atomic<size_t> taken{0};
};
