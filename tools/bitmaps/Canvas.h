#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct Rgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const Rgb&) const = default;
};

// One character of pixel art and the colour it stands for.
struct Ink {
    char symbol;
    Rgb colour;
};

// Pixel art: one string per row, all of the same length.
using Art = std::vector<std::string_view>;
using Palette = std::vector<Ink>;

// An opaque picture of whole pixels, drawn without any smoothing. Rectangles are inclusive, as
// everywhere in the editor; whatever falls outside the picture is dropped.
class Canvas {
public:
    Canvas(int width, int height, Rgb background);

    int Width() const { return width; }
    int Height() const { return height; }
    // Red, green and blue bytes, row after row without padding.
    const std::vector<uint8_t>& Bytes() const { return bytes; }
    Rgb At(int x, int y) const;

    void Plot(int x, int y, Rgb colour);
    void Fill(int left, int top, int right, int bottom, Rgb colour);
    // A one-pixel frame: `light` along the top and left edges, `dark` along the bottom and right.
    void Frame(int left, int top, int right, int bottom, Rgb light, Rgb dark);
    // Paints the art with its top left at (x, y); characters the palette lacks leave the pixel
    // alone. False when the rows differ in length or use a character without a colour other
    // than '.'.
    bool Stamp(int x, int y, const Art& art, const Palette& palette);
    // Copies the rectangle of the source to the point (x, y) of this canvas.
    void Copy(const Canvas& source, int left, int top, int right, int bottom, int x, int y);

private:
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

    int width;
    int height;
    std::vector<uint8_t> bytes;
};
