/*
 * Composes button images by stamping icons onto blank faces. `Add` appends the empty button, then
 * the icon strip, then one image for each transport symbol. The stamping results are folded into
 * one flag that does not stop the work: the images are appended even when it ends up false.
 */
#include "bitmaps/ButtonImages.h"

#include "bitmaps/Colours.h"

using namespace colours;

bool ButtonImages::Add(ImageList* images) {
    images->push_back({"EmptyButton.png", EmptyButton()});
    Canvas strip(kFaceWidth * IconArt::kToolIconCount, kIconHeight, kTransparent);
    bool well_formed = MakeToolIcons(&strip);
    images->push_back({"ToolIcons.png", strip});
    for (const TransportSymbol& symbol : IconArt::TransportSymbols()) {
        Canvas button = EmptyButton();
        // The call stands left of `&&`, so the icon is stamped even when an earlier one has
        // failed.
        well_formed = StampIcon(&button, kIconLeft, kIconTop, symbol.icon) && well_formed;
        well_formed = StampIcon(&button, kFaceWidth + 1 + kIconLeft, 1 + kIconTop, symbol.icon) &&
                      well_formed;
        images->push_back({symbol.file_name, button});
    }
    return well_formed;
}

// Raised when released: white above and to the left, two shades of shadow below and to the
// right. Sunk when pressed: the same edges the other way round, on a darker face.
Canvas ButtonImages::EmptyButton() {
    Canvas button(2 * kFaceWidth, kFaceHeight, kPanel);
    const int right = kFaceWidth - 1;
    const int bottom = kFaceHeight - 1;
    button.Frame(0, 0, right, bottom, kWhite, kShadow);
    button.Frame(1, 1, right - 1, bottom - 1, kPanel, kLightShadow);
    const int left = kFaceWidth;
    button.Fill(left, 0, left + right, bottom, kPressed);
    button.Frame(left, 0, left + right, bottom, kShadow, kWhite);
    button.Frame(left + 1, 1, left + right - 1, bottom - 1, kLightShadow, kPressed);
    return button;
}

bool ButtonImages::MakeToolIcons(Canvas* strip) {
    bool well_formed = true;
    const std::vector<Icon>& icons = IconArt::ToolIcons();
    for (size_t index = 0; index < icons.size(); index++) {
        const int left = int(index) * kFaceWidth;
        well_formed = StampIcon(strip, left + kIconLeft, kIconTop, icons[index]) && well_formed;
    }
    return well_formed;
}

// Paints the layers in order, later ones on top. An icon without layers gives true; a layer needs
// at least one row, as `front()` is read.
bool ButtonImages::StampIcon(Canvas* canvas, int x, int y, const Icon& icon) {
    bool well_formed = true;
    for (const Layer& layer : icon) {
        // A 9 × 11 sheet at (5, 4) ends at 14 and 15 and just fits. A layer that reaches past the
        // box is not painted at all.
        const bool fits = layer.x + int(layer.art.front().size()) <= IconArt::kBoxSide &&
                          layer.y + int(layer.art.size()) <= IconArt::kBoxSide;
        well_formed =
            fits && canvas->Stamp(x + layer.x, y + layer.y, layer.art, kInks) && well_formed;
    }
    return well_formed;
}
