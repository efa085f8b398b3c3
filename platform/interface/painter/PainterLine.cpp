#include <PainterLine.h>

#include <PainterMath.h>

#include <algorithm>
#include <cstdlib>

PainterLine::PainterLine(PainterPoint from, PainterPoint to) {
    int64 width = std::abs(int64(to.x) - from.x);
    int64 height = std::abs(int64(to.y) - from.y);
    mostly_horizontal = width >= height;
    reversed = mostly_horizontal ? to.x < from.x : to.y < from.y;
    start = reversed ? to : from;
    PainterPoint end = reversed ? from : to;
    length = mostly_horizontal ? width : height;
    rise = mostly_horizontal ? height : width;
    int32 across_start = mostly_horizontal ? start.y : start.x;
    int32 across_end = mostly_horizontal ? end.y : end.x;
    rise_direction = across_end < across_start ? -1 : 1;
    last_step = length;
}

void PainterLine::OmitFrom() {
    if (reversed)
        last_step = length - 1;
    else
        first_step = 1;
}

void PainterLine::OmitTo() {
    if (reversed)
        first_step = 1;
    else
        last_step = length - 1;
}

int32 PainterLine::Top() const {
    return std::min(start.y, EndY());
}

int32 PainterLine::Bottom() const {
    return std::max(start.y, EndY());
}

int32 PainterLine::EndY() const {
    return start.y + int32(mostly_horizontal ? rise_direction * rise : length);
}

// Step i sits across at round(i * rise / length), that is floor((2 i rise + length) / (2 length)).
// For a mostly horizontal line the steps that land on row offset k are solved from that directly,
// so that a long line clipped to a small target costs no more than its visible rows.
bool PainterLine::RunAt(int32 y, int32* left, int32* right) const {
    if (!mostly_horizontal) {
        int64 step = int64(y) - start.y;
        if (step < first_step || step > last_step)
            return false;
        int64 across = (2 * step * rise + length) / (2 * length);
        *left = *right = start.x + int32(rise_direction * across);
        return true;
    }
    int64 row = (int64(y) - start.y) * rise_direction;
    if (row < 0 || row > rise)
        return false;
    int64 first = 0;
    int64 last = length;
    if (rise > 0) {
        first = CeilDivide((2 * row - 1) * length, 2 * rise);
        last = CeilDivide((2 * row + 1) * length, 2 * rise) - 1;
    }
    first = std::max(first, first_step);
    last = std::min(last, last_step);
    if (first > last)
        return false;
    *left = start.x + int32(first);
    *right = start.x + int32(last);
    return true;
}
