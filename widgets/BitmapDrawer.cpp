#include "widgets/BitmapDrawer.h"

#include <Bitmap.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

constexpr rgb_color kNoPixel = {0, 0, 0, 0};

bool Is32Bit(const BBitmap* bitmap) {
    return bitmap->ColorSpace() == B_RGB32 || bitmap->ColorSpace() == B_RGBA32;
}

rgb_color FromMemoryOrder(const uint8* pixel) {
    return rgb_color{pixel[2], pixel[1], pixel[0], pixel[3]};
}

// A coordinate truncated toward zero; one that is no number, or far outside any bitmap, gives a
// value outside every bitmap instead of undefined behaviour.
int32 Truncated(float coordinate) {
    constexpr float kFar = 1e9f;
    if (!(std::fabs(coordinate) < kFar))
        return INT32_MIN;
    return int32(coordinate);
}

} // namespace

// The last column and row are those of the bounds, but never beyond the pixels the bitmap has, so
// that bounds not starting at 0 cannot lead a write outside its memory.
BitmapDrawer::BitmapDrawer(BBitmap* bitmap) : bitmap(bitmap) {
    if (bitmap == nullptr || !bitmap->IsValid() || !Is32Bit(bitmap))
        return;
    bits = static_cast<uint8*>(bitmap->Bits());
    bytes_per_row = bitmap->BytesPerRow();
    bounds = bitmap->Bounds();
    max_x = std::min(int32(bounds.right), bitmap->PixelWidth() - 1);
    max_y = std::min(int32(bounds.bottom), bitmap->PixelHeight() - 1);
    if (max_x < 0 || max_y < 0) {
        max_x = max_y = -1;
        return;
    }
    row_offset = new int32[max_y + 1];
    row_pixel_offset = new int32[max_y + 1];
    for (int32 y = 0; y <= max_y; y++) {
        row_offset[y] = y * bytes_per_row;
        row_pixel_offset[y] = y * (max_x + 1);
    }
}

BitmapDrawer::~BitmapDrawer() {
    delete[] row_offset;
    delete[] row_pixel_offset;
}

bool BitmapDrawer::Contains(int32 x, int32 y) const {
    return x >= 0 && x <= max_x && y >= 0 && y <= max_y;
}

uint8* BitmapDrawer::PixelAt(int32 x, int32 y) const {
    return bits + 4 * x + row_offset[y];
}

const uint8* BitmapDrawer::ClampedPixelAt(int32 x, int32 y) const {
    return PixelAt(std::clamp(x, 0, max_x), std::clamp(y, 0, max_y));
}

uint8* BitmapDrawer::PixelNumber(int32 x, int32 y) const {
    return bits + 4 * (x + row_pixel_offset[y]);
}

void BitmapDrawer::PlotRGB(int32 x, int32 y, rgb_color color) {
    if (!Contains(x, y))
        return;
    uint8* pixel = PixelAt(x, y);
    pixel[0] = color.blue;
    pixel[1] = color.green;
    pixel[2] = color.red;
    pixel[3] = color.alpha;
}

void BitmapDrawer::PlotRGB(BPoint point, rgb_color color) {
    PlotRGB(Truncated(point.x), Truncated(point.y), color);
}

void BitmapDrawer::PlotBGR(int32 x, int32 y, rgb_color color) {
    if (!Contains(x, y))
        return;
    memcpy(PixelNumber(x, y), &color, 4);
}

void BitmapDrawer::PlotBGR(BPoint point, rgb_color color) {
    PlotBGR(Truncated(point.x), Truncated(point.y), color);
}

rgb_color BitmapDrawer::GetRGB(int32 x, int32 y) const {
    if (max_x < 0)
        return kNoPixel;
    return FromMemoryOrder(ClampedPixelAt(x, y));
}

rgb_color BitmapDrawer::GetRGB(BPoint point) const {
    return GetRGB(Truncated(point.x), Truncated(point.y));
}

rgb_color BitmapDrawer::GetBGR(int32 x, int32 y) const {
    if (max_x < 0)
        return kNoPixel;
    rgb_color color;
    memcpy(&color, PixelNumber(std::clamp(x, 0, max_x), std::clamp(y, 0, max_y)), 4);
    return color;
}

rgb_color BitmapDrawer::GetBGR(BPoint point) const {
    return GetBGR(Truncated(point.x), Truncated(point.y));
}

// The point is clamped into the bitmap and its right and lower neighbours are read clamped too, so
// that the last column and row are read exactly like the others.
rgb_color BitmapDrawer::GetBilinearRGB(float x, float y) const {
    if (max_x < 0 || std::isnan(x) || std::isnan(y))
        return kNoPixel;
    x = std::clamp(x, 0.0f, float(max_x));
    y = std::clamp(y, 0.0f, float(max_y));
    const int32 column = int32(std::floor(x));
    const int32 row = int32(std::floor(y));
    const float fx = x - float(column);
    const float fy = y - float(row);
    const uint8* p = ClampedPixelAt(column, row);
    const uint8* p_right = ClampedPixelAt(column + 1, row);
    const uint8* q = ClampedPixelAt(column, row + 1);
    const uint8* q_right = ClampedPixelAt(column + 1, row + 1);
    uint8 mixed[4];
    for (int k = 0; k < 4; k++) {
        const float upper = (1 - fx) * float(p[k]) + fx * float(p_right[k]);
        const float lower = (1 - fx) * float(q[k]) + fx * float(q_right[k]);
        mixed[k] = uint8((1 - fy) * upper + fy * lower);
    }
    return FromMemoryOrder(mixed);
}

rgb_color BitmapDrawer::GetBilinearRGB(BPoint point) const {
    return GetBilinearRGB(point.x, point.y);
}
