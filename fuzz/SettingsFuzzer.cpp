// Reads arbitrary bytes as the settings file into the preferences, then checks that what the
// preferences write back reads again as the same settings and is no damaged file: a salvaged
// reading must leave a file that reads whole.
#include "FuzzSettingsFolder.h"

#include "settings/Preferences.h"

#include <cstdlib>
#include <string>

namespace {

constexpr const char* kSettingsName = "Vexo";

// Reads the settings file into new preferences and writes it back at once; gives the bytes
// written.
std::string ReadAndWriteBack(bool* damaged) {
    FuzzSettingsFolder& folder = FuzzSettingsFolder::Get();
    Preferences preferences;
    preferences.Init();
    *damaged = preferences.WasDamaged();
    if (preferences.WasDamaged() && !preferences.Damage().KeptCopy().empty() &&
        preferences.Damage().KeptCopy() != folder.File("Vexo.damaged"))
        abort();
    preferences.Sync();
    return folder.Read(folder.File(kSettingsName));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSettingsFolder& folder = FuzzSettingsFolder::Get();
    folder.WriteInput(kSettingsName, data, size);
    bool damaged = false;
    const std::string first = ReadAndWriteBack(&damaged);
    if (damaged && folder.Read(folder.File("Vexo.damaged")) !=
                       std::string(reinterpret_cast<const char*>(data), size))
        abort();
    bool damaged_again = false;
    const std::string second = ReadAndWriteBack(&damaged_again);
    if (damaged_again || second != first)
        abort();
    return 0;
}
