#pragma once

#include <png.h>

#include <optional>
#include <string>
#include <vector>

// An image described sample by sample and written as PNG bytes with libpng, so that every test
// fixture is made by code.
struct PngImage {
    PngImage(png_uint_32 width, png_uint_32 height, int color_type, int bit_depth,
             std::vector<png_uint_16> samples);

    // The bytes of a PNG file holding the image; empty if libpng refused to write it.
    std::string Encode() const;

    png_uint_32 width;
    png_uint_32 height;
    int color_type;
    int bit_depth;
    bool interlaced = false;
    // Row by row, channel by channel, each at the file's bit depth (palette images hold indices).
    std::vector<png_uint_16> samples;
    std::vector<png_color> palette;
    // The tRNS chunk: alpha for the first palette entries, or the one transparent grey or colour.
    std::vector<png_byte> palette_alpha;
    std::optional<png_color_16> transparent_color;
};
