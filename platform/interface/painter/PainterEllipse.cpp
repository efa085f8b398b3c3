#include <PainterEllipse.h>

#include <algorithm>
#include <cmath>

PainterEllipse::PainterEllipse(clipping_rect bounds)
    : bounds(bounds), width(double(int64(bounds.right) - bounds.left + 1)),
      height(double(int64(bounds.bottom) - bounds.top + 1)) {}

// Offsets are in half pixels from the centre, so that the centre of an even-sized rectangle,
// which lies between pixels, is a whole number; the semi-axes are then width and height.
bool PainterEllipse::Inside(int64 across, int64 down) const {
    double x = double(across);
    double y = double(down);
    return x * x * (height * height) + y * y * (width * width) <= width * width * (height * height);
}

// The widest offset of the right parity that passes Inside is found from an estimate, corrected
// by Inside itself, so that the test alone decides which pixels belong to the shape.
bool PainterEllipse::RowAt(int32 y, int32* left, int32* right) const {
    if (!bounds.IsValid() || y < bounds.top || y > bounds.bottom)
        return false;
    int64 across_sum = int64(bounds.left) + bounds.right;
    int64 down = 2 * int64(y) - (int64(bounds.top) + bounds.bottom);
    double share = std::max(0.0, 1.0 - (double(down) * double(down)) / (height * height));
    int64 across = int64(width * std::sqrt(share));
    int64 parity = (int64(bounds.right) - bounds.left) % 2;
    if (across % 2 != parity)
        across--;
    while (Inside(across + 2, down))
        across += 2;
    while (across >= 0 && !Inside(across, down))
        across -= 2;
    if (across < 0)
        return false;
    *left = int32((across_sum - across) / 2);
    *right = int32((across_sum + across) / 2);
    return true;
}
