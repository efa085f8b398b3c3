/*
 * Opens a modal window that takes its size from a splash picture and centres itself on a given
 * point. The constructor does all the work: it loads the picture, fits the window to it, passes it
 * on to an AboutView and shows the window, so creating the object is enough.
 */
#include "views/AboutBox.h"

#include "common/ExecutableFolder.h"
#include "lang/ZuLanguageClass.h"
#include "views/AboutView.h"

#include <Bitmap.h>
#include <Path.h>
#include <TranslationUtils.h>

#include <cmath>
#include <memory>
#include <utility>

namespace {

// In microseconds: ten pulses a second.
constexpr bigtime_t kPulseRate = 100000;
constexpr float kEmptySide = 100;

// The splash, or an empty square when it cannot be read.
std::unique_ptr<BBitmap> LoadSplash(const char* path) {
    BPath beside;
    RunTimePath("Bitmaps/SplashBasic.png", &beside);
    std::unique_ptr<BBitmap> splash(
        BTranslationUtils::GetBitmapFile(path != nullptr ? path : beside.Path()));
    if (splash == nullptr)
        splash = std::make_unique<BBitmap>(BRect(0, 0, kEmptySide, kEmptySide), B_RGB32);
    return splash;
}

} // namespace

AboutBox::AboutBox(BPoint centre, const char* splash_path)
    : BWindow(BRect(0, 0, kEmptySide, kEmptySide), Language.get("ABOUT_TITLE"), B_MODAL_WINDOW_LOOK,
              B_MODAL_APP_WINDOW_FEEL, B_NOT_RESIZABLE | B_ASYNCHRONOUS_CONTROLS) {
    std::unique_ptr<BBitmap> splash = LoadSplash(splash_path);
    const BRect bounds = splash->Bounds();
    // A BRect's width is one less than its pixel columns, and ResizeTo counts the same way: 480
    // columns give 479.
    ResizeTo(bounds.Width(), bounds.Height());
    // Whole coordinates: centre 400 and width 479 give 160.5, rounded to 161.
    MoveTo(std::round(centre.x - bounds.Width() / 2), std::round(centre.y - bounds.Height() / 2));
    AddChild(new AboutView(std::move(splash)));
    // Show starts the window's own thread, hence the lock around the later change.
    Show();
    Lock();
    SetPulseRate(kPulseRate);
    Unlock();
}

void AboutBox::MessageReceived(BMessage* message) {
    BWindow::MessageReceived(message);
}

bool AboutBox::QuitRequested() {
    return true;
}
