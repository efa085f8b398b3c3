#pragma once

#include <SupportDefs.h>

#include <vector>

// One rendered glyph at one size: 8-bit anti-aliased coverage, rows of width bytes, and where it
// sits relative to the pen on the baseline, all in whole pixels. Glyphs never change once made.
struct Glyph {
    // Columns from the pen to the bitmap's left edge (negative when the glyph reaches back).
    int32 left = 0;
    // Rows from the baseline up to the bitmap's top edge.
    int32 top = 0;
    int32 width = 0;
    int32 height = 0;
    // How far the pen moves after the glyph.
    int32 advance = 0;
    std::vector<uint8> coverage;
};

// A glyph of a laid-out string and the pen's column where it is drawn.
struct PlacedGlyph {
    const Glyph* glyph = nullptr;
    int32 pen_x = 0;
};

// A string laid out in one font: its glyphs in order, the pen's total advance, and the font's
// ascent and descent in whole pixels.
struct GlyphRun {
    std::vector<PlacedGlyph> glyphs;
    int32 advance = 0;
    int32 ascent = 0;
    int32 descent = 0;
};
