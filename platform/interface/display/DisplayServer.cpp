#include <DisplayServer.h>

#include <HeadlessDisplay.h>
#include <SdlDisplay.h>

#include <cstdlib>
#include <cstring>

DisplayServer* DisplayServer::Get() {
    // Made once and kept to the end of the process: windows may still be quit by global objects'
    // destructors after main has returned.
    static DisplayServer* display = []() -> DisplayServer* {
        const char* choice = getenv("VEXO_DISPLAY");
        if (choice != nullptr && strcmp(choice, "headless") == 0)
            return new HeadlessDisplay;
        // The display's thread stops before the libraries it uses (Xlib) are torn down at exit.
        static SdlDisplay* sdl_display = new SdlDisplay;
        atexit([] { sdl_display->Shutdown(); });
        return sdl_display;
    }();
    return display;
}
