/*
 * Reads the big display back from the window's pixels, by comparing them with the glyphs of the
 * digit image, and checks it against the position, mode and player rate set in Pool and Prefs. A
 * test makes a document, calls Show, changes those globals and then calls Pulse, which updates the
 * digits, or Redraw, which paints the whole view. As the globals are shared between tests,
 * TearDown stops the player and puts back the settings that later tests build on.
 */
#include "views/BigView.h"

#include "app/CommonPool.h"
#include "app/PlayCookie.h"
#include "settings/Preferences.h"

#include "DummyAudio.h"

#include <PoolDocument.h>
#include <WindowDriver.h>

#include <Bitmap.h>
#include <OS.h>
#include <SoundPlayer.h>
#include <TranslationUtils.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const char* const kImages = VEXO_SOURCE_DIR "/Bitmaps";

// The view at the window's origin, 240 columns wide: the 174-column panel starts at column 32 and
// the digits at row 18.
constexpr int32 kPanelLeft = 32;
// Ten rows below the top of the panel, where its blank field for the digits begins.
constexpr int32 kDigitsTop = 18;
constexpr int32 kPanelTop = 8;

std::unique_ptr<BBitmap> Image(const char* name) {
    return std::unique_ptr<BBitmap>(
        BTranslationUtils::GetBitmapFile((std::string(kImages) + "/" + name).c_str()));
}

// Where the glyphs of a read-out stand (columns right of the panel's left edge) and which glyph a
// character of the expected text is: ' ' blank, a digit, ':' or '.'.
constexpr int32 kSampleColumns[] = {7, 27, 47, 67, 87, 107, 127, 147};
// Minutes stand at 7 and 27, the colon at 48, seconds at 57 and 77, the point at 98 and the
// thousandths from 107 on. Colon and point are 8 columns wide, the rest 20.
constexpr int32 kTimeColumns[] = {7, 27, 48, 57, 77, 98, 107, 127, 147};

// A span of columns in the digit image.
struct Glyph {
    int32 left;
    int32 width;
};

Glyph GlyphOf(char character) {
    if (character == ':')
        return {228, 8};
    if (character == '.')
        return {244, 8};
    if (character == ' ')
        return {0, 20};
    // The strip starts with the blank glyph, so the digits are shifted by one: '7' begins at 20 *
    // 8 = 160.
    return {20 * (character - '0' + 1), 20};
}

class BigViewTest : public ::testing::Test {
protected:
    // A failure here keeps the test body from running, so no window is opened and no sound played
    // without both.
    void SetUp() override { ASSERT_TRUE(kHeadlessDisplay && kDummyAudio); }
    // The order matters: playing ends first, then the window with the view that draws from the
    // document, then the document itself.
    void TearDown() override {
        Pool.StopPlaying();
        Pool.DeletePlayer();
        play_cookie.pause = false;
        driver.reset();
        document.reset();
        Prefs.display_time = 1;
        Pool.player_frequency = 44100;
    }

    void Show(float right = 239, const char* images = kImages) {
        view = new BigView(BRect(0, 0, right, 62), images);
        driver = std::make_unique<WindowDriver>(
            new BWindow(BRect(100, 100, 349, 179), "Big", B_TITLED_WINDOW, 0));
        // Without pulses of the window's own, the digits change just when a test asks for it.
        driver->window->SetPulseRate(0);
        driver->Show({view});
    }
    void Redraw() {
        driver->InWindow([&] { view->Invalidate(); });
    }
    void Pulse() {
        driver->InWindow([&] { view->Pulse(); });
    }

    // Whether the window shows the image's pixels of the rectangle with its top left at (x, y).
    bool Shows(const BBitmap* image, BRect source, int32 x, int32 y) const {
        // The edges of a BRect are part of it, so both loops run up to and including the height
        // and width.
        for (int32 row = 0; row <= int32(source.Height()); row++) {
            for (int32 column = 0; column <= int32(source.Width()); column++) {
                if (PixelAt(driver->Pixels(), x + column, y + row) !=
                    PixelAt(image, int32(source.left) + column, int32(source.top) + row))
                    return false;
            }
        }
        return true;
    }
    bool ShowsGlyph(char character, int32 column) const {
        const Glyph glyph = GlyphOf(character);
        return Shows(digits.get(), BRect(glyph.left, 0, glyph.left + glyph.width - 1, 29),
                     kPanelLeft + column, kDigitsTop);
    }
    // The read-out's glyphs, one character each, or "?" where none of them stands.
    template <size_t N> std::string ReadOut(const int32 (&columns)[N], const char* glyphs) const {
        std::string text;
        for (size_t index = 0; index < N; index++) {
            // Stays '?' when no glyph matches, so a failed comparison shows the place in the
            // read-out that is wrong.
            char found = '?';
            for (const char* glyph = glyphs; *glyph != 0 && found == '?'; glyph++) {
                if (ShowsGlyph(*glyph, columns[index]))
                    found = *glyph;
            }
            text += found;
        }
        return text;
    }
    std::string Samples() const { return ReadOut(kSampleColumns, " 0123456789"); }
    std::string Time() const { return ReadOut(kTimeColumns, " 0123456789:."); }
    bool ShowsEmptyPanel() const {
        // Compares the full panel, so a single lit digit makes this false.
        return Shows(panel.get(), panel->Bounds(), kPanelLeft, kPanelTop);
    }

    std::unique_ptr<BBitmap> digits = Image("BigDigits.png");
    std::unique_ptr<BBitmap> panel = Image("BigDisplay.png");
    std::unique_ptr<BBitmap> tile = Image("Box.png");
    std::unique_ptr<PoolDocument> document;
    std::unique_ptr<WindowDriver> driver;
    // Belongs to the window once shown, so it is valid until the driver is reset or Show is called
    // again.
    BigView* view = nullptr;
};

} // namespace

TEST_F(BigViewTest, ShowsTheCursorAsFramesOrAsTimeAtThePlayersRate) {
    // At 44100 frames a second, 2712150 / 44100 = 61.5 seconds, shown as 1:01.500; at 22050 half
    // as many frames give the same time. A rate of 0 gives time zero. As frames, a position of
    // 2^32 + 5 shows 5, its low 32 bits.
    const struct {
        int32 mode;
        float player_frequency;
        int64 position;
        const char* expected;
    } cases[] = {
        {0, 44100, 0, "       0"},         {0, 44100, 12345, "   12345"},
        {0, 44100, 99999999, "99999999"},  {0, 44100, (int64(1) << 32) + 5, "       5"},
        {1, 44100, 0, " 0:00.000"},        {1, 44100, 2712150, " 1:01.500"},
        {1, 44100, 26471025, "10:00.250"}, {1, 22050, 1356075, " 1:01.500"},
        {1, 0, 2712150, " 0:00.000"},
    };
    document = std::make_unique<PoolDocument>(1, 10);
    Show();
    for (const auto& test : cases) {
        Prefs.display_time = test.mode;
        Pool.player_frequency = test.player_frequency;
        Pool.pointer = test.position;
        Pulse();
        // A pulse paints just the digits; moving from frames to time shifts their places, so the
        // panel beneath has to be painted anew as well.
        Redraw();
        EXPECT_EQ(test.mode == 0 ? Samples() : Time(), test.expected) << test.position;
    }
}

TEST_F(BigViewTest, OtherModesAndNoDocumentShowTheEmptyPanel) {
    document = std::make_unique<PoolDocument>(1, 10);
    Pool.pointer = 5;
    // One condition at a time: first a document with a mode that is neither 0 nor 1, then a valid
    // mode without a document.
    Prefs.display_time = 2;
    Show();
    EXPECT_TRUE(ShowsEmptyPanel());
    document.reset();
    Prefs.display_time = 1;
    Redraw();
    EXPECT_TRUE(ShowsEmptyPanel());
}

TEST_F(BigViewTest, ANarrowViewShowsOnlyItsBackground) {
    document = std::make_unique<PoolDocument>(1, 10);
    for (const float right : {180.0f, 181.0f}) {
        Show(right);
        const bool narrow = right < 181;
        // Column 112 lies in the middle of the panel. The background repeats every 16 columns, so
        // column 112 % 16 = 0 of the tile must show there when the panel is left out.
        const int32 x = kPanelLeft + 80;
        EXPECT_EQ(Shows(tile.get(), BRect(x % 16, 0, x % 16, 62), x, 0), narrow) << right;
        // Closes this window before the next width opens its own.
        driver.reset();
    }
}

// A pulse draws only the digits, and only when the position moved: marks put into the window's
// pixels over the panel and over a digit show what was drawn again.
TEST_F(BigViewTest, APulseRedrawsOnlyTheDigitsAndOnlyWhenThePositionMoved) {
    document = std::make_unique<PoolDocument>(1, 10);
    Prefs.display_time = 0;
    Show();
    BBitmap* pixels = const_cast<BBitmap*>(driver->Pixels());
    const auto mark = [&](int32 x, int32 y) {
        driver->InWindow([&] {
            // Writes straight into the window's pixels, four bytes each, so the view knows nothing
            // of the mark and cannot redraw because of it.
            uint8* pixel = static_cast<uint8*>(pixels->Bits()) + y * pixels->BytesPerRow() + x * 4;
            pixel[0] = pixel[1] = pixel[2] = 0x55;
        });
    };
    const rgb_color marked = {0x55, 0x55, 0x55, 255};
    mark(kPanelLeft + 2, kPanelTop + 2);
    // Column 150 lies within the last digit, which spans 147 to 166.
    mark(kPanelLeft + 150, kDigitsTop + 10);
    Pulse();
    EXPECT_EQ(PixelAt(pixels, kPanelLeft + 150, kDigitsTop + 10), marked);
    Pool.pointer = 42;
    Pulse();
    // A match also proves that the mark over the last digit was painted away, while the one on the
    // panel must remain.
    EXPECT_EQ(Samples(), "      42");
    EXPECT_EQ(PixelAt(pixels, kPanelLeft + 2, kPanelTop + 2), marked);
}

// While playing the display follows the play position, here held by a paused player.
TEST_F(BigViewTest, WhilePlayingShowsThePlayPosition) {
    document = std::make_unique<PoolDocument>(1, 44100);
    Prefs.display_time = 0;
    Pool.pointer = 5;
    Show();
    Pool.InitBufferPlayer(44100);
    ASSERT_NE(Pool.player, nullptr);
    // Paused before playing starts, so the position stays at 1234 while it is checked.
    play_cookie.pause = true;
    Pool.StartPlaying(1234, true);
    // The play position is set outside this thread; the wait is limited to about 5 seconds.
    for (int32 tries = 0; tries < 500 && Pool.play_pointer != 1234; tries++)
        snooze(10000);
    Pulse();
    EXPECT_EQ(Samples(), "    1234");
    Pool.StopPlaying();
    Pulse();
    // Once stopped, the display returns to the cursor, which playing left at 5.
    EXPECT_EQ(Samples(), "       5");
}

TEST_F(BigViewTest, DrawsWithoutItsImages) {
    document = std::make_unique<PoolDocument>(1, 10);
    Show(239, "/nonexistent");
    Pool.pointer = 3;
    // Both ways of drawing must get through with no image loaded.
    Pulse();
    Redraw();
    EXPECT_FALSE(ShowsGlyph('3', kTimeColumns[8]));
}
