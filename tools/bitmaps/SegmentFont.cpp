#include "bitmaps/SegmentFont.h"

#include "bitmaps/Canvas.h"
#include "bitmaps/Colours.h"

#include <cstdlib>

namespace {

// Segments a (top), b (top right), c (bottom right), d (bottom), e (bottom left), f (top
// left), g (middle) as bits 0 to 6.
constexpr int kSegments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};

} // namespace

void SegmentFont::DrawBlank(Canvas& canvas, int x, int y, int width) const {
    canvas.Fill(x, y, x + width - 1, y + geometry.cell_height - 1, colours::kDisplay);
}

void SegmentFont::DrawDigit(Canvas& canvas, int x, int y, int digit) const {
    DrawBlank(canvas, x, y, geometry.cell_width);
    if (digit < 0 || digit > 9)
        return;
    const int half = geometry.thickness / 2;
    const int left = x + geometry.left + half;
    const int right = x + geometry.right - half;
    const int top = y + geometry.top + half;
    const int bottom = y + geometry.bottom - half;
    const int middle = (top + bottom) / 2;
    // Each segment's two ends, in the order of the bits.
    const int ends[7][4] = {
        {left, top, right, top},       {right, top, right, middle},  {right, middle, right, bottom},
        {left, bottom, right, bottom}, {left, middle, left, bottom}, {left, top, left, middle},
        {left, middle, right, middle},
    };
    for (int segment = 0; segment < 7; segment++) {
        if (kSegments[digit] & (1 << segment))
            DrawSegment(canvas, ends[segment][0], ends[segment][1], ends[segment][2],
                        ends[segment][3]);
    }
}

void SegmentFont::DrawColon(Canvas& canvas, int x, int y) const {
    DrawDot(canvas, x, y + geometry.colon_upper);
    DrawDot(canvas, x, y + geometry.colon_lower);
}

void SegmentFont::DrawPoint(Canvas& canvas, int x, int y) const {
    DrawDot(canvas, x, y + geometry.point_top);
}

void SegmentFont::DrawDot(Canvas& canvas, int x, int top) const {
    const int left = x + geometry.dot_left;
    const int size = geometry.dot_size;
    canvas.Fill(left, top, left + size - 1, top + size - 1, colours::kDigit);
}

// A segment runs between the centres of the two corners it joins, horizontally or vertically,
// short of both by one pixel so that neighbouring segments stay apart, and narrows towards its
// ends.
void SegmentFont::DrawSegment(Canvas& canvas, int x0, int y0, int x1, int y1) const {
    const bool horizontal = y0 == y1;
    const int half = geometry.thickness / 2;
    for (int offset = -half; offset <= half; offset++) {
        const int inset = 1 + std::abs(offset);
        if (horizontal)
            canvas.Fill(x0 + inset, y0 + offset, x1 - inset, y0 + offset, colours::kDigit);
        else
            canvas.Fill(x0 + offset, y0 + inset, x0 + offset, y1 - inset, colours::kDigit);
    }
}
