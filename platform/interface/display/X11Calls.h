#pragma once

struct SDL_Window;

// Every direct Xlib call of the SDL display, in one place, so that Xlib's macros (None, Status,
// True…) stay out of the rest of the backend. Each call does nothing, or answers false or -1,
// when the window is not on X11.
class X11Calls {
public:
    // What a window manager may let the user do with a window, as the Motif hints say it.
    struct Functions {
        bool resize = true;
        bool maximise = true;
        bool close = true;
    };

    // Xlib's own handler ends the process on any error; errors are told once and the program
    // goes on.
    static void ReportErrorsAndCarryOn();
    // The file descriptor of the window's X connection, or -1.
    static int ConnectionOf(SDL_Window* window);
    static bool IsOnX11(SDL_Window* window);
    // Whether the window is viewable: mapped, and the window manager's frame around it too.
    static bool IsMappedWithFrame(SDL_Window* window);
    // Sets the Motif functions of the window, keeping SDL's choice of decorations in the same
    // hints.
    static void SetFunctions(SDL_Window* window, Functions functions);
};
