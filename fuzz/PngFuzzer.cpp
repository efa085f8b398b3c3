// Decodes arbitrary bytes as PNG. Whatever comes back must be a B_RGBA32 bitmap whose every
// byte can be read, so that a size mismatch between the header and the buffer shows up here.
#include <PngDecoder.h>

#include <Bitmap.h>
#include <DataIO.h>

#include <cstdlib>
#include <memory>

namespace {

// Small enough that an inflated image stays quick under the sanitizers, large enough for every
// path of the decoder.
constexpr uint64 kFuzzMaxPixels = 1 << 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BMemoryIO source(data, size);
    std::unique_ptr<BBitmap> bitmap(PngDecoder::Decode(&source, kFuzzMaxPixels));
    if (bitmap == nullptr)
        return 0;
    if (bitmap->ColorSpace() != B_RGBA32 || bitmap->BytesPerRow() != bitmap->PixelWidth() * 4 ||
        bitmap->BitsLength() != bitmap->BytesPerRow() * bitmap->PixelHeight())
        abort();
    const uint8* bits = static_cast<const uint8*>(bitmap->Bits());
    volatile uint8 sum = 0;
    for (int32 index = 0; index < bitmap->BitsLength(); index++)
        sum = uint8(sum + bits[index]);
    return 0;
}
