#pragma once

#include <string>

class Canvas;

// Writes a canvas as an 8-bit RGB PNG file with libpng.
class PngWriter {
public:
    PngWriter() = delete;

    // False when the file cannot be written; the message says why.
    static bool Write(const Canvas& canvas, const std::string& path, std::string* message);
};
