/*
 * Checks how PNG files turn into bitmaps, both through the translation functions that take a path
 * and through the decoder itself. Good images are built from samples with PngImage, saved to a
 * temporary folder, loaded and compared pixel by pixel with a table of expected colours. Broken
 * files are made from one valid PNG by cutting it, flipping bytes or swapping chunks, with small
 * helpers that walk the chunks and recompute their CRCs, so that each case fails for the reason it
 * names. These have to load as null.
 */
#include <TranslationUtils.h>

#include <PngDecoder.h>

#include <Bitmap.h>
#include <DataIO.h>

#include "PngImage.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Red, green, blue and alpha of one expected pixel.
using Rgba = std::array<uint8, 4>;

// The accurate 16- to 8-bit conversion: the nearest 8-bit value, not the high byte.
uint8 Scaled(png_uint_16 sample) {
    // Adding 32767, half the divisor, turns the truncating division into rounding. 0x00ff gives
    // (255 * 255 + 32767) / 65535 = 1 where the high byte is 0, and 0xfe01 gives 253 where the
    // high byte is 254. The largest product still fits in 32 bits.
    return uint8((uint32(sample) * 255 + 32767) / 65535);
}

// The expected pixels run row by row from the top left, width * height of them, in RGBA order
// whatever the file's colour type.
struct DecodeCase {
    const char* name;
    PngImage image;
    std::vector<Rgba> expected;
};

// With palette_alpha left empty, Encode writes no tRNS chunk and the palette stays opaque.
PngImage WithPalette(PngImage image, std::vector<png_color> palette,
                     std::vector<png_byte> palette_alpha = {}) {
    image.palette = std::move(palette);
    image.palette_alpha = std::move(palette_alpha);
    return image;
}

PngImage WithTransparentGrey(PngImage image, png_uint_16 grey) {
    // Grey is the last field of png_color_16; the index, red, green and blue before it do not
    // matter for a grey image.
    image.transparent_color = png_color_16{0, 0, 0, 0, grey};
    return image;
}

// Rows wide and tall enough that every Adam7 pass holds pixels, each pixel different.
DecodeCase InterlacedCase() {
    DecodeCase result{"interlaced rgba 8-bit", {9, 7, PNG_COLOR_TYPE_RGB_ALPHA, 8, {}}, {}};
    result.image.interlaced = true;
    for (png_uint_16 y = 0; y < 7; y++) {
        for (png_uint_16 x = 0; x < 9; x++) {
            // The alpha, 255 - x - y * 9, falls by one from pixel to pixel, from 255 down to 193,
            // so no two pixels match and one put in the wrong place shows up.
            Rgba pixel = {uint8(x * 25), uint8(y * 35), uint8(x * y), uint8(255 - x - y * 9)};
            result.image.samples.insert(result.image.samples.end(), pixel.begin(), pixel.end());
            result.expected.push_back(pixel);
        }
    }
    return result;
}

std::vector<DecodeCase> DecodeCases() {
    std::vector<DecodeCase> cases;
    cases.push_back({"rgb 8-bit",
                     {3,
                      2,
                      PNG_COLOR_TYPE_RGB,
                      8,
                      {10, 20, 30, 0, 255, 0, 255, 0, 0, 1, 2, 3, 200, 100, 50, 0, 0, 255}},
                     {{10, 20, 30, 255},
                      {0, 255, 0, 255},
                      {255, 0, 0, 255},
                      {1, 2, 3, 255},
                      {200, 100, 50, 255},
                      {0, 0, 255, 255}}});
    // Colours under zero or partial alpha are expected back unchanged, so a decoder that
    // premultiplies would fail here.
    cases.push_back({"rgba 8-bit",
                     {2,
                      2,
                      PNG_COLOR_TYPE_RGB_ALPHA,
                      8,
                      {10, 20, 30, 0, 40, 50, 60, 128, 70, 80, 90, 255, 0, 255, 0, 7}},
                     {{10, 20, 30, 0}, {40, 50, 60, 128}, {70, 80, 90, 255}, {0, 255, 0, 7}}});
    // Three 2-bit indices leave part of each row's byte unused; tRNS covers only two entries.
    cases.push_back({"palette 2-bit with short tRNS",
                     WithPalette({3, 2, PNG_COLOR_TYPE_PALETTE, 2, {0, 1, 2, 3, 2, 1}},
                                 {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 8, 7}}, {0, 100}),
                     {{255, 0, 0, 0},
                      {0, 255, 0, 100},
                      {0, 0, 255, 255},
                      {9, 8, 7, 255},
                      {0, 0, 255, 255},
                      {0, 255, 0, 100}}});
    // The indices run 1, 0, so the expected pixels come in the opposite order to the palette;
    // without tRNS they are opaque.
    cases.push_back(
        {"palette 8-bit opaque",
         WithPalette({2, 1, PNG_COLOR_TYPE_PALETTE, 8, {1, 0}}, {{0, 255, 0}, {12, 34, 56}}),
         {{12, 34, 56, 255}, {0, 255, 0, 255}}});
    // A 1-bit sample has to be stretched to the full range, 1 becoming 255. Five pixels leave
    // three bits of the row's byte unused.
    cases.push_back({"grey 1-bit",
                     {5, 1, PNG_COLOR_TYPE_GRAY, 1, {1, 0, 1, 1, 0}},
                     {{255, 255, 255, 255},
                      {0, 0, 0, 255},
                      {255, 255, 255, 255},
                      {255, 255, 255, 255},
                      {0, 0, 0, 255}}});
    // Only the alpha of the matching pixel changes; its grey stays 77.
    cases.push_back({"grey 8-bit with tRNS",
                     WithTransparentGrey({3, 1, PNG_COLOR_TYPE_GRAY, 8, {0, 77, 255}}, 77),
                     {{0, 0, 0, 255}, {77, 77, 77, 0}, {255, 255, 255, 255}}});
    cases.push_back({"grey+alpha 8-bit",
                     {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {10, 200, 250, 0}},
                     {{10, 10, 10, 200}, {250, 250, 250, 0}}});
    // Low bytes that differ from the high ones, and values where rounding and truncating part.
    cases.push_back(
        {"rgb 16-bit",
         {2, 1, PNG_COLOR_TYPE_RGB, 16, {0x1234, 0xffff, 0x0000, 0x80ff, 0x00ff, 0xfe01}},
         {{Scaled(0x1234), 255, 0, 255}, {Scaled(0x80ff), Scaled(0x00ff), Scaled(0xfe01), 255}}});
    // The transparent grey must match all 16 bits, not the 8 that remain after scaling.
    cases.push_back(
        {"grey 16-bit with tRNS",
         WithTransparentGrey({3, 1, PNG_COLOR_TYPE_GRAY, 16, {0x1200, 0x1234, 0x12ff}}, 0x1234),
         {{Scaled(0x1200), Scaled(0x1200), Scaled(0x1200), 255},
          {Scaled(0x1234), Scaled(0x1234), Scaled(0x1234), 0},
          {Scaled(0x12ff), Scaled(0x12ff), Scaled(0x12ff), 255}}});
    // 0x0101 is exactly 1 in 8 bits, as 257 * 255 = 65535, and 0x8000 comes to 128.
    cases.push_back({"rgba 16-bit 1x1",
                     {1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, {0xffff, 0x0101, 0x00ff, 0x8000}},
                     {{255, 1, Scaled(0x00ff), Scaled(0x8000)}}});
    cases.push_back(InterlacedCase());
    return cases;
}

// Eight rows of eight varied pixels: enough image data for cuts inside IDAT.
std::string ValidPng() {
    PngImage image(8, 8, PNG_COLOR_TYPE_RGB, 8, {});
    // The mask keeps the samples within 8 bits. The mixed steps of 37 and index / 5 avoid a plain
    // repeating pattern.
    for (png_uint_16 index = 0; index < 8 * 8 * 3; index++)
        image.samples.push_back(png_uint_16((index * 37 + index / 5) & 0xff));
    return image.Encode();
}

// The CRC that ends every chunk, computed here since the tests do not link zlib themselves.
uint32 Crc32(const std::string& bytes) {
    // Works bit by bit, lowest bit first, with the reversed polynomial. Starting from all ones and
    // inverting at the end are both part of the PNG definition, so leaving out either gives a CRC
    // that libpng rejects.
    uint32 crc = 0xffffffff;
    for (char byte : bytes) {
        // Without the cast, a byte above 0x7f could be sign-extended and flip the upper 24 bits as
        // well.
        crc ^= uint8(byte);
        // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied only when a one is shifted out.
        for (int bit = 0; bit < 8; bit++)
            crc = (crc >> 1) ^ (0xedb88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

std::string BigEndian(uint32 value) {
    // The list of chars keeps zero bytes, which a C string would end at: 13 becomes 00 00 00 0d.
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// Needs four bytes from offset on. Each goes through uint8 first so that a negative char does not
// smear ones over the higher bytes.
uint32 ReadBigEndian(const std::string& bytes, size_t offset) {
    return uint32(uint8(bytes[offset])) << 24 | uint32(uint8(bytes[offset + 1])) << 16 |
           uint32(uint8(bytes[offset + 2])) << 8 | uint32(uint8(bytes[offset + 3]));
}

std::string Chunk(const std::string& type, const std::string& data) {
    // The length counts the data alone, while the CRC covers type and data but not the length.
    return BigEndian(uint32(data.size())) + type + data + BigEndian(Crc32(type + data));
}

// The bytes of the chunk starting at offset, with its length, type and CRC fields.
size_t ChunkLength(const std::string& png, size_t offset) {
    // The 12 bytes are length, type and CRC at four each; IHDR with its 13 data bytes takes 25.
    return 12 + ReadBigEndian(png, offset);
}

// Where the chunk of a type starts (its length field), walking the chunks after the signature.
size_t FindChunk(const std::string& png, const std::string& type) {
    // Starts behind the 8-byte signature and goes on only while a length and a type can still be
    // read. The first chunk of the type wins.
    for (size_t offset = 8; offset + 8 <= png.size(); offset += ChunkLength(png, offset)) {
        if (png.compare(offset + 4, 4, type) == 0)
            return offset;
    }
    return std::string::npos;
}

// The file with one chunk's data replaced and its CRC made to match again.
std::string WithChunkData(const std::string& png, const std::string& type,
                          const std::string& data) {
    // The type has to be in the file, since the offset is used as it comes. The new data may have
    // another length, because Chunk writes the length field anew.
    size_t offset = FindChunk(png, type);
    return png.substr(0, offset) + Chunk(type, data) +
           png.substr(offset + ChunkLength(png, offset));
}

std::string WithSize(const std::string& png, uint32 width, uint32 height) {
    // Skips length and type to reach the 13 data bytes. Width and height are the first eight; the
    // depth, colour type and other settings after them are kept.
    std::string header = png.substr(FindChunk(png, "IHDR") + 8, 13);
    header.replace(0, 8, BigEndian(width) + BigEndian(height));
    return WithChunkData(png, "IHDR", header);
}

std::string Flipped(std::string bytes, size_t offset) {
    // XOR with a nonzero value is sure to change the byte, whatever it held.
    bytes[offset] = char(bytes[offset] ^ 0x5a);
    return bytes;
}

class TranslationUtilsTest : public testing::Test {
protected:
    // Goes through a real file, as callers of GetBitmapFile do, and passes a null result on as an
    // empty pointer.
    std::unique_ptr<BBitmap> Load(const std::string& bytes) {
        folder.WriteFile("image.png", bytes);
        return std::unique_ptr<BBitmap>(
            BTranslationUtils::GetBitmapFile(folder.File("image.png").c_str()));
    }

    TempFolder folder;
};

} // namespace

TEST_F(TranslationUtilsTest, EveryKindOfPngBecomesBlueGreenRedAlpha) {
    for (const DecodeCase& test : DecodeCases()) {
        SCOPED_TRACE(test.name);
        std::string bytes = test.image.Encode();
        // An empty string means that the fixture could not be encoded, which would otherwise look
        // like a decoding failure.
        ASSERT_FALSE(bytes.empty());
        std::unique_ptr<BBitmap> bitmap = Load(bytes);
        ASSERT_NE(bitmap, nullptr);
        int32 width = int32(test.image.width);
        int32 height = int32(test.image.height);
        EXPECT_EQ(bitmap->ColorSpace(), B_RGBA32);
        // BRect includes its right and bottom edges, so an image 3 pixels wide ends at 2.
        EXPECT_EQ(bitmap->Bounds(), BRect(0, 0, float(width - 1), float(height - 1)));
        // These checks are fatal because the loops below index the bitmap and the expected list by
        // width and height.
        ASSERT_EQ(bitmap->BytesPerRow(), width * 4);
        ASSERT_EQ(bitmap->PixelHeight(), height);
        ASSERT_EQ(test.expected.size(), size_t(width * height));

        const uint8* bits = static_cast<const uint8*>(bitmap->Bits());
        for (int32 y = 0; y < height; y++) {
            for (int32 x = 0; x < width; x++) {
                const Rgba& rgba = test.expected[size_t(y * width + x)];
                const uint8* pixel = bits + y * bitmap->BytesPerRow() + x * 4;
                Rgba bgra = {pixel[0], pixel[1], pixel[2], pixel[3]};
                // The bitmap stores blue first, so an expected 10, 20, 30, 255 has to lie in
                // memory as 30, 20, 10, 255.
                EXPECT_EQ(bgra, (Rgba{rgba[2], rgba[1], rgba[0], rgba[3]}))
                    << "pixel " << x << ", " << y;
            }
        }
    }
}

TEST_F(TranslationUtilsTest, GetBitmapReadsFilesToo) {
    folder.WriteFile("image.png", ValidPng());
    std::unique_ptr<BBitmap> bitmap(BTranslationUtils::GetBitmap(folder.File("image.png").c_str()));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Bounds(), BRect(0, 0, 7, 7));
}

TEST_F(TranslationUtilsTest, MissingOrBrokenFilesGiveNull) {
    const std::string png = ValidPng();
    ASSERT_FALSE(png.empty());
    // The few hundred bytes of pixels fit into a single IDAT, so removing or replacing this one
    // chunk affects all the image data.
    const size_t idat = FindChunk(png, "IDAT");
    const size_t idat_end = idat + ChunkLength(png, idat);
    const std::string ihdr = png.substr(FindChunk(png, "IHDR") + 8, 13);

    // No path at all, a path with no file, and a path that names a folder.
    EXPECT_EQ(BTranslationUtils::GetBitmapFile(nullptr), nullptr);
    EXPECT_EQ(BTranslationUtils::GetBitmapFile(folder.File("missing.png").c_str()), nullptr);
    EXPECT_EQ(BTranslationUtils::GetBitmapFile(folder.Path().c_str()), nullptr);

    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string rgb_at_4_bits = ihdr;
    // Byte 8 of the header data is the bit depth. PNG allows RGB only at 8 and 16 bits, so 4 is
    // wrong although the CRC is recomputed to match.
    rgb_at_4_bits[8] = 4;
    std::string broken_zlib_header = png.substr(idat + 8, idat_end - idat - 12);
    // The first two zlib bytes, read as one big-endian number, must be a multiple of 31. Flipping
    // the lowest bit moves it by one, so the check fails while the chunk's CRC is still right.
    broken_zlib_header[1] = char(broken_zlib_header[1] ^ 1);
    // Fixed offsets follow from the layout: the signature takes 8 bytes and IHDR 25, so 20 lies in
    // its data, 30 in its CRC, and 33 is where it ends. IEND is the last 12 bytes. The capital Q
    // marks QUUX as critical, so a reader that does not know it must give up. Among the sizes,
    // 16385 * 16384 is one row above 16384 squared, 65536 * 65536 wraps to 0 in 32 bits, and
    // 0x80000000 is one more than PNG's largest dimension.
    const Case cases[] = {
        {"empty file", ""},
        {"text file", "This is a text file, not an image.\n"},
        {"signature only", png.substr(0, 8)},
        {"cut inside IHDR", png.substr(0, 20)},
        {"cut after IHDR", png.substr(0, 33)},
        {"cut inside IDAT", png.substr(0, idat + (idat_end - idat) / 2)},
        {"cut before IEND", png.substr(0, png.size() - 12)},
        {"cut inside IEND", png.substr(0, png.size() - 1)},
        {"wrong IHDR CRC", Flipped(png, 30)},
        {"wrong IDAT CRC", Flipped(png, idat_end - 1)},
        {"broken zlib header, CRC matching", WithChunkData(png, "IDAT", broken_zlib_header)},
        {"no IDAT", png.substr(0, idat) + png.substr(idat_end)},
        {"unknown critical chunk", png.substr(0, idat) + Chunk("QUUX", "data") + png.substr(idat)},
        {"rgb at 4 bits", WithChunkData(png, "IHDR", rgb_at_4_bits)},
        {"taller than its data", WithSize(png, 8, 9)},
        {"zero width", WithSize(png, 0, 8)},
        {"zero height", WithSize(png, 8, 0)},
        {"past the pixel limit", WithSize(png, 16385, 16384)},
        {"square overflowing 32 bits", WithSize(png, 65536, 65536)},
        {"wider than a bitmap", WithSize(png, 40000, 1)},
        {"width past 31 bits", WithSize(png, 0x80000000, 1)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(Load(test.bytes), nullptr);
    }
}

TEST(PngDecoderTest, PixelLimitIsInclusive) {
    // Ten by ten is 100 pixels, so a limit of 100 has to let the image through and 99 has to stop
    // it.
    PngImage image(10, 10, PNG_COLOR_TYPE_GRAY, 8, std::vector<png_uint_16>(100, 42));
    const std::string bytes = image.Encode();
    ASSERT_FALSE(bytes.empty());

    BMemoryIO at_limit(bytes.data(), bytes.size());
    std::unique_ptr<BBitmap> bitmap(PngDecoder::Decode(&at_limit, 100));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(static_cast<const uint8*>(bitmap->Bits())[0], 42);

    // A new stream over the same bytes, since the first decode has moved the other one's position.
    BMemoryIO past_limit(bytes.data(), bytes.size());
    EXPECT_EQ(PngDecoder::Decode(&past_limit, 99), nullptr);
}
