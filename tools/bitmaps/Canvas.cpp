/*
 * Paints rectangles, frames and pixel art into one array of RGB bytes. Drawing ends up in `Plot`,
 * which drops points outside the picture, so the loops that call it need not clip. `Plot` and `At`
 * both find a pixel at (y × width + x) × 3, the layout that `Bytes` hands out.
 */
#include "bitmaps/Canvas.h"

#include <algorithm>

// Sizes below 1 become 1. `this->` picks the clamped members over the parameters of the same name;
// they are declared before `bytes` and so are set by the time its size is computed.
Canvas::Canvas(int width, int height, Rgb background)
    : width(std::max(width, 1)), height(std::max(height, 1)),
      bytes(size_t(this->width) * size_t(this->height) * 3) {
    Fill(0, 0, this->width - 1, this->height - 1, background);
}

Rgb Canvas::At(int x, int y) const {
    if (!Inside(x, y))
        return {};
    const uint8_t* pixel = &bytes[(size_t(y) * size_t(width) + size_t(x)) * 3];
    return {pixel[0], pixel[1], pixel[2]};
}

void Canvas::Plot(int x, int y, Rgb colour) {
    if (!Inside(x, y))
        return;
    uint8_t* pixel = &bytes[(size_t(y) * size_t(width) + size_t(x)) * 3];
    pixel[0] = colour.red;
    pixel[1] = colour.green;
    pixel[2] = colour.blue;
}

void Canvas::Fill(int left, int top, int right, int bottom, Rgb colour) {
    for (int y = top; y <= bottom; y++) {
        for (int x = left; x <= right; x++)
            Plot(x, y, colour);
    }
}

// The dark edges go on last and win the top right and bottom left corners, which they share with
// the light ones.
void Canvas::Frame(int left, int top, int right, int bottom, Rgb light, Rgb dark) {
    Fill(left, top, right, top, light);
    Fill(left, top, left, bottom, light);
    Fill(left, bottom, right, bottom, dark);
    Fill(right, top, right, bottom, dark);
}

bool Canvas::Stamp(int x, int y, const Art& art, const Palette& palette) {
    bool well_formed = true;
    for (size_t row = 0; row < art.size(); row++) {
        // A bad row only clears the result; painting goes on.
        well_formed = well_formed && art[row].size() == art.front().size();
        for (size_t column = 0; column < art[row].size(); column++) {
            const char symbol = art[row][column];
            const auto ink =
                std::find_if(palette.begin(), palette.end(),
                             [symbol](const Ink& each) { return each.symbol == symbol; });
            if (ink != palette.end())
                Plot(x + int(column), y + int(row), ink->colour);
            else
                well_formed = well_formed && symbol == '.';
        }
    }
    return well_formed;
}

void Canvas::Copy(const Canvas& source, int left, int top, int right, int bottom, int x, int y) {
    for (int row = top; row <= bottom; row++) {
        for (int column = left; column <= right; column++) {
            if (source.Inside(column, row))
                Plot(x + column - left, y + row - top, source.At(column, row));
        }
    }
}
