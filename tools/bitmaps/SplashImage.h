#pragma once

#include "bitmaps/NamedImage.h"

// The about box's picture: the program's name and a waveform above the band where the credit
// lines fade in and out, and a white band at the bottom for the version and the web address.
class SplashImage {
public:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 240;
    // The rows the about box repaints while a credit line fades, and the first row of the band
    // at the bottom.
    static constexpr int kCreditTop = 200;
    static constexpr int kCreditBottom = 217;
    static constexpr int kFooterTop = 220;

    SplashImage() = delete;

    // False when some pixel art is malformed.
    static bool Add(ImageList* images);

private:
    static bool DrawName(Canvas* splash);
    static void DrawWave(Canvas* splash);
};
