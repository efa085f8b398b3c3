#include "AnalyzerTesting.h"

#include "analysis/AnalyzeWindow.h"
#include "analysis/SampleScopeWindow.h"
#include "analysis/SpectrumWindow.h"
#include "app/CommonPool.h"

#include <Screen.h>

#include <gtest/gtest.h>

namespace {

using Place = AnalyzeWindow::Place;

const BRect kScreen(0, 0, 1279, 1023);

bool Contains(BRect outer, BRect inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Where the two analyzers go for a main window: each wholly on the screen, beside the main
// window on the side that has room, and the two one below the other.
TEST(AnalyzerPlacement, BesideTheMainWindowWhollyOnTheScreen) {
    enum Side { kRight, kLeft, kOver };
    struct Case {
        const char* what;
        BRect screen;
        BRect main_frame;
        Side side;
    };
    const Case cases[] = {
        {"main window at the left", kScreen, BRect(0, 0, 799, 599), kRight},
        {"main window at the right edge", kScreen, BRect(600, 200, 1279, 799), kLeft},
        {"main window low on the screen", kScreen, BRect(100, 900, 799, 1100), kRight},
        {"main window as wide as the screen", kScreen, BRect(0, 30, 1279, 800), kOver},
        {"main window partly off the screen", kScreen, BRect(-300, -50, 1150, 700), kOver},
        {"a screen too small", BRect(0, 0, 639, 479), BRect(0, 0, 639, 479), kOver},
        {"a screen with its origin elsewhere", BRect(1280, 0, 2559, 1023),
         BRect(1300, 100, 1999, 699), kRight},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        BRect upper = AnalyzeWindow::FrameBeside(test.main_frame, test.screen, Place::kUpper);
        BRect lower = AnalyzeWindow::FrameBeside(test.main_frame, test.screen, Place::kLower);
        for (BRect frame : {upper, lower}) {
            EXPECT_EQ(frame.Width(), 220);
            EXPECT_EQ(frame.Height(), 100);
            EXPECT_TRUE(Contains(test.screen, frame));
            if (test.side == kRight)
                EXPECT_GT(frame.left, test.main_frame.right);
            else if (test.side == kLeft)
                EXPECT_LT(frame.right, test.main_frame.left);
            else
                EXPECT_EQ(frame.right, test.screen.right) << "at the screen's right edge";
        }
        EXPECT_EQ(upper.left, lower.left);
        EXPECT_LT(upper.bottom, lower.top) << "one below the other";
    }
}

// With a main window at its top, the two stand beside it at its top.
TEST(AnalyzerPlacement, TheUpperOneStartsAtTheMainWindowsTop) {
    BRect main_frame(100, 150, 799, 649);
    BRect upper = AnalyzeWindow::FrameBeside(main_frame, kScreen, Place::kUpper);
    EXPECT_EQ(upper.top, main_frame.top);
    BRect lower = AnalyzeWindow::FrameBeside(main_frame, kScreen, Place::kLower);
    EXPECT_LT(lower.bottom, main_frame.bottom);
}

// Even a screen lower than the pair keeps both windows wholly on it.
TEST(AnalyzerPlacement, AScreenLowerThanThePairKeepsBothOnIt) {
    BRect screen(0, 0, 399, 179);
    for (Place place : {Place::kUpper, Place::kLower})
        EXPECT_TRUE(
            Contains(screen, AnalyzeWindow::FrameBeside(BRect(0, 0, 99, 99), screen, place)));
}

using AnalyzerPlacementTest = AnalyzerTest;

// The windows the commands open take their places beside the editor's main window.
TEST_F(AnalyzerPlacementTest, TheAnalyzersOpenBesideTheMainWindow) {
    BRect screen = BScreen().Frame();
    auto* main_window =
        new BWindow(BRect(screen.right - 699, 100, screen.right, 599), "main", B_TITLED_WINDOW, 0);
    WindowDriver main_driver(main_window);
    Pool.main_window = main_window;
    {
        Analyzer<SampleScopeWindow> scope;
        Analyzer<SpectrumWindow> spectrum;
        BRect scope_frame = scope.window->Frame();
        BRect spectrum_frame = spectrum.window->Frame();
        EXPECT_EQ(scope_frame,
                  AnalyzeWindow::FrameBeside(main_window->Frame(), screen, Place::kUpper));
        EXPECT_EQ(spectrum_frame,
                  AnalyzeWindow::FrameBeside(main_window->Frame(), screen, Place::kLower));
        EXPECT_LT(scope_frame.right, main_window->Frame().left) << "left of the main window";
        EXPECT_LT(scope_frame.bottom, spectrum_frame.top);
    }
    Pool.main_window = nullptr;
}

// Without a main window they open at the screen's top left, one below the other.
TEST_F(AnalyzerPlacementTest, WithoutAMainWindowTheyOpenAtTheScreensTopLeft) {
    ASSERT_EQ(Pool.main_window, nullptr);
    Analyzer<SampleScopeWindow> scope;
    Analyzer<SpectrumWindow> spectrum;
    BRect screen = BScreen().Frame();
    EXPECT_TRUE(Contains(screen, scope.window->Frame()));
    EXPECT_TRUE(Contains(screen, spectrum.window->Frame()));
    EXPECT_EQ(scope.window->Frame().top, screen.top);
    EXPECT_LT(scope.window->Frame().left, screen.left + 50);
    EXPECT_LT(scope.window->Frame().bottom, spectrum.window->Frame().top);
}

} // namespace
