#pragma once

#include "bitmaps/Canvas.h"

// The colours every image shares, so that panels, buttons and displays match.
namespace colours {

// The classic desktop look: panel grey with white highlights and grey shadows.
constexpr Rgb kPanel{216, 216, 216};
constexpr Rgb kPressed{200, 200, 200};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kLightShadow{168, 168, 168};
constexpr Rgb kShadow{120, 120, 120};
constexpr Rgb kBlack{0, 0, 0};
// The icon strip's transparent colour: such pixels show the blank button beneath.
constexpr Rgb kTransparent{0, 255, 0};

// The number displays: light green segments on a dark panel.
constexpr Rgb kDisplay{24, 36, 28};
constexpr Rgb kDigit{120, 255, 140};
constexpr Rgb kDisplayMark{80, 150, 96};

// The level meter's LEDs, lit and unlit, from the bottom up: green, yellow, red.
constexpr Rgb kLedGreen{64, 240, 64};
constexpr Rgb kLedYellow{248, 224, 48};
constexpr Rgb kLedRed{255, 48, 40};
constexpr Rgb kLedGreenOff{16, 64, 16};
constexpr Rgb kLedYellowOff{72, 64, 16};
constexpr Rgb kLedRedOff{80, 20, 16};

// The about box's background, which its fading credit line starts from.
constexpr Rgb kAbout{224, 238, 252};

// The inks of every piece of pixel art.
inline const Palette kInks = {
    {'K', {0, 0, 0}},       {'D', {96, 96, 96}},   {'G', {152, 152, 152}}, {'L', {200, 200, 200}},
    {'W', {255, 255, 255}}, {'Y', {248, 208, 80}}, {'O', {192, 136, 40}},  {'B', {40, 88, 200}},
    {'C', {160, 200, 248}}, {'R', {208, 32, 32}},  {'N', {0, 144, 0}},
};

} // namespace colours
