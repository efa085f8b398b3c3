// Writes what the X display shows as a PNG file:
//   vexo-screenshot FILE.png [--crop X Y W H] [--expect X Y RRGGBB] [--min-colors N]
// "--crop" keeps only that rectangle of the screen (clipped to it), so that a test can keep one
// window. "--expect" checks the colour of one screen pixel and fails when it differs, so that a
// test can tell that a window really reached the display. "--min-colors" fails when the picture
// holds fewer distinct colours than N: an empty or unpainted window has one or two.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace {

struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct ExpectedPixel {
    bool wanted = false;
    int x = 0;
    int y = 0;
    unsigned long colour = 0;
};

struct Options {
    const char* output = nullptr;
    bool cropped = false;
    Area crop;
    ExpectedPixel expected;
    long min_colours = 0;
};

bool ReadInt(const char* text, int* value) {
    char* end = nullptr;
    long number = strtol(text, &end, 10);
    if (end == text || *end != '\0')
        return false;
    *value = int(number);
    return true;
}

// The arguments after the file name, each option with its values; false on anything else.
bool ParseOptions(int argc, char** argv, Options* options) {
    if (argc < 2)
        return false;
    options->output = argv[1];
    for (int index = 2; index < argc;) {
        const char* option = argv[index];
        int rest = argc - index - 1;
        if (strcmp(option, "--crop") == 0 && rest >= 4) {
            Area& crop = options->crop;
            if (!ReadInt(argv[index + 1], &crop.x) || !ReadInt(argv[index + 2], &crop.y) ||
                !ReadInt(argv[index + 3], &crop.width) || !ReadInt(argv[index + 4], &crop.height))
                return false;
            options->cropped = true;
            index += 5;
        } else if (strcmp(option, "--expect") == 0 && rest >= 3) {
            ExpectedPixel& expected = options->expected;
            if (!ReadInt(argv[index + 1], &expected.x) || !ReadInt(argv[index + 2], &expected.y))
                return false;
            expected.colour = strtoul(argv[index + 3], nullptr, 16);
            expected.wanted = true;
            index += 4;
        } else if (strcmp(option, "--min-colors") == 0 && rest >= 1) {
            int count = 0;
            if (!ReadInt(argv[index + 1], &count))
                return false;
            options->min_colours = count;
            index += 2;
        } else {
            return false;
        }
    }
    return true;
}

// The part of the crop rectangle that lies on the screen; the whole screen without a crop.
Area VisibleArea(const Options& options, const XWindowAttributes& screen) {
    if (!options.cropped)
        return Area{0, 0, screen.width, screen.height};
    const Area& crop = options.crop;
    int left = std::max(crop.x, 0);
    int top = std::max(crop.y, 0);
    int right = std::min(crop.x + crop.width, screen.width);
    int bottom = std::min(crop.y + crop.height, screen.height);
    return Area{left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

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

unsigned long RgbOf(XImage* image, int x, int y) {
    return XGetPixel(image, x, y) & 0xffffff;
}

// The image as RGB bytes, and the number of distinct colours in it.
std::vector<unsigned char> ToRgb(XImage* image, const Area& area, size_t* colour_count) {
    std::vector<unsigned char> rgb(size_t(area.width) * size_t(area.height) * 3);
    std::unordered_set<unsigned long> colours;
    for (int y = 0; y < area.height; y++) {
        for (int x = 0; x < area.width; x++) {
            unsigned long pixel = RgbOf(image, x, y);
            colours.insert(pixel);
            unsigned char* out = &rgb[(size_t(y) * size_t(area.width) + size_t(x)) * 3];
            out[0] = (pixel >> 16) & 0xff;
            out[1] = (pixel >> 8) & 0xff;
            out[2] = pixel & 0xff;
        }
    }
    *colour_count = colours.size();
    return rgb;
}

bool ExpectedPixelFound(Display* display, Window root, const ExpectedPixel& expected) {
    XImage* pixel = XGetImage(display, root, expected.x, expected.y, 1, 1, AllPlanes, ZPixmap);
    if (pixel == nullptr) {
        fprintf(stderr, "vexo-screenshot: pixel (%d, %d) is off the screen\n", expected.x,
                expected.y);
        return false;
    }
    unsigned long found = RgbOf(pixel, 0, 0);
    XDestroyImage(pixel);
    if (found == expected.colour)
        return true;
    fprintf(stderr, "vexo-screenshot: pixel (%d, %d) is %06lx, not %06lx\n", expected.x,
            expected.y, found, expected.colour);
    return false;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        fprintf(stderr, "usage: vexo-screenshot FILE.png [--crop X Y W H] [--expect X Y RRGGBB]"
                        " [--min-colors N]\n");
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
    Area area = VisibleArea(options, attributes);
    XImage* screen = area.width > 0 && area.height > 0
                         ? XGetImage(display, root, area.x, area.y, unsigned(area.width),
                                     unsigned(area.height), AllPlanes, ZPixmap)
                         : nullptr;
    if (screen == nullptr) {
        fprintf(stderr, "vexo-screenshot: cannot read that part of the screen\n");
        XCloseDisplay(display);
        return 1;
    }
    size_t colour_count = 0;
    std::vector<unsigned char> rgb = ToRgb(screen, area, &colour_count);
    XDestroyImage(screen);
    int status = WritePng(options.output, rgb, area.width, area.height) ? 0 : 1;
    if (options.expected.wanted && !ExpectedPixelFound(display, root, options.expected))
        status = 1;
    if (colour_count < size_t(options.min_colours)) {
        fprintf(stderr, "vexo-screenshot: %zu colours, fewer than %ld\n", colour_count,
                options.min_colours);
        status = 1;
    }
    XCloseDisplay(display);
    return status;
}
