#include <SdlStagingImage.h>

#include <SDL_pixels.h>
#include <SDL_surface.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int32 kBytesPerPixel = 4;

// The platform's B_RGB32 bytes (blue, green, red, unused) are SDL's XRGB8888 on a
// little-endian machine, the only kind the layer builds on.
constexpr Uint32 kStagingFormat = SDL_PIXELFORMAT_RGB888;

SDL_Rect Clip(SDL_Rect rect, int32 width, int32 height) {
    const SDL_Rect bounds{0, 0, width, height};
    SDL_Rect clipped{0, 0, 0, 0};
    SDL_IntersectRect(&rect, &bounds, &clipped);
    return clipped;
}

} // namespace

bool SdlStagingImage::Copy(const uint8* bits, int32 bytes_per_row, int32 new_width,
                           int32 new_height, const BRegion& changed) {
    std::lock_guard guard(lock);
    if (new_width != width || new_height != height) {
        width = new_width;
        height = new_height;
        pixels.assign(size_t(width) * size_t(height) * kBytesPerPixel, 0);
        waiting.clear();
    }
    const bool was_waiting = !waiting.empty();
    const size_t row_bytes = size_t(width) * kBytesPerPixel;
    for (int32 index = 0; index < changed.CountRects(); index++) {
        const clipping_rect area = changed.RectAtInt(index);
        const SDL_Rect rect =
            Clip({area.left, area.top, area.right - area.left + 1, area.bottom - area.top + 1},
                 width, height);
        if (SDL_RectEmpty(&rect))
            continue;
        for (int32 y = rect.y; y < rect.y + rect.h; y++) {
            std::memcpy(&pixels[size_t(y) * row_bytes + size_t(rect.x) * kBytesPerPixel],
                        bits + ptrdiff_t(y) * bytes_per_row + ptrdiff_t(rect.x) * kBytesPerPixel,
                        size_t(rect.w) * kBytesPerPixel);
        }
        Wait(rect);
    }
    return !was_waiting && !waiting.empty();
}

void SdlStagingImage::Wait(SDL_Rect rect) {
    if (waiting.size() < kMostWaitingRects) {
        waiting.push_back(rect);
        return;
    }
    SDL_Rect bounds = rect;
    for (const SDL_Rect& other : waiting)
        SDL_UnionRect(&bounds, &other, &bounds);
    waiting.assign(1, bounds);
}

std::vector<SDL_Rect> SdlStagingImage::DrawInto(SDL_Surface* surface, bool everything) {
    std::lock_guard guard(lock);
    std::vector<SDL_Rect> drawn;
    if (everything)
        waiting.assign(1, SDL_Rect{0, 0, width, height});
    const int32 row_bytes = width * kBytesPerPixel;
    const int32 surface_pixel_bytes = surface->format->BytesPerPixel;
    for (const SDL_Rect& area : waiting) {
        const SDL_Rect rect = Clip(Clip(area, width, height), surface->w, surface->h);
        if (SDL_RectEmpty(&rect))
            continue;
        // SDL copies rows unchanged when the surface already has the staging format and
        // converts them otherwise (a surface with alpha gets opaque pixels).
        const uint8* source =
            &pixels[size_t(rect.y) * size_t(row_bytes) + size_t(rect.x) * kBytesPerPixel];
        uint8* target = static_cast<uint8*>(surface->pixels) + rect.y * surface->pitch +
                        rect.x * surface_pixel_bytes;
        SDL_ConvertPixels(rect.w, rect.h, kStagingFormat, source, row_bytes,
                          surface->format->format, target, surface->pitch);
        drawn.push_back(rect);
    }
    waiting.clear();
    return drawn;
}
