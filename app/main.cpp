#include "app/MyApplication.h"
#include "lang/ZuLanguageClass.h"
#include "settings/Preferences.h"

#include <DisplayServer.h>

#include <cstdio>
#include <string>

namespace {

// Says in the user's language why no window can be shown, and what to do about it.
void ReportNoDisplay(const DisplayServer& display) {
    Prefs.Init();
    Language.SetName(Prefs.Language_Name);
    const std::string text =
        display.InitCheck() == B_NAME_NOT_FOUND
            ? std::string(Language.get("NO_DISPLAY"))
            : Language.TextWith("DISPLAY_NOT_OPENED", {display.DisplayName(), display.Problem()});
    fprintf(stderr, "%s\n", text.c_str());
}

} // namespace

int main() {
    const DisplayServer* display = DisplayServer::Get();
    if (display->InitCheck() != B_OK) {
        ReportNoDisplay(*display);
        return 1;
    }
    auto* application = new MyApplication();
    application->Run();
    delete application;
    return 0;
}
