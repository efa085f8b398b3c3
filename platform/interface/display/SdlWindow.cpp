#include <SdlWindow.h>

#include <X11Calls.h>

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
    SDL_SetWindowData(native_window, kWindowData, this);
    TellWindowManagerFunctions();
}

bool SdlWindow::IsResizable(uint32 flags) {
    const uint32 both_ways = B_NOT_H_RESIZABLE | B_NOT_V_RESIZABLE;
    return (flags & B_NOT_RESIZABLE) == 0 && (flags & both_ways) != both_ways;
}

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

void SdlWindow::Activate() {
    // A window activates itself when the window manager has given it the focus; asking again
    // could take the focus back from a window the user has gone on to meanwhile.
    if ((SDL_GetWindowFlags(native.get()) & SDL_WINDOW_INPUT_FOCUS) != 0)
        return;
    if (!CanTakeFocus()) {
        focus_wanted = true;
        return;
    }
    focus_wanted = false;
    SDL_RaiseWindow(native.get());
    // SDL_RaiseWindow only asks the window manager to activate the window, which one that
    // guards against stolen focus may refuse for a window the user has not touched yet; on X11
    // a program may hand the focus to its own window.
    if (IsX11())
        SDL_SetWindowInputFocus(native.get());
}

void SdlWindow::TakeWantedFocus() {
    if (focus_wanted)
        Activate();
}

void SdlWindow::Hide() {
    focus_wanted = false;
    SDL_HideWindow(native.get());
}

bool SdlWindow::IsX11() const {
    return X11Calls::IsOnX11(native.get());
}

// Mapped is not enough on X11: a window manager maps its frame around the window a little later.
bool SdlWindow::CanTakeFocus() const {
    if (!IsX11())
        return (SDL_GetWindowFlags(native.get()) & SDL_WINDOW_SHOWN) != 0;
    return X11Calls::IsMappedWithFrame(native.get());
}

// SDL tells the window manager only a fixed size (the same smallest and largest size), and
// nothing about a resizable window's zoom box nor the close box. The Motif hints say what the
// user may do.
void SdlWindow::TellWindowManagerFunctions() const {
    const bool resizable = IsResizable(flags);
    const bool zoomable = resizable && (flags & B_NOT_ZOOMABLE) == 0;
    if (zoomable && IsClosable())
        return;
    X11Calls::SetFunctions(native.get(), {resizable, zoomable, IsClosable()});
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
    SDL_Surface* surface = SDL_GetWindowSurface(native.get());
    if (surface == nullptr)
        return;
    const std::vector<SDL_Rect> drawn = staging->DrawInto(surface, everything);
    if (!drawn.empty())
        SDL_UpdateWindowSurfaceRects(native.get(), drawn.data(), int(drawn.size()));
}
