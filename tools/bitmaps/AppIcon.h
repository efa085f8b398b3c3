#pragma once

#include "bitmaps/NamedImage.h"

// The program's icon for the desktop: a waveform on a bevelled tile in the about box's colours.
class AppIcon {
public:
    static constexpr int kSize = 48;

    AppIcon() = delete;

    static void Add(ImageList* images);
};
