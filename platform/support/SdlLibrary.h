#pragma once

// SDL's process-wide settings, made once before the layer's first call into SDL. The display and
// the audio device each start SDL on their own, in either order and from different threads; both
// call Prepare first, so that whichever comes first finds SDL set up for the whole process:
// - SDL installs no signal handlers (it would otherwise take SIGINT and SIGTERM at the first start
//   of any of its subsystems and turn them into an event nobody reads); the application watches
//   its signals itself.
// - SDL's log stays off the terminal. A developer who sets VEXO_SDL_LOG (to anything but an empty
//   text) gets all of it, every category at verbose priority, on standard error.
// - SDL tells the desktop and the sound server that the program is Vexo.
class SdlLibrary {
public:
    static constexpr const char* kLogVariable = "VEXO_SDL_LOG";

    static void Prepare();
};
