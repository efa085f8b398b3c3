#pragma once

#include <SupportDefs.h>

// Puts a document of known samples into the pool for the life of the object, and leaves the pool
// empty afterwards. The left (or only) channel of frame f holds f, the right channel -(f + 1),
// so that every played sample tells where it came from.
class PoolDocument {
public:
    PoolDocument(int32 channels, int64 frames, float frequency = 44100);
    ~PoolDocument();
    PoolDocument(const PoolDocument&) = delete;
    PoolDocument& operator=(const PoolDocument&) = delete;

    static float Left(int64 frame) { return float(frame); }
    static float Right(int64 frame) { return -float(frame + 1); }
    // Selects frames first … last of the channels.
    static void Select(int64 first, int64 last, int32 selection);
};
