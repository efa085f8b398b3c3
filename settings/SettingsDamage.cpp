/*
 * Collects the keys that failed to read, settles whether their file counts as damaged, and words
 * the alert about it. Check runs for the keys first, Finish then turns its two lists into the
 * result, and Notice builds its text from that result alone.
 */
#include "settings/SettingsDamage.h"

#include "lang/ZuLanguageClass.h"
#include "settings/ZuPreferences.h"

namespace {

// The alert names this many of the reset settings, then how many more there are.
constexpr size_t kNamedResets = 6;

} // namespace

// A value that was found but is out of range carries B_OK, which is not a missing status, so it
// lands in unusable.
bool SettingsDamage::Check(const std::string& key, status_t found, bool in_range) {
    if (found == B_OK && in_range)
        return true;
    (IsMissing(found) ? missing : unusable).push_back(key);
    return false;
}

bool SettingsDamage::IsMissing(status_t found) {
    return found == B_NAME_NOT_FOUND || found == B_BAD_INDEX;
}

void SettingsDamage::Finish(ZuPreferences& store) {
    // Marking comes before the two queries below, so that they already reflect it. The store may
    // also report damage when no key was unusable.
    if (!unusable.empty())
        store.MarkDamaged();
    damaged = store.WasDamaged();
    kept_copy = store.DamagedCopy();
    reset.clear();
    if (!damaged)
        return;
    // Unusable keys go first, so they are the likeliest to be among those the alert names.
    reset = unusable;
    reset.insert(reset.end(), missing.begin(), missing.end());
}

std::string SettingsDamage::Paragraph(const char* kept_key, const char* not_kept_key,
                                      bool labels) const {
    std::string text = kept_copy.empty() ? Language.get(not_kept_key)
                                         : Language.TextWith(kept_key, {kept_copy.c_str()});
    // The file was damaged, yet no checked key failed.
    if (reset.empty())
        return text + " " + Language.get("SETTINGS_RESET_UNKNOWN");
    std::string names;
    for (size_t index = 0; index < reset.size() && index < kNamedResets; index++) {
        names += index == 0 ? "" : ", ";
        names += labels ? Language.get(reset[index].c_str()) : reset[index];
    }
    // With 8 resets, six are named and the rest are given as "2"; with exactly 6 this is skipped.
    if (reset.size() > kNamedResets) {
        const std::string more = std::to_string(reset.size() - kNamedResets);
        names = Language.TextWith("SETTINGS_RESET_MORE", {names.c_str(), more.c_str()});
    }
    return text + " " + Language.TextWith("SETTINGS_RESET", {names.c_str()});
}

std::string SettingsDamage::Notice(const SettingsDamage& settings,
                                   const SettingsDamage& key_bindings) {
    std::string text;
    if (settings.damaged)
        text = settings.Paragraph("SETTINGS_DAMAGED", "SETTINGS_DAMAGED_NO_COPY", false);
    if (key_bindings.damaged) {
        // The blank line appears only when both files were damaged.
        text += text.empty() ? "" : "\n\n";
        text +=
            key_bindings.Paragraph("KEY_BINDINGS_DAMAGED", "KEY_BINDINGS_DAMAGED_NO_COPY", true);
    }
    return text;
}
