#pragma once

#include "bitmaps/IconArt.h"
#include "bitmaps/NamedImage.h"

// The blank button, the toolbar's icon strip and the ten transport buttons. A button image is
// 50 × 23 pixels: the released face in columns 0 to 24, the pressed face in columns 25 to 49.
// A symbol sits at the same place of both faces, one pixel right and down on the pressed one,
// as the toolbar paints its icons.
class ButtonImages {
public:
    static constexpr int kFaceWidth = 25;
    static constexpr int kFaceHeight = 23;
    static constexpr int kIconHeight = 22;
    // Where an icon's 15 × 15 box sits in a released face.
    static constexpr int kIconLeft = 5;
    static constexpr int kIconTop = 4;

    ButtonImages() = delete;

    // False when some pixel art is malformed.
    static bool Add(ImageList* images);

private:
    static Canvas EmptyButton();
    static bool MakeToolIcons(Canvas* strip);
    static bool StampIcon(Canvas* canvas, int x, int y, const Icon& icon);
};
