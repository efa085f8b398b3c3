#pragma once

#include <Bitmap.h>
#include <Painter.h>
#include <PainterInk.h>

#include <string>
#include <vector>

// A small B_RGB32 bitmap with a painter on it, read back as ASCII art so that a failing test
// shows the picture it got: '.' is the background, '#' the high colour, 'o' the low colour and
// '?' anything else.
class PixelCanvas {
public:
    static constexpr rgb_color kBackground = {10, 20, 30, 40};
    static constexpr rgb_color kHigh = {200, 100, 50, 255};
    static constexpr rgb_color kLow = {60, 70, 80, 255};

    PixelCanvas(int32 width, int32 height)
        : bitmap(BRect(0, 0, float(width - 1), float(height - 1)), B_RGB32),
          painter(PainterTarget(&bitmap)) {
        Fill(kBackground);
        painter.State().high_color = kHigh;
        painter.State().low_color = kLow;
    }

    // A canvas the size of a picture: rows of equal length.
    explicit PixelCanvas(const std::vector<std::string>& picture)
        : PixelCanvas(int32(picture.front().size()), int32(picture.size())) {}

    int32 Width() const { return bitmap.PixelWidth(); }
    int32 Height() const { return bitmap.PixelHeight(); }
    const BBitmap& Bitmap() const { return bitmap; }

    uint32 Pixel(int32 x, int32 y) const { return LoadPixel(Address(x, y)); }
    rgb_color At(int32 x, int32 y) const { return UnpackColor(Pixel(x, y)); }
    void Set(int32 x, int32 y, rgb_color color) { StorePixel(Address(x, y), PackColor(color)); }
    bool IsBackground(int32 x, int32 y) const { return At(x, y) == kBackground; }

    void Fill(rgb_color color) {
        for (int32 y = 0; y < Height(); y++)
            for (int32 x = 0; x < Width(); x++)
                Set(x, y, color);
    }

    std::vector<std::string> Picture() const {
        std::vector<std::string> rows;
        for (int32 y = 0; y < Height(); y++) {
            std::string row;
            for (int32 x = 0; x < Width(); x++)
                row += Symbol(At(x, y));
            rows.push_back(row);
        }
        return rows;
    }

    // The picture on lines of its own, to read in a failure message.
    static std::string Show(const std::vector<std::string>& picture) {
        std::string text = "\n";
        for (const std::string& row : picture)
            text += row + "\n";
        return text;
    }

private:
    static char Symbol(rgb_color color) {
        if (color == kBackground)
            return '.';
        if (color == kHigh)
            return '#';
        if (color == kLow)
            return 'o';
        return '?';
    }

    uint8* Address(int32 x, int32 y) const {
        return static_cast<uint8*>(bitmap.Bits()) + y * bitmap.BytesPerRow() + x * 4;
    }

    BBitmap bitmap;

public:
    // Declared after the bitmap it draws into, so that it is made after it.
    Painter painter;
};
