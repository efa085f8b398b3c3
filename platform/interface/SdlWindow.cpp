#include <SdlWindow.h>

#include <WindowDefs.h>

#include <Message.h>

#include <SDL_mouse.h>
#include <SDL_video.h>

#include <algorithm>

// Last: Xlib's macros (None, Status, True…) would clash with names above.
#include <SDL_syswm.h>

namespace {

// The name under which an SDL window keeps a pointer to its SdlWindow.
constexpr const char* kWindowData = "vexo.window";

// The Motif window manager hints: flags, functions, decorations, input mode, status. Window
// managers still read their functions to learn what the user may do with a window.
constexpr unsigned long kMotifFields = 5;
constexpr long kMotifFunctionsGiven = 1;
constexpr long kMotifResize = 2;
constexpr long kMotifMove = 4;
constexpr long kMotifMinimise = 8;
constexpr long kMotifMaximise = 16;
constexpr long kMotifClose = 32;

// X11's names for an SDL window; false on other video drivers.
bool X11Handles(SDL_Window* window, Display** display, ::Window* x_window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    *display = info.info.x11.display;
    *x_window = info.info.x11.window;
    return true;
}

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
    Display* display = nullptr;
    ::Window x_window = 0;
    return X11Handles(native.get(), &display, &x_window);
}

bool SdlWindow::CanTakeFocus() const {
    Display* display = nullptr;
    ::Window x_window = 0;
    if (!X11Handles(native.get(), &display, &x_window))
        return (SDL_GetWindowFlags(native.get()) & SDL_WINDOW_SHOWN) != 0;
    // Mapped is not enough: a window manager maps its frame around the window a little later.
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, x_window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

// SDL tells the window manager only a fixed size (the same smallest and largest size), and
// nothing about a resizable window's zoom box nor the close box. The Motif hints say what the
// user may do; SDL keeps its choice of decorations in the same hints.
void SdlWindow::TellWindowManagerFunctions() const {
    const bool resizable = IsResizable(flags);
    const bool zoomable = resizable && (flags & B_NOT_ZOOMABLE) == 0;
    Display* display = nullptr;
    ::Window x_window = 0;
    if ((zoomable && IsClosable()) || !X11Handles(native.get(), &display, &x_window))
        return;
    const Atom motif_hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    long hints[kMotifFields] = {};
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, x_window, motif_hints, 0, long(kMotifFields), False,
                           AnyPropertyType, &type, &format, &count, &left, &data) == Success &&
        format == 32 && count == kMotifFields)
        std::copy_n(reinterpret_cast<const long*>(data), kMotifFields, hints);
    if (data != nullptr)
        XFree(data);
    hints[0] |= kMotifFunctionsGiven;
    hints[1] = kMotifMove | kMotifMinimise | (resizable ? kMotifResize : 0) |
               (zoomable ? kMotifMaximise : 0) | (IsClosable() ? kMotifClose : 0);
    XChangeProperty(display, x_window, motif_hints, motif_hints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hints), int(kMotifFields));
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
