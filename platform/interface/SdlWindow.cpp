/*
 * Ties a native SDL window to the object that represents it and to the messenger that receives its
 * events. The constructor stores the object's address in the SDL window, FromSdlId finds it again
 * from an event's window number, and Post passes messages on. ShowStaged brings the staged picture
 * to the screen.
 */
#include <SdlWindow.h>

#include <WindowDefs.h>

#include <Message.h>

#include <SDL_mouse.h>
#include <SDL_video.h>

namespace {

// The name under which an SDL window keeps a pointer to its SdlWindow.
constexpr const char* kWindowData = "vexo.window";

} // namespace

void SdlWindow::NativeDeleter::operator()(SDL_Window* window) const {
    SDL_DestroyWindow(window);
}

SdlWindow::SdlWindow(SDL_Window* native_window, BMessenger events, uint32 flags,
                     std::shared_ptr<SdlStagingImage> staging)
    : native(native_window), events(events), flags(flags), staging(std::move(staging)) {
    // SDL keeps the bare address, so the object must stay where it is for as long as the native
    // window exists.
    SDL_SetWindowData(native_window, kWindowData, this);
}

// Returns null when SDL no longer knows the number or the window carries no such pointer, so
// callers must check.
SdlWindow* SdlWindow::FromSdlId(uint32 sdl_id) {
    SDL_Window* native = SDL_GetWindowFromID(sdl_id);
    return native != nullptr ? static_cast<SdlWindow*>(SDL_GetWindowData(native, kWindowData))
                             : nullptr;
}

void SdlWindow::Post(BMessage* message) const {
    events.SendMessage(message);
}

bool SdlWindow::IsClosable() const {
    return (flags & B_NOT_CLOSABLE) == 0;
}

BPoint SdlWindow::ScreenOrigin() const {
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(native.get(), &x, &y);
    return BPoint(float(x), float(y));
}

void SdlWindow::ApplyCursor() const {
    SDL_SetCursor(cursor != nullptr ? cursor : SDL_GetDefaultCursor());
}

void SdlWindow::ShowStaged(bool everything) const {
    // Fetched anew each time, because SDL invalidates a window's surface when the window is
    // resized. Without one, the waiting rectangles stay in the staging image.
    SDL_Surface* surface = SDL_GetWindowSurface(native.get());
    if (surface == nullptr)
        return;
    const std::vector<SDL_Rect> drawn = staging->DrawInto(surface, everything);
    if (!drawn.empty())
        SDL_UpdateWindowSurfaceRects(native.get(), drawn.data(), int(drawn.size()));
}
