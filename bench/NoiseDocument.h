#pragma once

#include "app/CommonPool.h"

#include <cstdlib>

// Puts a stereo document of the frames into the pool, filled with repeatable full-scale noise,
// its block sized by the pool's rule; false when there is not the memory for it.
inline bool PutNoiseDocument(int64 frames) {
    auto* samples = static_cast<float*>(malloc(size_t(2 * (frames - 1) * 4 + 1024)));
    if (samples == nullptr)
        return false;
    uint32 state = 1;
    for (int64 index = 0; index < 2 * frames; index++) {
        state = state * 1664525 + 1013904223;
        samples[index] = float(int32(state)) / 2147483648.0f;
    }
    Pool.sample_memory = samples;
    Pool.channels = 2;
    Pool.size = frames - 1;
    return true;
}
