#pragma once

#include "keys/KeyBinding.h"
#include "settings/SettingsDamage.h"

#include <List.h>
#include <Message.h>

#include <deque>
#include <mutex>
#include <string>

class ZuPreferences;

// The table of named commands with their shortcuts and message codes, stored in the settings
// file "Vexo/KeyBindings". The order of the records is the key-binding editor's order and the
// precedence of key matching.
//
// Windows of several threads read the table while the key-binding editor changes it: every
// operation holds the table's lock, and records live until the table is destroyed.
class Shortcut {
public:
    // Group headings carry this message code.
    static constexpr uint32 kSectionCode = 'sltr';
    // Only these modifier bits take part in matching: Shift, Command, Control and Option.
    static constexpr int32 kModifierMask = 0x47;

    // The key of a key-down message as the table stores it: function keys F1 to F12 as the codes
    // 14 to 25, letters in upper case. Gives the message's modifiers in `modifiers`.
    static char KeyOf(const BMessage* message, int32* modifiers);

    Shortcut();
    ~Shortcut();
    Shortcut(const Shortcut&) = delete;
    Shortcut& operator=(const Shortcut&) = delete;

    void Init();
    // What Init found damaged in the key-binding file: whether it was, where the damaged file is
    // kept and the identifiers of the stored bindings that were left at their factory values.
    bool WasDamaged() const { return damage.WasDamaged(); }
    const SettingsDamage& Damage() const { return damage; }
    void InstallDefaults();
    void Install(bool menu, const char* id, char key, int32 mod, char key_alt, int32 mod_alt,
                 uint32 message);

    KeyBinding* FindKB(const char* id);
    bool IsInstalled(const char* id);
    char GetKey(const char* id);
    int32 GetMod(const char* id);
    char GetKeyAlt(const char* id);
    int32 GetModAlt(const char* id);
    uint32 GetMessage(const char* id);
    bool IsMenuItem(const char* id);

    uint32 GetMessage(char key, int32 modifiers);
    // The identifiers are new copies that the caller releases with delete[].
    char* GetID(char key, int32 modifiers);
    char* GetID(int32 index);
    int32 CountBindings();

private:
    template <typename Value> Value FieldOf(const char* id, Value KeyBinding::*field);
    KeyBinding* Matching(char key, int32 modifiers);
    KeyBinding* BindingAt(int32 index) const;
    const char* StoreID(const char* id);
    void Load(ZuPreferences& store);
    void Store(ZuPreferences& store);
    void Save();

    BList bindings{20};
    KeyBinding* last_found = nullptr;

    std::recursive_mutex table_lock;
    std::deque<std::string> stored_ids;
    bool initialized = false;
    SettingsDamage damage;
};

extern Shortcut KeyBind;
