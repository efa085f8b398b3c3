#pragma once

#include <GraphicsDefs.h>
#include <Rect.h>

#include <memory>

class BView;
class BWindow;

// Pixels in memory. The 32-bit layouts (B_RGB32, B_RGBA32) hold blue, green, red and alpha bytes
// per pixel, rows without padding, as a window's back buffer does, so drawing a bitmap is a copy.
// A 32-bit bitmap made to accept views has views of its own that draw straight into its pixels,
// with the bitmap locked.
class BBitmap {
public:
    BBitmap(BRect bounds, color_space space, bool accepts_views = false,
            bool need_contiguous = false);
    // A copy of another bitmap's pixels.
    explicit BBitmap(const BBitmap* source, bool accepts_views = false,
                     bool need_contiguous = false);
    virtual ~BBitmap();
    BBitmap(const BBitmap&) = delete;
    BBitmap& operator=(const BBitmap&) = delete;

    status_t InitCheck() const { return status; }
    bool IsValid() const { return status == B_OK; }

    BRect Bounds() const { return bounds; }
    void* Bits() const { return bits.get(); }
    int32 BitsLength() const { return bits_length; }
    int32 BytesPerRow() const { return bytes_per_row; }
    color_space ColorSpace() const { return space; }
    // Pixel columns and rows: the bounds are inclusive on both edges.
    int32 PixelWidth() const { return pixel_width; }
    int32 PixelHeight() const { return pixel_height; }

    // The views of a bitmap that accepts them; the bitmap owns them.
    void AddChild(BView* view);
    bool RemoveChild(BView* view);
    int32 CountChildren() const;
    BView* ChildAt(int32 index) const;
    BView* FindView(const char* name) const;
    bool Lock();
    void Unlock();
    bool IsLocked() const;

private:
    void Allocate();

    BRect bounds;
    color_space space;
    int32 pixel_width = 0;
    int32 pixel_height = 0;
    int32 bytes_per_row = 0;
    int32 bits_length = 0;
    std::unique_ptr<uint8[]> bits;
    status_t status = B_NO_INIT;
    BWindow* views_window = nullptr;
};
