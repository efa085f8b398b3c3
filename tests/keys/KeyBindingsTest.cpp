/*
 * Checks the shortcut table from its built-in rows to what it leaves in the settings file. The
 * tests seed that file through ZuPreferences or as raw bytes, load it with Init, and then look
 * commands up by key, by identifier or by index. The inner blocks matter: a loaded table's
 * contents are in the file once its scope ends, so a table or store opened after the block sees
 * them. Stored records are seven parallel fields matched by index, and the last test flips single
 * bits in that layout.
 */
#include "keys/Shortcut.h"

#include "settings/ZuPreferences.h"

#include "TempFolder.h"

#include <InterfaceDefs.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

class KeyBindings : public ::testing::Test {
protected:
    // Googletest builds a new fixture for each test, so the folder is created again each time,
    // before the body writes a file into it.
    void SetUp() override { std::filesystem::create_directories(home.SettingsFile("")); }

    // Writes a key-binding file with one record per row.
    void WriteBindings(const std::vector<KeyBinding>& rows) {
        ZuPreferences store("Vexo/KeyBindings");
        store.MakeEmpty();
        // Each row adds one value to each of the seven fields, zeros included. Value n of a field
        // belongs to row n, so leaving one out would shift the later rows of that field.
        for (const KeyBinding& row : rows) {
            store.AddString("IkbID", row.id);
            store.AddInt32("IkbKey", row.key);
            store.AddInt32("IkbMod", row.mod);
            store.AddInt32("IkbKeyAlt", row.key_alt);
            store.AddInt32("IkbModAlt", row.mod_alt);
            store.AddInt32("IkbMessage", int32(row.message));
            store.AddBool("IkbMenu", row.menu);
        }
    }

    std::vector<std::string> Identifiers(Shortcut& table) {
        std::vector<std::string> ids;
        for (int32 index = 0; index < table.CountBindings(); index++) {
            // GetID hands out an array that the caller must release with delete[]. The string
            // copies the characters first.
            char* id = table.GetID(index);
            ids.push_back(id);
            delete[] id;
        }
        return ids;
    }

    // The fixture outlives the locals of a test body, so the settings folder is still there when a
    // table declared in the body is destroyed.
    SettingsHome home;
};

} // namespace

// Pins the order as well as the number of default rows, because other tests address rows by index,
// such as 1 for FILE_NEW and 84 for TOOL_JOGG.
TEST_F(KeyBindings, FirstStartHasExactlyTheDefaultRows) {
    Shortcut table;
    table.Init();
    std::vector<std::string> ids = Identifiers(table);
    // An assertion that stops the test, since the lines below index up to 84 and would read past
    // the end of a shorter list.
    ASSERT_EQ(ids.size(), 85u);
    EXPECT_EQ(ids[0], "FILE_MENU2");
    EXPECT_EQ(ids[1], "FILE_NEW");
    EXPECT_EQ(ids[63], "REPEAT_ACTION");
    const std::vector<std::string> filters = {
        "---",       "SILENCE", "FADE_IN", "FADE_OUT", "NORMALIZE", "BASSBOOST", "COMPRESSOR",
        "AMPLIFIER", "DELAY",   "REVERB",  "ROOM",     "INVERT",    "SWAP"};
    // The end of the range is exclusive: rows 64 to 76 are the 13 filter entries, and row 77
    // starts the next group.
    EXPECT_EQ(std::vector<std::string>(ids.begin() + 64, ids.begin() + 77), filters);
    EXPECT_EQ(ids[77], "ANALYZE_MENU2");
    EXPECT_EQ(ids[84], "TOOL_JOGG");
    EXPECT_EQ(table.GetMessage("SILENCE"), uint32('FXrn'));
    EXPECT_TRUE(table.IsMenuItem("SILENCE"));
    EXPECT_EQ(table.GetMessage("FILE_MENU2"), uint32('sltr'));
    EXPECT_FALSE(table.IsMenuItem("FILE_MENU2"));
    EXPECT_EQ(table.GetKeyAlt("TOOL_DRAW"), '2');
    EXPECT_EQ(table.GetModAlt("FILE_INSERT"), B_SHIFT_KEY);
}

TEST_F(KeyBindings, KeyPressesFindTheirCommand) {
    Shortcut table;
    table.Init();
    struct Case {
        const char* what;
        char key;
        int32 modifiers;
        uint32 message;
        const char* id;
    };
    // Command, Control, Shift and Option take part in the match, while Caps Lock and the left-hand
    // bits are dropped first. So Command with Caps Lock still means UNDO, but Command with Option
    // finds nothing. The last case keeps key 0 from matching rows whose key or alternate is 0,
    // which stands for no shortcut.
    const Case cases[] = {
        {"Command+Z", 'Z', B_COMMAND_KEY, 'undo', "UNDO"},
        {"Caps Lock is ignored", 'Z', B_COMMAND_KEY | B_CAPS_LOCK, 'undo', "UNDO"},
        {"left and right variants are ignored", 'Z', B_COMMAND_KEY | B_LEFT_COMMAND_KEY, 'undo',
         "UNDO"},
        {"Command+Control+Z", 'Z', B_COMMAND_KEY | B_CONTROL_KEY, 'undE', "UNDO_ENABLE"},
        {"F1 is code 14", char(B_F1_KEY + 12), 0, 'help', "HELP"},
        {"Delete, the alternate of CLEAR", B_DELETE, 0, 'clrD', "CLEAR"},
        {"Space", B_SPACE, 0, 'Tltg', "TRANSPORT_TOGGLE"},
        {"Shift+Space", B_SPACE, B_SHIFT_KEY, 'Tpls', "TRANSPORT_PLAYS"},
        {"O alone, the alternate of FILE_OPEN", 'O', 0, 'Bopn', "FILE_OPEN"},
        {"Option is part of the mask", 'Z', B_COMMAND_KEY | B_OPTION_KEY, 0, nullptr},
        {"an unbound key", 'J', B_COMMAND_KEY, 0, nullptr},
        {"no key at all", 0, 0, 0, nullptr},
    };
    for (const Case& test_case : cases) {
        EXPECT_EQ(table.GetMessage(test_case.key, test_case.modifiers), test_case.message)
            << test_case.what;
        // A key press that finds nothing gives message 0 and a null identifier. The delete[] below
        // accepts null, so both outcomes share one path.
        char* id = table.GetID(test_case.key, test_case.modifiers);
        if (test_case.id == nullptr)
            EXPECT_EQ(id, nullptr) << test_case.what;
        else
            EXPECT_STREQ(id, test_case.id) << test_case.what;
        delete[] id;
    }
}

TEST_F(KeyBindings, TheFirstOfTwoEqualShortcutsWins) {
    Shortcut table;
    table.Init();
    // A shortcut already used elsewhere in the table is not refused; the order of the rows decides
    // which command a key press reaches.
    table.Install(true, "FILE_APPEND", 'Q', B_COMMAND_KEY, 0, 0, 'apnd');
    EXPECT_EQ(table.GetMessage('Q', B_COMMAND_KEY), uint32('apnd'));
}

TEST_F(KeyBindings, StoredRecordsReplaceDefaultsInPlaceAndOthersAreAppended) {
    // FILE_NEW is a default identifier and keeps its index 1, while OLD_FILTER is unknown to the
    // defaults and goes to the end, giving 85 + 1 = 86 rows.
    WriteBindings({{"FILE_NEW", 'K', B_COMMAND_KEY, 0, 0, 'Bnew', true},
                   {"OLD_FILTER", 'W', B_COMMAND_KEY, 0, 0, 'FXrn', true}});
    {
        Shortcut table;
        table.Init();
        EXPECT_EQ(table.GetKey("FILE_NEW"), 'K');
        std::vector<std::string> ids = Identifiers(table);
        ASSERT_EQ(ids.size(), 86u);
        EXPECT_EQ(ids[1], "FILE_NEW");
        EXPECT_EQ(ids.back(), "OLD_FILTER");
        EXPECT_EQ(table.GetMessage('W', B_COMMAND_KEY), uint32('FXrn'));
    }
    // Loads what the first table left behind, which shows that a record without a default survives
    // being saved again.
    Shortcut next_run;
    next_run.Init();
    EXPECT_EQ(Identifiers(next_run).back(), "OLD_FILTER");
    EXPECT_EQ(next_run.GetKey("FILE_NEW"), 'K');
}

TEST_F(KeyBindings, RecordsWithMissingValuesGetZero) {
    {
        ZuPreferences store("Vexo/KeyBindings");
        store.MakeEmpty();
        // The fields have different lengths: two identifiers, one key and no other values. Index 0
        // gives UNDO the key 'Y' and zeros for the rest, even though its default modifier is
        // Command. Index 1 gives PARTIAL nothing but zeros, yet it still becomes a row.
        store.AddString("IkbID", "UNDO");
        store.AddString("IkbID", "PARTIAL");
        store.AddInt32("IkbKey", 'Y');
    }
    Shortcut table;
    table.Init();
    EXPECT_EQ(table.GetKey("UNDO"), 'Y');
    EXPECT_EQ(table.GetMod("UNDO"), 0);
    EXPECT_EQ(table.GetMessage("UNDO"), 0u);
    EXPECT_TRUE(table.IsInstalled("PARTIAL"));
    EXPECT_EQ(table.GetKey("PARTIAL"), 0);
    EXPECT_FALSE(table.IsMenuItem("PARTIAL"));
}

TEST_F(KeyBindings, FactoryResetRestoresDefaultRowsOnly) {
    Shortcut table;
    table.Init();
    table.Install(true, "UNDO", 'Y', B_COMMAND_KEY | B_SHIFT_KEY, 0, 0, 'undo');
    table.Install(true, "MY_COMMAND", 'G', B_COMMAND_KEY, 0, 0, 'myco');
    // Defaults are written over the rows with the same identifier and other rows stay. UNDO
    // returns to Command+Z, MY_COMMAND keeps 'G', and the count remains 85 + 1.
    table.InstallDefaults();
    EXPECT_EQ(table.GetKey("UNDO"), 'Z');
    EXPECT_EQ(table.GetMod("UNDO"), B_COMMAND_KEY);
    EXPECT_EQ(table.GetKey("MY_COMMAND"), 'G');
    EXPECT_EQ(table.CountBindings(), 86);
}

TEST_F(KeyBindings, LookupsOfUnknownIdentifiers) {
    Shortcut table;
    EXPECT_EQ(table.CountBindings(), 0);
    EXPECT_EQ(table.GetKey("FILE_OPEN"), 0) << "an empty table before Init";
    table.Init();
    EXPECT_EQ(table.FindKB("NO_SUCH_COMMAND"), nullptr);
    EXPECT_EQ(table.GetMessage("NO_SUCH_COMMAND"), 0u);
    EXPECT_FALSE(table.IsMenuItem("NO_SUCH_COMMAND"));
    // Valid indices run from 0 to 84 here, so 85 is the first one past the end.
    EXPECT_EQ(table.GetID(85), nullptr);
    EXPECT_EQ(table.GetID(-1), nullptr);
    KeyBinding* found = table.FindKB("COPY");
    ASSERT_NE(found, nullptr);
    // Two lookups give the same address, so FindKB returns the table's own entry and not a fresh
    // copy that would need freeing.
    EXPECT_EQ(table.FindKB("COPY"), found);
    EXPECT_EQ(found->message, uint32('COPY'));
}

TEST_F(KeyBindings, SavedFileHoldsSevenParallelFields) {
    {
        Shortcut table;
        table.Init();
        // TOOL_SELECT is already a default, so this changes its row and adds none, which is why
        // each field below holds 85 values. The key is above 0x7F to test how the sign is stored.
        table.Install(false, "TOOL_SELECT", char(0xC4), 0, '1', 0, 'Tsel');
    }
    ZuPreferences store("Vexo/KeyBindings");
    ASSERT_EQ(store.InitCheck(), B_OK);
    EXPECT_EQ(store.CountNames(B_ANY_TYPE), 7);
    const char* names[] = {"IkbID",     "IkbKey",     "IkbMod", "IkbKeyAlt",
                           "IkbModAlt", "IkbMessage", "IkbMenu"};
    for (const char* name : names) {
        int32 count = 0;
        type_code type = 0;
        ASSERT_EQ(store.GetInfo(name, &type, &count), B_OK) << name;
        EXPECT_EQ(count, 85) << name;
    }
    const char* id = nullptr;
    int32 key = 0;
    int32 message = 0;
    store.FindString("IkbID", 81, &id);
    store.FindInt32("IkbKey", 81, &key);
    store.FindInt32("IkbMessage", 81, &message);
    EXPECT_STREQ(id, "TOOL_SELECT");
    // 0xC4 is 196 as an unsigned byte but -60 as int8, and -60 is what the int32 field holds.
    EXPECT_EQ(key, int32(int8(0xC4))) << "the key code is stored sign-extended";
    EXPECT_EQ(uint32(message), uint32('Tsel'));
}

TEST_F(KeyBindings, DamagedOrHugeFilesLoadSafely) {
    home.Folder().WriteFile("Vexo/KeyBindings", "not a message at all");
    {
        Shortcut table;
        table.Init();
        EXPECT_EQ(table.CountBindings(), 85);
    }
    {
        ZuPreferences store("Vexo/KeyBindings");
        store.MakeEmpty();
        // Only the first of these 5000 identifiers has a key value, so the number of records must
        // come from the identifiers.
        for (int index = 0; index < 5000; index++)
            store.AddString("IkbID", ("COMMAND_" + std::to_string(index)).c_str());
        store.AddInt32("IkbKey", 'A');
    }
    Shortcut table;
    table.Init();
    // The limits are a range: some of the new records must be taken, but no more than 1000 on top
    // of the 85 defaults.
    EXPECT_GT(table.CountBindings(), 85);
    EXPECT_LE(table.CountBindings(), 85 + 1000);
}

TEST(KeyBindingsFile, ARunThatNeverLoadedTheTableLeavesTheFileAlone) {
    SettingsHome home;
    std::filesystem::create_directories(home.SettingsFile(""));
    // The text is not a valid settings file, so any save by the unloaded table would show as a
    // change. Writing its empty contents would wipe the user's shortcuts.
    home.Folder().WriteFile("Vexo/KeyBindings", "kept");
    { Shortcut never_loaded; }
    EXPECT_EQ(home.Folder().ReadFile("Vexo/KeyBindings"), "kept");
}

namespace {

// The offset of the size of value `index` of a field of a flattened message.
size_t ValueOffset(const std::string& bytes, const std::string& field, int32 index) {
    // The length byte is part of the search, so "IkbKey", stored after a 6, is not found inside
    // "IkbKeyAlt", stored after a 9.
    size_t offset = bytes.find(char(field.size()) + field);
    EXPECT_NE(offset, std::string::npos) << field;
    // Skips the length byte, the name and nine more bytes, which begin with the type and end with
    // the four-byte count of values.
    offset += 1 + field.size() + 9;
    for (int32 skipped = 0; skipped < index; skipped++) {
        uint32 size = 0;
        // Each value follows its own four-byte size, so reaching value n means walking over the n
        // before it. The copy avoids reading an integer from an unaligned address.
        memcpy(&size, bytes.data() + offset, 4);
        offset += 4 + size;
    }
    return offset;
}

size_t TypeOffset(const std::string& bytes, const std::string& field) {
    // The type sits directly behind the name, where ValueOffset begins its nine-byte skip.
    return bytes.find(char(field.size()) + field) + 1 + field.size();
}

} // namespace

// One damaged byte loses the bindings it lies in and no other. The records of the fields before
// it, and after it where a whole field begins again, keep their stored shortcuts; a record
// that lost a value keeps its default instead of taking 0.
TEST_F(KeyBindings, ADamagedByteResetsOnlyTheBindingsItHits) {
    {
        Shortcut table;
        table.Init();
        // Four changes spread over the table: FILE_NEW near the start, UNDO further on, TOOL_JOGG
        // as the last default at 84, and OLD_FILTER at 85 with no default to fall back on. Which
        // of them survive shows how far a damage reaches.
        table.Install(true, "FILE_NEW", 'K', B_COMMAND_KEY, 0, 0, 'Bnew');
        table.Install(true, "UNDO", 'Y', B_COMMAND_KEY | B_SHIFT_KEY, 0, 0, 'undo');
        table.Install(false, "TOOL_JOGG", 0, 0, '9', 0, 'Tsrb');
        table.Install(true, "OLD_FILTER", 'W', B_COMMAND_KEY, 0, 0, 'FXrn');
    }
    const std::string intact = home.Folder().ReadFile("Vexo/KeyBindings");
    struct Case {
        const char* what;
        size_t offset;
        uint8 flipped_bits;
        char file_new;
        char undo;
        char tool_jogg_alt;
        bool old_filter;
        // The identifiers the table should report as reset. The list stays empty when the
        // identifiers themselves were lost, although UNDO then falls back to 'Z'.
        std::vector<std::string> reset;
    };
    // Read from the undamaged file, so it includes OLD_FILTER. A wrong type makes the whole key
    // field unusable, and then all 86 records are reported.
    std::vector<std::string> every_id;
    {
        Shortcut table;
        table.Init();
        every_id = Identifiers(table);
    }
    // On a little-endian machine, +3 is the high byte of an identifier's size, which grows by
    // 16777216 and hides the identifiers from index 12 on. +5 is the second byte of a modifier,
    // past its size, and adds 256. The menu count goes from 86 to 87 with its values still
    // readable, so nothing is reset. The message size goes from 4 to 5, which loses records 84 and
    // 85 but not the field after it.
    const Case cases[] = {
        {"the size of an identifier",
         ValueOffset(intact, "IkbID", 12) + 3,
         0x01,
         'K',
         'Z',
         '4',
         false,
         {}},
        {"a modifier beyond the mask",
         ValueOffset(intact, "IkbMod", 1) + 5,
         0x01,
         'N',
         'Y',
         '9',
         true,
         {"FILE_NEW"}},
        {"the type of the keys", TypeOffset(intact, "IkbKey"), 0x01, 'N', 'Z', '4', false,
         every_id},
        {"the count of the menu flags",
         ValueOffset(intact, "IkbMenu", 0) - 4,
         0x01,
         'K',
         'Y',
         '9',
         true,
         {}},
        {"the size of a message code",
         ValueOffset(intact, "IkbMessage", 84),
         0x01,
         'K',
         'Y',
         '4',
         false,
         {"TOOL_JOGG", "OLD_FILTER"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Removes the copy kept by the previous case, so the checks below can only be met by one
        // made in this case.
        std::filesystem::remove(home.SettingsFile("KeyBindings.damaged"));
        std::string damaged = intact;
        damaged[test.offset] = char(uint8(damaged[test.offset]) ^ test.flipped_bits);
        home.Folder().WriteFile("Vexo/KeyBindings", damaged);
        {
            Shortcut table;
            table.Init();
            ASSERT_TRUE(table.WasDamaged());
            EXPECT_EQ(table.Damage().Reset(), test.reset);
            EXPECT_EQ(table.Damage().KeptCopy(), home.SettingsFile("KeyBindings.damaged"));
            EXPECT_EQ(table.GetKey("FILE_NEW"), test.file_new);
            EXPECT_EQ(table.GetKey("UNDO"), test.undo);
            EXPECT_EQ(table.GetKeyAlt("TOOL_JOGG"), test.tool_jogg_alt);
            EXPECT_EQ(table.IsInstalled("OLD_FILTER"), test.old_filter);
        }
        EXPECT_EQ(home.Folder().ReadFile("Vexo/KeyBindings.damaged"), damaged);
        // The first table has saved its repaired contents by now, so this load finds an intact
        // file with the same bindings.
        Shortcut next_start;
        next_start.Init();
        EXPECT_FALSE(next_start.WasDamaged()) << "the damage is told once";
        EXPECT_EQ(next_start.GetKey("FILE_NEW"), test.file_new);
        EXPECT_EQ(next_start.GetKeyAlt("TOOL_JOGG"), test.tool_jogg_alt);
    }
}
