/*
 * Checks the shipped language files in two ways: through the language class, and by reading the
 * files as plain text. The parameterised test loads one language and asks it for the keys that
 * KeysLookedUp gathers from the fixed table, the default key bindings and the numbered scheme and
 * colour names. The second test leaves the class aside and compares the key sets of the two files,
 * so a gap shows no matter how the class answers a lookup. A new key with a fixed name has to be
 * added to the table by hand, while a new default binding is picked up by itself.
 */
#include "keys/Shortcut.h"
#include "lang/ZuLanguageClass.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// Every key with a fixed name that the editor looks up.
const char* const kFixedKeys[] = {
    "ABOUT",
    "ALTERNATE",
    "AMPLIFIER",
    "ANALYZE_MENU",
    "APPLY",
    "ARGUMENT_NOT_OPENED",
    "ATTAC",
    "BASSBOOST",
    "BB_BOOST",
    "BB_FREQUENCY",
    "BYPASS",
    "CANCEL",
    "CANT_OVERWRITE_FILE",
    "CAUSE_DAMAGED",
    "CAUSE_DISK_FULL",
    "CAUSE_IO",
    "CAUSE_IS_FOLDER",
    "CAUSE_LINK",
    "CAUSE_NOT_FOUND",
    "CAUSE_NOT_PLAIN_FILE",
    "CAUSE_NOT_SOUND",
    "CAUSE_NO_MEMORY",
    "CAUSE_OTHER",
    "CAUSE_PERMISSION",
    "CAUSE_READ_ONLY",
    "CAUSE_TOO_LARGE",
    "CAUSE_UNSAFE_FOLDER",
    "CHANNELS",
    "CLEAR",
    "CLIP_DAMAGED",
    "CLIP_ERROR",
    "CLIP_FILE_ERROR",
    "CLIP_FOLDER_ERROR",
    "CLIP_TOO_LONG",
    "CMP_RATIO",
    "CMP_TRESHOLD",
    "CODEC",
    "CODEC_FORMAT_ERROR",
    "COLORSCHEME",
    "COLORSET",
    "COMPRESSOR",
    "COPY",
    "COPY_SILENCE",
    "CUT",
    "DAMPING",
    "DECAY",
    "DELAY",
    "DELAY_MS",
    "DISCARD",
    "DRAG_DROP",
    "EDIT_B",
    "EDIT_L",
    "EDIT_MENU",
    "EDIT_R",
    "FACTORY",
    "FACTORY_SURE",
    "FILE_APPEND",
    "FILE_INSERT",
    "FILE_MENU",
    "FILE_MIX",
    "FILE_NEW",
    "FILE_OPEN",
    "FILE_QUIT",
    "FILE_SAVE",
    "FILE_SAVE_AS",
    "FILE_SAVE_SELECTION",
    "FOLLOW_PLAYING",
    "FORMAT",
    "FREQ_WINDOW",
    "GAIN",
    "GAIN_DB",
    "GENERAL",
    "HELP",
    "HELP_MENU",
    "HISTORY",
    "HOMEPAGE",
    "INDEXING",
    "KEEP_FREE",
    "KEYBINDINGS",
    "KEYS_ALTERNATE_COLUMN",
    "KEYS_PRIMARY_COLUMN",
    "KEY_BINDINGS_DAMAGED",
    "KEY_BINDINGS_DAMAGED_NO_COPY",
    "KEY_SETTINGS_FOR",
    "LANGUAGE",
    "LEFT_MIX",
    "LEVEL",
    "LOAD",
    "LOADING_CHANNELS",
    "LOADING_EMPTY",
    "LOADING_ENDED_EARLY",
    "LOADING_FAILED",
    "LOADING_FILE",
    "MEM_ERROR",
    "MONO",
    "NORMALIZE",
    "NORMALIZE_LEVEL",
    "OK",
    "OPEN_HINT",
    "OPEN_HINT_DROP",
    "PANEL_OPEN",
    "PANEL_SAVE",
    "PANEL_SAVE_SELECTION",
    "PASTE",
    "PASTE_MONO",
    "PASTE_NEW",
    "PASTE_STEREO",
    "PASTING",
    "PEAKLEVEL",
    "PLAY",
    "PLAYONLOAD",
    "PREFERENCES",
    "PREFS",
    "PRIMARY",
    "RATE",
    "RECOVERY_DISCARD",
    "RECOVERY_OFFER",
    "RECOVERY_OPEN",
    "RESAMPLE",
    "RESAMPLE_ERROR",
    "RESAMPLE_FAILED",
    "RESAMPLE_FOLDER_ERROR",
    "RESAMPLE_WINDOW",
    "RESAMPLING",
    "RESOLUTION",
    "RESTORE_UNDO",
    "REVERB",
    "RIGHT_MIX",
    "RMS",
    "ROOM",
    "SAMPLES",
    "SAMPLE_SCOPE",
    "SAVE",
    "SAVE_ANYWAY",
    "SAVE_CLIP",
    "SAVE_ERROR",
    "SAVE_FAILED",
    "SAVE_FOLDER_ERROR",
    "SAVE_NEEDED",
    "SAVE_OVER_CHANNELS",
    "SAVE_UNDO",
    "SAVING_FILE",
    "SELECT_ALL",
    "SELECT_DOUBLE",
    "SELECT_PASTE",
    "SETTINGS_DAMAGED",
    "SETTINGS_DAMAGED_NO_COPY",
    "SETTINGS_RESET",
    "SETTINGS_RESET_MORE",
    "SETTINGS_RESET_UNKNOWN",
    "SET_FREQ",
    "SET_KEY_WINDOW",
    "SHOWGRID",
    "SHOWPEAK",
    "SPECTRUM_ANALYZER",
    "STEREO",
    "STOP",
    "TEMP_CHANGED",
    "TEMP_DIR",
    "TIME",
    "TIMEDISPLAY",
    "TIP_INSERT",
    "TIP_NEW",
    "TIP_OPEN",
    "TIP_SAVE",
    "TIP_SAVE_SELECTION",
    "TOOL_DRAW",
    "TOOL_JOGG",
    "TOOL_PLAY",
    "TOOL_SELECT",
    "TRANSFORM_MENU",
    "TRANSPORT_PAUSE",
    "TRANSPORT_PLAYS",
    "TRANSPORT_STOP",
    "TRIM",
    "UNDO",
    "UNDO_ENABLE",
    "UNDO_ERROR",
    "UNDO_FOLDER_ERROR",
    "UNDO_MEM_ERROR",
    "UNDO_READ_ERROR",
    "UNSELECT_ALL",
    "UNSUPPORTED",
    "UNTITLED",
    "WORKING",
    "ZERO_CROSS",
    "ZERO_IN",
    "ZERO_LL",
    "ZERO_LR",
    "ZERO_OUT",
    "ZERO_RL",
    "ZERO_RR",
    "ZOOM_FULL",
    "ZOOM_FUNCTIONS",
    "ZOOM_IN",
    "ZOOM_LEFT",
    "ZOOM_OUT",
    "ZOOM_RIGHT",
    "ZOOM_SELECTION",
};

// Every key the editor looks up: the fixed ones, each command's label and the colour schemes'
// and colour entries' names.
std::vector<std::string> KeysLookedUp() {
    // The table is copied so that generated names can be appended to it. Its bounds come from the
    // array itself, so a line added above needs no count changed here.
    std::vector<std::string> keys(std::begin(kFixedKeys), std::end(kFixedKeys));
    Shortcut bindings;
    // The defaults have to be installed before the walk below, which takes the command labels from
    // these bindings.
    bindings.InstallDefaults();
    for (int32 index = 0; index < bindings.CountBindings(); index++) {
        char* id = bindings.GetID(index);
        // An id of "---" stands for no text and is left out. The comparison goes through
        // std::string because comparing the char pointer with the literal would compare addresses.
        if (std::string(id) != "---")
            keys.push_back(id);
        // The caller owns the array that GetID returns. It is freed on each pass, also for a
        // skipped "---", and only after push_back has copied the text.
        delete[] id;
    }
    // The longest names built here, such as SCHEME5 and COLOR36, take 7 characters and the
    // terminating null, so 32 bytes leave ample room.
    char key[32];
    // Numbers start at 1 and are not padded, which gives SCHEME1 to SCHEME5 and, below, COLOR1 to
    // COLOR36. A scheme or colour entry added to the editor needs its upper bound raised here.
    for (int scheme = 1; scheme <= 5; scheme++) {
        snprintf(key, sizeof(key), "SCHEME%d", scheme);
        keys.push_back(key);
    }
    for (int color = 1; color <= 36; color++) {
        snprintf(key, sizeof(key), "COLOR%d", color);
        keys.push_back(key);
    }
    return keys;
}

} // namespace

// The parameter is the name of a language, which is also the name of its file in the Languages
// folder.
class ShippedLanguage : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedLanguage, IsWellFormedAndHasATextForEveryKey) {
    ZuLanguageClass language(VEXO_SOURCE_DIR "/Languages");
    language.SetName(GetParam());
    ASSERT_EQ(language.InitCheck(), B_OK) << "every line is an entry or a comment";
    for (const std::string& key : KeysLookedUp()) {
        const char* text = language.get(key.c_str());
        // The status is read after each lookup, not once after the loop, so that a failure names
        // the key that caused it.
        EXPECT_EQ(language.InitCheck(), B_OK) << GetParam() << " has no text for " << key;
        // An entry may have a key and still an empty text, which this check reports. It reads the
        // first character at once, so it relies on get returning a string for a missing key too.
        EXPECT_NE(text[0], '\0') << key;
    }
}

// A further language needs its name here to be loaded and checked. DefineTheSameKeys names its two
// files itself and has to be extended separately.
INSTANTIATE_TEST_SUITE_P(Languages, ShippedLanguage, ::testing::Values("English", "Deutsch"));

namespace {

// The keys a language file defines, in the order of its lines.
std::set<std::string> KeysOfFile(const char* name) {
    // A file that cannot be opened makes the first getline fail, so the result is an empty set and
    // no error.
    std::ifstream file(std::string(VEXO_SOURCE_DIR "/Languages/") + name);
    std::set<std::string> keys;
    std::string line;
    // Reading ends at the first empty line, so keys below a blank line would not be collected.
    while (std::getline(file, line) && !line.empty()) {
        // Searching backwards from position 0 can match only at the start, so this skips comment
        // lines. The key runs up to the first space: "CUT Cut out" gives "CUT". Without a space,
        // find returns npos and the whole line becomes the key.
        if (line.rfind("//", 0) != 0)
            keys.insert(line.substr(0, line.find(' ')));
    }
    return keys;
}

} // namespace

// A text added to one language and forgotten in the other would show in English there.
TEST(ShippedLanguages, DefineTheSameKeys) {
    const std::set<std::string> english = KeysOfFile("English");
    const std::set<std::string> german = KeysOfFile("Deutsch");
    // Two empty sets would pass both loops below. Asking for more than 200 English keys shows that
    // the file was really read, and an unread German file then fails in the first loop.
    EXPECT_GT(english.size(), 200u);
    // Both directions are needed: this loop finds keys missing from Deutsch, the next one finds
    // keys that only Deutsch has.
    for (const std::string& key : english)
        EXPECT_TRUE(german.count(key)) << "Deutsch lacks " << key;
    for (const std::string& key : german)
        EXPECT_TRUE(english.count(key)) << "English lacks " << key;
}
