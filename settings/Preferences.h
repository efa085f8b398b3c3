#pragma once

#include "common/Relaxed.h"
#include "settings/SettingsDamage.h"

#include <GraphicsDefs.h>
#include <Rect.h>

#include <deque>
#include <mutex>
#include <string>

// Every user setting, each a plain field named after its key in the settings file "Vexo/Vexo".
// The fields are read directly by the parts of the editor that need them. The numbers and
// switches are Relaxed, because the filters' live preview reads them in the sound player's
// thread while their windows change them.
class ZuPreferences;

class Preferences {
public:
    static constexpr int32 kFilterFrames = 40;
    static constexpr int32 kColorSchemes = 5;

    Preferences();
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    void Init();
    void Sync();
    void FactorySettings();
    // What every temporary write leaves free on the disk: keep_free units of this many bytes.
    static constexpr off_t kKeepFreeUnit = 1253376;
    off_t KeepFreeBytes() const { return off_t(keep_free) * kKeepFreeUnit; }
    void SetColorScheme(int32 scheme);

    // What Init found damaged in the settings file: whether it was, where the damaged file is
    // kept and which settings took their factory values because of it.
    bool WasDamaged() const { return damage.WasDamaged(); }
    const SettingsDamage& Damage() const { return damage; }

    // Replaces a string setting. The old text stays allocated until the preferences are
    // destroyed, because other windows' threads may still be reading it.
    void SetString(const char*& field, const char* text);

    const char* Language_Name = nullptr;
    // The folder of the clipboard, undo and resample work files. Its factory value is the
    // system's temporary folder when the factory values are made: $TMPDIR when that is an
    // absolute path, else "/tmp".
    const char* temp_dir = nullptr;

    rgb_color index_back_color;
    rgb_color index_left_color;
    rgb_color index_mid_color;
    rgb_color index_mid_selected_color;
    rgb_color index_back_selected_color;
    rgb_color index_left_selected_color;
    rgb_color index_back_color2;
    rgb_color index_left_color2;
    rgb_color index_back_selected_color2;
    rgb_color index_left_selected_color2;
    rgb_color back_color;
    rgb_color back_selected_color;
    rgb_color left_color;
    rgb_color right_color;
    rgb_color left_selected_color;
    rgb_color right_selected_color;
    rgb_color grid_color;
    rgb_color grid_selected_color;
    rgb_color peak_color;
    rgb_color peak_selected_color;
    rgb_color mid_left_color;
    rgb_color mid_right_color;
    rgb_color back_color2;
    rgb_color back_selected_color2;
    rgb_color left_color2;
    rgb_color right_color2;
    rgb_color left_selected_color2;
    rgb_color right_selected_color2;
    rgb_color mid_left_selected_color;
    rgb_color mid_right_selected_color;
    rgb_color pointer_color;
    rgb_color index_pointer_color;
    rgb_color time_back_color;
    rgb_color time_marks_color;
    rgb_color time_small_marks_color;
    rgb_color time_text_color;

    Relaxed<bool> select_all = true;
    Relaxed<bool> save_undo = true;
    Relaxed<bool> show_grid = true;
    BRect window_frame;
    Relaxed<bool> play_on_load = true;
    Relaxed<bool> select_paste = true;
    Relaxed<bool> show_peak = true;
    Relaxed<bool> follow_playing = true;
    Relaxed<bool> drag_drop = true;
    Relaxed<float> peak = 0.85f;
    Relaxed<int32> display_time = 1;
    Relaxed<int32> keep_free = 500;
    Relaxed<int32> buffer_size = 65536;
    Relaxed<int32> cache_size = 4096;
    BRect filter_frame[kFilterFrames]; // stored as "filter0_frame" … "filter39_frame"
    BRect spectrum_analyzer_frame;
    BRect sample_scope_frame;

    Relaxed<int32> f_normalize = 98;
    Relaxed<int32> f_resample_ml = 50;
    Relaxed<int32> f_resample_mr = 50;
    Relaxed<int32> f_resample_sl = 100;
    Relaxed<int32> f_resample_sr = 100;
    Relaxed<int32> f_resample_bits = 16;
    Relaxed<bool> f_resample_mono = true;
    Relaxed<float> f_resample_freq = 44100;
    Relaxed<float> f_reverb_delay = 0.036f;
    Relaxed<float> f_reverb_gain = 0.5f;
    Relaxed<float> f_delay_delay = 0.036f;
    Relaxed<float> f_delay_gain = 0.5f;
    Relaxed<float> f_room_delay = 0.04f;
    Relaxed<float> f_room_gain = 0.5f;
    Relaxed<float> f_room_damping = 0.4f;
    Relaxed<int32> f_bassboost_frequency = 250;
    Relaxed<int32> f_bassboost_boost = 8;
    Relaxed<int32> f_amplifier_value = 100;
    Relaxed<bool> f_compressor_rms = true;
    Relaxed<float> f_compressor_ratio = 8;
    Relaxed<float> f_compressor_attac = 0.1f;
    Relaxed<float> f_compressor_decay = 0.1f;
    Relaxed<float> f_compressor_treshold = -32;
    Relaxed<float> f_compressor_gain = 4;
    Relaxed<int32> repeat_message = 0;
    const char* repeat_tag = nullptr;

private:
    void ResetSettings(bool factory_only);
    void ReadValues(const ZuPreferences& store, SettingsDamage* reading);
    void ReadColors(const ZuPreferences& store, SettingsDamage* reading);
    void Store(ZuPreferences& store);

    bool initialized = false;
    SettingsDamage damage;
    std::mutex strings_lock;
    std::deque<std::string> texts;
};

extern Preferences Prefs;
