#include "views/Cursors.h"

#include "WindowDriver.h"

#include <Bitmap.h>
#include <Cursor.h>
#include <TranslationUtils.h>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr rgb_color kTransparent = {0, 255, 0, 255};

struct ImageSize {
    const char* name;
    int32 width;
    int32 height;
};

const ImageSize kImages[] = {
    {"ToolIcons.png", 675, 22},    {"EmptyButton.png", 50, 23},
    {"StopButton.png", 50, 23},    {"PlaySelectionButton.png", 50, 23},
    {"PlayButton.png", 50, 23},    {"PauseButton.png", 50, 23},
    {"RecButton.png", 50, 23},     {"BeginButton.png", 50, 23},
    {"RewButton.png", 50, 23},     {"FwdButton.png", 50, 23},
    {"EndButton.png", 50, 23},     {"LoopButton.png", 50, 23},
    {"Transport.png", 229, 63},    {"VU.png", 32, 63},
    {"LedsActive.png", 7, 49},     {"PointerView.png", 260, 63},
    {"SmallDigits.png", 104, 13},  {"BigDigits.png", 252, 30},
    {"BigDisplay.png", 174, 50},   {"Box.png", 16, 63},
    {"BoxLeft.png", 2, 63},        {"BoxRight.png", 3, 63},
    {"SplashBasic.png", 480, 240},
};

// The image, or null when it cannot be read or has not the size it must have, so that no test
// reads beyond its pixels.
std::unique_ptr<BBitmap> Load(const std::string& name) {
    const std::string path = std::string(VEXO_SOURCE_DIR) + "/Bitmaps/" + name;
    std::unique_ptr<BBitmap> bitmap(BTranslationUtils::GetBitmapFile(path.c_str()));
    for (const ImageSize& image : kImages) {
        if (bitmap != nullptr && name == image.name &&
            bitmap->Bounds() != BRect(0, 0, image.width - 1, image.height - 1)) {
            ADD_FAILURE() << name << " is " << bitmap->Bounds().Width() + 1 << " × "
                          << bitmap->Bounds().Height() + 1 << " pixels";
            return nullptr;
        }
    }
    return bitmap;
}

uint8 AlphaAt(const BBitmap* bitmap, int32 x, int32 y) {
    return static_cast<const uint8*>(bitmap->Bits())[y * bitmap->BytesPerRow() + x * 4 + 3];
}

bool Uniform(const BBitmap* bitmap, BRect rect, rgb_color colour) {
    for (int32 y = int32(rect.top); y <= int32(rect.bottom); y++) {
        for (int32 x = int32(rect.left); x <= int32(rect.right); x++) {
            if (!(PixelAt(bitmap, x, y) == colour))
                return false;
        }
    }
    return true;
}

int Brightness(rgb_color colour) {
    return colour.red + colour.green + colour.blue;
}

// Every pixel of a rectangle as one string, to compare glyphs and faces.
std::string PixelsOf(const BBitmap* bitmap, BRect rect) {
    std::string pixels;
    for (int32 y = int32(rect.top); y <= int32(rect.bottom); y++) {
        for (int32 x = int32(rect.left); x <= int32(rect.right); x++) {
            const rgb_color colour = PixelAt(bitmap, x, y);
            pixels += {char(colour.red), char(colour.green), char(colour.blue)};
        }
    }
    return pixels;
}

const char* const kTransportButtons[] = {
    "StopButton.png", "PlaySelectionButton.png", "PlayButton.png", "PauseButton.png",
    "RecButton.png",  "BeginButton.png",         "RewButton.png",  "FwdButton.png",
    "EndButton.png",  "LoopButton.png",
};

TEST(BitmapsTest, EveryImageLoadsOpaqueAtItsSize) {
    for (const ImageSize& image : kImages) {
        SCOPED_TRACE(image.name);
        const auto bitmap = Load(image.name);
        ASSERT_NE(bitmap, nullptr);
        bool opaque = true;
        for (int32 y = 0; y <= int32(bitmap->Bounds().bottom); y++) {
            for (int32 x = 0; x <= int32(bitmap->Bounds().right); x++)
                opaque = opaque && AlphaAt(bitmap.get(), x, y) == 255;
        }
        EXPECT_TRUE(opaque);
    }
}

// The toolbar copies an icon's pixels into the released face and one pixel right and down into
// the pressed face (columns 25 to 49): the last column must stay transparent to fit, and the
// edges too, so that no icon paints over the button's bevel.
TEST(BitmapsTest, ToolIconsKeepTheButtonEdgesTransparent) {
    const auto strip = Load("ToolIcons.png");
    ASSERT_NE(strip, nullptr);
    const std::set<int32> unused = {4, 9, 13, 14, 15};
    for (int32 icon = 0; icon < 27; icon++) {
        SCOPED_TRACE(icon);
        const int32 left = 25 * icon;
        EXPECT_TRUE(Uniform(strip.get(), BRect(left, 0, left + 24, 1), kTransparent));
        EXPECT_TRUE(Uniform(strip.get(), BRect(left, 20, left + 24, 21), kTransparent));
        EXPECT_TRUE(Uniform(strip.get(), BRect(left, 0, left + 1, 21), kTransparent));
        EXPECT_TRUE(Uniform(strip.get(), BRect(left + 22, 0, left + 24, 21), kTransparent));
        EXPECT_EQ(Uniform(strip.get(), BRect(left, 0, left + 24, 21), kTransparent),
                  unused.count(icon) == 1);
    }
}

TEST(BitmapsTest, ToolIconsDifferFromEachOther) {
    const auto strip = Load("ToolIcons.png");
    ASSERT_NE(strip, nullptr);
    std::set<std::string> icons;
    for (int32 icon :
         {0, 1, 2, 3, 5, 6, 7, 8, 10, 11, 12, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26})
        EXPECT_TRUE(
            icons.insert(PixelsOf(strip.get(), BRect(25 * icon, 0, 25 * icon + 24, 21))).second)
            << icon;
}

// Released faces are raised (light top left, dark bottom right), pressed faces sunk; no face
// holds the icon strip's transparent green.
TEST(BitmapsTest, ButtonFacesAreRaisedWhenReleasedAndSunkWhenPressed) {
    std::vector<std::string> names(std::begin(kTransportButtons), std::end(kTransportButtons));
    names.push_back("EmptyButton.png");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto button = Load(name);
        ASSERT_NE(button, nullptr);
        EXPECT_GT(Brightness(PixelAt(button.get(), 0, 0)),
                  Brightness(PixelAt(button.get(), 24, 22)));
        EXPECT_LT(Brightness(PixelAt(button.get(), 25, 0)),
                  Brightness(PixelAt(button.get(), 49, 22)));
        bool green = false;
        for (int32 y = 0; y < 23; y++) {
            for (int32 x = 0; x < 50; x++)
                green = green || PixelAt(button.get(), x, y) == kTransparent;
        }
        EXPECT_FALSE(green);
    }
}

// A transport symbol sits on the blank button as the toolbar's icons do: at the same place of
// both faces, one pixel right and down on the pressed one.
TEST(BitmapsTest, TransportSymbolsSitOnTheBlankButtonLikeIcons) {
    const auto blank = Load("EmptyButton.png");
    ASSERT_NE(blank, nullptr);
    std::set<std::string> symbols;
    for (const char* name : kTransportButtons) {
        SCOPED_TRACE(name);
        const auto button = Load(name);
        ASSERT_NE(button, nullptr);
        int changed = 0;
        for (int32 y = 0; y < 22; y++) {
            for (int32 x = 0; x < 24; x++) {
                const rgb_color colour = PixelAt(button.get(), x, y);
                if (colour == PixelAt(blank.get(), x, y))
                    continue;
                changed++;
                EXPECT_EQ(PixelAt(button.get(), x + 26, y + 1), colour) << x << ", " << y;
            }
        }
        EXPECT_GT(changed, 0);
        EXPECT_TRUE(symbols.insert(PixelsOf(button.get(), BRect(0, 0, 24, 22))).second);
    }
}

struct DigitStrip {
    const char* name;
    int32 glyph_width;
    int32 colon_left;
    int32 dot_width;
    int32 point_left;
};

// Glyph 0 is blank, glyphs 1 to 10 the digits, all different; the colon and the point are lit
// and the columns around them blank, so every glyph can be drawn over any other.
TEST(BitmapsTest, DigitStripsHoldBlankDigitsColonAndPoint) {
    for (const DigitStrip& layout : {DigitStrip{"SmallDigits.png", 8, 92, 4, 100},
                                     DigitStrip{"BigDigits.png", 20, 228, 8, 244}}) {
        SCOPED_TRACE(layout.name);
        const auto strip = Load(layout.name);
        ASSERT_NE(strip, nullptr);
        const int32 bottom = int32(strip->Bounds().bottom);
        const rgb_color blank = PixelAt(strip.get(), 0, 0);
        auto columns = [&](int32 left, int32 width) {
            return BRect(left, 0, left + width - 1, bottom);
        };
        EXPECT_TRUE(Uniform(strip.get(), columns(0, layout.glyph_width), blank));
        std::set<std::string> glyphs;
        for (int32 glyph = 1; glyph <= 10; glyph++) {
            const BRect cell = columns(glyph * layout.glyph_width, layout.glyph_width);
            EXPECT_FALSE(Uniform(strip.get(), cell, blank)) << glyph;
            EXPECT_TRUE(glyphs.insert(PixelsOf(strip.get(), cell)).second) << glyph;
        }
        const int32 after_digits = 11 * layout.glyph_width;
        EXPECT_TRUE(
            Uniform(strip.get(), BRect(after_digits, 0, layout.colon_left - 1, bottom), blank));
        EXPECT_FALSE(Uniform(strip.get(), columns(layout.colon_left, layout.dot_width), blank));
        const int32 after_colon = layout.colon_left + layout.dot_width;
        EXPECT_TRUE(
            Uniform(strip.get(), BRect(after_colon, 0, layout.point_left - 1, bottom), blank));
        EXPECT_FALSE(Uniform(strip.get(), columns(layout.point_left, layout.dot_width), blank));
        EXPECT_NE(PixelsOf(strip.get(), columns(layout.colon_left, layout.dot_width)),
                  PixelsOf(strip.get(), columns(layout.point_left, layout.dot_width)));
    }
}

// The displays are blank where the views draw their digits, in the digits' own background, so
// that a blank glyph leaves no seam.
TEST(BitmapsTest, DisplaysAreBlankInTheDigitsColourWhereDigitsGo) {
    const auto small_digits = Load("SmallDigits.png");
    const auto pointers = Load("PointerView.png");
    const auto big_digits = Load("BigDigits.png");
    const auto big_display = Load("BigDisplay.png");
    ASSERT_TRUE(small_digits && pointers && big_digits && big_display);
    const rgb_color small_blank = PixelAt(small_digits.get(), 0, 0);
    for (int32 x : {34, 109, 184}) {
        for (int32 y : {18, 41})
            EXPECT_TRUE(Uniform(pointers.get(), BRect(x, y, x + 63, y + 12), small_blank))
                << x << ", " << y;
    }
    EXPECT_TRUE(Uniform(big_display.get(), BRect(7, 10, 166, 39), PixelAt(big_digits.get(), 0, 0)));
}

// Lit LEDs: red at full scale, green at the bottom, and no black row, so that a one-row hold
// mark always shows; each lit row is brighter than the unlit row beneath it on the meter's face.
TEST(BitmapsTest, LitLedsOutshineTheMetersFace) {
    const auto leds = Load("LedsActive.png");
    const auto face = Load("VU.png");
    ASSERT_TRUE(leds && face);
    const rgb_color top = PixelAt(leds.get(), 3, 0);
    const rgb_color bottom = PixelAt(leds.get(), 3, 48);
    EXPECT_GT(top.red, top.green);
    EXPECT_GT(bottom.green, bottom.red);
    for (int32 row = 0; row < 49; row++) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(Uniform(leds.get(), BRect(0, row, 6, row), PixelAt(leds.get(), 0, row)));
        const int lit = Brightness(PixelAt(leds.get(), 0, row));
        EXPECT_GT(lit, 0);
        EXPECT_GT(lit, Brightness(PixelAt(face.get(), 9, 8 + row)));
        EXPECT_GT(lit, Brightness(PixelAt(face.get(), 17, 8 + row)));
    }
}

// The about box fades its credit line in from its own background colour over rows 200 to 217,
// and writes the version and the web address on white near the bottom.
TEST(BitmapsTest, SplashKeepsTheCreditBandAndTheFooterPlain) {
    const auto splash = Load("SplashBasic.png");
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(Uniform(splash.get(), BRect(0, 200, 479, 217), rgb_color{224, 238, 252, 255}));
    EXPECT_TRUE(Uniform(splash.get(), BRect(0, 222, 479, 239), rgb_color{255, 255, 255, 255}));
    EXPECT_FALSE(Uniform(splash.get(), BRect(0, 0, 479, 199), rgb_color{224, 238, 252, 255}));
}

struct CursorCase {
    const char* name;
    const Cursors::Data& data;
    int hot_row;
    int hot_column;
};

bool Bit(const Cursors::Data& data, int offset, int row, int column) {
    return (data[size_t(offset + row * 2 + column / 8)] & (0x80 >> (column % 8))) != 0;
}

TEST(BitmapsTest, CursorsAreSixteenSquareOneBitWithTheirHotSpots) {
    const CursorCase cases[] = {
        {"arrow", Cursors::IMouse_Arrow, 0, 0},
        {"arrow left", Cursors::IMouse_ArrowLeft, 0, 0},
        {"arrow right", Cursors::IMouse_ArrowRight, 0, 0},
        {"left right", Cursors::IMouse_LeftRight, 7, 7},
        {"move", Cursors::IMouse_Move, 7, 7},
        {"pencil", Cursors::IMouse_Pencil, 15, 0},
        {"move arrow", Cursors::IMouse_MoveArrow, 0, 0},
    };
    std::set<std::string> shapes;
    for (const CursorCase& cursor : cases) {
        SCOPED_TRACE(cursor.name);
        const Cursors::Data& data = cursor.data;
        EXPECT_EQ(sizeof(data), 68u);
        EXPECT_EQ(data[0], 16);
        EXPECT_EQ(data[1], 1);
        EXPECT_EQ(data[2], cursor.hot_row);
        EXPECT_EQ(data[3], cursor.hot_column);
        // The hot spot is on the drawn shape, and every black pixel is inside the mask.
        EXPECT_TRUE(Bit(data, Cursors::kMaskOffset, cursor.hot_row, cursor.hot_column));
        for (int byte = 0; byte < 32; byte++)
            EXPECT_EQ(data[size_t(Cursors::kImageOffset + byte)] &
                          ~data[size_t(Cursors::kMaskOffset + byte)],
                      0);
        EXPECT_TRUE(shapes.insert(std::string(data.begin(), data.end())).second);
        BCursor made(data.data());
        EXPECT_GE(made.NativeCursor(), 0);
    }
}

} // namespace
