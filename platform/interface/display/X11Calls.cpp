#include <X11Calls.h>

#include <SDL_video.h>

#include <algorithm>
#include <cstdio>

// Last: Xlib's macros (None, Status, True…) would clash with names above.
#include <SDL_syswm.h>

namespace {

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
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    *display = info.info.x11.display;
    *x_window = info.info.x11.window;
    return true;
}

// Errors reach the program long after the request, mostly about a window that is already gone.
int ReportXError(Display* display, XErrorEvent* error) {
    char text[160] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    fprintf(stderr, "X error %d (%s) in request %d.%d on resource 0x%lx; carrying on\n",
            int(error->error_code), text, int(error->request_code), int(error->minor_code),
            static_cast<unsigned long>(error->resourceid));
    return 0;
}

} // namespace

void X11Calls::ReportErrorsAndCarryOn() {
    XSetErrorHandler(ReportXError);
}

int X11Calls::ConnectionOf(SDL_Window* window) {
    Display* display = nullptr;
    ::Window x_window = 0;
    return X11Handles(window, &display, &x_window) ? ConnectionNumber(display) : -1;
}

bool X11Calls::IsOnX11(SDL_Window* window) {
    Display* display = nullptr;
    ::Window x_window = 0;
    return X11Handles(window, &display, &x_window);
}

bool X11Calls::IsMappedWithFrame(SDL_Window* window) {
    Display* display = nullptr;
    ::Window x_window = 0;
    XWindowAttributes attributes;
    return X11Handles(window, &display, &x_window) &&
           XGetWindowAttributes(display, x_window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

void X11Calls::SetFunctions(SDL_Window* window, Functions functions) {
    Display* display = nullptr;
    ::Window x_window = 0;
    if (!X11Handles(window, &display, &x_window))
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
    hints[1] = kMotifMove | kMotifMinimise | (functions.resize ? kMotifResize : 0) |
               (functions.maximise ? kMotifMaximise : 0) | (functions.close ? kMotifClose : 0);
    XChangeProperty(display, x_window, motif_hints, motif_hints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hints), int(kMotifFields));
}
