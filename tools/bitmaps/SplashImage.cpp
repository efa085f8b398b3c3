/*
 * Paints the about box's background picture on one canvas and appends it to the image list. The
 * name comes from a small character drawing enlarged eightfold, the wave from a formula, and both
 * leave the credit rows from 200 to 217 in the plain background colour. A malformed drawing still
 * yields a picture; the returned flag is what tells of it.
 */
#include "bitmaps/SplashImage.h"

#include "bitmaps/Colours.h"

#include <cmath>

using namespace colours;

namespace {

// Pixel art keeps one row of pixels to a line.
// clang-format off
const Art kName = {
    "K...K.KKKKK.K...K..KKK.",
    "K...K.K.....K...K.K...K",
    "K...K.K......K.K..K...K",
    "K...K.KKKK....K...K...K",
    ".K.K..K......K.K..K...K",
    ".K.K..K.....K...K.K...K",
    "..K...KKKKK.K...K..KKK.",
};
constexpr int kNameScale = 8;
constexpr int kNameTop = 28;

constexpr Rgb kInk{32, 64, 140};
constexpr Rgb kInkShadow{168, 190, 222};
constexpr Rgb kWave{72, 120, 208};

constexpr int kWaveLeft = 40;
constexpr int kWaveRight = kWaveLeft + 399;
constexpr int kWaveMiddle = 146;
constexpr int kWaveHeight = 40;

// clang-format on

} // namespace

bool SplashImage::Add(ImageList* images) {
    Canvas splash(kWidth, kHeight, kAbout);
    const bool well_formed = DrawName(&splash);
    DrawWave(&splash);
    splash.Fill(0, kFooterTop - 1, kWidth - 1, kFooterTop - 1, kLightShadow);
    splash.Fill(0, kFooterTop, kWidth - 1, kHeight - 1, kWhite);
    images->push_back({"SplashBasic.png", splash});
    return well_formed;
}

// Each pixel of the name's art becomes a square block, over a shadow three pixels lower right.
bool SplashImage::DrawName(Canvas* splash) {
    // 23 columns of 8 pixels make 184, which leaves 148 on either side.
    const int width = int(kName.front().size()) * kNameScale;
    const int left = (kWidth - width) / 2;
    bool well_formed = true;
    // The shadow goes first so that the ink of every block covers it, also where a neighbour's
    // shadow would fall.
    for (const auto& [offset, colour] : {std::pair{3, kInkShadow}, std::pair{0, kInk}}) {
        for (size_t row = 0; row < kName.size(); row++) {
            well_formed = well_formed && kName[row].size() == kName.front().size();
            for (size_t column = 0; column < kName[row].size(); column++) {
                if (kName[row][column] != 'K')
                    continue;
                const int x = left + int(column) * kNameScale + offset;
                const int y = kNameTop + int(row) * kNameScale + offset;
                splash->Fill(x, y, x + kNameScale - 1, y + kNameScale - 1, colour);
            }
        }
    }
    return well_formed;
}

// A sound that swells and dies away, one solid column per pixel.
void SplashImage::DrawWave(Canvas* splash) {
    for (int x = kWaveLeft; x <= kWaveRight; x++) {
        const double t = double(x - kWaveLeft) / double(kWaveRight - kWaveLeft);
        // The envelope peaks at about 0.53 near t = 0.36, so a column reaches at most 34 pixels
        // from the middle, rows 112 to 180, clear of the name and the credit strip.
        const double envelope = std::sin(M_PI * t) * std::exp(-1.5 * t);
        const double carrier =
            std::fabs(std::sin(2.0 * M_PI * 9.0 * t) * std::cos(2.0 * M_PI * 2.5 * t));
        const int height = int(std::lround(kWaveHeight * 1.6 * envelope * (0.35 + 0.65 * carrier)));
        splash->Fill(x, kWaveMiddle - height, x, kWaveMiddle + height, kWave);
    }
    splash->Fill(kWaveLeft, kWaveMiddle, kWaveRight, kWaveMiddle, kInk);
}
