/*
 * Shows how far a long operation has come: the constructor builds the bar and starts the window's
 * thread, StartProgress sets the range and places the window, and SetProgress then moves the bar
 * on.
 */
#include "app/ProgressWindow.h"

#include "lang/ZuLanguageClass.h"
#include "settings/Preferences.h"

#include <StatusBar.h>

namespace {

constexpr float kWidth = 300;
constexpr float kHeight = 30;
constexpr float kBarInset = 2;
// The bar is raised so far that the line of text above it lies outside the window.
constexpr float kHiddenTextLine = 8;

} // namespace

ProgressWindow::ProgressWindow(BRect frame)
    : BWindow(frame, "Progress", B_FLOATING_WINDOW_LOOK, B_MODAL_SUBSET_WINDOW_FEEL,
              B_NOT_RESIZABLE | B_NOT_CLOSABLE | B_NOT_ZOOMABLE) {
    SetName("Progress Window");
    auto* background = new BView(Bounds(), nullptr, B_FOLLOW_ALL, B_WILL_DRAW);
    background->SetViewColor(216, 216, 216);
    AddChild(background);
    BRect bar_frame = Bounds().InsetByCopy(kBarInset, kBarInset);
    bar_frame.top -= kHiddenTextLine;
    status_bar = new BStatusBar(bar_frame, "status bar");
    background->AddChild(status_bar);
    Run();
}

void ProgressWindow::StartProgress(const char* text, int32 maximum) {
    SetTitle(Language.get(text != nullptr ? text : ""));
    status_bar->Reset();
    // This has to follow Reset, which puts the maximum back to the bar's default.
    status_bar->SetMaxValue(float(maximum));
    ResizeTo(kWidth, kHeight);
    const BRect main_frame = Prefs.window_frame;
    // For a main window at left 100 and 800 wide, the left edge is 100 + 400 - 150 = 350.
    MoveTo(main_frame.left + main_frame.Width() / 2 - kWidth / 2,
           main_frame.top + main_frame.Height() / 2 - kHeight / 2);
    if (IsHidden())
        Show();
}

// Takes a step, not a position: with a maximum of 200, two calls with 50 fill half the bar.
void ProgressWindow::SetProgress(int32 delta) {
    status_bar->Update(float(delta));
}
