/*
 * Checks BSlider in two ways: as a bare object, where values and geometry are compared by
 * arithmetic, and inside a window, where simulated mouse and key input goes in and messages and
 * pixels come out. A window test builds a slider, passes it to Show, drives it through the helpers
 * and then compares TestWindow's recorded messages or a pixel of the bar. Show has to come before
 * mouse input and pixel reads, because the helpers' coordinates assume the position it gives the
 * slider. Once the window is up, the slider's value is read and changed inside InWindow.
 */
#include <Slider.h>
#include <Window.h>
#include <WindowDriver.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <vector>

namespace {

constexpr uint32 kInvoked = 'slIn';
constexpr uint32 kModified = 'slMd';
constexpr rgb_color kFill = {0, 0, 216, 255};
constexpr rgb_color kMarker = {250, 10, 130, 255};

// A slider without a label in a 210 pixel wide frame: its bar runs from x = 5 to x = 204 of
// the slider and its inside from y = 7 to y = 10.
constexpr float kBarLeft = 5;
// The span between the ends is 204 - 5 = 199, and a point's share of it gives the value: (104.5 -
// 5) / 199 is half the range.
constexpr float kBarRight = 204;
constexpr float kBarMiddleY = 8;

struct Sent {
    uint32 what = 0;
    int32 value = -1;
};

// gtest compares vectors of Sent through this operator, so a missing, extra or reordered message
// fails as well as a wrong value.
bool operator==(const Sent& first, const Sent& second) {
    return first.what == second.what && first.value == second.value;
}

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Sent. The
// code is written high byte first, one character per byte, and a failure shows {'slIn', 100}
// instead of raw bytes.
void PrintTo(const Sent& sent, std::ostream* stream) {
    *stream << "{'" << char(sent.what >> 24) << char(sent.what >> 16) << char(sent.what >> 8)
            << char(sent.what) << "', " << sent.value << "}";
}

class TestWindow : public BWindow {
public:
    TestWindow() : BWindow(BRect(100, 100, 399, 299), "Sliders", B_TITLED_WINDOW, 0) {}

    void MessageReceived(BMessage* message) override {
        // The source pointer tells a control's messages from the window's other traffic, which
        // goes on to the base class and stays out of sent.
        if (!message->HasPointer("source")) {
            BWindow::MessageReceived(message);
            return;
        }
        Sent sent{message->what};
        message->FindInt32("be:value", &sent.value);
        this->sent.push_back(sent);
    }

    std::vector<Sent> sent;
};

BSlider* MakeSlider() {
    auto* slider =
        new BSlider(BRect(0, 0, 209, 39), "slider", nullptr, new BMessage(kInvoked), 0, 100);
    slider->SetModificationMessage(new BMessage(kModified));
    return slider;
}

// Its bar ends halfway and is painted in one colour, as a subclass with its own bar does.
class ShortBarSlider : public BSlider {
public:
    ShortBarSlider() : BSlider(BRect(0, 0, 209, 39), "short", nullptr, nullptr, 0, 100) {}

    // Only the right edge differs, which leaves a bar from x = 5 to x = 100. The last test relies
    // on the slider asking this virtual method both when it draws and when it maps points to
    // values.
    BRect BarFrame() const override {
        BRect bar = BSlider::BarFrame();
        bar.right = 100;
        return bar;
    }
    void DrawBar() override {
        SetHighColor(kMarker);
        FillRect(BarFrame());
    }
};

class SliderTest : public ::testing::Test, public WindowDriver {
protected:
    // Bases are built before members, so the window exists when the cast reads it, and the cast
    // holds because this constructor created the TestWindow. The member hides the base's pointer
    // to give tests access to sent.
    SliderTest()
        : WindowDriver(new TestWindow), window(static_cast<TestWindow*>(WindowDriver::window)) {}

    // A fatal failure in SetUp makes gtest skip the test body, so no input or pixel check runs
    // without the headless display.
    void SetUp() override { ASSERT_TRUE(kHeadlessDisplay); }

    // Places the slider at (10, 10) of the window and shows it.
    void Show(BSlider* slider) {
        slider->MoveTo(10, 10);
        WindowDriver::Show({slider});
    }

    // `x` in the slider's coordinates, on the bar's row.
    void Mouse(uint32 what, float x) {
        // Both tens are the offset that Show applies and have to change with it: x = 54.75 on the
        // slider becomes 64.75 in the window, on row 18.
        WindowDriver::Mouse(what, BPoint(10 + x, 10 + kBarMiddleY));
    }

    // The lambda writes to a local by reference, so it must have run by the time InWindow returns.
    // The initial -1 lies outside the limits used in the window tests and can't pass for a real
    // value.
    int32 ValueOf(const BSlider* slider) {
        int32 value = -1;
        InWindow([&] { value = slider->Value(); });
        return value;
    }

    // A pixel on the middle row of the bar, `x` in the slider's coordinates.
    rgb_color BarPixel(float x) const {
        return PixelAt(Pixels(), int32(10 + x), int32(10 + kBarMiddleY));
    }

    TestWindow* const window;
};

} // namespace

TEST(SliderGeometryTest, ValueForPointMapsTheBarOntoTheLimits) {
    struct Case {
        const char* name;
        int32 min;
        int32 max;
        float x;
        int32 expected;
    };
    // The wide limits span 4000000000, more than an int32 can hold, so their difference can't be
    // taken in that type. Equal limits leave one possible value, whatever the point.
    const Case cases[] = {
        {"left end", 0, 100, kBarLeft, 0},
        {"right end", 0, 100, kBarRight, 100},
        {"middle", 0, 100, (kBarLeft + kBarRight) / 2, 50},
        {"left of the bar", 0, 100, -40, 0},
        {"right of the bar", 0, 100, 400, 100},
        {"negative limits, middle", -10, 10, (kBarLeft + kBarRight) / 2, 0},
        {"wide limits do not overflow", -2000000000, 2000000000, kBarRight, 2000000000},
        {"equal limits", 7, 7, kBarRight, 7},
    };
    for (const Case& test_case : cases) {
        SCOPED_TRACE(test_case.name);
        BSlider slider(BRect(0, 0, 209, 39), "slider", nullptr, nullptr, test_case.min,
                       test_case.max);
        EXPECT_EQ(slider.ValueForPoint(BPoint(test_case.x, kBarMiddleY)), test_case.expected);
    }
}

TEST(SliderGeometryTest, PositionFollowsTheValueAndALabelMovesTheBarDown) {
    BSlider slider(BRect(0, 0, 209, 59), "slider", nullptr, nullptr, 100, 300);
    // A quarter of the 200 units between the limits is 50, counted from the minimum of 100.
    slider.SetPosition(0.25f);
    EXPECT_EQ(slider.Value(), 150);
    EXPECT_FLOAT_EQ(slider.Position(), 0.25f);
    slider.SetPosition(2);
    EXPECT_EQ(slider.Value(), 300) << "positions past the end are clamped";

    BRect without_label = slider.BarFrame();
    slider.SetLabel("Gain");
    EXPECT_GT(slider.BarFrame().top, without_label.top);
    float height = 0;
    slider.GetPreferredSize(nullptr, &height);
    EXPECT_GT(height, slider.ThumbFrame().bottom) << "the thumb fits the preferred height";
}

TEST_F(SliderTest, SettingTheValueOrLimitsClampsAndSendsNothing) {
    BSlider* slider = MakeSlider();
    Show(slider);
    InWindow([&] { slider->SetValue(150); });
    EXPECT_EQ(ValueOf(slider), 100);
    InWindow([&] { slider->SetValue(-5); });
    EXPECT_EQ(ValueOf(slider), 0);
    // The value is 0 here, below the new minimum, so it moves to 20. MakeSlider has set both
    // messages, which makes the empty list below mean that changes from code are silent.
    InWindow([&] { slider->SetLimits(20, 40); });
    EXPECT_EQ(ValueOf(slider), 20) << "new limits pull the value in";
    EXPECT_TRUE(window->sent.empty());
}

TEST_F(SliderTest, DraggingSendsModificationsAndTheReleaseInvokesOnce) {
    BSlider* slider = MakeSlider();
    Show(slider);
    const float quarter = kBarLeft + (kBarRight - kBarLeft) / 4;
    // The press and the first move share the point 5 + 199 / 4 = 54.75, which maps to 25, and
    // together they account for one message.
    Mouse(B_MOUSE_DOWN, quarter);
    Mouse(B_MOUSE_MOVED, quarter);
    Mouse(B_MOUSE_MOVED, (kBarLeft + kBarRight) / 2);
    // Far outside the slider: the captured pointer still drags, to the end of the range.
    Mouse(B_MOUSE_MOVED, 600);
    Mouse(B_MOUSE_UP, 600);
    const std::vector<Sent> expected = {
        {kModified, 25}, {kModified, 50}, {kModified, 100}, {kInvoked, 100}};
    EXPECT_EQ(window->sent, expected) << "a move that changes nothing sends nothing";
    EXPECT_EQ(ValueOf(slider), 100);

    window->sent.clear();
    Mouse(B_MOUSE_MOVED, kBarLeft);
    EXPECT_TRUE(window->sent.empty()) << "after the release the pointer no longer drags";
}

TEST_F(SliderTest, ArrowKeysStepByTheIncrementWithinTheLimits) {
    BSlider* slider = MakeSlider();
    slider->SetKeyIncrementValue(30);
    // The steps run 50 + 30 = 80, then 110 held to 100, then nothing at the limit, then 100 - 30 =
    // 70. Each effective key press sends the invocation message, not the modification message a
    // drag sends.
    slider->SetValue(50);
    Show(slider);
    // Keys go to the view with the focus, so this has to precede the first one.
    InWindow([&] { slider->MakeFocus(true); });
    Key(B_RIGHT_ARROW);
    Key(B_RIGHT_ARROW);
    Key(B_RIGHT_ARROW);
    Key(B_LEFT_ARROW);
    const std::vector<Sent> expected = {{kInvoked, 80}, {kInvoked, 100}, {kInvoked, 70}};
    EXPECT_EQ(window->sent, expected) << "a step at the limit changes nothing and sends nothing";
}

TEST_F(SliderTest, FillColourCoversTheBarLeftOfTheThumb) {
    BSlider* slider = MakeSlider();
    slider->UseFillColor(true, &kFill);
    Show(slider);
    const rgb_color bar = slider->BarColor();
    EXPECT_EQ(BarPixel(kBarLeft + 10), bar) << "nothing is filled at the minimum";

    // The value 50 puts the thumb's centre near x = 104.5, so columns 15 and 90 sample the filled
    // side and 150 the other.
    InWindow([&] { slider->SetValue(50); });
    EXPECT_EQ(BarPixel(kBarLeft + 10), kFill);
    EXPECT_EQ(BarPixel(90), kFill);
    EXPECT_EQ(BarPixel(150), bar) << "right of the thumb the bar shows";

    InWindow([&] { slider->UseFillColor(false); });
    EXPECT_EQ(BarPixel(kBarLeft + 10), bar);
}

TEST_F(SliderTest, DrawAndThePointerUseAnOverriddenBar) {
    auto* slider = new ShortBarSlider;
    Show(slider);
    // Column 150 lies past the short bar but within the platform bar, which would reach 204, so it
    // tells which of them was painted.
    const rgb_color background = BarPixel(150);
    EXPECT_EQ(BarPixel(50), kMarker) << "Draw calls the subclass's DrawBar";
    EXPECT_NE(background, slider->BarColor()) << "the platform bar is not drawn past x = 100";

    // On the platform bar this point would give (100 - 5) / 199 of the range, about 48, so a
    // result of 100 shows that the mapping follows the override.
    InWindow([&] { slider->SetValue(slider->ValueForPoint(BPoint(100, kBarMiddleY))); });
    EXPECT_EQ(ValueOf(slider), 100) << "the end of the overridden bar is the maximum";
    EXPECT_NE(BarPixel(100), kMarker) << "the thumb is drawn at the end of the short bar";
}
