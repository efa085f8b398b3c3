#pragma once

#include <SupportDefs.h>

// A pixel position in the target.
struct PainterPoint {
    int32 x = 0;
    int32 y = 0;
};

// A one-pixel line between two pixels as Bresenham draws it: one pixel for each step along the
// longer axis, at the nearest pixel across it, halves going towards the end with the larger
// coordinate along the longer axis. The ends are put in that order first, so the pixels do not
// depend on which end is given first. The line is read row by row, as runs of columns, so that
// callers clip and fill it like any other span.
class PainterLine {
public:
    PainterLine(PainterPoint from, PainterPoint to);

    // Leaves out an end pixel, where two segments of a polygon share it.
    void OmitFrom();
    void OmitTo();

    int32 Top() const;
    int32 Bottom() const;
    // The columns left…right the line covers in row y; false when it covers none.
    bool RunAt(int32 y, int32* left, int32* right) const;

private:
    int32 EndY() const;

    PainterPoint start;
    bool mostly_horizontal = true;
    bool reversed = false;
    int64 length = 0;
    int64 rise = 0;
    int32 rise_direction = 1;
    int64 first_step = 0;
    int64 last_step = 0;
};
