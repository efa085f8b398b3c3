#pragma once

#include <GraphicsDefs.h>
#include <PainterInk.h>
#include <PainterLine.h>
#include <PainterState.h>
#include <PainterTarget.h>
#include <Rect.h>
#include <Region.h>

class BBitmap;
class PainterAxisMap;

// Draws into a B_RGB32 target the way views draw on the platform, without anti-aliasing.
// Coordinates are view coordinates: the origin is added, then RoundToPixel takes each to a pixel,
// so a rectangle covers left…right by top…bottom inclusive and a line sets both end pixels.
// Every pixel of every primitive is clipped in one place, to the clipping region and the target,
// and combined with the target by the state's drawing mode; a pattern is indexed by the target
// pixel's (x & 7, y & 7), most significant bit leftmost. A primitive touches each pixel once
// (only where a stroked polygon's edges cross do they touch it twice), so B_OP_INVERT and
// B_OP_ALPHA see each pixel once.
class Painter {
public:
    Painter() = default;
    explicit Painter(const PainterTarget& target);

    // Clipping becomes the whole of the new target.
    void SetTarget(const PainterTarget& target);
    const PainterTarget& Target() const { return target; }

    PainterState& State() { return state; }
    const PainterState& State() const { return state; }

    // The region is in target coordinates, as a window composes it from its views; the painter
    // keeps its intersection with the target's bounds.
    void SetClipping(const BRegion& region);
    void ClipToTarget();
    const BRegion& Clipping() const { return clipping; }

    void StrokeLine(BPoint from, BPoint to, const pattern& stipple = B_SOLID_HIGH);
    void StrokeRect(BRect rect, const pattern& stipple = B_SOLID_HIGH);
    void FillRect(BRect rect, const pattern& stipple = B_SOLID_HIGH);
    // Inverts red, green and blue whatever the drawing mode.
    void InvertRect(BRect rect);
    void FillRegion(const BRegion& region, const pattern& stipple = B_SOLID_HIGH);
    void StrokeEllipse(BRect rect, const pattern& stipple = B_SOLID_HIGH);
    // The outline of StrokeEllipse and every pixel it encloses.
    void FillEllipse(BRect rect, const pattern& stipple = B_SOLID_HIGH);
    void FillTriangle(BPoint first, BPoint second, BPoint third,
                      const pattern& stipple = B_SOLID_HIGH);
    // The bounds are the caller's hint of the triangle's extent; the painter finds its own.
    void FillTriangle(BPoint first, BPoint second, BPoint third, BRect bounds,
                      const pattern& stipple = B_SOLID_HIGH);
    // The pixels whose centres lie inside the polygon by the even-odd rule, and its outline.
    void FillPolygon(const BPoint* points, int32 count, const pattern& stipple = B_SOLID_HIGH);
    void StrokePolygon(const BPoint* points, int32 count, bool closed = true,
                       const pattern& stipple = B_SOLID_HIGH);

    // Copies source (in the bitmap's coordinates) onto destination, one to one when both round
    // to the same size and by nearest neighbour otherwise; parts of source outside the bitmap
    // draw nothing. Takes B_RGB32 and B_RGBA32 bitmaps. Every mode but B_OP_COPY skips pixels of
    // B_TRANSPARENT_32_BIT (red, green and blue compared); B_OP_ALPHA takes a B_RGB32 bitmap as
    // opaque, because its fourth byte is not alpha.
    void DrawBitmap(const BBitmap* bitmap, BRect source, BRect destination);

    // Lays colour over the target through an 8-bit coverage mask (0 leaves a pixel, 255 gives
    // the full colour) of width × height bytes, pitch bytes a row, whose first byte covers the
    // view pixel (x, y). Coverage is an opacity, so the target keeps its alpha; in B_OP_ALPHA
    // the colour's alpha scales it too and the blending mode's alpha function applies.
    void BlendCoverage(int32 x, int32 y, const uint8* coverage, int32 width, int32 height,
                       int32 pitch, rgb_color color);

private:
    PainterInk Ink() const;
    PainterPoint ToTarget(BPoint point) const;
    clipping_rect ToTarget(BRect rect) const;

    template <typename Paint> void ForEachClippedRect(clipping_rect area, Paint&& paint) const;
    template <typename Row> void ForEachVisibleRow(int32 top, int32 bottom, Row&& row) const;
    void FillArea(clipping_rect area, const PainterInk& ink, const pattern& stipple);
    void FillRow(int32 y, int32 left, int32 right, const PainterInk& ink, const pattern& stipple);
    void DrawLine(const PainterLine& line, const PainterInk& ink, const pattern& stipple);
    void DrawBitmapRow(uint8* destination, const uint8* source_row, int32 left, int32 right,
                       const PainterAxisMap& columns, const PainterInk& ink, uint32 opaque_bits);

    PainterTarget target;
    PainterState state;
    BRegion clipping;
};
