// Reads arbitrary bytes as the key-binding file into the key table, then checks that the table
// it saves loads again as the same table and is no damaged file, and that key lookups hold.
#include "FuzzSettingsFolder.h"

#include "keys/Shortcut.h"

#include <InterfaceDefs.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr const char* kBindingsName = "KeyBindings";

typedef std::tuple<std::string, char, int32, char, int32, uint32, bool> Record;

// Loads the key-binding file into a new table, looks up every record's shortcuts, and saves the
// table again when it goes; gives its records.
std::vector<Record> LoadAndSave(bool* damaged) {
    Shortcut table;
    table.Init();
    *damaged = table.WasDamaged();
    std::vector<Record> records;
    for (int32 index = 0; index < table.CountBindings(); index++) {
        char* id = table.GetID(index);
        if (id == nullptr)
            abort();
        const KeyBinding* binding = table.FindKB(id);
        if (binding == nullptr)
            abort();
        records.emplace_back(id, binding->key, binding->mod, binding->key_alt, binding->mod_alt,
                             binding->message, binding->menu);
        // Every record's own shortcut finds a record: itself, or an earlier one with the same.
        char* found = table.GetID(binding->key, binding->mod | B_CAPS_LOCK);
        if (found == nullptr && binding->key != 0)
            abort();
        delete[] found;
        table.GetMessage(binding->key_alt, binding->mod_alt);
        delete[] id;
    }
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSettingsFolder& folder = FuzzSettingsFolder::Get();
    folder.WriteInput(kBindingsName, data, size);
    bool damaged = false;
    const std::vector<Record> first = LoadAndSave(&damaged);
    if (damaged && folder.Read(folder.File("KeyBindings.damaged")) !=
                       std::string(reinterpret_cast<const char*>(data), size))
        abort();
    bool damaged_again = false;
    const std::vector<Record> second = LoadAndSave(&damaged_again);
    if (damaged_again || second != first)
        abort();
    return 0;
}
