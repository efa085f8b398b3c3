/*
 * Encodes an image given as plain samples into PNG bytes held in a string. Encode checks the
 * sample count, packs each row to the file's bit depth and hands libpng an array of row pointers,
 * while AppendToString collects the output as libpng produces it. Errors leave libpng through
 * StopWriting, whose jump lands in WriteGuarded and turns into a false result. Encode keeps the
 * buffers and libpng structs in its own frame, so they outlive the jump and are released on
 * failure too.
 */
#include "PngImage.h"

#include <csetjmp>
#include <utility>

namespace {

// libpng requires that an error handler does not return. The value 1 is what setjmp in
// WriteGuarded then yields, which tells a failure from the first pass through it.
[[noreturn]] void StopWriting(png_structp png, png_const_charp /*message*/) {
    png_longjmp(png, 1);
}

void AppendToString(png_structp png, png_bytep bytes, size_t size) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(bytes), size);
}

void FlushNothing(png_structp /*png*/) {}

int Channels(int color_type) {
    switch (color_type) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return 1;
    }
}

// Packs samples the way PNG stores them: several to a byte from the high bits down below 8 bits,
// big-endian pairs of bytes at 16.
std::vector<png_byte> PackRow(const png_uint_16* samples, size_t count, int bit_depth) {
    std::vector<png_byte> row;
    if (bit_depth == 16) {
        for (size_t index = 0; index < count; index++) {
            row.push_back(png_byte(samples[index] >> 8));
            row.push_back(png_byte(samples[index] & 0xff));
        }
        return row;
    }
    // The byte count rounds up: three 2-bit samples take 6 bits, and (6 + 7) / 8 gives one byte.
    // The zero fill matters because the loop only ORs bits in.
    row.assign((count * size_t(bit_depth) + 7) / 8, 0);
    for (size_t index = 0; index < count; index++) {
        size_t bit = index * size_t(bit_depth);
        // At 2 bits, sample 1 starts at bit 2 and shifts left by 8 - 2 - 2 = 4, next to sample 0
        // in the top two bits. A sample too large for the depth would spill into its neighbour.
        row[bit / 8] |= png_byte(samples[index] << (8 - bit_depth - int(bit % 8)));
    }
    return row;
}

// Borrows the image and the row pointers; Encode keeps both alive for the whole write.
struct WriteJob {
    const PngImage* image;
    png_bytepp rows;
};

void WriteImage(png_structp png, png_infop info, const WriteJob& job) {
    const PngImage& image = *job.image;
    png_set_IHDR(png, info, image.width, image.height, image.bit_depth, image.color_type,
                 image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!image.palette.empty())
        png_set_PLTE(png, info, image.palette.data(), int(image.palette.size()));
    // One call serves both kinds of transparency, and the colour type decides which libpng writes:
    // the alpha list for a palette, the single colour for grey or RGB.
    if (!image.palette_alpha.empty() || image.transparent_color.has_value()) {
        png_color_16 color = image.transparent_color.value_or(png_color_16{});
        png_set_tRNS(png, info, image.palette_alpha.data(), int(image.palette_alpha.size()),
                     &color);
    }
    // This writes out the header chunks, so the palette and transparency have to be set before it.
    png_write_info(png, info);
    png_set_interlace_handling(png);
    png_write_image(png, job.rows);
    png_write_end(png, nullptr);
}

// libpng's longjmp lands here; the frames it jumps over hold only plain pointers.
bool WriteGuarded(png_structp png, png_infop info, const WriteJob& job) {
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    WriteImage(png, info, job);
    return true;
}

} // namespace

PngImage::PngImage(png_uint_32 width, png_uint_32 height, int color_type, int bit_depth,
                   std::vector<png_uint_16> samples)
    : width(width), height(height), color_type(color_type), bit_depth(bit_depth),
      samples(std::move(samples)) {}

std::string PngImage::Encode() const {
    size_t row_samples = size_t(width) * size_t(Channels(color_type));
    // PackRow reads without bounds checks, so the count must match exactly: 3 by 2 RGB needs 18
    // samples.
    if (samples.size() != row_samples * height)
        return {};
    std::vector<std::vector<png_byte>> packed;
    std::vector<png_bytep> rows;
    for (png_uint_32 row = 0; row < height; row++)
        packed.push_back(PackRow(samples.data() + row * row_samples, row_samples, bit_depth));
    // These pointers borrow the packed rows, which therefore have to last until the write is over.
    for (std::vector<png_byte>& row : packed)
        rows.push_back(row.data());

    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, StopWriting, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (info != nullptr) {
        png_set_write_fn(png, &bytes, AppendToString, FlushNothing);
        written = WriteGuarded(png, info, WriteJob{this, rows.data()});
    }
    // Accepts a null png or info, so this one call cleans up after a failed creation as well.
    png_destroy_write_struct(&png, &info);
    // After an error the string may hold the start of a file, so it is dropped.
    return written ? bytes : std::string();
}
