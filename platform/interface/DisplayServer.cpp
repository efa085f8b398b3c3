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
        return new SdlDisplay;
    }();
    return display;
}
