#pragma once

#include "common/Relaxed.h"

#include <SupportDefs.h>

// The playback record that the sound player's fill function and the other threads share without
// a lock: where playing goes on, where it ends, and what the level meter reads.
struct PlayCookie {
    // The next sample to play: the first channel of a frame in the sample memory.
    Relaxed<float*> current = nullptr;
    // Playing stops, or loops, when `current` reaches it.
    Relaxed<float*> end = nullptr;
    // Where the current playback began; stopping rewinds `current` to it.
    Relaxed<float*> start = nullptr;
    // The largest left and right output values of the last buffer, never below 0.
    Relaxed<float> left_peak = 0;
    Relaxed<float> right_peak = 0;
    // The part of the play position between two frames.
    Relaxed<float> fraction = 0;
    // Output silence without moving on.
    Relaxed<bool> pause = false;
    // At the end, start again at the cursor.
    Relaxed<bool> loop = false;
    // Play to the end of the document even when there is a selection.
    Relaxed<bool> to_end = false;
    // Bytes of output left until the level meter is told to update.
    Relaxed<int32> vu_countdown = 0;
};

extern PlayCookie play_cookie;
