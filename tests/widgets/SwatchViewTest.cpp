/*
 * Checks a colour swatch by its pixels, its messages and the drags it starts or receives. The
 * fixture shows two swatches in one SentWindow, so that a colour can be dragged from one to the
 * other. Input comes by two routes: the driver delivers events in window coordinates, while the
 * display holds the pointer and button state, in screen coordinates, that a swatch polls after a
 * press. Taking the sent messages empties the record, so each check sees what came since the last
 * one.
 */
#include "widgets/SwatchView.h"

#include "SentWindow.h"

#include <AppDefs.h>
#include <DragSession.h>
#include <HeadlessDisplay.h>
#include <TypeConstants.h>
#include <WindowDriver.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const uint32 SWATCH_CHANGED = 'swtc';
const rgb_color kOrange = make_color(255, 128, 0);
const rgb_color kBlack = make_color(0, 0, 0);
const rgb_color kWhite = make_color(255, 255, 255);

HeadlessDisplay* Display() {
    // The cast is unchecked and holds on the headless display, which SetUp asserts.
    return static_cast<HeadlessDisplay*>(DisplayServer::Get());
}

std::string Text(const rgb_color& color) {
    // RGBtoText returns an array that the caller has to free with delete[].
    char* text = RGBtoText(color);
    std::string copy(text);
    delete[] text;
    return copy;
}

BMessage ColorMessage(uint32 what, rgb_color color) {
    BMessage message(what);
    // The colour travels as its four raw bytes: red, green, blue and alpha.
    message.AddData("RGBColor", B_RGB_COLOR_TYPE, &color, sizeof(color));
    return message;
}

// Two swatches in a window at (100, 100) of the screen: an orange one at (10, 10)–(34, 34) of the
// window and a black one at (60, 10)–(84, 34).
class SwatchViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kHeadlessDisplay);
        driver.Show({swatch, other});
    }
    // The drag test leaves a button held on the display, which would otherwise carry over into the
    // next test.
    void TearDown() override { Display()->SetMouse(BPoint(0, 0), 0); }

    rgb_color Pixel(int32 x, int32 y) { return PixelAt(driver.Pixels(), x, y); }
    std::vector<Sent> TakeSent() { return window->Take(); }
    // Posts a message to the swatch, as a drop or another view would deliver it.
    void PostToSwatch(BMessage message) {
        window->PostMessage(&message, swatch);
        // PostMessage returns before the swatch has handled the message, so a check without this
        // wait could come too early.
        ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
    }

    // Members are built in this order, and the driver needs the window. The swatches join the
    // window in SetUp.
    SentWindow* window = new SentWindow;
    WindowDriver driver{window};
    SwatchView* swatch =
        new SwatchView(BRect(10, 10, 34, 34), "swatch", kOrange, new BMessage(SWATCH_CHANGED));
    // Built without a colour, which makes it opaque black.
    SwatchView* other =
        new SwatchView(BRect(60, 10, 84, 34), "other", new BMessage(SWATCH_CHANGED));
};

TEST(RGBtoText, GivesANumberSignAndSixUpperCaseDigitsWithoutAlpha) {
    EXPECT_EQ(Text(make_color(255, 128, 0)), "#FF8000");
    // The alpha of 7 is left out, and small values keep their leading zero: 0, 10, 171 become 00,
    // 0A, AB.
    EXPECT_EQ(Text(make_color(0, 10, 171, 7)), "#000AAB");
}

TEST_F(SwatchViewTest, ASunkenBevelAroundTheColourOverACheckerboard) {
    EXPECT_EQ(other->Color(), make_color(0, 0, 0, 255));
    EXPECT_EQ(swatch->Color(), kOrange);
    EXPECT_EQ(Pixel(10, 20), make_color(184, 184, 184)) << "outer left edge";
    EXPECT_EQ(Pixel(20, 10), make_color(184, 184, 184)) << "outer top edge";
    EXPECT_EQ(Pixel(20, 34), kWhite) << "outer bottom edge";
    EXPECT_EQ(Pixel(34, 20), kWhite) << "outer right edge";
    EXPECT_EQ(Pixel(11, 20), make_color(96, 96, 96)) << "inner left edge";
    EXPECT_EQ(Pixel(20, 11), make_color(96, 96, 96)) << "inner top edge";
    EXPECT_EQ(Pixel(20, 33), make_color(216, 216, 216)) << "inner bottom edge";
    EXPECT_EQ(Pixel(33, 20), make_color(216, 216, 216)) << "inner right edge";
    // Two bevel lines on each side leave columns and rows 12 to 32 for the colour; the points are
    // its two opposite corners and its middle.
    for (BPoint inside : {BPoint(12, 12), BPoint(22, 22), BPoint(32, 32)})
        EXPECT_EQ(Pixel(int32(inside.x), int32(inside.y)), kOrange);

    // A transparent colour shows the 4 × 4 squares from the inside's top left.
    driver.InWindow([&] { swatch->SetColor(make_color(255, 0, 0, 0)); });
    // The first square covers 12 to 15. At 16 the shade changes in either direction, and changes
    // back when both coordinates cross.
    EXPECT_EQ(Pixel(12, 12), make_color(226, 226, 226));
    EXPECT_EQ(Pixel(15, 15), make_color(226, 226, 226));
    EXPECT_EQ(Pixel(16, 12), kWhite);
    EXPECT_EQ(Pixel(12, 16), kWhite);
    EXPECT_EQ(Pixel(16, 16), make_color(226, 226, 226));
    // Half of blue over either square: red and green about half of 226 or of 255.
    driver.InWindow([&] { swatch->SetColor(make_color(0, 0, 255, 128)); });
    // An alpha of 128 lets 127/255 of the square through: 226 gives about 113 and 255 gives 127.
    // The tolerance of 2 allows for rounding. Blue over white stays at 255.
    EXPECT_NEAR(Pixel(12, 12).red, 113, 2);
    EXPECT_NEAR(Pixel(16, 12).red, 127, 2);
    EXPECT_EQ(Pixel(16, 12).blue, 255);
}

TEST_F(SwatchViewTest, TheActiveFrameIsBlackWhiteBlackAndADisabledSwatchShowsNoColour) {
    driver.InWindow([&] {
        swatch->SetActive(true);
        swatch->DrawOffscreen();
    });
    EXPECT_EQ(Pixel(10, 20), kBlack);
    EXPECT_EQ(Pixel(11, 20), kWhite);
    EXPECT_EQ(Pixel(12, 20), kBlack);
    // The active frame is three pixels wide, the bevel two, so the colour starts at 13 instead of
    // 12.
    EXPECT_EQ(Pixel(13, 20), kOrange);

    // The swatch is still active here, yet column 11 turns grey instead of white: the disabled
    // look wins.
    driver.InWindow([&] { swatch->SetEnabled(false); });
    EXPECT_EQ(Pixel(20, 34), make_color(239, 239, 239)) << "outer bottom edge";
    EXPECT_EQ(Pixel(34, 20), make_color(239, 239, 239)) << "outer right edge";
    EXPECT_EQ(Pixel(11, 20), make_color(152, 152, 152)) << "inner left edge";
    EXPECT_EQ(Pixel(20, 11), make_color(152, 152, 152)) << "inner top edge";
    EXPECT_EQ(Pixel(22, 22), make_color(239, 239, 239)) << "no colour inside";
    EXPECT_EQ(Pixel(10, 20), make_color(216, 216, 216)) << "the outer left edge is panel grey";
}

TEST_F(SwatchViewTest, AClickWithoutMovingInvokesAndStartsNoDrag) {
    driver.Click(BPoint(22, 22));
    EXPECT_FALSE(DragSession::IsActiveFor(window));
    // The BInvoker part of a swatch can lie at another address than the swatch itself, so the
    // pointer is cast before it is compared.
    EXPECT_EQ(TakeSent(), (std::vector<Sent>{{SWATCH_CHANGED, 0, static_cast<BInvoker*>(swatch)}}));
    driver.InWindow([&] { swatch->SetEnabled(false); });
    driver.Click(BPoint(22, 22));
    EXPECT_TRUE(TakeSent().empty()) << "a disabled swatch takes no clicks";
}

// The button is held and the pointer has moved on before the swatch polls it.
TEST_F(SwatchViewTest, DraggingHandsTheColourAsBytesAndTextToTheSwatchItIsDroppedOn) {
    driver.InWindow([&] { swatch->SetColor(make_color(255, 128, 0, 200)); });
    // The window is at (100, 100) of the screen, so this is (30, 22) in the window, 8 pixels right
    // of the press that follows. It must be set before the press, because the swatch polls the
    // pointer while handling it.
    Display()->SetMouse(BPoint(130, 122), B_PRIMARY_MOUSE_BUTTON);
    driver.Mouse(B_MOUSE_DOWN, BPoint(22, 22));
    ASSERT_TRUE(DragSession::IsActiveFor(window));
    // Copied, so that the checks do not depend on how long the session lives.
    BMessage dragged(*DragSession::MessageFor(window));
    EXPECT_EQ(dragged.what, B_PASTE);
    const void* data = nullptr;
    ssize_t size = 0;
    ASSERT_EQ(dragged.FindData("RGBColor", B_RGB_COLOR_TYPE, &data, &size), B_OK);
    ASSERT_EQ(size, 4);
    const uint8 expected_bytes[4] = {255, 128, 0, 200};
    EXPECT_EQ(memcmp(data, expected_bytes, 4), 0);
    ASSERT_EQ(dragged.FindData("text/plain", B_MIME_TYPE, &data, &size), B_OK);
    // The size covers the seven characters without a terminating zero. The text loses the alpha of
    // 200, which the raw bytes keep.
    EXPECT_EQ(std::string(static_cast<const char*>(data), size_t(size)), "#FF8000");
    const char* types = nullptr;
    ASSERT_EQ(dragged.FindString("be:types", &types), B_OK);
    EXPECT_STREQ(types, "text/plain");
    int32 copy_action = 0;
    int32 trash_action = 0;
    EXPECT_EQ(dragged.FindInt32("be:actions", 0, &copy_action), B_OK);
    EXPECT_EQ(dragged.FindInt32("be:actions", 1, &trash_action), B_OK);
    // The drag offers two different actions, to copy and to trash.
    EXPECT_NE(copy_action, trash_action);
    EXPECT_TRUE(TakeSent().empty()) << "a drag is no click";

    driver.Mouse(B_MOUSE_MOVED, BPoint(72, 22));
    driver.Mouse(B_MOUSE_UP, BPoint(72, 22));
    EXPECT_FALSE(DragSession::IsActiveFor(window));
    EXPECT_EQ(other->Color(), make_color(255, 128, 0, 200));
    // The swatch that received the colour sends, not the one it came from.
    EXPECT_EQ(TakeSent(), (std::vector<Sent>{{SWATCH_CHANGED, 0, static_cast<BInvoker*>(other)}}));
    // Both points are 12 pixels into their swatch, so the checkerboard behind the half-transparent
    // colour is the same and the pixels must match.
    EXPECT_EQ(Pixel(72, 22), PixelAt(driver.Pixels(), 22, 22)) << "shown at once";
}

TEST_F(SwatchViewTest, OnlyAColourOfTheRightTypeAndSizeIsTaken) {
    const rgb_color blue = make_color(0, 0, 255, 255);
    struct Case {
        const char* name;
        BMessage message;
        bool taken;
    };
    // Each of these three lacks one thing: the colour field, its type code or its fourth byte.
    BMessage without(B_PASTE);
    without.AddString("text/plain", "#0000FF");
    BMessage raw(B_PASTE);
    raw.AddData("RGBColor", B_RAW_TYPE, &blue, sizeof(blue));
    BMessage short_color(B_PASTE);
    short_color.AddData("RGBColor", B_RGB_COLOR_TYPE, &blue, 3);
    // A message of code 'setC' needs a title as well; the colour alone is refused.
    BMessage titled = ColorMessage('setC', blue);
    titled.AddString("Title", "Blue");
    const Case cases[] = {
        {"a drop", ColorMessage(B_PASTE, blue), true},
        {"a message of code 0", ColorMessage(0, blue), true},
        {"no colour", without, false},
        {"another type", raw, false},
        {"three bytes", short_color, false},
        {"setC with a title", titled, true},
        {"setC without a title", ColorMessage('setC', blue), false},
    };
    for (const Case& test_case : cases) {
        // Each case starts from orange. SetColor sends nothing, so the single message counted
        // below comes from the colour that was taken.
        driver.InWindow([&] { swatch->SetColor(kOrange); });
        PostToSwatch(test_case.message);
        EXPECT_EQ(swatch->Color(), test_case.taken ? blue : kOrange) << test_case.name;
        EXPECT_EQ(TakeSent().size(), test_case.taken ? 1u : 0u) << test_case.name;
    }
    driver.InWindow([&] { swatch->SetEnabled(false); });
    PostToSwatch(ColorMessage(B_PASTE, blue));
    EXPECT_EQ(swatch->Color(), kOrange) << "a disabled swatch takes no drop";
    EXPECT_TRUE(TakeSent().empty());
}

} // namespace
