#pragma once

#include <Rect.h>

#include <algorithm>
#include <cmath>
#include <vector>

// A rectangle of whole pixels, inclusive on both edges like BRect.
struct clipping_rect {
    int32 left = 0;
    int32 top = 0;
    int32 right = -1;
    int32 bottom = -1;

    constexpr bool IsValid() const { return left <= right && top <= bottom; }
    constexpr bool operator==(const clipping_rect& other) const {
        return left == other.left && top == other.top && right == other.right &&
               bottom == other.bottom;
    }
};

// Coordinates beyond this many pixels are clamped, so that adding an origin or taking a
// difference of two coordinates never overflows an int32.
inline constexpr int32 kPixelLimit = 1 << 28;

// The rounding rule of all drawing and of regions: a coordinate belongs to the nearest pixel
// centre, and halves round towards positive infinity (0.5 is pixel 1, -0.5 is pixel 0), so a
// shape moved by a whole number of pixels keeps its pixels. Values out of range (and NaN) are
// clamped to the limits. The sum is taken in double so that no float rounding moves a value
// just below a half onto it.
inline int32 RoundToPixel(float coordinate) {
    if (!(coordinate > -kPixelLimit))
        return -kPixelLimit;
    if (!(coordinate < kPixelLimit))
        return kPixelLimit;
    return int32(std::floor(double(coordinate) + 0.5));
}

// The pixels of a rectangle: each edge is rounded by RoundToPixel. An invalid rectangle (one
// with NaN edges too) gives an invalid clipping_rect.
inline clipping_rect ToClippingRect(BRect rect) {
    if (!rect.IsValid())
        return clipping_rect{};
    return {RoundToPixel(rect.left), RoundToPixel(rect.top), RoundToPixel(rect.right),
            RoundToPixel(rect.bottom)};
}

inline BRect ToBRect(clipping_rect rect) {
    return BRect(float(rect.left), float(rect.top), float(rect.right), float(rect.bottom));
}

// A set of pixels kept as non-overlapping rectangles in bands: rectangles are sorted from top to
// bottom and left to right, the rectangles of one band share their top and bottom, and bands
// with the same columns that touch are merged, so equal sets have equal rectangle lists.
class BRegion {
public:
    BRegion() = default;
    BRegion(BRect rect);
    BRegion(const BRegion& region) = default;
    BRegion& operator=(const BRegion& region) = default;

    void Set(BRect rect);
    void Set(clipping_rect rect);
    void MakeEmpty();

    void Include(BRect rect);
    void Include(clipping_rect rect);
    void Include(const BRegion* region);
    void Exclude(BRect rect);
    void Exclude(clipping_rect rect);
    void Exclude(const BRegion* region);
    void IntersectWith(const BRegion* region);
    void OffsetBy(int32 dx, int32 dy);

    bool Contains(BPoint point) const;
    bool Contains(int32 x, int32 y) const;
    bool Intersects(BRect rect) const;
    bool Intersects(clipping_rect rect) const;

    // The bounding rectangle; invalid when the region is empty.
    BRect Frame() const { return ToBRect(frame); }
    clipping_rect FrameInt() const { return frame; }
    int32 CountRects() const { return int32(rects.size()); }
    // An invalid rectangle for an index out of range.
    BRect RectAt(int32 index) const { return ToBRect(RectAtInt(index)); }
    clipping_rect RectAtInt(int32 index) const {
        return index >= 0 && index < CountRects() ? rects[size_t(index)] : clipping_rect{};
    }

    // Hands each non-empty intersection of the region's rectangles with area to visit, top to
    // bottom; the pieces never overlap. Drawing is clipped through this.
    template <typename Visit> void ForEachIntersection(clipping_rect area, Visit&& visit) const;

    bool operator==(const BRegion& other) const { return rects == other.rects; }
    bool operator!=(const BRegion& other) const { return !(*this == other); }

    void PrintToStream() const;

private:
    void ReplaceRects(std::vector<clipping_rect>&& new_rects);
    void UpdateFrame();

    std::vector<clipping_rect> rects;
    clipping_rect frame;
};

// Band bottoms grow down the list, so the first band that reaches the area is a binary search.
template <typename Visit>
void BRegion::ForEachIntersection(clipping_rect area, Visit&& visit) const {
    if (!area.IsValid())
        return;
    auto rect = std::partition_point(rects.begin(), rects.end(), [&](const clipping_rect& rect) {
        return rect.bottom < area.top;
    });
    for (; rect != rects.end() && rect->top <= area.bottom; rect++) {
        clipping_rect piece{std::max(rect->left, area.left), std::max(rect->top, area.top),
                            std::min(rect->right, area.right), std::min(rect->bottom, area.bottom)};
        if (piece.IsValid())
            visit(piece);
    }
}
