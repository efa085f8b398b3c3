#pragma once

#include <Region.h>

// The ellipse inscribed in a rectangle of pixels: it touches the outer edges of the rectangle's
// edge pixels, and holds the pixels whose centres lie inside it or on it. Each row is one run of
// columns, symmetric about the rectangle's centre, so the shape is mirror-symmetric both ways.
class PainterEllipse {
public:
    explicit PainterEllipse(clipping_rect bounds);

    clipping_rect Bounds() const { return bounds; }
    // The columns left…right of row y; false for a row outside the ellipse.
    bool RowAt(int32 y, int32* left, int32* right) const;

private:
    bool Inside(int64 across, int64 down) const;

    clipping_rect bounds;
    double width = 0;
    double height = 0;
};
