/*
 * Describes pixel memory to draw into, given raw or taken from a bitmap. A null, invalid or
 * other-format bitmap leaves the default members, for which IsValid() is false.
 */
#include <PainterTarget.h>

#include <Bitmap.h>

PainterTarget::PainterTarget(uint8* bits, int32 bytes_per_row, int32 width, int32 height)
    : bits(bits), bytes_per_row(bytes_per_row), width(width), height(height) {}

PainterTarget::PainterTarget(BBitmap* bitmap) {
    if (bitmap == nullptr || !bitmap->IsValid())
        return;
    if (bitmap->ColorSpace() != B_RGB32 && bitmap->ColorSpace() != B_RGBA32)
        return;
    bits = static_cast<uint8*>(bitmap->Bits());
    bytes_per_row = bitmap->BytesPerRow();
    width = bitmap->PixelWidth();
    height = bitmap->PixelHeight();
}
