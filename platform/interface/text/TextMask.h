#pragma once

#include <SupportDefs.h>

#include <vector>

class BFont;

// A string drawn in one font as 8-bit coverage (0 nothing, 255 full), ready to be blended in
// the high colour. Glyphs stand at whole-pixel pen positions, each moved on by its advance, the
// same advances BFont::StringWidth sums; overlapping glyphs keep the larger coverage.
//
// The mask is the smallest box holding the pen's run (StringWidth columns from the pen start),
// the font's line (ascent rows ending on the baseline row, descent rows below it) and every
// glyph's ink. So width = origin_x + StringWidth + the ink reaching past the last advance, and
// origin_x is how far ink reaches left of the pen start. To draw with the pen starting at
// column x and the baseline on row y, blend the mask with its top-left corner at
// (x - origin_x, y - baseline_y).
struct TextMask {
    int32 width = 0;
    int32 height = 0;
    // Bytes from one row to the next.
    int32 pitch = 0;
    // The column of the pen start.
    int32 origin_x = 0;
    // The baseline row: the lowest row of a glyph standing on the baseline, such as "x".
    int32 baseline_y = 0;
    // How far drawing moves the pen: StringWidth of the same text, even when the mask is empty.
    int32 advance = 0;
    std::vector<uint8> coverage;

    bool IsEmpty() const { return width == 0 || height == 0; }
    uint8 At(int32 x, int32 y) const { return coverage[size_t(y) * size_t(pitch) + size_t(x)]; }

    // The first length bytes of the UTF-8 text (it ends early at a null byte). Empty text, size
    // 0, or no usable font give an empty mask; so does a mask too large to hold, with a message.
    static TextMask Render(const BFont& font, const char* text, int32 length);
    static TextMask Render(const BFont& font, const char* text);

    // Beyond this many pixels a string is far wider than any window.
    static constexpr int64 kMaxPixels = int64(1) << 26;
};
