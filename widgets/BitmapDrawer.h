#pragma once

#include <GraphicsDefs.h>
#include <Rect.h>

class BBitmap;

// Fast pixel access to a 32-bit bitmap (blue, green, red, alpha bytes per pixel): writes outside
// the bitmap are dropped, reads outside it take the nearest edge pixel. A bitmap that is missing,
// not valid or not 32-bit has no pixels: nothing is written and reads give transparent black.
class BitmapDrawer {
public:
    // The bitmap stays the caller's and must outlive the drawer.
    explicit BitmapDrawer(BBitmap* bitmap);
    ~BitmapDrawer();
    BitmapDrawer(const BitmapDrawer&) = delete;
    BitmapDrawer& operator=(const BitmapDrawer&) = delete;

    void PlotRGB(int32 x, int32 y, rgb_color color);
    void PlotRGB(BPoint point, rgb_color color);
    // Writes the colour's bytes as they are, for callers that swapped red and blue already.
    void PlotBGR(int32 x, int32 y, rgb_color color);
    void PlotBGR(BPoint point, rgb_color color);
    rgb_color GetRGB(int32 x, int32 y) const;
    rgb_color GetRGB(BPoint point) const;
    // The pixel's bytes as they are in memory.
    rgb_color GetBGR(int32 x, int32 y) const;
    rgb_color GetBGR(BPoint point) const;
    // The four pixels around the point, weighted by its distance from each.
    rgb_color GetBilinearRGB(float x, float y) const;
    rgb_color GetBilinearRGB(BPoint point) const;

private:
    bool Contains(int32 x, int32 y) const;
    uint8* PixelAt(int32 x, int32 y) const;
    const uint8* ClampedPixelAt(int32 x, int32 y) const;
    // The pixel counted as x + y × (max_x + 1) from the first, for bitmaps without row padding.
    uint8* PixelNumber(int32 x, int32 y) const;

    BBitmap* bitmap;
    uint8* bits = nullptr;
    int32 bytes_per_row = 0;
    int32 max_x = -1;
    int32 max_y = -1;
    BRect bounds;
    int32* row_offset = nullptr;
    int32* row_pixel_offset = nullptr;
};
