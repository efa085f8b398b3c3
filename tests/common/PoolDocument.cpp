/*
 * Fills the global Pool with a block of numbered samples and frees it again at the end, so two
 * such objects must not live at once.
 */
#include "PoolDocument.h"

#include "app/CommonPool.h"

#include <cstdlib>

PoolDocument::PoolDocument(int32 channels, int64 frames, float frequency) {
    Pool.Init();
    Pool.channels = channels;
    // Pool.size and r_pointer are the index of the last frame: 100 frames give 99.
    Pool.size = frames - 1;
    Pool.frequency = frequency;
    Pool.r_pointer = frames - 1;
    // The pool's rule for the block: 1024 bytes beyond the frames before the last.
    auto* memory = static_cast<float*>(malloc(size_t(channels * (frames - 1) * 4 + 1024)));
    for (int64 frame = 0; frame < frames; frame++) {
        memory[channels * frame] = Left(frame);
        if (channels == 2)
            memory[channels * frame + 1] = Right(frame);
    }
    Pool.sample_memory = memory;
}

PoolDocument::~PoolDocument() {
    free(Pool.sample_memory);
    Pool.sample_memory = nullptr;
    Pool.Init();
    Pool.changed = false;
}

void PoolDocument::Select(int64 first, int64 last, int32 selection) {
    Pool.pointer = first;
    Pool.r_sel_pointer = last;
    Pool.selection = selection;
}
