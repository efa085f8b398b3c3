#pragma once

#include <File.h>
#include <Path.h>
#include <String.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <vector>
#include <map>
#include <shared_mutex>
#include <string>

// Orders the language table's keys byte-wise, case-sensitive.
struct ltstr {
    bool operator()(const char* a, const char* b) const { return strcmp(a, b) < 0; }
};

// The texts the user sees, looked up by key in the language file chosen in the preferences.
// A key the chosen language lacks is shown in English, from the file "English" of the same
// folder; a key that English lacks too is shown as the key itself.
//
// Lookups come from every window's thread while the preferences window may reload the table:
// a reload builds the new tables aside and swaps them in under a write lock, and every text the
// table has ever held stays allocated until the table is destroyed, so a pointer handed out
// by `get` stays valid for the life of the program.
class ZuLanguageClass {
public:
    ZuLanguageClass();
    explicit ZuLanguageClass(const char* folder);
    ZuLanguageClass(const ZuLanguageClass&) = delete;
    ZuLanguageClass& operator=(const ZuLanguageClass&) = delete;

    const char* get(const char* key);
    // The key's text with each "%s" in turn replaced by the next value. The text is never used as
    // a format, so a language file cannot make it read arguments that are not there.
    std::string TextWith(const char* key, const std::vector<const char*>& values);
    void set(const char* key, const char* text);
    const char* Name();
    void SetName(const char* name);
    void LoadLang();
    BString ReadLine(BFile* file);
    status_t InitCheck();
    status_t Install(const char* key, const char* text, const char* comment);
    status_t InstallFromFile(const char* path);

    // The folder that holds the language files: the one given at construction, otherwise
    // "Languages" beside the executable.
    status_t GetLanguageFolder(BPath* folder);
    // Reads the language files from another folder from now on; null goes back to "Languages"
    // beside the executable.
    void SetLanguageFolder(const char* folder);
    // A language name must be a plain file name, so that no settings file can make the editor
    // read a file outside the language folder.
    static bool IsPlainFileName(const char* name);

private:
    typedef std::map<const char*, const char*, ltstr> TextTable;

    BString ReadLine(BFile* file, bool* too_long);
    bool HasText(const char* key);
    status_t ReadTable(const char* name, TextTable& table);
    bool ReadEntry(const BString& line, TextTable& table);
    const char* StoreText(const std::string& text);
    status_t LanguageFile(BPath* path);
    status_t LanguageFile(const char* name, BPath* path);

    BPath language_folder;
    bool folder_given = false;
    std::atomic<status_t> status{B_NO_INIT};
    BString language_name{"UN_SET"};
    TextTable texts;
    // English texts for the keys the chosen language lacks; empty when English is chosen.
    TextTable fallback_texts;

    std::shared_mutex table_lock;
    std::mutex storage_lock;
    std::deque<std::string> stored_texts;
};

extern ZuLanguageClass Language;
