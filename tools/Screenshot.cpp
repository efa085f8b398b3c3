// Writes what the X display shows as a PNG file: vexo-screenshot FILE.png. With
// "--expect X Y RRGGBB" it also checks the colour of one screen pixel and fails when it differs,
// so that a test can tell that a window really reached the display.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool WritePng(const char* path, const std::vector<unsigned char>& rgb, int width, int height) {
    FILE* file = fopen(path, "wb");
    if (file == nullptr)
        return false;
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    bool written = png_image_write_to_stdio(&image, file, 0, rgb.data(), width * 3, nullptr) != 0;
    fclose(file);
    return written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 6) {
        fprintf(stderr, "usage: vexo-screenshot FILE.png [--expect X Y RRGGBB]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        fprintf(stderr, "vexo-screenshot: no X display\n");
        return 1;
    }
    Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* screen = XGetImage(display, root, 0, 0, unsigned(attributes.width),
                               unsigned(attributes.height), AllPlanes, ZPixmap);
    if (screen == nullptr) {
        fprintf(stderr, "vexo-screenshot: cannot read the screen\n");
        return 1;
    }
    std::vector<unsigned char> rgb(size_t(attributes.width) * size_t(attributes.height) * 3);
    for (int y = 0; y < attributes.height; y++) {
        for (int x = 0; x < attributes.width; x++) {
            unsigned long pixel = XGetPixel(screen, x, y);
            unsigned char* out = &rgb[(size_t(y) * size_t(attributes.width) + size_t(x)) * 3];
            out[0] = (pixel >> 16) & 0xff;
            out[1] = (pixel >> 8) & 0xff;
            out[2] = pixel & 0xff;
        }
    }
    int status = WritePng(argv[1], rgb, attributes.width, attributes.height) ? 0 : 1;
    if (argc == 6 && strcmp(argv[2], "--expect") == 0) {
        int x = atoi(argv[3]);
        int y = atoi(argv[4]);
        unsigned long expected = strtoul(argv[5], nullptr, 16);
        unsigned long found = XGetPixel(screen, x, y) & 0xffffff;
        if (found != expected) {
            fprintf(stderr, "vexo-screenshot: pixel (%d, %d) is %06lx, not %06lx\n", x, y, found,
                    expected);
            status = 1;
        }
    }
    XDestroyImage(screen);
    XCloseDisplay(display);
    return status;
}
