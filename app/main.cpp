/*
 * Starts the application if a display can be reached; otherwise it prints the reason to standard
 * error and returns 1 before an application object exists.
 */
#include "app/MyApplication.h"
#include "lang/ZuLanguageClass.h"
#include "settings/Preferences.h"

#include <DisplayServer.h>

#include <cstdio>
#include <string>

namespace {

// Says in the user's language why no window can be shown.
void ReportNoDisplay(const char* problem) {
    Prefs.Init();
    Language.SetName(Prefs.Language_Name);
    std::string text = Language.get("NO_DISPLAY");
    // The problem is put in by hand, so a translation without the placeholder is printed as it is.
    const size_t place = text.find("%s");
    if (place != std::string::npos)
        text.replace(place, 2, problem != nullptr ? problem : "");
    fprintf(stderr, "%s\n", text.c_str());
}

} // namespace

int main() {
    const DisplayServer* display = DisplayServer::Get();
    if (display->InitCheck() != B_OK) {
        ReportNoDisplay(display->Problem());
        return 1;
    }
    auto* application = new MyApplication();
    application->Run();
    delete application;
    return 0;
}
