/*
 * Keeps the editor's settings in memory and carries them to and from the settings file. Tables tie
 * each file key to a Preferences field, its default and, where it has them, its limits; resetting,
 * reading and storing all loop over the same tables, so one new row serves all three. Filter
 * window frames stand apart, with computed keys and defaults. The constructor fills in defaults,
 * Init then reads the file, and the destructor writes everything back, but only after an Init.
 * Strings are fields pointing into a store of texts that SetString extends.
 */
#include "settings/Preferences.h"

#include "common/StaticOrder.h"
#include "lang/ZuLanguageClass.h"
#include "settings/ZuPreferences.h"

#include <Directory.h>
#include <FindDirectory.h>
#include <Path.h>

#include <cmath>
#include <cstdio>
#include <cstring>

// The priority fixes this object's place among the program's static objects, and destruction runs
// in the reverse order. The destructor stores the settings and asks Language for its name while
// doing so, so Language must outlive this object.
Preferences Prefs __attribute__((init_priority(VEXO_ORDER_PREFERENCES)));

namespace {

constexpr const char* kSettingsFile = "Vexo/Vexo";
// Must stay the folder part of kSettingsFile, as this is the folder made for that file.
constexpr const char* kSettingsFolder = "Vexo";

// Whether FactorySettings resets a setting; it leaves the filter parameters and the repeat
// command alone.
enum Reset { FACTORY, KEPT };

// The pointer to member lets one loop reach any field of this type. The key is the name in the
// file: renaming it makes a value stored under the old name count as missing, so the default is
// used.
struct BoolSetting {
    const char* key;
    Relaxed<bool> Preferences::*field;
    bool default_value;
    Reset reset;
};

// Both limits are inclusive. A value outside them is replaced by the default, not moved to the
// nearest limit: a stored keep_free of 20000 becomes 500, not 10000.
struct Int32Setting {
    const char* key;
    Relaxed<int32> Preferences::*field;
    int32 default_value;
    int32 minimum;
    int32 maximum;
    Reset reset;
};

// The limits work as for whole numbers. A NaN fails both comparisons and therefore also gives way
// to the default.
struct FloatSetting {
    const char* key;
    Relaxed<float> Preferences::*field;
    float default_value;
    float minimum;
    float maximum;
    Reset reset;
};

struct StringSetting {
    const char* key;
    const char* Preferences::*field;
    // Asked for whenever the setting takes its default, as some defaults come from the
    // environment of the run.
    std::string (*default_value)();
    // ReadValues calls this whether or not the key was found, so it must also cope with the text
    // its local value starts with. It judges only texts from the file; defaults and SetString
    // calls do not pass through it.
    bool (*is_usable)(const char* text);
    Reset reset;
};

// The limits a stored window frame must keep to be used: its size between the window's size
// limits and its corners on a plausible desktop.
struct FrameLimits {
    float min_width;
    float max_width;
    float min_height;
    float max_height;
};

struct RectSetting {
    const char* key;
    BRect Preferences::*field;
    BRect default_value;
    FrameLimits limits;
};

// There is no separate default: the entry for scheme 0 serves as one. There are no limits either,
// since any stored colour can be used.
struct ColorSetting {
    const char* key;
    rgb_color Preferences::*field;
    uint32 schemes[Preferences::kColorSchemes]; // 0xRRGGBB; alpha is 0 in every scheme
};

bool AnyText(const char*) {
    return true;
}

bool IsAbsolutePath(const char* text) {
    return text[0] == '/';
}

std::string EnglishLanguage() {
    return "English";
}

// The system's temporary folder: $TMPDIR when that is an absolute path, else "/tmp".
std::string SystemTempFolder() {
    BPath path;
    return find_directory(B_SYSTEM_TEMP_DIRECTORY, &path) == B_OK ? path.Path() : "/tmp";
}

std::string NoText() {
    return "";
}

constexpr BoolSetting kBoolSettings[] = {
    {"select_all", &Preferences::select_all, true, FACTORY},
    {"save_undo", &Preferences::save_undo, true, FACTORY},
    {"show_grid", &Preferences::show_grid, true, FACTORY},
    {"play_on_load", &Preferences::play_on_load, true, FACTORY},
    {"select_paste", &Preferences::select_paste, true, FACTORY},
    {"show_peak", &Preferences::show_peak, true, FACTORY},
    {"follow_playing", &Preferences::follow_playing, true, FACTORY},
    {"drag_drop", &Preferences::drag_drop, true, FACTORY},
    {"f_resample_mono", &Preferences::f_resample_mono, true, KEPT},
    {"f_compressor_rms", &Preferences::f_compressor_rms, true, KEPT},
};

// The limits are those of the controls that edit each value, so that a damaged file cannot
// hand the rest of the editor a value it was never meant to see.
constexpr Int32Setting kInt32Settings[] = {
    {"display_time", &Preferences::display_time, 1, 0, 1, FACTORY},
    {"keep_free", &Preferences::keep_free, 500, 0, 10000, FACTORY},
    {"buffer_size", &Preferences::buffer_size, 65536, 256, 4 * 1024 * 1024, FACTORY},
    {"cache_size", &Preferences::cache_size, 4096, 0, INT32_MAX, FACTORY},
    {"f_normalize", &Preferences::f_normalize, 98, 1, 100, KEPT},
    {"f_resample_ml", &Preferences::f_resample_ml, 50, 0, 400, KEPT},
    {"f_resample_mr", &Preferences::f_resample_mr, 50, 0, 400, KEPT},
    {"f_resample_sl", &Preferences::f_resample_sl, 100, 0, 400, KEPT},
    {"f_resample_sr", &Preferences::f_resample_sr, 100, 0, 400, KEPT},
    {"f_resample_bits", &Preferences::f_resample_bits, 16, 4, 32, KEPT},
    {"f_bassboost_frequency", &Preferences::f_bassboost_frequency, 250, 1, 1000, KEPT},
    {"f_bassboost_boost", &Preferences::f_bassboost_boost, 8, 0, 24, KEPT},
    {"f_amplifier_value", &Preferences::f_amplifier_value, 100, 1, 300, KEPT},
    {"repeat_message", &Preferences::repeat_message, 0, INT32_MIN, INT32_MAX, KEPT},
};

// The limits must be in the unit stored, which can differ from the one shown. The General page
// offers the peak as 1 to 100 percent and divides by 100, hence 0.01 to 1.0 here; as limits are
// inclusive, both ends survive a restart.
constexpr FloatSetting kFloatSettings[] = {
    {"peak", &Preferences::peak, 0.85f, 0.01f, 1.0f, FACTORY},
    {"f_resample_freq", &Preferences::f_resample_freq, 44100, 4000, 48000, KEPT},
    {"f_reverb_delay", &Preferences::f_reverb_delay, 0.036f, 0.001f, 0.5f, KEPT},
    {"f_reverb_gain", &Preferences::f_reverb_gain, 0.5f, 0.005f, 0.5f, KEPT},
    {"f_delay_delay", &Preferences::f_delay_delay, 0.036f, 0.001f, 0.5f, KEPT},
    {"f_delay_gain", &Preferences::f_delay_gain, 0.5f, 0.01f, 2.0f, KEPT},
    {"f_room_delay", &Preferences::f_room_delay, 0.04f, 0.001f, 0.5f, KEPT},
    {"f_room_gain", &Preferences::f_room_gain, 0.5f, 0.005f, 0.5f, KEPT},
    {"f_room_damping", &Preferences::f_room_damping, 0.4f, 0.005f, 0.5f, KEPT},
    {"f_compressor_ratio", &Preferences::f_compressor_ratio, 8, 1, 100, KEPT},
    {"f_compressor_attac", &Preferences::f_compressor_attac, 0.1f, 0, 1, KEPT},
    {"f_compressor_decay", &Preferences::f_compressor_decay, 0.1f, 0, 1, KEPT},
    {"f_compressor_treshold", &Preferences::f_compressor_treshold, -32, -60, 18, KEPT},
    {"f_compressor_gain", &Preferences::f_compressor_gain, 4, 0, 24, KEPT},
};

// The functions are named here, not called, so the temporary folder is looked up again at each
// reset.
constexpr StringSetting kStringSettings[] = {
    {"Language_Name", &Preferences::Language_Name, EnglishLanguage,
     ZuLanguageClass::IsPlainFileName, FACTORY},
    {"temp_dir", &Preferences::temp_dir, SystemTempFolder, IsAbsolutePath, FACTORY},
    {"repeat_tag", &Preferences::repeat_tag, NoText, AnyText, KEPT},
};

// The default main window frame, 50 to 800 across and 50 to 600 down, is 750 by 550 and so lies
// within these limits.
constexpr FrameLimits kMainWindowLimits = {530, 2048, 256, 1536};
// A minimum of 0 still turns away an inverted frame, whose right edge lies left of its left edge
// and whose width is therefore negative.
constexpr FrameLimits kSmallWindowLimits = {0, 4096, 0, 4096};
// No desktop reaches this far; a frame beyond it is damage, not a window position.
constexpr float kDesktopLimit = 32768;

constexpr RectSetting kRectSettings[] = {
    {"window_frame", &Preferences::window_frame, BRect(50, 50, 800, 600), kMainWindowLimits},
    {"spectrum_analyzer_frame", &Preferences::spectrum_analyzer_frame, BRect(50, 200, 270, 300),
     kSmallWindowLimits},
    {"sample_scope_frame", &Preferences::sample_scope_frame, BRect(50, 50, 270, 150),
     kSmallWindowLimits},
};

// The colours of a row stand in the order of the scheme numbers, so a new scheme means one more
// entry at the end of every row. An entry left out would become 0, which is black, without any
// complaint from the compiler.
constexpr ColorSetting kColorSettings[] = {
    {"index_back_color",
     &Preferences::index_back_color,
     {0xFFF9DD, 0x2E5D1F, 0x8C8C8C, 0xFFD572, 0xFAE8AB}},
    {"index_left_color",
     &Preferences::index_left_color,
     {0x5A0000, 0xEE6B00, 0x000000, 0x452000, 0x9C717A}},
    {"index_mid_color",
     &Preferences::index_mid_color,
     {0xC4C4C4, 0x46732E, 0x808080, 0x808080, 0xFFFFC4}},
    {"index_mid_selected_color",
     &Preferences::index_mid_selected_color,
     {0x505050, 0x505050, 0xFFFFFF, 0x505050, 0x505050}},
    {"index_back_selected_color",
     &Preferences::index_back_selected_color,
     {0x0091AA, 0x000000, 0x282828, 0x8D9FB1, 0xC0C4D0}},
    {"index_left_selected_color",
     &Preferences::index_left_selected_color,
     {0x030F64, 0xE36332, 0x202020, 0x030F64, 0x595884}},
    {"index_back_color2",
     &Preferences::index_back_color2,
     {0xF8DB80, 0x1CC895, 0xFFFFFF, 0xA77935, 0xE7D0A8}},
    {"index_left_color2",
     &Preferences::index_left_color2,
     {0xB40000, 0x550000, 0xFFFFFF, 0xD15723, 0x7B425F}},
    {"index_back_selected_color2",
     &Preferences::index_back_selected_color2,
     {0x0060AA, 0x75883B, 0xDCDCDC, 0x084573, 0x9F9FAC}},
    {"index_left_selected_color2",
     &Preferences::index_left_selected_color2,
     {0x0622C8, 0x855000, 0x202020, 0x0622C8, 0x135757}},
    {"back_color", &Preferences::back_color, {0x00739D, 0x777777, 0x8C8C8C, 0x355F82, 0xF3F3F3}},
    {"back_selected_color",
     &Preferences::back_selected_color,
     {0xFFEF88, 0xE4E4E4, 0xFFFFFF, 0x7A6E7B, 0xC1C5CE}},
    {"left_color", &Preferences::left_color, {0xDB7A13, 0x1C814D, 0x808080, 0x393135, 0x37393E}},
    {"right_color", &Preferences::right_color, {0x7D4A31, 0x1C814D, 0x808080, 0xA34A31, 0x37393E}},
    {"left_selected_color",
     &Preferences::left_selected_color,
     {0x172E41, 0x0E1F31, 0xC0C0C0, 0x1D171C, 0x000000}},
    {"right_selected_color",
     &Preferences::right_selected_color,
     {0x232F37, 0x0E1F31, 0xC0C0C0, 0x3D2E0E, 0x000000}},
    {"grid_color", &Preferences::grid_color, {0x396084, 0x373751, 0x808080, 0x396084, 0xDFE0EB}},
    {"grid_selected_color",
     &Preferences::grid_selected_color,
     {0xA4BEBE, 0x59685F, 0xC8C8C8, 0x396084, 0xB1B1BA}},
    {"peak_color", &Preferences::peak_color, {0xA0BEDC, 0x6F87C3, 0xC8C8C8, 0xA0BEDC, 0xE6E7EB}},
    {"peak_selected_color",
     &Preferences::peak_selected_color,
     {0x6464B4, 0x6F87C3, 0x646464, 0xA0BEDC, 0xB7BBC9}},
    {"mid_left_color",
     &Preferences::mid_left_color,
     {0x5BAFB4, 0xA42626, 0xC0C0C0, 0x5BAFB4, 0x5BAFB4}},
    {"mid_right_color",
     &Preferences::mid_right_color,
     {0xB4B4AA, 0xA42626, 0xC0C0C0, 0xB4B4AA, 0xB4B4AA}},
    {"back_color2", &Preferences::back_color2, {0x1B3341, 0x000000, 0x000000, 0xEBEAEB, 0xFFFFFF}},
    {"back_selected_color2",
     &Preferences::back_selected_color2,
     {0xFFF2CC, 0xFFFFFF, 0xFFFFFF, 0xFFF7C9, 0xF6F6FF}},
    {"left_color2", &Preferences::left_color2, {0xFFEBB0, 0x6AF0AB, 0xFFFFFF, 0xC19898, 0x8C8EA2}},
    {"right_color2",
     &Preferences::right_color2,
     {0xFFD381, 0x6AF0AB, 0xFFFFFF, 0xBEC964, 0x8C8EA2}},
    {"left_selected_color2",
     &Preferences::left_selected_color2,
     {0x286AA6, 0x205075, 0x000000, 0x9B7272, 0x4E5066}},
    {"right_selected_color2",
     &Preferences::right_selected_color2,
     {0x5B8AC2, 0x205075, 0x000000, 0x9F8862, 0x4E5066}},
    {"mid_left_selected_color",
     &Preferences::mid_left_selected_color,
     {0x005050, 0xA48D26, 0xC0C0C0, 0x005050, 0x005050}},
    {"mid_right_selected_color",
     &Preferences::mid_right_selected_color,
     {0x505000, 0xA48D26, 0xC0C0C0, 0x505000, 0x505000}},
    {"pointer_color",
     &Preferences::pointer_color,
     {0xFFFF00, 0xFFFF00, 0xFFFFFF, 0xFFFF00, 0xFF143E}},
    {"index_pointer_color",
     &Preferences::index_pointer_color,
     {0xFF0000, 0xFFFFFF, 0x0000FF, 0xD7644A, 0xFF0040}},
    {"time_back_color",
     &Preferences::time_back_color,
     {0x2364A0, 0x234664, 0x3C646E, 0xA38472, 0xD8D8D8}},
    {"time_marks_color",
     &Preferences::time_marks_color,
     {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x969696}},
    {"time_small_marks_color",
     &Preferences::time_small_marks_color,
     {0xC8C8C8, 0xC8C8C8, 0xC8C8C8, 0xC8C8C8, 0xB4B4B4}},
    {"time_text_color",
     &Preferences::time_text_color,
     {0xD2D2D2, 0xD2D2D2, 0xF0F0F0, 0xD2D2D2, 0x767772}},
};

// PrefColors has room for the same number of colours in kColorCount. Adding or dropping a row
// stops the build here, a reminder that the count there has to follow.
static_assert(sizeof(kColorSettings) / sizeof(kColorSettings[0]) == 36);

// Stands for the whole set when a file is asked whether it holds colours. That works because Store
// writes all the colours together. It is not the first row of the table, so reordering the rows
// does not affect it.
constexpr const char* kSchemeKey = "back_color";

rgb_color SchemeColor(uint32 rgb) {
    // Each conversion to uint8 keeps the lowest eight bits of what the shift leaves. 0xFFF9DD
    // gives red 0xFF, green 0xF9 (from 0xFFF9) and blue 0xDD.
    return rgb_color{uint8(rgb >> 16), uint8(rgb >> 8), uint8(rgb), 0};
}

BRect FilterFrameDefault(int32 index) {
    // Staggers the filter windows so that they do not cover one another exactly: each lies 5
    // further right and 10 further down, all 200 by 100. Index 2 gives 210, 120, 410, 220.
    return BRect(200 + 5 * index, 100 + 10 * index, 400 + 5 * index, 200 + 10 * index);
}

std::string FilterFrameKey(int32 index) {
    char key[32];
    // Index 3 gives "filter3_frame". The buffer has room for any int32, whose longest form makes
    // 23 characters and the terminator.
    snprintf(key, sizeof(key), "filter%d_frame", int(index));
    return key;
}

bool IsUsableFrame(BRect frame, const FrameLimits& limits) {
    auto within = [](float value, float low, float high) { return value >= low && value <= high; };
    // Only the left top corner is compared with the desktop limit; the size limits then bound the
    // other corner too. The limits are inclusive, and a NaN in any compared value fails.
    return within(frame.Width(), limits.min_width, limits.max_width) &&
           within(frame.Height(), limits.min_height, limits.max_height) &&
           within(frame.left, -kDesktopLimit, kDesktopLimit) &&
           within(frame.top, -kDesktopLimit, kDesktopLimit);
}

// The settings folder "Vexo", made with every missing folder above it.
void CreateSettingsFolder() {
    BPath path;
    // The last argument has the user's settings directory itself created when it is missing. Mode
    // 0700 opens the new folder to its owner alone.
    if (find_directory(B_USER_SETTINGS_DIRECTORY, &path, true) == B_OK &&
        path.Append(kSettingsFolder) == B_OK)
        create_directory(path.Path(), 0700);
}

} // namespace

Preferences::Preferences() {
    // Resets the KEPT settings as well, so that every field in the tables has a value before Init
    // runs.
    ResetSettings(false);
}

Preferences::~Preferences() {
    // A run that never read the stored settings must not overwrite them with factory values.
    if (initialized)
        Sync();
}

void Preferences::SetString(const char*& field, const char* text) {
    std::lock_guard lock(strings_lock);
    // The new text is added beside the old ones, which are not removed here, so a pointer read
    // from a field earlier still leads to its own text. This needs a container that leaves its
    // elements in place as it grows; a vector would move them. A null text is stored as an empty
    // one. The lock covers both the addition and the change of the field.
    field = texts.emplace_back(text != nullptr ? text : "").c_str();
}

void Preferences::ResetSettings(bool factory_only) {
    // With factory_only false every setting passes; with it true, only those marked FACTORY.
    auto resets = [factory_only](Reset reset) { return !factory_only || reset == FACTORY; };
    for (const BoolSetting& setting : kBoolSettings) {
        if (resets(setting.reset))
            this->*setting.field = setting.default_value;
    }
    for (const Int32Setting& setting : kInt32Settings) {
        if (resets(setting.reset))
            this->*setting.field = setting.default_value;
    }
    for (const FloatSetting& setting : kFloatSettings) {
        if (resets(setting.reset))
            this->*setting.field = setting.default_value;
    }
    for (const StringSetting& setting : kStringSettings) {
        // The string returned by default_value is a temporary that lives until the end of this
        // statement, by which time SetString has made its copy.
        if (resets(setting.reset))
            SetString(this->*setting.field, setting.default_value().c_str());
    }
    // Frames and colours carry no Reset mark, so from here on everything is restored by both kinds
    // of reset.
    for (const RectSetting& setting : kRectSettings)
        this->*setting.field = setting.default_value;
    for (int32 index = 0; index < kFilterFrames; index++)
        filter_frame[index] = FilterFrameDefault(index);
    SetColorScheme(0);
}

void Preferences::FactorySettings() {
    // Changes memory only; the file keeps its old values until the next Sync.
    ResetSettings(true);
}

void Preferences::SetColorScheme(int32 scheme) {
    // A number outside the table, such as -1 or kColorSchemes, selects scheme 0 instead of reading
    // past the row.
    if (scheme < 1 || scheme >= kColorSchemes)
        scheme = 0;
    // Overwrites every colour, including those the user edited one by one.
    for (const ColorSetting& setting : kColorSettings)
        this->*setting.field = SchemeColor(setting.schemes[scheme]);
}

// Every value missing from the file, or one the editor cannot use, takes its default. A value
// that is there but unusable is damage; so the file a damaged reading leaves is rewritten whole
// at once, and the next start finds nothing to report.
void Preferences::Init() {
    // This leaves the KEPT settings alone, but they are not missed: ReadValues gives each setting
    // in its tables either the stored value or the default.
    FactorySettings();
    ZuPreferences store(kSettingsFile);
    // Reading goes on even when the file could not be opened; keys that are not found then take
    // their defaults.
    if (store.InitCheck() != B_OK)
        CreateSettingsFolder();
    SettingsDamage reading;
    ReadValues(store, &reading);
    ReadColors(store, &reading);
    reading.Finish(store);
    if (store.WasDamaged())
        Store(store);
    damage = reading;
    // Set last, because from here on the destructor writes the fields back to the file, so they
    // must already hold what was read.
    initialized = true;
}

void Preferences::ReadValues(const ZuPreferences& store, SettingsDamage* reading) {
    // Used below even for a key that was not found, on the value the local variable started with.
    // The result therefore means something only together with the status, and Check is given both.
    auto within = [](auto value, auto low, auto high) { return value >= low && value <= high; };
    for (const BoolSetting& setting : kBoolSettings) {
        bool value = false;
        // Either boolean is usable, hence the fixed true where the other kinds pass the result of
        // their limits.
        const bool usable = reading->Check(setting.key, store.FindBool(setting.key, &value), true);
        this->*setting.field = usable ? value : setting.default_value;
    }
    for (const Int32Setting& setting : kInt32Settings) {
        int32 value = 0;
        const status_t found = store.FindInt32(setting.key, &value);
        const bool usable =
            reading->Check(setting.key, found, within(value, setting.minimum, setting.maximum));
        this->*setting.field = usable ? value : setting.default_value;
    }
    for (const FloatSetting& setting : kFloatSettings) {
        float value = 0;
        const status_t found = store.FindFloat(setting.key, &value);
        const bool usable =
            reading->Check(setting.key, found, within(value, setting.minimum, setting.maximum));
        this->*setting.field = usable ? value : setting.default_value;
    }
    for (const StringSetting& setting : kStringSettings) {
        const char* value = "";
        const status_t found = store.FindString(setting.key, &value);
        const bool usable = reading->Check(setting.key, found, setting.is_usable(value));
        // SetString makes a copy, which matters because the text found may belong to the store,
        // and Init's store is gone when Init returns.
        SetString(this->*setting.field, usable ? value : setting.default_value().c_str());
    }
    // Shared by the named windows and the numbered filter windows, which differ only in where
    // their key, limits and default come from.
    auto read_frame = [&](const char* key, const FrameLimits& limits, BRect default_value) {
        BRect value;
        const status_t found = store.FindRect(key, &value);
        return reading->Check(key, found, IsUsableFrame(value, limits)) ? value : default_value;
    };
    for (const RectSetting& setting : kRectSettings)
        this->*setting.field = read_frame(setting.key, setting.limits, setting.default_value);
    for (int32 index = 0; index < kFilterFrames; index++) {
        filter_frame[index] = read_frame(FilterFrameKey(index).c_str(), kSmallWindowLimits,
                                         FilterFrameDefault(index));
    }
}

// Without the first colour an intact file holds no colours at all: the first scheme stands. A
// damaged file may have lost only that one, and every other colour is read.
void Preferences::ReadColors(const ZuPreferences& store, SettingsDamage* reading) {
    // Gives every colour its fallback in advance, so the loop below can simply pass over one it
    // cannot read.
    SetColorScheme(0);
    if (!store.WasDamaged() && !store.HasColor(kSchemeKey))
        return;
    for (const ColorSetting& setting : kColorSettings) {
        rgb_color color;
        // FindColor is asked only for a colour the file has; otherwise the status is set by hand,
        // so that Check sees an ordinary missing key.
        const status_t found =
            store.HasColor(setting.key) ? store.FindColor(setting.key, &color) : B_NAME_NOT_FOUND;
        // The local colour has no starting value, so it may be copied only when Check accepts the
        // reading.
        if (reading->Check(setting.key, found, true))
            this->*setting.field = color;
    }
}

// Writes the current fields whatever state they are in, without looking at initialized as the
// destructor does. Called before Init, it would replace the user's stored values with defaults.
void Preferences::Sync() {
    ZuPreferences store(kSettingsFile);
    // A first run has no file yet: the folder is made so that what the user set is kept.
    if (store.InitCheck() != B_OK)
        CreateSettingsFolder();
    Store(store);
}

// Writes every setting, changed or not, under the keys that ReadValues and ReadColors look for.
// Init uses it to replace a damaged file, Sync to save the current state.
void Preferences::Store(ZuPreferences& store) {
    for (const BoolSetting& setting : kBoolSettings)
        store.SetBool(setting.key, this->*setting.field);
    for (const Int32Setting& setting : kInt32Settings)
        store.SetInt32(setting.key, this->*setting.field);
    for (const FloatSetting& setting : kFloatSettings)
        store.SetFloat(setting.key, this->*setting.field);
    // Language_Name is among these and is written first from its field. The General page hands a
    // newly picked language to Language, so the name in use has to be written after this loop to
    // win.
    for (const StringSetting& setting : kStringSettings)
        store.SetString(setting.key, this->*setting.field);
    // The language in use is stored, unless none was ever chosen in this run.
    if (strcmp(Language.Name(), "UN_SET") != 0)
        store.SetString("Language_Name", Language.Name());
    for (const RectSetting& setting : kRectSettings)
        store.SetRect(setting.key, this->*setting.field);
    // The keys are computed as in ReadValues; both must go through FilterFrameKey, or the frames
    // would not be found again.
    for (int32 index = 0; index < kFilterFrames; index++)
        store.SetRect(FilterFrameKey(index).c_str(), filter_frame[index]);
    for (const ColorSetting& setting : kColorSettings)
        store.SetColor(setting.key, this->*setting.field);
}
