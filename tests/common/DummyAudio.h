#pragma once

#include <cstdlib>

// Sound players made by a test program that includes this header run on SDL's dummy driver,
// which calls them at the pace of a sound card without one.
inline const bool kDummyAudio = setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;
