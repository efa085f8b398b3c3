/*
 * Hands a canvas's packed RGB bytes to libpng's simplified writer in one call and reports failure
 * through both the result and a message.
 */
#include "bitmaps/PngWriter.h"

#include "bitmaps/Canvas.h"

#include <png.h>

#include <cstdio>
#include <cstring>

bool PngWriter::Write(const Canvas& canvas, const std::string& path, std::string* message) {
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) {
        *message = path + ": " + strerror(errno);
        return false;
    }
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(canvas.Width());
    image.height = png_uint_32(canvas.Height());
    image.format = PNG_FORMAT_RGB;
    const bool written = png_image_write_to_stdio(&image, file, 0, canvas.Bytes().data(),
                                                  canvas.Width() * 3, nullptr) != 0;
    // The file is closed even after a failed write, and the close counts too, since buffered bytes
    // may reach the disk only then.
    const bool closed = fclose(file) == 0;
    if (!written || !closed)
        *message = path + ": " + (written ? strerror(errno) : image.message);
    return written && closed;
}
