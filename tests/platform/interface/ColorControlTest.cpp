/*
 * Checks BColorControl's size, its packed value, its handling of the mouse and its drawing. The
 * first two tests use a control without a window; the others share a fixture that shows one in a
 * headless window, sends it mouse events, and compares its colour, the messages the window has
 * collected and single pixels. The positions and shades expected there hold for the 32 × 8 layout
 * with cells of 8 pixels, so changing the fixture's layout means working them out again.
 */
#include <WindowDriver.h>

#include <ColorControl.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr uint32 kColorChanged = 'colC';
// The control's top left corner in the window; its ramps start one pixel further in.
const BPoint kCorner(10, 10);
constexpr float kRampStart = 11;
// Rows of the window through the middle of the red, green and blue ramps of the 32 × 8 layout,
// whose 64 rows of ramps the three share.
const float kRampMiddles[] = {21, 42, 64};

// Keeps the value of every message the control sent.
class ColorWindow : public BWindow {
public:
    ColorWindow() : BWindow(BRect(100, 100, 399, 199), "Colours", B_TITLED_WINDOW, 0) {}

    void MessageReceived(BMessage* message) override {
        int32 value = 0;
        if (message->what != kColorChanged || message->FindInt32("be:value", &value) != B_OK) {
            BWindow::MessageReceived(message);
            return;
        }
        // Unsigned, so that a value can be compared with a hexadecimal constant: with a red of 128
        // or more, such as 0xc8000000, the int32 is negative.
        values.push_back(uint32(value));
    }

    std::vector<uint32> values;
};

using Values = std::vector<uint32>;

TEST(ColorControl, ItsSizeFollowsTheLayoutAndTheCellSize) {
    BColorControl control(BPoint(5, 7), B_CELLS_32x8, 1, "colorControl");
    // A BRect includes its right and bottom edges, so 256 + 2 pixels across make a width of 257,
    // and 64 + 2 down a height of 65.
    EXPECT_EQ(control.Frame(), BRect(5, 7, 5 + 257, 7 + 65))
        << "256 × 64 pixels of cells in a one-pixel frame";
    float width = 0;
    float height = 0;
    control.GetPreferredSize(&width, &height);
    EXPECT_EQ(width, 257);
    EXPECT_EQ(height, 65);
    // The constructor asked for cells of 1 pixel and the control raised that to 8.
    EXPECT_EQ(control.CellSize(), 8) << "the smallest cell drawn";

    struct Case {
        color_control_layout layout;
        float cell_size;
        float width;
        float height;
    };
    // A side is its cells times the cell size, plus 1: 4 × 8 + 1 = 33 and 64 × 8 + 1 = 513, or 16
    // × 10 + 1 = 161. A size of 1 or NAN has to come out as 8, and the unknown layout 0 with the
    // size of 32 × 8.
    const Case cases[] = {
        {B_CELLS_4x64, 8, 33, 513},    {B_CELLS_8x32, 8, 65, 257},
        {B_CELLS_16x16, 10, 161, 161}, {B_CELLS_64x4, 1, 513, 33},
        {B_CELLS_32x8, NAN, 257, 65},  {color_control_layout(0), 8, 257, 65},
    };
    // The same control goes through all the cases, so each one starts from the layout and cell
    // size the one before it left.
    for (const Case& test : cases) {
        control.SetLayout(test.layout);
        control.SetCellSize(test.cell_size);
        EXPECT_EQ(control.Bounds(), BRect(0, 0, test.width, test.height))
            << "layout " << int(test.layout) << ", cells of " << test.cell_size;
        // A new layout or cell size moves the right and bottom edges and leaves the top left
        // corner in place.
        EXPECT_EQ(control.Frame().LeftTop(), BPoint(5, 7));
    }
}

TEST(ColorControl, TheValueIsTheColourPacked) {
    BColorControl control(BPoint(0, 0), B_CELLS_32x8, 1, "colorControl");
    EXPECT_EQ(control.Value(), 0);
    control.SetValue(make_color(0x12, 0x34, 0xfe, 0x56));
    EXPECT_EQ(uint32(control.Value()), 0x1234fe00u) << "red << 24 | green << 16 | blue << 8";
    EXPECT_EQ(control.ValueAsColor(), make_color(0x12, 0x34, 0xfe)) << "alpha is always 255";
    // A red of 0xff sets the sign bit, so the constant needs the cast to become the int32 that
    // SetValue() takes.
    control.SetValue(int32(0xff008000u));
    EXPECT_EQ(control.ValueAsColor(), make_color(0xff, 0x00, 0x80));
}

class ColorControlWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kHeadlessDisplay);
        control = new BColorControl(kCorner, B_CELLS_32x8, 1, "colorControl",
                                    new BMessage(kColorChanged));
        driver.Show({control});
    }

    // A point of the window on a ramp, at the pixel for a level: 256 pixels hold 256 levels.
    static BPoint OnRamp(int32 ramp, float level) {
        // Level 200 of the red ramp is at (211, 21).
        return BPoint(kRampStart + level, kRampMiddles[ramp]);
    }

    rgb_color Color() {
        rgb_color color;
        // Read through InWindow(), as the control belongs to a window that runs on its own.
        driver.InWindow([&] { color = control->ValueAsColor(); });
        return color;
    }

    // Declared before the driver, which is initialised from it: members are initialised in this
    // order.
    ColorWindow* window = new ColorWindow;
    WindowDriver driver{window};
    BColorControl* control = nullptr;
};

TEST_F(ColorControlWindow, AClickOnARampSetsItsComponentAndInvokes) {
    driver.Click(OnRamp(0, 200));
    EXPECT_EQ(Color(), make_color(200, 0, 0));
    driver.Click(OnRamp(1, 0x34));
    driver.Click(OnRamp(2, 255));
    EXPECT_EQ(Color(), make_color(200, 0x34, 255));
    // Each message carries the whole colour so far, not just the component clicked: 200 is 0xc8,
    // and it stays in place while green and blue are added.
    EXPECT_EQ(window->values, (Values{0xc8000000u, 0xc8340000u, 0xc834ff00u}));

    driver.Click(OnRamp(2, 255));
    driver.Click(kCorner);
    // The control's frame ends at x = 267, and this point is at 310.
    driver.Click(kCorner + BPoint(300, 10));
    EXPECT_EQ(window->values.size(), 3u) << "no change, the frame, beside the control";

    driver.InWindow([&] { control->SetValue(make_color(1, 2, 3)); });
    EXPECT_EQ(window->values.size(), 3u) << "setting the value from code sends nothing";
}

TEST_F(ColorControlWindow, DraggingGoesOnSettingTheRampItStartedOn) {
    driver.Mouse(B_MOUSE_DOWN, OnRamp(1, 10));
    driver.Mouse(B_MOUSE_MOVED, OnRamp(1, 50));
    // The point has the red ramp's row but the x of level 60, and it is green that takes the 60.
    driver.Mouse(B_MOUSE_MOVED, OnRamp(0, 60));
    EXPECT_EQ(Color(), make_color(0, 60, 0)) << "still the green ramp, on the red one";
    // Level 900 lies far beyond the ramp's last pixel at 255, and (0, 0) below lies before its
    // first, so both ends are tried.
    driver.Mouse(B_MOUSE_MOVED, OnRamp(1, 900));
    EXPECT_EQ(Color(), make_color(0, 255, 0)) << "held at the end";
    driver.Mouse(B_MOUSE_MOVED, BPoint(0, 0));
    EXPECT_EQ(Color(), make_color(0, 0, 0));
    driver.Mouse(B_MOUSE_UP, BPoint(0, 0));
    driver.Mouse(B_MOUSE_MOVED, OnRamp(1, 90), 0);
    EXPECT_EQ(Color(), make_color(0, 0, 0)) << "the drag has ended";
    // Green is the third byte from the right: 10, 50, 60, 255 and 0 give 0x0a, 0x32, 0x3c, 0xff
    // and 0. The press itself sends the first of them.
    EXPECT_EQ(window->values, (Values{0x000a0000u, 0x00320000u, 0x003c0000u, 0x00ff0000u, 0}))
        << "every change while dragging";
}

TEST_F(ColorControlWindow, RampsShadeFromBlackAndMarkTheCurrentLevel) {
    // Fetches the pixels anew at each call, so the checks after the second SetValue() see the new
    // drawing.
    auto pixel = [&](BPoint where) {
        return PixelAt(driver.Pixels(), int32(where.x), int32(where.y));
    };
    driver.InWindow([&] { control->SetValue(make_color(255, 0, 100)); });
    rgb_color white = make_color(255, 255, 255);
    rgb_color black = make_color(0, 0, 0);
    EXPECT_EQ(pixel(OnRamp(0, 255)), white) << "a light mark on full red";
    EXPECT_EQ(pixel(OnRamp(0, 254)), make_color(255, 0, 0));
    // A ramp is drawn in 32 steps of 8 levels: 20 / 8 gives cell 2, whose shade is 2 × 255 / 31 =
    // 16. Likewise level 128 of the blue ramp below falls in cell 16, with 16 × 255 / 31 = 131.
    EXPECT_EQ(pixel(OnRamp(0, 20)), make_color(16, 0, 0)) << "the third of 32 cells";
    EXPECT_EQ(pixel(OnRamp(1, 0)), white);
    EXPECT_EQ(pixel(OnRamp(1, 1)), black);
    EXPECT_EQ(pixel(OnRamp(2, 100)), white);
    EXPECT_EQ(pixel(OnRamp(2, 128)), make_color(0, 0, 131));
    EXPECT_EQ(pixel(OnRamp(2, 255)), make_color(0, 0, 255));
    driver.InWindow([&] { control->SetValue(make_color(0, 255, 0)); });
    EXPECT_EQ(pixel(OnRamp(1, 255)), black) << "a dark mark on bright green";
    EXPECT_EQ(pixel(OnRamp(1, 254)), make_color(0, 255, 0));
    EXPECT_EQ(pixel(OnRamp(0, 0)), white) << "the marks moved";
    EXPECT_EQ(pixel(OnRamp(0, 255)), make_color(255, 0, 0));
}

TEST_F(ColorControlWindow, ADisabledControlIsGreyedAndIgnoresClicks) {
    driver.InWindow([&] { control->SetEnabled(false); });
    driver.Click(OnRamp(0, 100));
    driver.Mouse(B_MOUSE_DOWN, OnRamp(1, 100));
    driver.Mouse(B_MOUSE_MOVED, OnRamp(1, 150));
    driver.Mouse(B_MOUSE_UP, OnRamp(1, 150));
    EXPECT_EQ(Color(), make_color(0, 0, 0));
    EXPECT_TRUE(window->values.empty());
    rgb_color panel = ui_color(B_PANEL_BACKGROUND_COLOR);
    // Red is still 0, so its mark is at the other end of the ramp and this pixel shows the plain
    // cell.
    EXPECT_EQ(PixelAt(driver.Pixels(), int32(kRampStart + 255), int32(kRampMiddles[0])),
              make_color((255 + panel.red) / 2, panel.green / 2, panel.blue / 2))
        << "the full red cell, halfway to the panel";

    // Disabled in the middle of a drag, the drag stops changing the colour.
    driver.InWindow([&] { control->SetEnabled(true); });
    // The press sets blue to 10 before the control is disabled, so 10 is what has to remain.
    driver.Mouse(B_MOUSE_DOWN, OnRamp(2, 10));
    driver.InWindow([&] { control->SetEnabled(false); });
    driver.Mouse(B_MOUSE_MOVED, OnRamp(2, 20));
    driver.Mouse(B_MOUSE_UP, OnRamp(2, 20));
    EXPECT_EQ(Color(), make_color(0, 0, 10));
}

} // namespace
