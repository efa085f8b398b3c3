#pragma once

#include <Region.h>

class BBitmap;

// Where a Painter draws: height rows of width B_RGB32 pixels, bytes_per_row apart, as in a
// window's back buffer or a 32-bit bitmap.
struct PainterTarget {
    uint8* bits = nullptr;
    int32 bytes_per_row = 0;
    int32 width = 0;
    int32 height = 0;

    PainterTarget() = default;
    PainterTarget(uint8* bits, int32 bytes_per_row, int32 width, int32 height);
    // The pixels of a B_RGB32 or B_RGBA32 bitmap; any other bitmap gives an empty target.
    explicit PainterTarget(BBitmap* bitmap);

    bool IsValid() const {
        return bits != nullptr && width > 0 && height > 0 && bytes_per_row >= 4 * int64(width);
    }
    clipping_rect Bounds() const {
        return IsValid() ? clipping_rect{0, 0, width - 1, height - 1} : clipping_rect{};
    }
    uint8* PixelAt(int32 x, int32 y) const {
        return bits + int64(y) * bytes_per_row + int64(x) * 4;
    }
};
