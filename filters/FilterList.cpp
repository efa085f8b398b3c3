/*
 * Holds the filter table; flags add up, so 11 is 1 + 2 + 8: mono, stereo and a window, but no
 * preview.
 */
#include "filters/FilterList.h"

const FilterEntry __FilterList[] = {
    {"---", 15, 1},        {"SILENCE", 3, 1},    {"---", 15, 1}, {"FADE_IN", 3, 1},
    {"FADE_OUT", 3, 1},    {"NORMALIZE", 11, 2}, {"---", 15, 1}, {"BASSBOOST", 15, 1},
    {"COMPRESSOR", 15, 1}, {"AMPLIFIER", 15, 1}, {"---", 15, 1}, {"DELAY", 15, 1},
    {"REVERB", 15, 1},     {"ROOM", 15, 1},      {"---", 15, 1}, {"INVERT", 3, 1},
    {"SWAP", 2, 1},        {nullptr, 0, 0},
};
