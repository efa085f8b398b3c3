/*
 * Checks the about view's fading credit lines and the about box around it by the pixels they leave
 * in a window. The view tests and those that count phases turn the window's own pulse off and call
 * Pulse themselves, so the number of calls alone decides how far a line has faded. The box tests
 * cover its place and size, opening it through Pool, a missing splash and closing by a click.
 * After that click the window deletes itself, so it is watched through a messenger and not through
 * its pointer.
 */
#include "views/AboutBox.h"
#include "views/AboutView.h"

#include "RecordingWindow.h"
#include "WindowDriver.h"
#include "app/CommonPool.h"

#include <Bitmap.h>
#include <Font.h>
#include <LooperRegistry.h>
#include <Messenger.h>
#include <TranslationUtils.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const std::string kSplash = std::string(VEXO_SOURCE_DIR) + "/Bitmaps/SplashBasic.png";
const BRect kLineStrip(0, 200, 479, 217);

// Hands the bitmap to the caller, who owns it; the result is null when the image cannot be loaded.
std::unique_ptr<BBitmap> LoadSplash() {
    return std::unique_ptr<BBitmap>(BTranslationUtils::GetBitmapFile(kSplash.c_str()));
}

// Waits until a window has quit and deleted itself.
bool Gone(const BMessenger& window) {
    // Waits at most 500 times 10 ms, about 5 seconds, so a window that stays open fails the test
    // instead of hanging it.
    for (int tries = 0; tries < 500 && window.IsValid(); tries++)
        snooze(10000);
    return !window.IsValid();
}

// The click goes through the window's message queue and is handled in its own thread, so the
// caller has to wait for the effect, as Gone does.
void PostClick(const BMessenger& window, BPoint where) {
    BMessage down(B_MOUSE_DOWN);
    down.AddPoint("where", where);
    down.AddInt32("buttons", B_PRIMARY_MOUSE_BUTTON);
    down.AddInt32("clicks", 1);
    down.AddInt32("modifiers", 0);
    window.SendMessage(&down);
}

// The window's pixels in the credit line's rows, to tell drawn lines apart.
std::string LinePixels(const BBitmap* bitmap) {
    const char* bits = static_cast<const char*>(bitmap->Bits());
    // Height() is the distance between the first and last row, 17 here, so 18 rows are copied. The
    // copy matters because later pulses draw over the window's pixels.
    const int32 rows = int32(kLineStrip.Height()) + 1;
    return std::string(bits + int32(kLineStrip.top) * bitmap->BytesPerRow(),
                       rows * bitmap->BytesPerRow());
}

// An about view on the splash in a plain window without a pulse of its own, pulsed by the test.
class AboutViewTest : public testing::Test {
protected:
    AboutViewTest()
        : window(new BWindow(BRect(100, 100, 579, 339), "About", B_TITLED_WINDOW, 0)),
          driver(window), view(new AboutView(LoadSplash())) {
        // Set before the view is shown, so that no pulse of the window slips into the count.
        window->SetPulseRate(0);
        driver.Show({view});
    }

    void Pulse(int32 count) {
        driver.InWindow([&] {
            for (int32 i = 0; i < count; i++)
                view->Pulse();
        });
    }

    // The strokes are darker than the band while a line is visible; an unseen line leaves the
    // band's own 224.
    uint8 LineRed() { return DarkestIn(driver.Pixels(), kLineStrip); }

    // Declared before driver, which is built from it: members are initialised in this order.
    BWindow* const window;
    WindowDriver driver;
    AboutView* const view;
};

TEST_F(AboutViewTest, LineFadesInHoldsAndFadesOut) {
    // Red of the line's strokes after so many pulses in all: the background's 224 darkened by
    // a twentieth each pulse, kept while holding (the last fading step stays on the screen),
    // then brightened back; the next line starts unseen.
    const struct {
        int32 pulses;
        // Darkening drops the fraction: 224 * 19 / 20 = 212.8 gives 212. Brightening is the mirror
        // image, 224 - 212 = 12 at pulse 51 and 224 - 11 = 213 at pulse 69. Pulse 70 ends the
        // cycle, so 71 and 89 repeat the values of 1 and 19.
        uint8 red;
    } steps[] = {{0, 224}, {1, 212}, {10, 112}, {19, 11},  {20, 11},  {35, 11},  {49, 11},
                 {50, 0},  {51, 12}, {60, 112}, {69, 213}, {70, 224}, {71, 212}, {89, 11}};
    int32 done = 0;
    for (const auto& step : steps) {
        // The table counts from the start, so only the difference to the last step is pulsed.
        Pulse(step.pulses - done);
        done = step.pulses;
        EXPECT_EQ(LineRed(), step.red) << "after " << step.pulses << " pulses";
    }
}

TEST_F(AboutViewTest, CyclesThroughEveryLineBackToTheFirst) {
    const int32 pulses_per_line = 70;
    // At pulse 50 the line is at its darkest. Going on in whole cycles of 70 keeps that phase, so
    // differing pixels mean a different text.
    Pulse(50);
    const std::string first = LinePixels(driver.Pixels());
    Pulse(pulses_per_line);
    EXPECT_NE(LinePixels(driver.Pixels()), first);
    int32 lines = 0;
    while (txt[lines] != nullptr)
        lines++;
    EXPECT_EQ(lines, 18);
    // One cycle has already passed, so 17 more make 18 and lead back to the first line.
    Pulse(pulses_per_line * (lines - 1));
    EXPECT_EQ(LinePixels(driver.Pixels()), first);
}

TEST_F(AboutViewTest, ShowsTheSplashWithTheVersionAndTheWebAddress) {
    std::unique_ptr<BBitmap> splash(LoadSplash());
    ASSERT_NE(splash, nullptr);
    const BBitmap* pixels = driver.Pixels();
    // These points lie outside the credit line and both texts; (240, 239) is in the gap between
    // the address and the version.
    for (BPoint point : {BPoint(0, 0), BPoint(240, 100), BPoint(479, 199), BPoint(240, 239)})
        EXPECT_EQ(PixelAt(pixels, point.x, point.y), PixelAt(splash.get(), point.x, point.y));
    // The address starts 5 pixels from the left, the version ends 5 from the right, both in
    // black on the white band with their baseline 5 pixels above the bottom.
    EXPECT_EQ(DarkestIn(pixels, BRect(5, 222, 200, 234)), 0);
    EXPECT_EQ(DarkestIn(pixels, BRect(280, 222, 474, 234)), 0);
    for (BRect margin : {BRect(0, 222, 4, 239), BRect(476, 222, 479, 239)})
        EXPECT_EQ(DarkestIn(pixels, margin), 255);
}

TEST(AboutTextsTest, EveryLineFitsTheSplash) {
    for (int32 i = 0; txt[i] != nullptr; i++)
        EXPECT_LT(be_plain_font->StringWidth(txt[i]), 470) << txt[i];
    // The splash is 480 wide; less 5 pixels at either side, 470 remain, so a sum below 460 keeps
    // more than 10 pixels between the two texts.
    EXPECT_LT(be_plain_font->StringWidth(version) + be_plain_font->StringWidth(web_address), 460);
}

TEST(AboutBoxTest, IsTheSplashCentredOnThePoint) {
    AboutBox* box = new AboutBox(BPoint(500, 400), kSplash.c_str());
    WindowDriver driver(box);
    driver.InWindow([&] {
        EXPECT_EQ(box->Bounds(), BRect(0, 0, 479, 239));
        // A box 480 pixels wide has its middle between two columns, hence the tolerance of half a
        // pixel.
        EXPECT_NEAR((box->Frame().left + box->Frame().right) / 2, 500, 0.5);
        EXPECT_NEAR((box->Frame().top + box->Frame().bottom) / 2, 400, 0.5);
        // In microseconds: ten pulses a second, so a credit line takes 7 seconds.
        EXPECT_EQ(box->PulseRate(), 100000);
        EXPECT_EQ(box->Look(), B_MODAL_WINDOW_LOOK);
        EXPECT_EQ(box->Feel(), B_MODAL_APP_WINDOW_FEEL);
        EXPECT_NE(box->Flags() & B_NOT_RESIZABLE, 0u);
        EXPECT_FALSE(box->IsHidden());
    });
}

TEST(AboutBoxTest, ThePoolOpensItOverTheMiddleOfTheMainWindow) {
    auto* main_window = new RecordingWindow(BRect(100, 100, 499, 399));
    WindowDriver main_driver(main_window);
    Pool.main_window = main_window;
    Pool.DoAbout();
    // Cleared before the first check that can leave the test, so Pool does not keep a pointer to a
    // window that is about to go.
    Pool.main_window = nullptr;
    AboutBox* box = nullptr;
    const LooperRegistry& registry = LooperRegistry::Default();
    // The test gets no pointer from DoAbout, so it looks for the box among the running loopers;
    // the list ends at null.
    for (int32 index = 0; BLooper* looper = registry.LooperAt(index); index++) {
        if (auto* found = dynamic_cast<AboutBox*>(looper))
            box = found;
    }
    ASSERT_NE(box, nullptr);
    WindowDriver driver(box);
    driver.InWindow([&] {
        // The main window spans columns 100 to 499, with its middle at 299.5, and rows 100 to 399,
        // with its middle at 249.5.
        EXPECT_NEAR((box->Frame().left + box->Frame().right) / 2, 299.5, 0.5);
        EXPECT_NEAR((box->Frame().top + box->Frame().bottom) / 2, 249.5, 0.5);
    });
}

TEST(AboutBoxTest, WithoutTheSplashIsASmallSquareThatStillCycles) {
    AboutBox* box = new AboutBox(BPoint(300, 300), "/nonexistent/SplashBasic.png");
    WindowDriver driver(box);
    BView* view = nullptr;
    driver.InWindow([&] {
        box->SetPulseRate(0);
        EXPECT_EQ(box->Bounds(), BRect(0, 0, 100, 100));
        view = box->ChildAt(0);
    });
    ASSERT_NE(view, nullptr);
    driver.InWindow([&] {
        // Nineteen cycles for 18 lines, so the step from the last line back to the first is run
        // too.
        for (int32 i = 0; i < 70 * 19; i++)
            view->Pulse();
    });
}

TEST(AboutBoxTest, AClickInAnyPhaseClosesIt) {
    // Pulses into fading in, holding and fading out.
    for (int32 pulses : {0, 5, 30, 60}) {
        AboutBox* box = new AboutBox(BPoint(400, 300), kSplash.c_str());
        const BMessenger messenger(box);
        {
            // The driver is told to leave the window open and ends before the click, so the box is
            // still there to receive it and the driver is not left holding a deleted window.
            WindowDriver driver(box, WindowDriver::LEAVE_WINDOW);
            driver.InWindow([&] {
                box->SetPulseRate(0);
                for (int32 i = 0; i < pulses; i++)
                    box->ChildAt(0)->Pulse();
            });
        }
        PostClick(messenger, BPoint(240, 120));
        EXPECT_TRUE(Gone(messenger)) << "after " << pulses << " pulses";
    }
}

} // namespace
