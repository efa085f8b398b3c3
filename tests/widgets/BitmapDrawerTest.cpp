/*
 * Checks how BitmapDrawer reads and writes single pixels of a 32-bit bitmap. The fixture fills a
 * small bitmap through its raw bytes, without the drawer, so reads and writes are judged against
 * an independent source. Writes outside the bitmap must change nothing, whereas reads outside it
 * are clamped to the nearest edge. The last two tests use bitmaps of their own: ones without
 * usable pixels, and one whose bounds do not start at 0.
 */
#include "widgets/BitmapDrawer.h"

#include <Bitmap.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// A 4 × 3 bitmap whose pixel (x, y) holds the bytes blue 10x + y, green 100 + 10x + y,
// red 200 + x + y and alpha 50 + x, so that every pixel tells where it is.
class BitmapDrawerTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int32 y = 0; y <= 2; y++) {
            for (int32 x = 0; x <= 3; x++) {
                uint8* pixel = Bytes(x, y);
                pixel[0] = uint8(10 * x + y);
                pixel[1] = uint8(100 + 10 * x + y);
                pixel[2] = uint8(200 + x + y);
                pixel[3] = uint8(50 + x);
            }
        }
    }

    // Rows are found through BytesPerRow rather than width times 4, since a bitmap may pad its
    // rows. The coordinates are not checked, so they must lie inside the bitmap.
    uint8* Bytes(int32 x, int32 y) {
        return static_cast<uint8*>(bitmap.Bits()) + y * bitmap.BytesPerRow() + 4 * x;
    }
    // Gives the same pixel as SetUp, but make_color takes red first while memory holds blue first.
    // Pixel (1, 2) is stored as 12, 112, 203, 51 and expected as red 203, green 112, blue 12,
    // alpha 51.
    static rgb_color Expected(int32 x, int32 y) {
        return make_color(uint8(200 + x + y), uint8(100 + 10 * x + y), uint8(10 * x + y),
                          uint8(50 + x));
    }
    // Copies the whole buffer, including any row padding, so a comparison also catches a write
    // that lands between rows.
    std::vector<uint8> AllBytes() {
        const uint8* bits = static_cast<const uint8*>(bitmap.Bits());
        return std::vector<uint8>(bits, bits + bitmap.BitsLength());
    }

    BBitmap bitmap{BRect(0, 0, 3, 2), B_RGB32};
    // Members are initialised in order of declaration, so the bitmap must stay above the drawer
    // that is given its address.
    BitmapDrawer drawer{&bitmap};
};

TEST_F(BitmapDrawerTest, PlotRGBWritesBlueGreenRedAlphaInsideAndNothingOutside) {
    const rgb_color orange = make_color(255, 128, 0, 77);
    drawer.PlotRGB(2, 1, orange);
    const uint8 expected[4] = {0, 128, 255, 77};
    EXPECT_EQ(memcmp(Bytes(2, 1), expected, 4), 0);
    drawer.PlotRGB(BPoint(3.9f, 2.7f), orange);
    EXPECT_EQ(memcmp(Bytes(3, 2), expected, 4), 0) << "a point's coordinates are truncated";

    // The snapshot is taken after the valid writes, so whatever differs later comes from the calls
    // outside.
    const std::vector<uint8> before = AllBytes();
    struct Outside {
        float x, y;
    };
    // The list covers each side, two corners and values that no int32 can hold. Converting 1e20,
    // NaN or an infinity to an integer is undefined in C++, so such points have to be rejected
    // while still floats.
    for (Outside outside : std::vector<Outside>{{-1, 0},
                                                {4, 0},
                                                {0, -1},
                                                {0, 3},
                                                {-1, -1},
                                                {4, 3},
                                                {1e20f, 0},
                                                {NAN, 1},
                                                {0, -INFINITY}}) {
        drawer.PlotRGB(BPoint(outside.x, outside.y), orange);
        drawer.PlotBGR(BPoint(outside.x, outside.y), orange);
    }
    drawer.PlotRGB(-1, 1, orange);
    drawer.PlotRGB(4, 1, orange);
    EXPECT_EQ(AllBytes(), before);
}

TEST_F(BitmapDrawerTest, GetRGBReadsThePixelAndClampsToTheNearestEdge) {
    EXPECT_EQ(drawer.GetRGB(1, 2), Expected(1, 2));
    // Each coordinate is clamped on its own: -5 becomes column 0 and 1000 becomes row 2.
    EXPECT_EQ(drawer.GetRGB(-5, 1000), Expected(0, 2));
    EXPECT_EQ(drawer.GetRGB(99, -3), Expected(3, 0));
    EXPECT_EQ(drawer.GetRGB(BPoint(2.5f, 1.99f)), Expected(2, 1));
}

// Here the colour's red field stands for the first byte in memory, which is really blue. Pixel (0,
// 2) is stored as 2, 102, 202, 50 and comes back in that order, where GetRGB would swap the first
// and third.
TEST_F(BitmapDrawerTest, TheBGRCallsKeepTheBytesInMemoryOrder) {
    drawer.PlotBGR(1, 1, make_color(1, 2, 3, 4));
    const uint8 expected[4] = {1, 2, 3, 4};
    EXPECT_EQ(memcmp(Bytes(1, 1), expected, 4), 0);
    EXPECT_EQ(drawer.GetBGR(1, 1), make_color(1, 2, 3, 4));
    EXPECT_EQ(drawer.GetBGR(-7, 9), make_color(2, 102, 202, 50)) << "clamped to (0, 2)";
}

TEST_F(BitmapDrawerTest, BilinearReadsArePixelsAtWholePointsAndWeightedMeansBetween) {
    for (int32 y = 0; y <= 2; y++) {
        for (int32 x = 0; x <= 3; x++)
            EXPECT_EQ(drawer.GetBilinearRGB(float(x), float(y)), Expected(x, y)) << x << "," << y;
    }
    // Half way between (0, 0) and (1, 0): the means 5, 105, 200.5 and 50.5, truncated.
    EXPECT_EQ(drawer.GetBilinearRGB(0.5f, 0), make_color(200, 105, 5, 50));
    // A quarter of the way to (2, 1) and half way down to (1, 2): blue (13.5 + 14.5) / 2, green
    // (113.5 + 114.5) / 2, red (202.25 + 203.25) / 2, alpha 51.25.
    EXPECT_EQ(drawer.GetBilinearRGB(BPoint(1.25f, 1.5f)), make_color(202, 114, 14, 51));
    EXPECT_EQ(drawer.GetBilinearRGB(-3, 50), Expected(0, 2));
    // NaN has no nearest edge to clamp to, so the read gives the all-zero colour, unlike (-3, 50),
    // which is clamped.
    EXPECT_EQ(drawer.GetBilinearRGB(NAN, 0), make_color(0, 0, 0, 0));
}

TEST(BitmapDrawer, ABitmapWithoutUsablePixelsIsNeitherWrittenNorRead) {
    BBitmap gray(BRect(0, 0, 3, 3), B_GRAY8);
    BBitmap broken(BRect(5, 5, 1, 1), B_RGB32);
    // Three ways to have no usable pixels: no bitmap at all, a colour space with one byte a pixel,
    // and bounds whose right and bottom lie before left and top. Reads must then give the all-zero
    // colour.
    for (BBitmap* bitmap : {static_cast<BBitmap*>(nullptr), &gray, &broken}) {
        BitmapDrawer drawer(bitmap);
        drawer.PlotRGB(0, 0, make_color(1, 2, 3));
        drawer.PlotBGR(0, 0, make_color(1, 2, 3));
        EXPECT_EQ(drawer.GetRGB(0, 0), make_color(0, 0, 0, 0));
        EXPECT_EQ(drawer.GetBGR(0, 0), make_color(0, 0, 0, 0));
        EXPECT_EQ(drawer.GetBilinearRGB(0, 0), make_color(0, 0, 0, 0));
    }
    // The buffer is looked at only if the bitmap was created. A first byte still at 0 shows that
    // neither plot call wrote to the grey pixels.
    if (gray.IsValid()) {
        EXPECT_EQ(static_cast<const uint8*>(gray.Bits())[0], 0);
    }
}

// Bounds that do not start at 0 still hold only as many pixels as they are wide and high.
TEST(BitmapDrawer, ColumnsAndRowsNeverReachBeyondThePixels) {
    BBitmap bitmap(BRect(10, 20, 13, 22), B_RGB32);
    ASSERT_TRUE(bitmap.IsValid());
    BitmapDrawer drawer(&bitmap);
    // The bounds span 4 × 3 pixels, so valid columns are 0 to 3 and rows 0 to 2. (13, 22) is a
    // corner of the bounds but outside the pixels and must be ignored, while (3, 2) is the last
    // pixel. Reading (13, 22) is clamped to that same pixel.
    drawer.PlotRGB(13, 22, make_color(9, 9, 9));
    drawer.PlotRGB(3, 2, make_color(1, 2, 3, 4));
    const uint8* last = static_cast<const uint8*>(bitmap.Bits()) + bitmap.BitsLength() - 4;
    const uint8 expected[4] = {3, 2, 1, 4};
    EXPECT_EQ(memcmp(last, expected, 4), 0);
    EXPECT_EQ(drawer.GetRGB(13, 22), make_color(1, 2, 3, 4));
}

} // namespace
