#pragma once

#include <Region.h>

#include <SDL_rect.h>

#include <mutex>
#include <vector>

struct SDL_Surface;

// A copy of a window's back buffer between the thread that presents it and the display's
// thread, which draws it into the native window. Presenting copies only the changed rectangles
// and remembers them until the display's thread draws them; the copy also lets the display
// repaint an exposed window at once.
class SdlStagingImage {
public:
    // Any thread. Copies the rectangles of `changed` (clipped to the buffer) out of a B_RGB32
    // buffer. True when they are the first waiting to be drawn, so that the caller asks the
    // display's thread once for a drawing.
    bool Copy(const uint8* bits, int32 bytes_per_row, int32 width, int32 height,
              const BRegion& changed);

    // The display's thread. Draws the waiting rectangles, or the whole image, into a surface and
    // returns the rectangles drawn, clipped to the surface.
    std::vector<SDL_Rect> DrawInto(SDL_Surface* surface, bool everything);

private:
    void Wait(SDL_Rect rect);

    // Beyond this many waiting rectangles their bounding rectangle is drawn instead.
    static constexpr size_t kMostWaitingRects = 32;

    std::mutex lock;
    std::vector<uint8> pixels;
    int32 width = 0;
    int32 height = 0;
    std::vector<SDL_Rect> waiting;
};
