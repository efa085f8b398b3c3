/*
 * Damages a stored settings file, by flipping one byte, cutting it short or replacing it, and
 * starts Preferences on it to see which settings fall back, which copy is kept and what the user
 * is told. WriteSettings makes an intact file, OffsetOf finds the byte to hit, Damage writes the
 * changed file, and the probes tell a stored value from a factory one. Init does the reading, so
 * the damaged file must be in place before it, and an earlier object must be gone by then, since
 * it writes the file when it ends.
 */
#include "settings/SettingsDamage.h"

#include "lang/ZuLanguageClass.h"
#include "settings/Preferences.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// The channels of a colour differ from one another, so a lost or swapped channel fails the
// comparison.
constexpr rgb_color kStoredBack = {1, 2, 3, 0};
constexpr rgb_color kStoredText = {4, 5, 6, 0};
const BRect kStoredFrame(10, 20, 900, 700);

// Where a damaged byte lies, counted from the start of a field: the length of its name, its type
// code, the count of its values, the size of its first value and that value.
enum FieldPart : size_t { NAME_LENGTH, TYPE, COUNT, FIRST_SIZE, FIRST_VALUE };

// Searching for the length byte together with the name keeps a longer name that ends alike from
// matching. For "keep_free" that is the byte 9 and nine letters: found at offset 100, its type
// lies at 110, its count at 115, the first size at 119 and the first value at 123.
size_t OffsetOf(const std::string& bytes, const std::string& name, FieldPart part) {
    const size_t field = bytes.find(char(name.size()) + name);
    EXPECT_NE(field, std::string::npos) << name;
    const size_t after_name = field + 1 + name.size();
    const size_t offsets[] = {field, after_name, after_name + 5, after_name + 9, after_name + 13};
    return offsets[part];
}

// One setting the tests store with a value of their own and read back: whether the preferences
// hold the stored value, and whether they hold the factory value.
struct Probe {
    // Must be spelled as SettingsDamage::Reset() lists the setting, because the tests pick the
    // probe of the reset setting by this name.
    const char* key;
    std::function<bool(const Preferences&)> stored;
    std::function<bool(const Preferences&)> factory;
};

// Works on its own copy, so the caller's intact bytes stay usable for the next case. As an
// exclusive or, it changes the byte for whatever nonzero bits are given: a name length of 4
// flipped with 0x01 becomes 5.
std::string Flipped(std::string bytes, size_t offset, uint8 flipped_bits) {
    bytes[offset] = char(uint8(bytes[offset]) ^ flipped_bits);
    return bytes;
}

std::vector<Probe> Probes() {
    // Taken from an object that has read no file, and copied into a string because the temporary
    // is gone after this statement.
    const std::string factory_temp_dir = Preferences().temp_dir;
    // The stored values here must match those WriteSettings sets and must differ from the factory
    // values, or a reset setting could not be told from a kept one.
    return {
        {"show_grid", [](auto& p) { return !p.show_grid; }, [](auto& p) { return p.show_grid; }},
        {"keep_free", [](auto& p) { return p.keep_free == 123; },
         [](auto& p) { return p.keep_free == 500; }},
        {"f_amplifier_value", [](auto& p) { return p.f_amplifier_value == 150; },
         [](auto& p) { return p.f_amplifier_value == 100; }},
        {"f_resample_bits", [](auto& p) { return p.f_resample_bits == 24; },
         [](auto& p) { return p.f_resample_bits == 16; }},
        {"peak", [](auto& p) { return p.peak == 0.5f; }, [](auto& p) { return p.peak == 0.85f; }},
        {"f_compressor_ratio", [](auto& p) { return p.f_compressor_ratio == 20; },
         [](auto& p) { return p.f_compressor_ratio == 8; }},
        {"temp_dir", [](auto& p) { return strcmp(p.temp_dir, "/var/tmp/vexo") == 0; },
         [factory_temp_dir](auto& p) { return p.temp_dir == factory_temp_dir; }},
        {"window_frame", [](auto& p) { return p.window_frame == kStoredFrame; },
         [](auto& p) { return p.window_frame == BRect(50, 50, 800, 600); }},
        {"back_color", [](auto& p) { return p.back_color == kStoredBack; },
         [](auto& p) {
             return p.back_color == (rgb_color{0x00, 0x73, 0x9D, 0});
         }},
        {"time_text_color", [](auto& p) { return p.time_text_color == kStoredText; },
         [](auto& p) {
             return p.time_text_color == (rgb_color{0xD2, 0xD2, 0xD2, 0});
         }},
    };
}

class SettingsDamageTest : public ::testing::Test {
protected:
    // Writes a settings file holding a value of the tests' own for every probe; gives its bytes.
    std::string WriteSettings() {
        {
            Preferences preferences;
            // Init comes before the assignments because it replaces what the object holds; values
            // set earlier would be lost.
            preferences.Init();
            preferences.show_grid = false;
            preferences.keep_free = 123;
            preferences.f_amplifier_value = 150;
            preferences.f_resample_bits = 24;
            preferences.peak = 0.5f;
            preferences.f_compressor_ratio = 20;
            preferences.SetString(preferences.temp_dir, "/var/tmp/vexo");
            preferences.window_frame = kStoredFrame;
            preferences.back_color = kStoredBack;
            preferences.time_text_color = kStoredText;
        }
        // Read after the scope above has closed: the values reach the file no later than the end
        // of the Preferences object.
        return home.Folder().ReadFile("Vexo/Vexo");
    }

    // Returns the bytes it wrote, for comparison with the kept copy.
    std::string Damage(const std::string& bytes, size_t offset, uint8 flipped_bits) {
        const std::string damaged = Flipped(bytes, offset, flipped_bits);
        home.Folder().WriteFile("Vexo/Vexo", damaged);
        return damaged;
    }

    // As a member it outlives the Preferences objects local to a test, so the settings folder is
    // still there when they write at their end.
    SettingsHome home;
};

} // namespace

// One damaged byte loses the setting it lies in and no other: the fields before it, and those
// after it, where a whole field begins again, keep their stored values.
TEST_F(SettingsDamageTest, ADamagedByteResetsOnlyTheSettingItHits) {
    struct Case {
        const char* what;
        // The name in the file. A colour is stored as one field per channel, so its name carries a
        // final R, G or B that the name in reset lacks.
        const char* field;
        FieldPart part;
        size_t further;
        uint8 flipped_bits;
        // The exact list Reset() must give; its first entry selects the probe that expects a
        // factory value.
        std::vector<std::string> reset;
    };
    // For the text, 13 bytes further is the zero after "/var/tmp/vexo"; flipped with 0x41 it
    // becomes 'A' and the text has no end. Damage to one channel's field resets the whole colour.
    const Case cases[] = {
        {"the size of a number", "keep_free", FIRST_SIZE, 0, 0x40, {"keep_free"}},
        {"a number beyond its range", "f_resample_bits", FIRST_VALUE, 3, 0x40, {"f_resample_bits"}},
        {"the type of a number", "f_compressor_ratio", TYPE, 0, 0x01, {"f_compressor_ratio"}},
        {"the end of a text", "temp_dir", FIRST_VALUE, strlen("/var/tmp/vexo"), 0x41, {"temp_dir"}},
        {"the length of a name", "peak", NAME_LENGTH, 0, 0x01, {"peak"}},
        {"the count of a frame's values", "window_frame", COUNT, 0, 0x01, {"window_frame"}},
        {"the first colour's type", "back_colorR", TYPE, 0, 0x02, {"back_color"}},
        {"the count of a colour's values",
         "left_selected_colorG",
         COUNT,
         0,
         0x01,
         {"left_selected_color"}},
        {"the last colour's size", "time_text_colorB", FIRST_SIZE, 3, 0x10, {"time_text_color"}},
    };
    const std::string intact = WriteSettings();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // With the previous case's copy still there, the new one would be named "Vexo.damaged-2"
        // and the check of KeptCopy() would fail.
        std::filesystem::remove(home.SettingsFile("Vexo.damaged"));
        const std::string damaged = Damage(
            intact, OffsetOf(intact, test.field, test.part) + test.further, test.flipped_bits);
        {
            Preferences preferences;
            preferences.Init();
            ASSERT_TRUE(preferences.WasDamaged());
            EXPECT_EQ(preferences.Damage().Reset(), test.reset);
            EXPECT_EQ(preferences.Damage().KeptCopy(), home.SettingsFile("Vexo.damaged"));
            for (const Probe& probe : Probes()) {
                // No probe has the key "left_selected_color", so in that case all probes must
                // still show their stored values.
                const bool reset = probe.key == test.reset[0];
                EXPECT_TRUE(reset ? probe.factory(preferences) : probe.stored(preferences))
                    << probe.key;
            }
        }
        EXPECT_EQ(home.Folder().ReadFile("Vexo/Vexo.damaged"), damaged)
            << "the kept copy outlives the next write";
        // Reads what the object above left behind, so it meets a whole file.
        Preferences next_start;
        next_start.Init();
        EXPECT_FALSE(next_start.WasDamaged()) << "the damage is told once";
        EXPECT_EQ(SettingsDamage::Notice(next_start.Damage(), SettingsDamage()), "");
    }
}

// A start that dies before its exit leaves the file as the reading rewrote it: whole, with the
// values it read.
TEST_F(SettingsDamageTest, TheReadingRewritesADamagedFileWhole) {
    const std::string intact = WriteSettings();
    Damage(intact, OffsetOf(intact, "keep_free", FIRST_SIZE), 0x40);
    Preferences preferences;
    preferences.Init();
    ASSERT_TRUE(preferences.WasDamaged());
    // Made while the first object is still alive: what it reads was written during that object's
    // Init, not at its end.
    Preferences second_instance;
    second_instance.Init();
    EXPECT_FALSE(second_instance.WasDamaged());
    EXPECT_EQ(second_instance.keep_free, 500);
    EXPECT_EQ(second_instance.f_amplifier_value, 150);
}

// A copy whose name is taken is not overwritten; the next one gets a number.
TEST_F(SettingsDamageTest, ALaterDamageKeepsTheEarlierCopy) {
    const std::string intact = WriteSettings();
    const std::string first = Damage(intact, OffsetOf(intact, "keep_free", FIRST_SIZE), 0x40);
    {
        Preferences preferences;
        preferences.Init();
    }
    // Starts again from the intact bytes and hits another field, so the two copies differ and
    // neither can pass for the other. The first object has ended by now and cannot write over this
    // file.
    const std::string second = Damage(intact, OffsetOf(intact, "peak", NAME_LENGTH), 0x01);
    Preferences preferences;
    preferences.Init();
    EXPECT_EQ(preferences.Damage().KeptCopy(), home.SettingsFile("Vexo.damaged-2"));
    EXPECT_EQ(home.Folder().ReadFile("Vexo/Vexo.damaged"), first);
    EXPECT_EQ(home.Folder().ReadFile("Vexo/Vexo.damaged-2"), second);
}

TEST_F(SettingsDamageTest, BytesThatAreNoMessageGiveTheFactorySettings) {
    // In the last case a length or size read from four bytes comes out as 0xffffffff, far more
    // than the 4000 bytes there are.
    const std::string cases[] = {"", "not a message", std::string(4000, '\xff')};
    for (const std::string& bytes : cases) {
        std::filesystem::remove(home.SettingsFile("Vexo.damaged"));
        home.Folder().WriteFile("Vexo/Vexo", bytes);
        Preferences preferences;
        // Neither stored nor factory value: finding 500 afterwards shows that Init sets the
        // factory value instead of leaving what the object held.
        preferences.keep_free = 1;
        preferences.Init();
        EXPECT_TRUE(preferences.WasDamaged());
        EXPECT_EQ(preferences.keep_free, 500);
        EXPECT_EQ(home.Folder().ReadFile("Vexo/Vexo.damaged"), bytes);
    }
}

// The alert names the kept copy and what was reset: the first few names, then how many more;
// when the damage lost nothing nameable, that whatever could not be read was reset.
TEST_F(SettingsDamageTest, TheNoticeNamesTheCopyAndWhatWasReset) {
    // The notice is worded in the current language, and the expected parts are English.
    Language.SetLanguageFolder(VEXO_SOURCE_DIR "/Languages");
    Language.SetName("English");
    const std::string intact = WriteSettings();
    const std::string copy = home.SettingsFile("Vexo.damaged");
    struct Case {
        const char* what;
        std::string damaged;
        std::vector<std::string> parts;
    };
    // Cutting before mid_right_selected_colorR loses seven colours; the notice names six and
    // counts the remaining 7 - 6 = 1. A damaged header belongs to no setting, so there the general
    // sentence stands in for names.
    const Case cases[] = {
        {"one value",
         Flipped(intact, OffsetOf(intact, "keep_free", FIRST_SIZE), 0x40),
         {"The settings file was damaged", copy, "Reset to their factory settings: keep_free."}},
        {"the last seven colours",
         intact.substr(0, OffsetOf(intact, "mid_right_selected_colorR", NAME_LENGTH)),
         {copy, ": mid_right_selected_color, pointer_color, ",
          " time_small_marks_color and 1 more."}},
        {"the header's size",
         Flipped(intact, 9, 0x10),
         {copy, "Whatever could not be read was reset to its factory setting."}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        std::filesystem::remove(copy);
        home.Folder().WriteFile("Vexo/Vexo", test.damaged);
        Preferences preferences;
        preferences.Init();
        const std::string notice = SettingsDamage::Notice(preferences.Damage(), SettingsDamage());
        for (const std::string& part : test.parts)
            EXPECT_NE(notice.find(part), std::string::npos) << notice;
        // The second damage handed to Notice is a fresh one, so it must add nothing to the text.
        EXPECT_EQ(notice.find("key-binding"), std::string::npos);
    }
    // Language is shared with the other tests of the process, so the English choice is taken back.
    Language.SetLanguageFolder(nullptr);
    Language.SetName("UN_SET");
}
