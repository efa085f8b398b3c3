/*
 * Breaks each primitive into horizontal runs of target pixels and writes them through the clipping
 * region. The public methods shift view coordinates with ToTarget, copy the drawing state into a
 * PainterInk and, for curved or slanted shapes, ask a shape class for the run of each visible row.
 * Runs then go through FillArea and ForEachClippedRect to FillRow; bitmaps and coverage masks have
 * their own row loops but pass through the same ForEachClippedRect. SetTarget resets the clipping,
 * so a caller that wants a narrower one calls SetClipping after it.
 */
#include <Painter.h>

#include <PainterAxisMap.h>
#include <PainterEllipse.h>
#include <PainterPolygon.h>

#include <Bitmap.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

bool IsTransparent(uint32 pixel) {
    constexpr uint32 kTransparent = PackColor(B_TRANSPARENT_32_BIT) & PainterInk::kColorBits;
    return (pixel & PainterInk::kColorBits) == kTransparent;
}

// Far enough outside any target that clipping gives the same result as the exact value.
int32 ClampToPixelLimit(int64 coordinate) {
    // Callers add in 64 bits and clamp before the narrowing to int32, which could otherwise wrap a
    // far right edge round to a negative one.
    return int32(std::clamp<int64>(coordinate, -4 * int64(kPixelLimit), 4 * int64(kPixelLimit)));
}

void FillPixels(uint8* pixel, int32 count, uint32 value) {
    for (int32 index = 0; index < count; index++, pixel += 4)
        StorePixel(pixel, value);
}

} // namespace

// The one place where drawing is clipped. The clipping region lies within the target, and its
// rectangles do not overlap, so each pixel of the area is handed over at most once.
template <typename Paint>
void Painter::ForEachClippedRect(clipping_rect area, Paint&& paint) const {
    clipping.ForEachIntersection(area, paint);
}

// Rows outside the clipping frame cannot hold a visible pixel, so the rasterisers never visit
// them: a shape far larger than the target costs no more than the target.
template <typename Row> void Painter::ForEachVisibleRow(int32 top, int32 bottom, Row&& row) const {
    clipping_rect frame = clipping.FrameInt();
    // A shape with rows -1000 to 1000 in a frame with rows 0 to 99 gets 100 calls, not 2001.
    for (int32 y = std::max(top, frame.top); y <= std::min(bottom, frame.bottom); y++)
        row(y);
}

Painter::Painter(const PainterTarget& target) {
    SetTarget(target);
}

void Painter::SetTarget(const PainterTarget& new_target) {
    target = new_target;
    // A region kept from the previous target could reach beyond the new one.
    ClipToTarget();
}

void Painter::SetClipping(const BRegion& region) {
    clipping = region;
    BRegion bounds;
    bounds.Set(target.Bounds());
    // The row writers do no bounds check of their own, so this intersection is what keeps them
    // within the target's memory.
    clipping.IntersectWith(&bounds);
}

void Painter::ClipToTarget() {
    clipping.Set(target.Bounds());
}

void Painter::StrokeLine(BPoint from, BPoint to, const pattern& stipple) {
    DrawLine(PainterLine(ToTarget(from), ToTarget(to)), Ink(), stipple);
}

// The edges are painted as four separate runs so that no corner is painted twice.
void Painter::StrokeRect(BRect rect, const pattern& stipple) {
    clipping_rect area = ToTarget(rect);
    if (!area.IsValid())
        return;
    PainterInk ink = Ink();
    // An area one or two pixels wide or high is all edge. The four runs below would paint a single
    // row twice, once as the top and once as the bottom, and B_OP_INVERT would then undo itself.
    if (area.right - area.left < 2 || area.bottom - area.top < 2) {
        FillArea(area, ink, stipple);
        return;
    }
    // The top and bottom runs own the corners, and the sides start one row in. An area of columns
    // 0 to 4 and rows 0 to 3 takes 5 + 5 + 2 + 2 = 14 pixels.
    FillArea({area.left, area.top, area.right, area.top}, ink, stipple);
    FillArea({area.left, area.bottom, area.right, area.bottom}, ink, stipple);
    FillArea({area.left, area.top + 1, area.left, area.bottom - 1}, ink, stipple);
    FillArea({area.right, area.top + 1, area.right, area.bottom - 1}, ink, stipple);
}

void Painter::FillRect(BRect rect, const pattern& stipple) {
    FillArea(ToTarget(rect), Ink(), stipple);
}

void Painter::InvertRect(BRect rect) {
    PainterInk ink = Ink();
    // Only the local copy changes, so the state keeps its mode. The solid pattern matters, because
    // B_OP_INVERT leaves pixels with a low pattern bit alone.
    ink.mode = B_OP_INVERT;
    FillArea(ToTarget(rect), ink, B_SOLID_HIGH);
}

void Painter::FillRegion(const BRegion& region, const pattern& stipple) {
    PainterInk ink = Ink();
    // Mapping the view's zero point yields the rounded origin by itself, the shift that the
    // region's whole-number rectangles need.
    PainterPoint offset = ToTarget(B_ORIGIN);
    for (int32 index = 0; index < region.CountRects(); index++) {
        clipping_rect rect = region.RectAtInt(index);
        FillArea({ClampToPixelLimit(int64(rect.left) + offset.x),
                  ClampToPixelLimit(int64(rect.top) + offset.y),
                  ClampToPixelLimit(int64(rect.right) + offset.x),
                  ClampToPixelLimit(int64(rect.bottom) + offset.y)},
                 ink, stipple);
    }
}

// A row's outline is the part of its run whose pixels lack a neighbour inside the ellipse,
// left, right, above or below: that keeps the outline within FillEllipse and closed around it.
void Painter::StrokeEllipse(BRect rect, const pattern& stipple) {
    PainterEllipse ellipse(ToTarget(rect));
    PainterInk ink = Ink();
    ForEachVisibleRow(ellipse.Bounds().top, ellipse.Bounds().bottom, [&](int32 y) {
        int32 left;
        int32 right;
        if (!ellipse.RowAt(y, &left, &right))
            return;
        // The inner run starts as the pixels with both a left and a right neighbour in this row;
        // each adjoining row then narrows it to the columns it also covers. Those rows come from
        // the ellipse even when they are clipped away, so no false outline appears along a
        // clipping edge.
        int32 inner_left = left + 1;
        int32 inner_right = right - 1;
        for (int32 neighbour : {y - 1, y + 1}) {
            int32 neighbour_left;
            int32 neighbour_right;
            if (!ellipse.RowAt(neighbour, &neighbour_left, &neighbour_right)) {
                // With no row above or below, every pixel of this one is outline, so the inner run
                // is made empty.
                inner_right = inner_left - 1;
                break;
            }
            inner_left = std::max(inner_left, neighbour_left);
            inner_right = std::min(inner_right, neighbour_right);
        }
        if (inner_left > inner_right) {
            FillArea({left, y, right, y}, ink, stipple);
            return;
        }
        // If the row runs from 2 to 9 and its neighbours from 4 to 7 and 1 to 10, the inner run is
        // 4 to 7, and columns 2 to 3 and 8 to 9 are painted.
        FillArea({left, y, inner_left - 1, y}, ink, stipple);
        FillArea({inner_right + 1, y, right, y}, ink, stipple);
    });
}

void Painter::FillEllipse(BRect rect, const pattern& stipple) {
    PainterEllipse ellipse(ToTarget(rect));
    PainterInk ink = Ink();
    ForEachVisibleRow(ellipse.Bounds().top, ellipse.Bounds().bottom, [&](int32 y) {
        int32 left;
        int32 right;
        if (ellipse.RowAt(y, &left, &right))
            FillArea({left, y, right, y}, ink, stipple);
    });
}

void Painter::FillTriangle(BPoint first, BPoint second, BPoint third, const pattern& stipple) {
    const BPoint corners[] = {first, second, third};
    FillPolygon(corners, 3, stipple);
}

void Painter::FillTriangle(BPoint first, BPoint second, BPoint third, BRect /*bounds*/,
                           const pattern& stipple) {
    FillTriangle(first, second, third, stipple);
}

void Painter::FillPolygon(const BPoint* points, int32 count, const pattern& stipple) {
    if (points == nullptr || count <= 0)
        return;
    // Corners are rounded to pixels before the polygon is built, by the same conversion
    // StrokePolygon uses, so both work from the same corner pixels.
    std::vector<PainterPoint> corners;
    for (int32 index = 0; index < count; index++)
        corners.push_back(ToTarget(points[index]));
    PainterPolygon polygon(std::move(corners));
    PainterInk ink = Ink();
    ForEachVisibleRow(polygon.Top(), polygon.Bottom(), [&](int32 y) {
        for (const PainterRun& run : polygon.RunsAt(y))
            FillArea({run.left, y, run.right, y}, ink, stipple);
    });
}

// Each segment after the first leaves out its first pixel, and the closing segment its last
// too, because the neighbouring segment has painted it.
void Painter::StrokePolygon(const BPoint* points, int32 count, bool closed,
                            const pattern& stipple) {
    if (points == nullptr || count <= 0)
        return;
    // With two points a closing segment would only retrace the first one.
    bool closing = closed && count > 2;
    // Four closed points give four segments, the last from point 3 back to point 0 through the
    // modulo; open, they give three. A single point gives one segment from the point to itself,
    // which paints one pixel.
    int32 segments = closing ? count : std::max(count - 1, 1);
    PainterInk ink = Ink();
    for (int32 index = 0; index < segments; index++) {
        PainterLine line(ToTarget(points[index]), ToTarget(points[(index + 1) % count]));
        // Where two successive points fall on the same pixel, this leaves the segment empty, so
        // that pixel is not painted again.
        if (index > 0)
            line.OmitFrom();
        if (closing && index == segments - 1)
            line.OmitTo();
        DrawLine(line, ink, stipple);
    }
}

void Painter::DrawBitmap(const BBitmap* bitmap, BRect source, BRect destination) {
    if (bitmap == nullptr || !bitmap->IsValid())
        return;
    color_space space = bitmap->ColorSpace();
    if (space != B_RGB32 && space != B_RGBA32)
        return;
    clipping_rect from = ToClippingRect(source);
    clipping_rect to = ToTarget(destination);
    // Valid rectangles have at least one pixel each way, which the axis maps need because they
    // divide by these counts.
    if (!from.IsValid() || !to.IsValid())
        return;
    // The bitmap's first pixel lies at the left top corner of its bounds.
    int32 bitmap_left = RoundToPixel(bitmap->Bounds().left);
    int32 bitmap_top = RoundToPixel(bitmap->Bounds().top);
    // Source positions are made relative to the bitmap's first pixel, so SourceAt yields column
    // and row numbers that index its bits directly.
    PainterAxisMap columns(from.left - bitmap_left, from.right - from.left + 1, to.left,
                           to.right - to.left + 1);
    PainterAxisMap rows(from.top - bitmap_top, from.bottom - from.top + 1, to.top,
                        to.bottom - to.top + 1);
    clipping_rect drawn;
    // Narrowing the destination here keeps SourceAt within the bitmap for every pixel drawn. If
    // source columns 0 to 19 of a bitmap 10 pixels wide are stretched over target columns 0 to 39,
    // only columns 0 to 19 remain.
    if (!columns.DestinationsOf(0, bitmap->PixelWidth() - 1, &drawn.left, &drawn.right) ||
        !rows.DestinationsOf(0, bitmap->PixelHeight() - 1, &drawn.top, &drawn.bottom))
        return;
    PainterInk ink = Ink();
    // These bits are ORed into each source pixel, so its alpha reads as 255; in the other cases
    // the OR with 0 changes nothing.
    uint32 opaque_bits = space == B_RGB32 && ink.mode == B_OP_ALPHA ? ~PainterInk::kColorBits : 0;
    const uint8* bits = static_cast<const uint8*>(bitmap->Bits());
    ForEachClippedRect(drawn, [&](clipping_rect piece) {
        for (int32 y = piece.top; y <= piece.bottom; y++) {
            const uint8* source_row = bits + int64(rows.SourceAt(y)) * bitmap->BytesPerRow();
            DrawBitmapRow(target.PixelAt(piece.left, y), source_row, piece.left, piece.right,
                          columns, ink, opaque_bits);
        }
    });
}

void Painter::BlendCoverage(int32 x, int32 y, const uint8* coverage, int32 width, int32 height,
                            int32 pitch, rgb_color color) {
    if (coverage == nullptr || width <= 0 || height <= 0)
        return;
    PainterPoint offset = ToTarget(B_ORIGIN);
    int64 left = int64(x) + offset.x;
    int64 top = int64(y) + offset.y;
    clipping_rect area{ClampToPixelLimit(left), ClampToPixelLimit(top),
                       ClampToPixelLimit(left + width - 1), ClampToPixelLimit(top + height - 1)};
    // Outside B_OP_ALPHA the mode is not consulted further: the colour is laid on by coverage
    // alone and its own alpha is ignored.
    bool alpha_mode = state.mode == B_OP_ALPHA;
    uint32 strength = alpha_mode ? color.alpha : 255;
    alpha_function function = alpha_mode ? state.blend_function : B_ALPHA_OVERLAY;
    uint32 source = PackColor(color);
    ForEachClippedRect(area, [&](clipping_rect piece) {
        for (int32 row = piece.top; row <= piece.bottom; row++) {
            // The mask is indexed from the unclamped left and top, so its clipped part is skipped:
            // a mask starting at column -3 and clipped at 0 is read from its column 3.
            const uint8* mask = coverage + (row - top) * pitch + (piece.left - left);
            uint8* pixel = target.PixelAt(piece.left, row);
            for (int32 column = piece.left; column <= piece.right; column++, mask++, pixel += 4) {
                // Adding 127 rounds to the nearest value: coverage 128 at strength 128 gives 64,
                // and 255 at 255 stays exactly 255.
                uint32 alpha = (*mask * strength + 127) / 255;
                StorePixel(pixel, PainterInk::Blend(LoadPixel(pixel), source, alpha, function));
            }
        }
    });
}

PainterInk Painter::Ink() const {
    // The values follow the order of PainterInk's fields; swapping the two colours would still
    // compile.
    return {state.mode, PackColor(state.high_color), PackColor(state.low_color), state.blend_source,
            state.blend_function};
}

PainterPoint Painter::ToTarget(BPoint point) const {
    // Point and origin are rounded separately, so a fractional origin moves every shape by the
    // same whole number of pixels and cannot change its size.
    return {RoundToPixel(point.x) + RoundToPixel(state.origin.x),
            RoundToPixel(point.y) + RoundToPixel(state.origin.y)};
}

clipping_rect Painter::ToTarget(BRect rect) const {
    clipping_rect area = ToClippingRect(rect);
    // An invalid rectangle is returned unshifted, and StrokeRect and DrawBitmap test for it.
    if (!area.IsValid())
        return area;
    PainterPoint offset = ToTarget(B_ORIGIN);
    return {area.left + offset.x, area.top + offset.y, area.right + offset.x,
            area.bottom + offset.y};
}

void Painter::FillArea(clipping_rect area, const PainterInk& ink, const pattern& stipple) {
    ForEachClippedRect(area, [&](clipping_rect piece) {
        for (int32 y = piece.top; y <= piece.bottom; y++)
            FillRow(y, piece.left, piece.right, ink, stipple);
    });
}

// A pattern row whose bits are all equal copies one colour, the fast path of solid fills.
void Painter::FillRow(int32 y, int32 left, int32 right, const PainterInk& ink,
                      const pattern& stipple) {
    uint8* pixel = target.PixelAt(left, y);
    uint8 bits = stipple.data[y & 7];
    // Only B_OP_COPY can take this path, since it alone ignores what the target already holds.
    if (ink.mode == B_OP_COPY && (bits == 0 || bits == 0xff)) {
        FillPixels(pixel, right - left + 1, bits != 0 ? ink.high : ink.low);
        return;
    }
    for (int32 x = left; x <= right; x++, pixel += 4) {
        // The shift brings the pixel's bit to the top of the byte. With bits 0xaa, x = 0 finds a
        // set bit and draws high, while x = 9 shifts by 1, finds a clear bit and draws low.
        bool is_high = (bits << (x & 7) & 0x80) != 0;
        StorePixel(pixel, ink.Combine(LoadPixel(pixel), is_high ? ink.high : ink.low, is_high));
    }
}

void Painter::DrawLine(const PainterLine& line, const PainterInk& ink, const pattern& stipple) {
    ForEachVisibleRow(line.Top(), line.Bottom(), [&](int32 y) {
        PainterRun run;
        // RunAt is false on a row whose only pixel was omitted, such as the first row of a
        // vertical line after OmitFrom.
        if (line.RunAt(y, &run.left, &run.right))
            FillArea({run.left, y, run.right, y}, ink, stipple);
    });
}

// One-to-one rows of B_OP_COPY are a plain copy (memmove, since a bitmap may be its own
// target); every other row goes pixel by pixel through the ink.
void Painter::DrawBitmapRow(uint8* destination, const uint8* source_row, int32 left, int32 right,
                            const PainterAxisMap& columns, const PainterInk& ink,
                            uint32 opaque_bits) {
    bool one_to_one = columns.IsOneToOne();
    // The piece may begin inside the destination, so the first source pixel is looked up from its
    // left column.
    const uint8* source = source_row + int64(columns.SourceAt(left)) * 4;
    if (one_to_one && ink.mode == B_OP_COPY) {
        memmove(destination, source, size_t(right - left + 1) * 4);
        return;
    }
    for (int32 x = left; x <= right; x++, destination += 4, source += 4) {
        // The loop's own step of four bytes holds only at equal sizes; when scaling, a source
        // pixel may repeat or be passed over, so each is looked up.
        if (!one_to_one)
            source = source_row + int64(columns.SourceAt(x)) * 4;
        uint32 pixel = LoadPixel(source);
        // A scaled B_OP_COPY must write the transparent colour like any other, as the memmove
        // above does, or the result would depend on the size.
        if (ink.mode != B_OP_COPY && IsTransparent(pixel))
            continue;
        StorePixel(destination, ink.Combine(LoadPixel(destination), pixel | opaque_bits, true));
    }
}
