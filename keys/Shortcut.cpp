/*
 * Keeps the table that maps command identifiers to keyboard shortcuts and message codes. Init
 * fills it with the built-in rows and the filter list, then lays the stored key-binding file over
 * them; the destructor writes the table back. Key presses go through KeyOf, which turns a message
 * into a key code and modifiers, and then through Matching, which finds the record. The public
 * lookups and Init take table_lock, often in nested calls on one thread, so the lock has to be
 * recursive. Records are removed only in the destructor, which keeps record pointers and indices
 * valid until then.
 */
#include "keys/Shortcut.h"

#include "common/StaticOrder.h"
#include "filters/FilterList.h"
#include "settings/ZuPreferences.h"

#include <InterfaceDefs.h>
#include <MenuItem.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

// Static objects are destroyed in the reverse order of their construction, and this one's
// destructor writes a file, so the priority also decides what still exists at that moment.
Shortcut KeyBind __attribute__((init_priority(VEXO_ORDER_KEY_BINDINGS)));

namespace {

constexpr const char* kBindingsFile = "Vexo/KeyBindings";
// Shared by all filter records, so the message code alone does not tell which filter was asked
// for; the record's identifier does.
constexpr uint32 kRunFilterCode = 'FXrn';
// Far more than the table will ever hold: a damaged file cannot make loading run without end.
constexpr int32 kMaxStoredBindings = 1000;

// Function keys F1 to F12 are the key codes 14 to 25: their key numbers plus the offset the
// menus read them with.
constexpr char kFunctionKeyOffset = BMenuItem::kFunctionKeyOffset;

// Load narrows the value to a char, so a larger one would silently turn into another key: 334
// would become 78, which is 'N'. Negative values have to pass, because where char is signed Store
// writes a code such as 0xE9 as -23.
bool IsKeyCode(int32 value) {
    return value >= INT8_MIN && value <= INT8_MAX;
}

// Matching strips the pressed modifiers down to this mask and then compares for equality, so a
// binding with a bit outside it could never be triggered.
bool IsModifierMask(int32 value) {
    return (value & ~Shortcut::kModifierMask) == 0;
}

// Message codes use all 32 bits, so no int32 can be ruled out, negative ones included.
bool IsAnyCode(int32) {
    return true;
}

// The stored int32 values of a record, in the order of Install's arguments, and what a value
// this editor writes can be.
struct StoredField {
    const char* name;
    bool (*is_usable)(int32 value);
};

constexpr StoredField kStoredFields[] = {
    {"IkbKey", IsKeyCode},         {"IkbMod", IsModifierMask}, {"IkbKeyAlt", IsKeyCode},
    {"IkbModAlt", IsModifierMask}, {"IkbMessage", IsAnyCode},
};
// Kept out of kStoredFields because it is a bool and is read with FindBool.
constexpr const char* kMenuField = "IkbMenu";

// The most values any field of the records other than their identifiers holds.
int32 MostValues(const BMessage& store) {
    int32 most = 0;
    // The count starts at 0, so a field that the file lacks never raises the maximum.
    auto count_of = [&store](const char* name) {
        int32 count = 0;
        store.GetInfo(name, static_cast<type_code*>(nullptr), &count);
        return count;
    };
    for (const StoredField& stored : kStoredFields)
        most = std::max(most, count_of(stored.name));
    return std::max(most, count_of(kMenuField));
}

// NONE is an exact demand, not "don't care": a row with it matches only while no modifier of the
// mask is held.
constexpr int32 NONE = 0;
constexpr int32 SHIFT = B_SHIFT_KEY;
constexpr int32 COMMAND = B_COMMAND_KEY;
constexpr int32 CONTROL = B_CONTROL_KEY;

// The rows are split in two so that the filters land between them, under the TRANSFORM_MENU2
// heading that is the last one here. Letters must be upper case, as KeyOf delivers them.
// Identifiers must be unique, since Install would let a later row overwrite an earlier one.
constexpr KeyBinding kDefaultsBeforeFilters[] = {
    {"FILE_MENU2", 0, NONE, 0, NONE, Shortcut::kSectionCode, false},
    {"FILE_NEW", 'N', COMMAND, 0, NONE, 'Bnew', true},
    {"FILE_OPEN", 'O', COMMAND, 'O', NONE, 'Bopn', true},
    {"FILE_INSERT", 'I', COMMAND, B_INSERT, SHIFT, 'Bins', true},
    {"FILE_APPEND", 0, NONE, 0, NONE, 'apnd', true},
    {"FILE_MIX", 'M', COMMAND, 0, NONE, 'opnM', true},
    {"FILE_SAVE", 'S', COMMAND, 0, NONE, 'Bsav', true},
    {"FILE_SAVE_AS", 'S', COMMAND | SHIFT, 0, NONE, 'ssam', true},
    {"FILE_SAVE_SELECTION", 'S', COMMAND | CONTROL, 'S', SHIFT, 'Bsva', true},
    {"PREFERENCES", 'P', COMMAND, 'P', SHIFT, 'pref', true},
    {"FILE_QUIT", 'Q', COMMAND, 0, NONE, '_QRQ', true},
    {"EDIT_MENU2", 0, NONE, 0, NONE, Shortcut::kSectionCode, false},
    {"UNDO", 'Z', COMMAND, 0, NONE, 'undo', true},
    {"UNDO_ENABLE", 'Z', COMMAND | CONTROL, 0, NONE, 'undE', true},
    {"COPY", 'C', COMMAND, 0, NONE, 'COPY', true},
    {"COPY_SILENCE", 'X', COMMAND | SHIFT, 0, NONE, 'cpyS', true},
    {"CUT", 'X', COMMAND, 0, NONE, 'CCUT', true},
    {"PASTE", 'V', COMMAND, 0, NONE, 'PSTE', true},
    {"PASTE_NEW", 'V', COMMAND | SHIFT, 0, NONE, 'pnew', true},
    {"CLEAR", 'B', COMMAND, B_DELETE, NONE, 'clrD', true},
    {"SELECT_ALL", 'A', COMMAND, 0, NONE, 'SALL', true},
    {"UNSELECT_ALL", 'U', COMMAND, 0, NONE, 'usel', true},
    {"ZERO_IN", 0, NONE, 0, NONE, 'zrIn', true},
    {"ZERO_OUT", 0, NONE, 0, NONE, 'zrOt', true},
    {"ZERO_LL", 0, NONE, 0, NONE, 'zrLL', true},
    {"ZERO_LR", 0, NONE, 0, NONE, 'zrLR', true},
    {"ZERO_RL", 0, NONE, 0, NONE, 'zrRL', true},
    {"ZERO_RR", 0, NONE, 0, NONE, 'zrRR', true},
    {"TRIM", 0, NONE, 0, NONE, 'trim', true},
    {"SET_FREQ", 0, NONE, 0, NONE, 'setF', true},
    {"RESAMPLE", 0, NONE, 0, NONE, 'rspl', true},
    {"HELP_MENU2", 0, NONE, 0, NONE, Shortcut::kSectionCode, false},
    {"HELP", 'H', COMMAND, B_F1_KEY + kFunctionKeyOffset, NONE, 'help', true},
    {"ABOUT", 0, NONE, 0, NONE, 'bout', true},
    {"TRANSPORT", 0, NONE, 0, NONE, Shortcut::kSectionCode, false},
    {"TRANSPORT_PLAYS", B_SPACE, SHIFT, 0, NONE, 'Tpls', false},
    {"TRANSPORT_PLAY", B_SPACE, CONTROL, 0, NONE, 'Tply', false},
    {"TRANSPORT_TOGGLE", B_SPACE, NONE, 0, NONE, 'Tltg', false},
    {"TRANSPORT_STOP", 0, NONE, 0, NONE, 'Tstp', false},
    {"TRANSPORT_PAUSE", 'P', NONE, 0, NONE, 'TpsM', false},
    {"TRANSPORT_REW", 0, NONE, 0, NONE, 'Trew', false},
    {"TRANSPORT_REW_ALL", B_HOME, SHIFT, 0, NONE, 'Trwa', false},
    {"TRANSPORT_FWD", 0, NONE, 0, NONE, 'Tfwd', false},
    {"TRANSPORT_FWD_ALL", B_END, SHIFT, 0, NONE, 'Tfwa', false},
    {"TRANSPORT_REC", 0, NONE, 0, NONE, 'Trec', false},
    {"TRANSPORT_LOOP", 'L', NONE, 0, NONE, 'TlpM', false},
    {"TRANSPORT_HOME", B_HOME, NONE, 0, NONE, 'Tlhm', false},
    {"TRANSPORT_END", B_END, NONE, 0, NONE, 'Tled', false},
    {"TRANSPORT_LEFT", B_LEFT_ARROW, NONE, 0, NONE, 'Tllf', false},
    {"TRANSPORT_RIGHT", B_RIGHT_ARROW, NONE, 0, NONE, 'Tlrg', false},
    {"TRANSPORT_SET", B_RETURN, NONE, 'S', NONE, 'Tlst', false},
    {"ZOOM_FUNCTIONS", 0, NONE, 0, NONE, Shortcut::kSectionCode, false},
    {"ZOOM_IN", B_UP_ARROW, NONE, 0, NONE, 'zmIn', false},
    {"ZOOM_OUT", B_DOWN_ARROW, NONE, 0, NONE, 'zmOt', false},
    {"ZOOM_FULL", B_UP_ARROW, SHIFT, 0, NONE, 'zmFl', false},
    {"ZOOM_SELECTION", B_DOWN_ARROW, SHIFT, 0, NONE, 'zmSl', false},
    {"ZOOM_LEFT", B_LEFT_ARROW, SHIFT, 0, NONE, 'zmLf', false},
    {"ZOOM_RIGHT", B_RIGHT_ARROW, SHIFT, 0, NONE, 'zmRg', false},
    {"CHANNELS", 0, NONE, 0, NONE, Shortcut::kSectionCode, false},
    {"EDIT_L", 0, NONE, 0, NONE, 'EdiL', false},
    {"EDIT_R", 0, NONE, 0, NONE, 'EdiR', false},
    {"EDIT_B", 0, NONE, 0, NONE, 'EdiB', false},
    {"TRANSFORM_MENU2", 0, NONE, 0, NONE, Shortcut::kSectionCode, false},
    {"REPEAT_ACTION", 'R', COMMAND, 0, NONE, 'FXlt', true},
};

constexpr KeyBinding kDefaultsAfterFilters[] = {
    {"ANALYZE_MENU2", 0, NONE, 0, NONE, Shortcut::kSectionCode, false},
    {"SPECTRUM_ANALYZER", 0, NONE, 0, NONE, 'spct', true},
    {"SAMPLE_SCOPE", 0, NONE, 0, NONE, 'spls', true},
    {"SAMPLE_TOOLS", 0, NONE, 0, NONE, Shortcut::kSectionCode, false},
    {"TOOL_SELECT", 0, NONE, '1', NONE, 'Tsel', false},
    {"TOOL_DRAW", 0, NONE, '2', NONE, 'Tdrw', false},
    {"TOOL_PLAY", 0, NONE, '3', NONE, 'TLpl', false},
    {"TOOL_JOGG", 0, NONE, '4', NONE, 'Tsrb', false},
};

} // namespace

Shortcut::Shortcut() = default;

Shortcut::~Shortcut() {
    // A run that never loaded the table must not overwrite the stored bindings with nothing.
    if (initialized)
        Save();
    // The list holds plain pointers, so the records are freed by hand, and only after Save has
    // read them.
    for (int32 index = 0; index < bindings.CountItems(); index++)
        delete BindingAt(index);
}

KeyBinding* Shortcut::BindingAt(int32 index) const {
    return static_cast<KeyBinding*>(bindings.ItemAt(index));
}

// Makes a copy that lives as long as the table, for identifiers that come from a file. The pointer
// goes into a record, so the container must not move its strings when it grows.
const char* Shortcut::StoreID(const char* id) {
    return stored_ids.emplace_back(id).c_str();
}

// The lock is held throughout, so no other thread sees the defaults before the stored bindings
// have replaced them. The defaults come first because Load skips unusable records and relies on
// the default being there already.
void Shortcut::Init() {
    std::lock_guard lock(table_lock);
    last_found = nullptr;
    InstallDefaults();
    initialized = true;
    ZuPreferences store(kBindingsFile);
    Load(store);
}

// A stored record whose values read replaces the default of its identifier or is appended; one
// that lacks values gets 0 for them, unless the file is damaged, where the default stands. The
// seven fields hold one value per record, so a field with values for more records than there
// are identifiers is damage too. After damage the file is rewritten with the table as loaded, so
// that the next start finds nothing to report.
void Shortcut::Load(ZuPreferences& store) {
    int32 id_count = 0;
    type_code id_type = B_STRING_TYPE;
    store.GetInfo("IkbID", &id_type, &id_count);
    // With 3 identifiers and 4 values in IkbKey, for instance, it is no longer certain which value
    // belongs to which record.
    if (id_type != B_STRING_TYPE || MostValues(store) > id_count)
        store.MarkDamaged();

    SettingsDamage reading;
    const char* id = nullptr;
    for (int32 index = 0;
         index < kMaxStoredBindings && store.FindString("IkbID", index, &id) == B_OK; index++) {
        // A value that is there but unusable outweighs one that is missing.
        status_t found = B_OK;
        auto note = [&found](status_t value_found) {
            if (value_found != B_OK && (found == B_OK || SettingsDamage::IsMissing(found)))
                found = value_found;
        };
        int32 values[std::size(kStoredFields)] = {};
        for (size_t field = 0; field < std::size(kStoredFields); field++) {
            const status_t value_found =
                store.FindInt32(kStoredFields[field].name, index, &values[field]);
            // A failed search is passed on with its own status; only a value that was really found
            // is tested.
            const bool usable =
                value_found != B_OK || kStoredFields[field].is_usable(values[field]);
            note(usable ? value_found : B_BAD_DATA);
        }
        bool menu = false;
        note(store.FindBool(kMenuField, index, &menu));
        // Older or shorter records may lack a field without harm, but in a damaged file a gap may
        // mean lost data, so zeros are not trusted there.
        const bool takes_zeros = SettingsDamage::IsMissing(found) && !store.WasDamaged();
        // Check stands first in the condition so that it is called for every record, including
        // those that take zeros.
        if (!reading.Check(id, found, true) && !takes_zeros)
            continue;
        // The identifier points into the store's data, which goes away with the store at the end
        // of Init, hence the copy.
        Install(menu, StoreID(id), char(values[0]), values[1], char(values[2]), values[3],
                uint32(values[4]));
    }
    // Must precede the test below, and Store must come after the last read, since it empties the
    // message.
    reading.Finish(store);
    if (store.WasDamaged())
        Store(store);
    damage = reading;
}

// The order of the three steps is the order of the indices, and Matching gives the lowest index
// precedence when two records share a shortcut.
void Shortcut::InstallDefaults() {
    std::lock_guard lock(table_lock);
    auto install = [this](const KeyBinding& row) {
        Install(row.menu, row.id, row.key, row.mod, row.key_alt, row.mod_alt, row.message);
    };
    for (const KeyBinding& row : kDefaultsBeforeFilters)
        install(row);
    // Every filter of the registry is a menu command; the separators share one binding "---".
    for (const FilterEntry* filter = __FilterList; filter->name != nullptr; filter++)
        Install(true, filter->name, 0, 0, 0, 0, kRunFilterCode);
    for (const KeyBinding& row : kDefaultsAfterFilters)
        install(row);
}

// Adds a record or overwrites the one with this identifier, which keeps its index and its own id
// pointer. A new record stores the pointer without copying, so the string must outlive the table:
// literals and filter names do, others go through StoreID.
void Shortcut::Install(bool menu, const char* id, char key, int32 mod, char key_alt, int32 mod_alt,
                       uint32 message) {
    if (id == nullptr)
        return;
    std::lock_guard lock(table_lock);
    KeyBinding* binding = FindKB(id);
    if (binding == nullptr) {
        bindings.AddItem(new KeyBinding{id, key, mod, key_alt, mod_alt, message, menu});
        return;
    }
    binding->key = key;
    binding->mod = mod;
    binding->key_alt = key_alt;
    binding->mod_alt = mod_alt;
    binding->message = message;
    binding->menu = menu;
}

// Remembers the last hit, so asking for several fields of one command in a row searches the list
// once. A miss leaves last_found null and is searched for again next time, so a record added later
// is found.
KeyBinding* Shortcut::FindKB(const char* id) {
    if (id == nullptr)
        return nullptr;
    std::lock_guard lock(table_lock);
    if (last_found != nullptr && strcmp(last_found->id, id) == 0)
        return last_found;
    last_found = nullptr;
    for (int32 index = 0; index < bindings.CountItems(); index++) {
        if (strcmp(BindingAt(index)->id, id) == 0) {
            last_found = BindingAt(index);
            break;
        }
    }
    return last_found;
}

// A field of the record with this identifier, or zero when there is none.
template <typename Value> Value Shortcut::FieldOf(const char* id, Value KeyBinding::*field) {
    // Held over both the search and the read, so that Install cannot change the field in between.
    std::lock_guard lock(table_lock);
    KeyBinding* binding = FindKB(id);
    return binding != nullptr ? binding->*field : Value();
}

// Tells an unknown identifier from a record whose field is zero, which the getters below cannot.
bool Shortcut::IsInstalled(const char* id) {
    return FindKB(id) != nullptr;
}

char Shortcut::GetKey(const char* id) {
    return FieldOf(id, &KeyBinding::key);
}

int32 Shortcut::GetMod(const char* id) {
    return FieldOf(id, &KeyBinding::mod);
}

char Shortcut::GetKeyAlt(const char* id) {
    return FieldOf(id, &KeyBinding::key_alt);
}

int32 Shortcut::GetModAlt(const char* id) {
    return FieldOf(id, &KeyBinding::mod_alt);
}

uint32 Shortcut::GetMessage(const char* id) {
    return FieldOf(id, &KeyBinding::message);
}

bool Shortcut::IsMenuItem(const char* id) {
    return FieldOf(id, &KeyBinding::menu);
}

// The first record whose primary or alternate shortcut is this key with these modifiers. A key
// code of 0 means "no shortcut" and matches nothing.
KeyBinding* Shortcut::Matching(char key, int32 modifiers) {
    if (key == 0)
        return nullptr;
    const int32 pressed = modifiers & kModifierMask;
    for (int32 index = 0; index < bindings.CountItems(); index++) {
        KeyBinding* binding = BindingAt(index);
        // The masks must be equal, not just overlap: 'S' with COMMAND and SHIFT skips FILE_SAVE,
        // which has COMMAND alone, and reaches FILE_SAVE_AS.
        if ((binding->key == key && binding->mod == pressed) ||
            (binding->key_alt == key && binding->mod_alt == pressed))
            return binding;
    }
    return nullptr;
}

// Values missing from the message count as 0, so one without a raw_char gives key code 0, which
// matches nothing.
char Shortcut::KeyOf(const BMessage* message, int32* modifiers) {
    int32 key_number = 0;
    int32 raw_char = 0;
    *modifiers = 0;
    message->FindInt32("key", &key_number);
    message->FindInt32("raw_char", &raw_char);
    message->FindInt32("modifiers", modifiers);
    // All function keys send the same raw_char, so the key number has to tell them apart. F1 has
    // key number 2 and becomes 14, the code in the HELP row.
    if (raw_char == B_FUNCTION_KEY)
        return char(key_number + kFunctionKeyOffset);
    // raw_char ignores the modifiers, so the S key gives 's' (115) even with Shift held, and
    // becomes 'S' (83) as in the table.
    if (raw_char >= 'a' && raw_char <= 'z')
        return char(raw_char - 'a' + 'A');
    return char(raw_char);
}

uint32 Shortcut::GetMessage(char key, int32 modifiers) {
    std::lock_guard lock(table_lock);
    KeyBinding* binding = Matching(key, modifiers);
    return binding != nullptr ? binding->message : 0;
}

namespace {

// The caller owns the copy and frees it with delete[]. It stays valid whatever happens to the
// table afterwards.
char* CopyID(const char* id) {
    size_t length = strlen(id) + 1;
    char* copy = new char[length];
    memcpy(copy, id, length);
    return copy;
}

} // namespace

char* Shortcut::GetID(char key, int32 modifiers) {
    std::lock_guard lock(table_lock);
    KeyBinding* binding = Matching(key, modifiers);
    return binding != nullptr ? CopyID(binding->id) : nullptr;
}

// Gives null for an index outside the table. Because the table never shrinks, an index below an
// earlier CountBindings result still works after the lock was released.
char* Shortcut::GetID(int32 index) {
    std::lock_guard lock(table_lock);
    KeyBinding* binding = BindingAt(index);
    return binding != nullptr ? CopyID(binding->id) : nullptr;
}

int32 Shortcut::CountBindings() {
    std::lock_guard lock(table_lock);
    return bindings.CountItems();
}

// There is no write call here; bringing the message to the file is left to ZuPreferences.
void Shortcut::Save() {
    std::lock_guard lock(table_lock);
    ZuPreferences store(kBindingsFile);
    Store(store);
}

// The caller must hold table_lock. Emptying comes first because the Add calls append, and a store
// that was just loaded would otherwise hold both the old and the new records.
void Shortcut::Store(ZuPreferences& store) {
    store.MakeEmpty();
    for (int32 index = 0; index < bindings.CountItems(); index++) {
        const KeyBinding* binding = BindingAt(index);
        // Each record adds exactly one value to each of the seven fields, zeros included. Skipping
        // one would shift the later values of that field onto the wrong identifiers at the next
        // Load.
        store.AddString("IkbID", binding->id);
        store.AddInt32("IkbKey", binding->key);
        store.AddInt32("IkbMod", binding->mod);
        store.AddInt32("IkbKeyAlt", binding->key_alt);
        store.AddInt32("IkbModAlt", binding->mod_alt);
        // Codes with the top bit set become negative here and are turned back by the uint32 cast
        // in Load.
        store.AddInt32("IkbMessage", int32(binding->message));
        store.AddBool(kMenuField, binding->menu);
    }
}
