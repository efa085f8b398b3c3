/*
 * Drives a picture button in a shown window with mouse and key input, and checks the pixel at its
 * centre, its value and the messages it sends. A test calls the fixture's Show first, which
 * creates the button from two recorded pictures and hands it to the driver; until then the button
 * pointer is null. Input goes through the driver, and direct calls on the button run inside
 * driver.InWindow. Invocations end up in the window's list of values, so a silent change can be
 * told from a click.
 */
#include <WindowDriver.h>

#include <Bitmap.h>
#include <PictureButton.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr uint32 kCommand = 'pbtC';
// Edges are inclusive, so this is 25 by 23 pixels, the size that Face fills. The centre is ((20 +
// 44) / 2, (10 + 32) / 2) = (32, 21), which is kInside; change the three together.
const BRect kButtonFrame(20, 10, 44, 32);
const BPoint kInside(32, 21);
// Off the button but still within the 120 by 100 pixel window.
const BPoint kOutside(80, 60);

// The four colours must stay distinct, because a single pixel has to tell which picture was drawn.
const rgb_color kEnabledOff = {200, 0, 0, 255};
const rgb_color kEnabledOn = {0, 200, 0, 255};
const rgb_color kDisabledOff = {0, 0, 200, 255};
const rgb_color kDisabledOn = {200, 200, 0, 255};

// A picture of the button's whole face in one colour, recorded by a view of no window.
std::unique_ptr<BPicture> Face(rgb_color color) {
    BView recorder(BRect(0, 0, 24, 22), "recorder", B_FOLLOW_NONE, B_WILL_DRAW);
    auto picture = std::make_unique<BPicture>();
    recorder.BeginPicture(picture.get());
    recorder.SetHighColor(color);
    recorder.FillRect(BRect(0, 0, 24, 22));
    recorder.EndPicture();
    return picture;
}

// Keeps the value that came with every message a button sent.
class ButtonWindow : public BWindow {
public:
    ButtonWindow() : BWindow(BRect(100, 100, 219, 199), "Buttons", B_TITLED_WINDOW, 0) {}

    void MessageReceived(BMessage* message) override {
        int32 value = -1;
        // Other messages, and commands without a value, go to the base class, so the list holds
        // button invocations alone, in the order they arrived.
        if (message->what != kCommand || message->FindInt32("be:value", &value) != B_OK) {
            BWindow::MessageReceived(message);
            return;
        }
        values.push_back(value);
    }

    std::vector<int32> values;
};

using Values = std::vector<int32>;

class PictureButtonTest : public ::testing::Test {
protected:
    // A button with the enabled pictures, shown in the window; the test's own pictures are gone
    // before the button first draws.
    void Show(uint32 behavior) {
        ASSERT_TRUE(kHeadlessDisplay);
        std::unique_ptr<BPicture> off = Face(kEnabledOff);
        std::unique_ptr<BPicture> on = Face(kEnabledOn);
        button = new BPictureButton(kButtonFrame, "button", off.get(), on.get(),
                                    new BMessage(kCommand), behavior, B_FOLLOW_ALL, B_WILL_DRAW);
        driver.Show({button});
    }

    void SetDisabledPictures() {
        driver.InWindow([&] {
            // Each temporary picture dies at the end of its statement, so the button has to copy
            // it during the call.
            button->SetDisabledOff(Face(kDisabledOff).get());
            button->SetDisabledOn(Face(kDisabledOn).get());
        });
    }

    rgb_color Shown() { return PixelAt(driver.Pixels(), int32(kInside.x), int32(kInside.y)); }

    int32 Value() {
        // Starts at a value that is neither on nor off, so a read that never happened would fail
        // the comparison.
        int32 value = -1;
        driver.InWindow([&] { value = button->Value(); });
        return value;
    }

    // Must stay declared before the driver, whose initialiser uses it; members are initialised in
    // order of declaration.
    ButtonWindow* window = new ButtonWindow;
    WindowDriver driver{window};
    BPictureButton* button = nullptr;
};

TEST_F(PictureButtonTest, AOneStateButtonIsOnWhilePressedAndInvokesOnRelease) {
    Show(B_ONE_STATE_BUTTON);
    EXPECT_EQ(Shown(), kEnabledOff);
    driver.Mouse(B_MOUSE_DOWN, kInside);
    EXPECT_EQ(Shown(), kEnabledOn);
    EXPECT_EQ(Value(), B_CONTROL_ON);
    EXPECT_TRUE(window->values.empty());
    driver.Mouse(B_MOUSE_UP, kInside);
    EXPECT_EQ(Shown(), kEnabledOff);
    EXPECT_EQ(Value(), B_CONTROL_OFF);
    // The button is off again when it invokes, so the message carries off. The braces make a list
    // of one element, where parentheses would take the value as a length.
    EXPECT_EQ(window->values, Values{B_CONTROL_OFF});

    // Leaving while pressed shows it off, coming back on; a release away cancels.
    driver.Mouse(B_MOUSE_DOWN, kInside);
    driver.Mouse(B_MOUSE_MOVED, kOutside);
    EXPECT_EQ(Shown(), kEnabledOff);
    EXPECT_EQ(Value(), B_CONTROL_OFF);
    driver.Mouse(B_MOUSE_MOVED, kInside);
    EXPECT_EQ(Shown(), kEnabledOn);
    driver.Mouse(B_MOUSE_MOVED, kOutside);
    driver.Mouse(B_MOUSE_UP, kOutside);
    EXPECT_EQ(Shown(), kEnabledOff);
    EXPECT_EQ(Value(), B_CONTROL_OFF);
    EXPECT_EQ(window->values, Values{B_CONTROL_OFF}) << "nothing more was sent";

    driver.Mouse(B_MOUSE_DOWN, kInside);
    // Disabled in the middle of a press: the release that follows must add nothing to the one
    // value sent by the first click.
    driver.InWindow([&] { button->SetEnabled(false); });
    EXPECT_EQ(Value(), B_CONTROL_OFF) << "disabling ends the press";
    driver.Mouse(B_MOUSE_UP, kInside);
    EXPECT_EQ(window->values.size(), 1u);
}

TEST_F(PictureButtonTest, ATwoStateButtonTogglesOnEachClick) {
    Show(B_TWO_STATE_BUTTON);
    driver.Mouse(B_MOUSE_DOWN, kInside);
    EXPECT_EQ(Shown(), kEnabledOn) << "pressed, it shows what a release will give";
    EXPECT_EQ(Value(), B_CONTROL_OFF);
    driver.Mouse(B_MOUSE_UP, kInside);
    EXPECT_EQ(Shown(), kEnabledOn);
    EXPECT_EQ(Value(), B_CONTROL_ON);
    driver.Click(kInside);
    EXPECT_EQ(Shown(), kEnabledOff);
    // The first click turned the button on and the second off. The outer parentheses keep the
    // macro from splitting the list at its comma.
    EXPECT_EQ(window->values, (Values{B_CONTROL_ON, B_CONTROL_OFF}));

    driver.Mouse(B_MOUSE_DOWN, kInside);
    driver.Mouse(B_MOUSE_MOVED, kOutside);
    driver.Mouse(B_MOUSE_UP, kOutside);
    EXPECT_EQ(Value(), B_CONTROL_OFF) << "a release away changes nothing";
    EXPECT_EQ(Shown(), kEnabledOff);

    // The window sets the values of its transport buttons: silently, and redrawn.
    driver.InWindow([&] { button->SetValue(B_CONTROL_ON); });
    EXPECT_EQ(Shown(), kEnabledOn);
    driver.InWindow([&] { button->SetValue(B_CONTROL_OFF); });
    EXPECT_EQ(Shown(), kEnabledOff);
    // Still the two values from the clicks, so neither SetValue call sent a message.
    EXPECT_EQ(window->values.size(), 2u);

    // The button is off here, so as a two-state button the click would send on; getting off shows
    // that the new behaviour is in force.
    driver.InWindow([&] { button->SetBehavior(B_ONE_STATE_BUTTON); });
    driver.Click(kInside);
    EXPECT_EQ(Value(), B_CONTROL_OFF) << "now a push button";
    EXPECT_EQ(window->values.back(), B_CONTROL_OFF);
}

TEST_F(PictureButtonTest, ADisabledButtonShowsItsDisabledPicturesAndIgnoresClicks) {
    Show(B_TWO_STATE_BUTTON);
    // Disabled before the disabled pictures exist, so that the fallback is seen first.
    driver.InWindow([&] { button->SetEnabled(false); });
    EXPECT_EQ(Shown(), kEnabledOff) << "without disabled pictures, the enabled ones";
    SetDisabledPictures();
    EXPECT_EQ(Shown(), kDisabledOff);
    driver.InWindow([&] { button->SetValue(B_CONTROL_ON); });
    EXPECT_EQ(Shown(), kDisabledOn);
    driver.Click(kInside);
    driver.Key(B_SPACE);
    EXPECT_EQ(Value(), B_CONTROL_ON);
    EXPECT_EQ(Shown(), kDisabledOn);
    // The value alone would not do: had both the click and the key toggled the button, it would be
    // on again. The empty list rules that out.
    EXPECT_TRUE(window->values.empty());

    driver.InWindow([&] { button->SetEnabled(true); });
    EXPECT_EQ(Shown(), kEnabledOn);
    driver.Click(kInside);
    // The value set while disabled was kept, so the first click after enabling toggles from on to
    // off.
    EXPECT_EQ(window->values, Values{B_CONTROL_OFF});
}

// The toolbar records its faces from bitmaps and frees both the bitmaps and the pictures as
// soon as the buttons are made.
TEST_F(PictureButtonTest, TheButtonKeepsItsOwnCopiesOfThePictures) {
    Show(B_ONE_STATE_BUTTON);
    auto bitmap = std::make_unique<BBitmap>(BRect(0, 0, 24, 22), B_RGB32);
    auto* pixels = static_cast<uint8*>(bitmap->Bits());
    // B_RGB32 stores four bytes a pixel with blue first, so 30, 60, 90 reads back as the colour
    // {90, 60, 30}.
    for (int32 offset = 0; offset < bitmap->BitsLength(); offset += 4) {
        pixels[offset] = 30; // blue
        pixels[offset + 1] = 60;
        pixels[offset + 2] = 90;
        pixels[offset + 3] = 255;
    }
    auto from_bitmap = std::make_unique<BPicture>();
    BView recorder(BRect(0, 0, 24, 22), "recorder", B_FOLLOW_NONE, B_WILL_DRAW);
    recorder.BeginPicture(from_bitmap.get());
    recorder.DrawBitmap(bitmap.get(), BPoint(0, 0));
    recorder.EndPicture();
    driver.InWindow([&] {
        button->SetEnabledOff(from_bitmap.get());
        EXPECT_NE(button->EnabledOff(), from_bitmap.get()) << "a copy";
        EXPECT_FALSE(button->EnabledOff()->IsEmpty());
        // Both sources go before the redraw that Invalidate asks for, so the new colour can come
        // only from the button's own copy.
        bitmap.reset();
        from_bitmap.reset();
        button->Invalidate();
    });
    EXPECT_EQ(Shown(), (rgb_color{90, 60, 30, 255}));
    driver.Mouse(B_MOUSE_DOWN, kInside);
    EXPECT_EQ(Shown(), kEnabledOn) << "the picture given to the constructor, copied too";
    driver.Mouse(B_MOUSE_UP, kInside);

    SetDisabledPictures();
    driver.InWindow([&] {
        EXPECT_NE(button->DisabledOn(), nullptr);
        button->SetDisabledOn(nullptr);
        EXPECT_EQ(button->DisabledOn(), nullptr);
        // On and disabled would select the picture that was just removed, which leaves the enabled
        // picture for on.
        button->SetValue(B_CONTROL_ON);
        button->SetEnabled(false);
    });
    EXPECT_EQ(Shown(), kEnabledOn) << "a picture set to none falls back to the enabled one";
}

} // namespace
