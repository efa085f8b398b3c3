#pragma once

#include <SupportDefs.h>

// The peak cache behind every waveform drawing: for each block of 128 frames the lowest and the
// highest sample of each channel, stored as the value × 32767 in 16 bits. The views ask it for
// one (low, high) pair of floats per pixel column; a column of fewer than 128 frames is read from
// the samples themselves, a wider one from the block tables, so that drawing a long sound costs
// one pass over its tables whatever the zoom.
//
// Block k covers frames 128k … 128k + 127; entry 2k of a channel's table is the block's minimum,
// entry 2k + 1 its maximum, both starting from 0 (the minimum is never above 0, the maximum never
// below).
class CPeakFile {
public:
    CPeakFile() = default;
    ~CPeakFile();
    CPeakFile(const CPeakFile&) = delete;
    CPeakFile& operator=(const CPeakFile&) = delete;

    // Sizes both tables for `frames` frames and clears them. When the memory cannot be had, it
    // shows "MEM_ERROR", asks the application to quit and leaves the cache without tables.
    void Init(int32 frames, bool mono);
    // Fills the blocks from `start` (rounded down to a multiple of 8) to `end` from the pool's
    // sample memory and sets Pool.samples_changed. A `total` other than 0 advances the progress
    // bar through Pool.ProgressUpdate, by total / 100 (twice that for stereo) about every
    // (end − start) / 12800 blocks.
    void CreatePeaks(int32 start, int32 end, int32 total);

    // Write one (low, high) pair of floats per column for `columns` columns over the frames
    // first … last. A request of the wrong kind (mono on a stereo cache or the reverse), on a
    // cache without tables or with an impossible range leaves the output untouched.
    void MonoBuffer(float* out, int32 first, int32 last, float columns);
    void StereoBuffer(float* left_out, float* right_out, int32 first, int32 last, float columns);

    int32 frames = 0;
    bool mono = true;
    int16* peaks_left = nullptr;
    // Absent (null) for a mono document.
    int16* peaks_right = nullptr;
};

extern CPeakFile Peak;
