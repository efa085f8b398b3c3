/*
 * Builds a failure message in two lookups: CauseKey turns the status into a language key, and Of
 * puts that key's text into the message's last place.
 */
#include "FailureText.h"

#include "ZuLanguageClass.h"

#include <Errors.h>

#include <cerrno>
#include <utility>
#include <vector>

namespace {

// CauseKey scans from the top and takes the first match, so a status listed twice would use its
// earlier row.
constexpr std::pair<status_t, const char*> kCauses[] = {
    {B_DEVICE_FULL, "CAUSE_DISK_FULL"},
    {B_POSIX_ERROR_BASE + EFBIG, "CAUSE_TOO_LARGE"},
    {B_PERMISSION_DENIED, "CAUSE_PERMISSION"},
    {B_READ_ONLY_DEVICE, "CAUSE_READ_ONLY"},
    {B_ENTRY_NOT_FOUND, "CAUSE_NOT_FOUND"},
    {B_IS_A_DIRECTORY, "CAUSE_IS_FOLDER"},
    {B_BAD_TYPE, "CAUSE_NOT_PLAIN_FILE"},
    {B_MEDIA_BAD_FORMAT, "CAUSE_NOT_SOUND"},
    {B_BAD_DATA, "CAUSE_DAMAGED"},
    {B_NOT_ALLOWED, "CAUSE_UNSAFE_FOLDER"},
    {B_LINK_LIMIT, "CAUSE_LINK"},
    {B_NO_MEMORY, "CAUSE_NO_MEMORY"},
    {B_IO_ERROR, "CAUSE_IO"},
};

} // namespace

const char* FailureText::CauseKey(status_t status) {
    for (const auto& [cause_status, key] : kCauses)
        if (cause_status == status)
            return key;
    return "CAUSE_OTHER";
}

std::string FailureText::Of(const char* key, status_t status,
                            const std::vector<const char*>& values) {
    const char* cause_key = CauseKey(status);
    const std::string cause = cause_key == std::string("CAUSE_OTHER")
                                  ? Language.TextWith(cause_key, {status_text(status)})
                                  : Language.get(cause_key);
    // The cause goes last: "%s: %s" with the value "a.txt" puts it after the colon. A text with
    // too few places loses it.
    std::vector<const char*> filled = values;
    filled.push_back(cause.c_str());
    return Language.TextWith(key, filled);
}
