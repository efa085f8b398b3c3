#include "app/MyApplication.h"
#include "lang/ZuLanguageClass.h"
#include "settings/Preferences.h"

#include <DisplayServer.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

// A translated text with each "%s" in turn replaced by the next value; the text is never used as
// a format, so a language file cannot make it read arguments that are not there.
std::string TextWith(const char* key, std::initializer_list<const char*> values) {
    std::string text = Language.get(key);
    size_t place = 0;
    for (const char* value : values) {
        place = text.find("%s", place);
        if (place == std::string::npos)
            break;
        text.replace(place, 2, value);
        place += strlen(value);
    }
    return text;
}

// Says in the user's language why no window can be shown, and what to do about it.
void ReportNoDisplay(const DisplayServer& display) {
    Prefs.Init();
    Language.SetName(Prefs.Language_Name);
    const std::string text =
        display.InitCheck() == B_NAME_NOT_FOUND
            ? std::string(Language.get("NO_DISPLAY"))
            : TextWith("DISPLAY_NOT_OPENED", {display.DisplayName(), display.Problem()});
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
