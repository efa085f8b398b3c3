#include "keys/Shortcut.h"
#include "lang/ZuLanguageClass.h"
#include "settings/Preferences.h"

#include <FindDirectory.h>
#include <Path.h>

#include <cstdio>

// The editor's windows are not part of this build yet. Until they are, the program loads what
// exists, its settings, language and key bindings, reports what it found and stops.
int main() {
    Prefs.Init();
    Language.SetName(Prefs.Language_Name);
    KeyBind.Init();

    BPath settings;
    find_directory(B_USER_SETTINGS_DIRECTORY, &settings);
    settings.Append("Vexo");
    printf("Vexo: this build has no editor window yet; it only loads its settings.\n");
    printf("  settings folder: %s\n", settings.Path());
    printf("  language: \"%s\" (%s)\n", Language.Name(),
           Language.InitCheck() == B_OK ? "loaded" : status_text(Language.InitCheck()));
    printf("  key bindings: %d\n", int(KeyBind.CountBindings()));
    return 0;
}
