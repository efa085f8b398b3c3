#include <PngDecoder.h>

#include <Bitmap.h>
#include <DataIO.h>

#include <png.h>

#include <csetjmp>
#include <memory>
#include <new>

namespace {

// libpng's default handlers print to standard error; a file that cannot be read is reported by
// the null result alone.
[[noreturn]] void StopReading(png_structp png, png_const_charp /*message*/) {
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// A short read is a truncated file: libpng must stop rather than decode missing bytes.
void ReadFromSource(png_structp png, png_bytep buffer, size_t size) {
    BDataIO* source = static_cast<BDataIO*>(png_get_io_ptr(png));
    size_t done = 0;
    while (done < size) {
        ssize_t moved = source->Read(buffer + done, size - done);
        if (moved <= 0)
            png_error(png, "unexpected end of stream");
        done += size_t(moved);
    }
}

// The one place that catches libpng's longjmp. The steps it runs, and the libpng frames between
// them and an error, hold nothing with a destructor, so jumping over them skips no clean-up.
bool RunGuarded(png_structp png, void (*step)(png_structp, void*), void* context) {
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    step(png, context);
    return true;
}

struct Header {
    png_infop info = nullptr;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
};

// Reads the chunks before the image data and asks libpng for 8-bit blue, green, red and alpha
// whatever the file holds: palettes and small greys expand, tRNS becomes alpha, 16-bit samples
// are rounded to 8 bits, and an opaque alpha byte fills in where rows have none (libpng adds it
// only to rows that still lack alpha after tRNS has been expanded).
void ReadHeader(png_structp png, void* context) {
    Header* header = static_cast<Header*>(context);
    png_read_info(png, header->info);
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, header->info);

    header->width = png_get_image_width(png, header->info);
    header->height = png_get_image_height(png, header->info);
    if (png_get_bit_depth(png, header->info) != 8 || png_get_channels(png, header->info) != 4 ||
        png_get_rowbytes(png, header->info) != size_t(header->width) * 4)
        png_error(png, "unexpected pixel layout");
}

// Reading to the end checks the rest of the file too, so a file cut after its image data is
// refused like any other truncated one.
void ReadPixels(png_structp png, void* context) {
    png_read_image(png, static_cast<png_bytepp>(context));
    png_read_end(png, nullptr);
}

// Owns libpng's reading state for the life of one decode.
class ReadState {
public:
    ReadState() {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, StopReading, IgnoreWarning);
        if (png != nullptr)
            info = png_create_info_struct(png);
    }
    ~ReadState() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
    ReadState(const ReadState&) = delete;
    ReadState& operator=(const ReadState&) = delete;

    bool IsValid() const { return png != nullptr && info != nullptr; }

    png_structp png = nullptr;
    png_infop info = nullptr;
};

} // namespace

BBitmap* PngDecoder::Decode(BDataIO* source, uint64 max_pixels) {
    if (source == nullptr)
        return nullptr;
    ReadState state;
    if (!state.IsValid())
        return nullptr;
    png_set_read_fn(state.png, source, ReadFromSource);

    Header header;
    header.info = state.info;
    if (!RunGuarded(state.png, ReadHeader, &header))
        return nullptr;
    if (uint64(header.width) * header.height > max_pixels)
        return nullptr;

    // BRect holds floats, so the bitmap's size is checked against the header's rather than
    // trusted, before libpng writes a single row into it.
    std::unique_ptr<BBitmap> bitmap(new (std::nothrow) BBitmap(
        BRect(0, 0, float(header.width) - 1, float(header.height) - 1), B_RGBA32));
    if (bitmap == nullptr || bitmap->InitCheck() != B_OK ||
        bitmap->PixelWidth() != int32(header.width) ||
        bitmap->PixelHeight() != int32(header.height) ||
        bitmap->BytesPerRow() != int32(header.width) * 4)
        return nullptr;

    std::unique_ptr<png_bytep[]> rows(new (std::nothrow) png_bytep[header.height]);
    if (rows == nullptr)
        return nullptr;
    uint8* bits = static_cast<uint8*>(bitmap->Bits());
    for (png_uint_32 row = 0; row < header.height; row++)
        rows[row] = bits + size_t(row) * size_t(bitmap->BytesPerRow());
    if (!RunGuarded(state.png, ReadPixels, rows.get()))
        return nullptr;
    return bitmap.release();
}
