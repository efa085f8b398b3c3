/*
 * Checks how the preferences start from factory values, take stored values over them in Init(),
 * and write themselves back through Sync() or when an initialised object goes out of scope. The
 * tests fill the store behind the object's back through a separate ZuPreferences on the same
 * "Vexo/Vexo" name, so the store has to be written before Init() is called. Values the store
 * lacks, or holds in an unusable form, are expected to come out as the factory ones.
 */
#include "settings/Preferences.h"

#include "lang/ZuLanguageClass.h"
#include "settings/ZuPreferences.h"

#include "ScopedVariable.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

namespace {

// Unpacks 0xRRGGBB: each cast to uint8 keeps the low eight bits, so 0x00739D gives red 0, green
// 0x73 and blue 0x9D. Alpha is 0, as in the scheme colours it is compared with.
constexpr rgb_color Color(uint32 rgb) {
    return rgb_color{uint8(rgb >> 16), uint8(rgb >> 8), uint8(rgb), 0};
}

class PreferencesTest : public ::testing::Test {
protected:
    // Writes a settings file holding what `fill` puts in it.
    void WriteSettings(const std::function<void(ZuPreferences&)>& fill) {
        // The folder need not exist before a first Init(), and create_directories accepts one that
        // does, so this can run again and again in a loop over cases.
        std::filesystem::create_directories(home.SettingsFile(""));
        ZuPreferences store("Vexo/Vexo");
        // In a loop, the Preferences of the previous round has stored all its values by now.
        // Emptying the store leaves only the keys that `fill` sets.
        store.MakeEmpty();
        fill(store);
    }

    // Google Test builds a new fixture for each test and destroys it after the test body, so the
    // home outlives the Preferences local to the body, which may still write on destruction.
    SettingsHome home;
};

} // namespace

TEST_F(PreferencesTest, FirstRunUsesDefaultsAndKeepsWhatTheUserChanged) {
    {
        // This block stands for one whole run. Nothing calls Sync(), so the changes below can
        // reach next_run only through the destruction of this object at the closing brace.
        Preferences preferences;
        preferences.Init();
        EXPECT_TRUE(std::filesystem::is_directory(home.SettingsFile("")));
        EXPECT_STREQ(preferences.Language_Name, "English");
        EXPECT_EQ(preferences.window_frame, BRect(50, 50, 800, 600));
        // The last of the 40 filter frames. Together with the frame of filter 3 at (215, 130) it
        // fits a cascade of 5 right and 10 down per index: 36 steps add 180 and 360, which gives
        // (395, 490).
        EXPECT_EQ(preferences.filter_frame[39], BRect(395, 490, 595, 590));
        EXPECT_EQ(preferences.keep_free, 500);
        EXPECT_FLOAT_EQ(preferences.f_compressor_treshold, -32);
        EXPECT_EQ(preferences.back_color, Color(0x00739D));
        // A bool, an integer and a string are changed, so that each of these kinds makes the round
        // trip through the store.
        preferences.show_grid = false;
        preferences.f_amplifier_value = 150;
        preferences.SetString(preferences.temp_dir, "/var/tmp");
    }
    Preferences next_run;
    next_run.Init();
    EXPECT_FALSE(next_run.show_grid);
    EXPECT_EQ(next_run.f_amplifier_value, 150);
    EXPECT_STREQ(next_run.temp_dir, "/var/tmp");
}

TEST_F(PreferencesTest, ARunThatNeverReadTheSettingsWritesNothing) {
    // An object that skipped Init() holds only factory values. If its destructor stored them, the
    // 77 would be overwritten and the last check would see 500.
    WriteSettings([](ZuPreferences& store) { store.SetInt32("keep_free", 77); });
    { Preferences never_initialised; }
    Preferences preferences;
    preferences.Init();
    EXPECT_EQ(preferences.keep_free, 77);
}

TEST_F(PreferencesTest, OnlyBackColorStoredKeepsTheOtherColoursOfTheFirstScheme) {
    WriteSettings([](ZuPreferences& store) {
        store.SetColor("back_color", rgb_color{1, 2, 3, 255});
    });
    Preferences preferences;
    // Scheme 3 is put in place first to show that Init() does not leave it standing for the
    // colours missing from the store: they must come from the first scheme, not from what the
    // object held.
    preferences.SetColorScheme(3);
    preferences.Init();
    EXPECT_EQ(preferences.back_color, (rgb_color{1, 2, 3, 255}));
    EXPECT_EQ(preferences.left_color, Color(0xDB7A13));
    EXPECT_EQ(preferences.time_text_color, Color(0xD2D2D2));
    EXPECT_EQ(preferences.buffer_size, 65536);
}

TEST_F(PreferencesTest, ColourSchemes) {
    Preferences preferences;
    preferences.SetColorScheme(4);
    EXPECT_EQ(preferences.pointer_color, Color(0xFF143E));
    EXPECT_EQ(preferences.index_back_color, Color(0xFAE8AB));
    // The numbers 7 and -1 name no scheme and must give the same colours as 0. Scheme 4 was
    // applied just before, so its pointer colour 0xFF143E has to give way to 0xFFFF00.
    for (int32 other : {7, -1, 0}) {
        preferences.SetColorScheme(other);
        EXPECT_EQ(preferences.pointer_color, Color(0xFFFF00)) << other;
        EXPECT_EQ(preferences.time_back_color, Color(0x2364A0)) << other;
    }
}

TEST_F(PreferencesTest, FactorySettingsKeepTheFilterParameters) {
    Preferences preferences;
    // The values differ from the factory ones, for example 250 against 100 and 22050 against
    // 44100, so a kept value cannot be mistaken for a reset one.
    preferences.f_amplifier_value = 250;
    preferences.f_compressor_ratio = 20;
    preferences.f_room_damping = 0.1f;
    preferences.f_bassboost_boost = 3;
    preferences.f_normalize = 50;
    preferences.f_resample_freq = 22050;
    preferences.repeat_message = 9;
    preferences.SetString(preferences.repeat_tag, "REVERB");
    // From here on come the settings that FactorySettings() does reset: display options, limits,
    // window frames and colours.
    preferences.show_peak = false;
    preferences.keep_free = 10;
    preferences.window_frame = BRect(0, 0, 1000, 1000);
    preferences.SetColorScheme(2);
    preferences.FactorySettings();
    EXPECT_EQ(preferences.f_amplifier_value, 250);
    EXPECT_FLOAT_EQ(preferences.f_compressor_ratio, 20);
    EXPECT_FLOAT_EQ(preferences.f_room_damping, 0.1f);
    EXPECT_EQ(preferences.f_bassboost_boost, 3);
    EXPECT_EQ(preferences.f_normalize, 50);
    EXPECT_FLOAT_EQ(preferences.f_resample_freq, 22050);
    EXPECT_EQ(preferences.repeat_message, 9);
    EXPECT_STREQ(preferences.repeat_tag, "REVERB");
    EXPECT_TRUE(preferences.show_peak);
    EXPECT_EQ(preferences.keep_free, 500);
    EXPECT_EQ(preferences.window_frame, BRect(50, 50, 800, 600));
    EXPECT_EQ(preferences.back_color, Color(0x00739D));
}

TEST_F(PreferencesTest, StoredValuesTheEditorCannotUseFallBackToDefaults) {
    struct Case {
        const char* what;
        std::function<void(ZuPreferences&)> store;
        std::function<bool(const Preferences&)> fell_back;
    };
    // Each case stores a single bad key, so a failure points at one check. NaN needs its own case
    // because it compares false with every number and slips through a test such as "below minimum
    // or above maximum". The far-off window keeps a plausible width, since 1e9 + 700 rounds to 1e9
    // + 704 as a float, so its position alone rules it out. The amplifier's 301 is one past the
    // 300 that a later test expects to be kept.
    const Case cases[] = {
        {"main window too small",
         [](ZuPreferences& s) { s.SetRect("window_frame", BRect(0, 0, 100, 100)); },
         [](const Preferences& p) { return p.window_frame == BRect(50, 50, 800, 600); }},
        {"main window beyond its size limits",
         [](ZuPreferences& s) { s.SetRect("window_frame", BRect(0, 0, 5000, 600)); },
         [](const Preferences& p) { return p.window_frame == BRect(50, 50, 800, 600); }},
        {"main window far off any desktop",
         [](ZuPreferences& s) { s.SetRect("window_frame", BRect(1e9, 0, 1e9 + 700, 600)); },
         [](const Preferences& p) { return p.window_frame == BRect(50, 50, 800, 600); }},
        {"filter window with no size",
         [](ZuPreferences& s) { s.SetRect("filter3_frame", BRect(10, 10, 0, 0)); },
         [](const Preferences& p) { return p.filter_frame[3] == BRect(215, 130, 415, 230); }},
        {"resample rate of zero", [](ZuPreferences& s) { s.SetFloat("f_resample_freq", 0); },
         [](const Preferences& p) { return p.f_resample_freq == 44100; }},
        {"negative resample rate", [](ZuPreferences& s) { s.SetFloat("f_resample_freq", -8000); },
         [](const Preferences& p) { return p.f_resample_freq == 44100; }},
        {"not a number", [](ZuPreferences& s) { s.SetFloat("f_delay_gain", NAN); },
         [](const Preferences& p) { return p.f_delay_gain == 0.5f; }},
        {"negative buffer", [](ZuPreferences& s) { s.SetInt32("buffer_size", -4096); },
         [](const Preferences& p) { return p.buffer_size == 65536; }},
        {"negative cache", [](ZuPreferences& s) { s.SetInt32("cache_size", -1); },
         [](const Preferences& p) { return p.cache_size == 4096; }},
        {"keep_free below zero", [](ZuPreferences& s) { s.SetInt32("keep_free", -1); },
         [](const Preferences& p) { return p.keep_free == 500; }},
        {"amplifier beyond its slider",
         [](ZuPreferences& s) { s.SetInt32("f_amplifier_value", 301); },
         [](const Preferences& p) { return p.f_amplifier_value == 100; }},
        {"threshold below its slider",
         [](ZuPreferences& s) { s.SetFloat("f_compressor_treshold", -61); },
         [](const Preferences& p) { return p.f_compressor_treshold == -32; }},
        {"resolution beyond 32 bits", [](ZuPreferences& s) { s.SetInt32("f_resample_bits", 64); },
         [](const Preferences& p) { return p.f_resample_bits == 16; }},
        {"unknown time display", [](ZuPreferences& s) { s.SetInt32("display_time", 5); },
         [](const Preferences& p) { return p.display_time == 1; }},
        {"language outside the language folder",
         [](ZuPreferences& s) { s.SetString("Language_Name", "../../etc/passwd"); },
         [](const Preferences& p) { return strcmp(p.Language_Name, "English") == 0; }},
        {"value of the wrong type", [](ZuPreferences& s) { s.SetFloat("keep_free", 3.0f); },
         [](const Preferences& p) { return p.keep_free == 500; }},
    };
    for (const Case& test_case : cases) {
        WriteSettings(test_case.store);
        Preferences preferences;
        // A value that is neither stored nor factory: the keep_free cases must end at 500, so
        // Init() may not simply leave the old member alone when it rejects a stored value.
        preferences.keep_free = 1;
        preferences.Init();
        EXPECT_TRUE(test_case.fell_back(preferences)) << test_case.what;
    }
}

// The factory temporary folder is the system's, $TMPDIR when that is an absolute path, asked for
// whenever factory values are made; a folder the user chose stays.
TEST_F(PreferencesTest, TheFactoryTemporaryFolderFollowsTmpdir) {
    // The table below keeps pointers into this string, so it has to live as long as the cases do.
    const std::string folder = home.Folder().Path();
    struct Case {
        const char* what;
        const char* tmpdir;
        const char* factory;
    };
    const Case cases[] = {
        {"an absolute TMPDIR", folder.c_str(), folder.c_str()},
        {"a TMPDIR with a slash at the end", "/var/tmp/", "/var/tmp"},
        {"no TMPDIR", nullptr, "/tmp"},
        {"an empty TMPDIR", "", "/tmp"},
        {"a relative TMPDIR", "tmp", "/tmp"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Has to be set before the Preferences is made, because its constructor already takes the
        // temporary folder from TMPDIR.
        ScopedVariable temporary("TMPDIR", test.tmpdir);
        WriteSettings([](ZuPreferences&) {});
        Preferences preferences;
        EXPECT_STREQ(preferences.temp_dir, test.factory) << "made";
        // Planted so that the next check proves Init() puts the factory folder back when the store
        // has none, and does not just keep the member.
        preferences.SetString(preferences.temp_dir, "/elsewhere");
        preferences.Init();
        EXPECT_STREQ(preferences.temp_dir, test.factory) << "nothing stored";
        WriteSettings([](ZuPreferences& store) { store.SetString("temp_dir", "relative"); });
        preferences.Init();
        EXPECT_STREQ(preferences.temp_dir, test.factory) << "a relative folder stored";
        WriteSettings([](ZuPreferences& store) { store.SetString("temp_dir", "/var/tmp/chosen"); });
        preferences.Init();
        EXPECT_STREQ(preferences.temp_dir, "/var/tmp/chosen") << "a folder stored";
        // A chosen folder survives Init() but not FactorySettings(), unlike the filter parameters.
        preferences.FactorySettings();
        EXPECT_STREQ(preferences.temp_dir, test.factory) << "factory settings";
    }
    // The variable counts as it is when the factory values are made, not when the preferences
    // were.
    Preferences preferences;
    // Set after the constructor has run, so a folder remembered from then would fail the check
    // below.
    ScopedVariable temporary("TMPDIR", "/var/tmp");
    preferences.FactorySettings();
    EXPECT_STREQ(preferences.temp_dir, "/var/tmp");
}

TEST_F(PreferencesTest, ValuesAtTheLimitsOfTheirControlsAreKept) {
    WriteSettings([](ZuPreferences& s) {
        // The frame is 530 wide (430 + 100) and 256 high (276 - 20). Its negative left edge shows
        // that a window partly off the screen is still accepted.
        s.SetRect("window_frame", BRect(-100, 20, 430, 276));
        s.SetFloat("f_resample_freq", 4000);
        s.SetInt32("f_amplifier_value", 300);
        s.SetFloat("f_compressor_treshold", 18);
        s.SetString("Language_Name", "Deutsch");
    });
    Preferences preferences;
    preferences.Init();
    EXPECT_EQ(preferences.window_frame, BRect(-100, 20, 430, 276));
    EXPECT_FLOAT_EQ(preferences.f_resample_freq, 4000);
    EXPECT_EQ(preferences.f_amplifier_value, 300);
    EXPECT_FLOAT_EQ(preferences.f_compressor_treshold, 18);
    EXPECT_STREQ(preferences.Language_Name, "Deutsch");
}

TEST_F(PreferencesTest, SyncStoresTheLanguageInUseAndEveryKey) {
    Preferences preferences;
    preferences.Init();
    // Changes the global language only, not preferences.Language_Name, so the stored name shows
    // that Sync() takes it from the language in use.
    Language.SetName("Deutsch");
    preferences.Sync();
    // The Preferences object is still alive here, so what this second store finds was written by
    // Sync() and not by the destructor.
    ZuPreferences store("Vexo/Vexo");
    const char* language = nullptr;
    ASSERT_EQ(store.FindString("Language_Name", &language), B_OK);
    EXPECT_STREQ(language, "Deutsch");
    BRect frame;
    EXPECT_EQ(store.FindRect("filter39_frame", &frame), B_OK);
    rgb_color color;
    EXPECT_EQ(store.FindColor("time_text_color", &color), B_OK);
    bool rms = false;
    EXPECT_EQ(store.FindBool("f_compressor_rms", &rms), B_OK);
    // 3 strings, 10 bools, 14 int32, 14 floats, 3 + 40 frames, 36 colours of four fields.
    EXPECT_EQ(store.CountNames(B_ANY_TYPE), 3 + 10 + 14 + 14 + 43 + 36 * 4);
}
