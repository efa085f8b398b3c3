#pragma once

#include <SupportDefs.h>

#include <string>
#include <vector>

class ZuPreferences;

// What reading one settings file found damaged: whether it was, where the damaged file is kept,
// and what took its factory value because of it. The settings and the key-binding table each
// keep one, and the application tells the user about both in one alert at start.
class SettingsDamage {
public:
    // Notes how the value of a key read and gives whether it can be used: found, and in range
    // (which counts only for a value found).
    // A key missing from the file counts as reset only when the file proves damaged; one that
    // is there but unusable is damage.
    bool Check(const std::string& key, status_t found, bool in_range);
    // Whether a Find… result says the value is missing, rather than there but unusable.
    static bool IsMissing(status_t found);
    // Ends the reading of the store, after every key was checked. A value found unusable marks
    // the store damaged, which keeps a copy of the file.
    void Finish(ZuPreferences& store);

    bool WasDamaged() const { return damaged; }
    // Empty when no copy of the damaged file could be written.
    const std::string& KeptCopy() const { return kept_copy; }
    const std::vector<std::string>& Reset() const { return reset; }

    // The text of the alert for damage found in the settings and the key-binding files; empty
    // when neither was damaged. The key bindings are named by their commands' labels.
    static std::string Notice(const SettingsDamage& settings, const SettingsDamage& key_bindings);

private:
    std::string Paragraph(const char* kept_key, const char* not_kept_key, bool labels) const;

    bool damaged = false;
    std::string kept_copy;
    std::vector<std::string> missing;
    std::vector<std::string> unusable;
    std::vector<std::string> reset;
};
