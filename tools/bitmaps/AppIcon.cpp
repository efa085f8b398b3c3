/*
 * Paints a 48 × 48 icon and appends it to the caller's list. The order matters, as later fills
 * cover earlier ones: the tile, then the wave, then its axis.
 */
#include "bitmaps/AppIcon.h"

#include "bitmaps/Colours.h"

#include <cmath>

using namespace colours;

namespace {

constexpr Rgb kTile{224, 238, 252};
constexpr Rgb kTileEdge{32, 64, 140};
constexpr Rgb kWave{72, 120, 208};
constexpr Rgb kAxis{32, 64, 140};

constexpr int kWaveLeft = 8;
constexpr int kWaveRight = AppIcon::kSize - 9;
constexpr int kMiddle = AppIcon::kSize / 2;
constexpr int kWaveHeight = 15;

} // namespace

// A tile with a dark border and a white bevel, and a sound that swells and dies away across it.
void AppIcon::Add(ImageList* images) {
    constexpr int last = kSize - 1;
    Canvas icon(kSize, kSize, kTileEdge);
    icon.Fill(1, 1, last - 1, last - 1, kTile);
    icon.Frame(1, 1, last - 1, last - 1, kWhite, kLightShadow);
    for (int x = kWaveLeft; x <= kWaveRight; x++) {
        const double t = double(x - kWaveLeft) / double(kWaveRight - kWaveLeft);
        // The sine brings the envelope to 0 at both ends, and the decay moves its peak to about
        // 0.59 near t = 0.38. A height is therefore at most 22.5 × 0.59, or 13 pixels.
        const double envelope = std::sin(M_PI * t) * std::exp(-1.2 * t);
        const double carrier = std::fabs(std::sin(2.0 * M_PI * 3.5 * t));
        const int height = int(std::lround(kWaveHeight * 1.5 * envelope * (0.3 + 0.7 * carrier)));
        icon.Fill(x, kMiddle - height, x, kMiddle + height, kWave);
    }
    icon.Fill(kWaveLeft, kMiddle, kWaveRight, kMiddle, kAxis);
    images->push_back({"VexoIcon.png", icon});
}
