#pragma once

#include <SupportDefs.h>

class BBitmap;
class BDataIO;

// Turns a PNG stream of any colour type, depth and interlacing into a new B_RGBA32 bitmap.
// Kept apart from BTranslationUtils so that the fuzz target can feed it bytes from memory and
// choose a smaller pixel limit.
class PngDecoder {
public:
    // Beyond this many pixels an image is refused before anything is allocated for it.
    static constexpr uint64 kMaxPixels = uint64(16384) * 16384;

    PngDecoder() = delete;

    // A new bitmap owned by the caller, or null when the stream is not a whole, valid PNG or
    // holds more than max_pixels pixels. Reads the stream from its current position.
    static BBitmap* Decode(BDataIO* source, uint64 max_pixels = kMaxPixels);
};
