/*
 * Lays out a string through the font engine and merges its glyphs into one coverage bitmap. Render
 * goes over the glyphs twice: the first pass grows a box around them, the second copies their
 * pixels to places worked out from that box. The advance is stored before either pass, so the
 * early returns after layout still carry it.
 */
#include <TextMask.h>

#include <Font.h>
#include <FontEngine.h>
#include <Glyph.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

TextMask TextMask::Render(const BFont& font, const char* text) {
    if (text == nullptr)
        return TextMask();
    return Render(font, text, int32(std::min<size_t>(std::strlen(text), INT32_MAX)));
}

TextMask TextMask::Render(const BFont& font, const char* text, int32 length) {
    FontEngine& engine = FontEngine::Default();
    font_family family;
    font_style style;
    font.GetFamilyAndStyle(&family, &style);
    GlyphRun run;
    engine.Layout(family, style, font.Size(), text, length, &run);
    TextMask mask;
    mask.advance = run.advance;
    if (run.glyphs.empty())
        return mask;

    // Pen coordinates: x from the pen start, y downwards from the baseline row (row 0), so the
    // ascent covers rows 1 - ascent … 0. Bounds are half-open.
    int64 left = 0;
    int64 right = run.advance;
    // An ascent of 10 and a descent of 3 give rows -9 to 3, 13 in all.
    int64 top = 1 - run.ascent;
    int64 bottom = 1 + run.descent;
    for (const PlacedGlyph& placed : run.glyphs) {
        const Glyph& glyph = *placed.glyph;
        // A glyph without ink, such as a space, counts only through the pen's advance.
        if (glyph.width == 0 || glyph.height == 0)
            continue;
        const int64 glyph_left = int64(placed.pen_x) + glyph.left;
        // Glyph tops count upwards from the baseline and rows downwards: a top of 7 starts at row
        // -6.
        const int64 glyph_top = 1 - int64(glyph.top);
        left = std::min(left, glyph_left);
        right = std::max(right, glyph_left + glyph.width);
        top = std::min(top, glyph_top);
        bottom = std::max(bottom, glyph_top + glyph.height);
    }
    // The bounds are 64-bit and are checked before memory is requested; at one byte per pixel the
    // limit is 64 MiB.
    if ((right - left) * (bottom - top) > kMaxPixels) {
        engine.Report("a string of " + std::to_string(run.glyphs.size()) +
                      " glyphs is too large to draw");
        return mask;
    }

    try {
        mask.coverage.assign(size_t(right - left) * size_t(bottom - top), 0);
    } catch (const std::exception& exception) {
        engine.Report(std::string("drawing text: ") + exception.what());
        return mask;
    }
    // The size is set only once the memory is there, so a failed allocation returns a mask that
    // IsEmpty reports as empty.
    mask.width = int32(right - left);
    mask.height = int32(bottom - top);
    mask.pitch = mask.width;
    // left starts at 0 and only shrinks, so origin_x is never negative.
    mask.origin_x = int32(-left);
    mask.baseline_y = int32(-top);
    for (const PlacedGlyph& placed : run.glyphs) {
        const Glyph& glyph = *placed.glyph;
        const int32 x = mask.origin_x + placed.pen_x + glyph.left;
        const int32 y = mask.baseline_y + 1 - glyph.top;
        for (int32 row = 0; row < glyph.height; row++) {
            const uint8* source = glyph.coverage.data() + size_t(row) * size_t(glyph.width);
            uint8* target = mask.coverage.data() + size_t(y + row) * size_t(mask.pitch) + x;
            for (int32 column = 0; column < glyph.width; column++)
                target[column] = std::max(target[column], source[column]);
        }
    }
    return mask;
}
