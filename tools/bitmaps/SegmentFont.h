#pragma once

class Canvas;

// Digits of seven straight segments, drawn into cells of a fixed size, with the colon and the
// point of a time. Crisp pixels only: a segment of several pixels' thickness has bevelled ends.
class SegmentFont {
public:
    struct Geometry {
        int cell_width;
        int cell_height;
        // The digit's box inside its cell, and the thickness of a segment.
        int left;
        int top;
        int right;
        int bottom;
        int thickness;
        // The square dots of the colon and the point: their side, their left column in the
        // cell, the tops of the colon's two dots and of the point.
        int dot_size;
        int dot_left;
        int colon_upper;
        int colon_lower;
        int point_top;
    };

    explicit SegmentFont(const Geometry& geometry) : geometry(geometry) {}

    // A cell of the display colour with the digit (0 to 9) lit on it; any other value is blank.
    void DrawDigit(Canvas& canvas, int x, int y, int digit) const;
    // The colon and the point into a cell that starts at (x, y), over what is there.
    void DrawColon(Canvas& canvas, int x, int y) const;
    void DrawPoint(Canvas& canvas, int x, int y) const;
    // Cells of the display colour, `width` columns wide.
    void DrawBlank(Canvas& canvas, int x, int y, int width) const;

private:
    void DrawDot(Canvas& canvas, int x, int y) const;
    void DrawSegment(Canvas& canvas, int x0, int y0, int x1, int y1) const;

    Geometry geometry;
};
