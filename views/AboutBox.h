#pragma once

#include <Window.h>

// The modal about box: the splash with the version, the web address and the cycling credit
// lines, centred on a point. It shows itself and closes at a click.
class AboutBox : public BWindow {
public:
    // The splash is read from "Bitmaps/SplashBasic.png" beside the executable unless another
    // file is given; without it the box is a plain square of 101 × 101 pixels.
    explicit AboutBox(BPoint centre, const char* splash_path = nullptr);

    void MessageReceived(BMessage* message) override;
    bool QuitRequested() override;
};
