#pragma once

#include <GraphicsDefs.h>

#include <algorithm>
#include <cstring>

// B_RGB32 pixels as 32-bit words: blue in the low byte, alpha in the high one, which is their
// order in memory on the little-endian machines the layer builds for.
constexpr uint32 PackColor(rgb_color color) {
    return uint32(color.alpha) << 24 | uint32(color.red) << 16 | uint32(color.green) << 8 |
           uint32(color.blue);
}

constexpr rgb_color UnpackColor(uint32 pixel) {
    return rgb_color{uint8(pixel >> 16), uint8(pixel >> 8), uint8(pixel), uint8(pixel >> 24)};
}

// Targets and bitmaps are byte buffers that need not be aligned for 32-bit words.
inline uint32 LoadPixel(const uint8* bytes) {
    uint32 pixel;
    memcpy(&pixel, bytes, sizeof pixel);
    return pixel;
}

inline void StorePixel(uint8* bytes, uint32 pixel) {
    memcpy(bytes, &pixel, sizeof pixel);
}

// How a drawn pixel combines with the one in the target: the drawing mode with the colours and
// alpha settings it reads. Every primitive hands each of its pixels to Combine, so each mode is
// decided in one place.
struct PainterInk {
    static constexpr uint32 kColorBits = 0x00ffffff;

    drawing_mode mode = B_OP_COPY;
    uint32 high = PackColor({0, 0, 0, 255});
    uint32 low = PackColor({255, 255, 255, 255});
    source_alpha blend_source = B_PIXEL_ALPHA;
    alpha_function blend_function = B_ALPHA_OVERLAY;

    // The source is the pattern's colour at the pixel or a bitmap's pixel; is_high says whether
    // it counts as drawn (a high pattern bit, an opaque bitmap pixel) for the modes that draw
    // only those.
    uint32 Combine(uint32 destination, uint32 source, bool is_high) const {
        switch (mode) {
        case B_OP_COPY:
            return source;
        case B_OP_OVER:
            return is_high ? source : destination;
        case B_OP_ERASE:
            return is_high ? low : destination;
        case B_OP_INVERT:
            return is_high ? destination ^ kColorBits : destination;
        case B_OP_SELECT:
            return is_high ? Select(destination) : destination;
        case B_OP_ADD:
            return PerChannel(destination, source,
                              [](int32 to, int32 from) { return std::min(to + from, 255); });
        case B_OP_SUBTRACT:
            return PerChannel(destination, source,
                              [](int32 to, int32 from) { return std::max(to - from, 0); });
        case B_OP_BLEND:
            return PerChannel(destination, source,
                              [](int32 to, int32 from) { return (to + from) / 2; });
        case B_OP_MIN:
            return PerChannel(destination, source,
                              [](int32 to, int32 from) { return std::min(to, from); });
        case B_OP_MAX:
            return PerChannel(destination, source,
                              [](int32 to, int32 from) { return std::max(to, from); });
        case B_OP_ALPHA:
            return Blend(destination, source,
                         blend_source == B_CONSTANT_ALPHA ? high >> 24 : source >> 24,
                         blend_function);
        }
        return destination;
    }

    // Lays source over destination with an opacity of alpha / 255. B_ALPHA_OVERLAY treats the
    // destination as opaque and keeps its alpha; B_ALPHA_COMPOSITE lays one translucent pixel
    // over another and computes the alpha of the result.
    static uint32 Blend(uint32 destination, uint32 source, uint32 alpha, alpha_function function) {
        if (alpha == 0)
            return destination;
        uint32 destination_alpha = function == B_ALPHA_COMPOSITE ? destination >> 24 : 255;
        uint32 source_weight = alpha * 255;
        uint32 destination_weight = destination_alpha * (255 - alpha);
        uint32 total = source_weight + destination_weight;
        uint32 result =
            function == B_ALPHA_COMPOSITE ? (total + 127) / 255 << 24 : destination & ~kColorBits;
        for (int shift = 0; shift < 24; shift += 8) {
            uint32 mixed = ((source >> shift & 0xff) * source_weight +
                            (destination >> shift & 0xff) * destination_weight + total / 2) /
                           total;
            result |= mixed << shift;
        }
        return result;
    }

private:
    template <typename Operation>
    static uint32 PerChannel(uint32 destination, uint32 source, Operation operation) {
        uint32 result = destination & ~kColorBits;
        for (int shift = 0; shift < 24; shift += 8) {
            int32 channel =
                operation(int32(destination >> shift & 0xff), int32(source >> shift & 0xff));
            result |= uint32(channel) << shift;
        }
        return result;
    }

    // Swaps the high and low colours where the target holds one of them.
    uint32 Select(uint32 destination) const {
        uint32 alpha = destination & ~kColorBits;
        if ((destination & kColorBits) == (high & kColorBits))
            return alpha | (low & kColorBits);
        if ((destination & kColorBits) == (low & kColorBits))
            return alpha | (high & kColorBits);
        return destination;
    }
};
