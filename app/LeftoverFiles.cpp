#include "app/LeftoverFiles.h"

#include "edit/History.h"
#include "common/UserTempFolder.h"
#include "filters/Resampler.h"

#include <ReplacementFile.h>

#include <signal.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

namespace {

// The process number at the start of `text` (digits without a leading zero that fit a pid);
// what follows it goes to *rest.
bool ParseProcess(std::string_view text, pid_t* process, std::string_view* rest) {
    if (text.empty() || text[0] < '1' || text[0] > '9')
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *process);
    if (error != std::errc() || *process <= 0)
        return false;
    *rest = text.substr(size_t(end - text.data()));
    return true;
}

bool IsCount(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

} // namespace

void LeftoverFiles::Remove(const UserTempFolder& temp_folder) {
    for (const BString& name : temp_folder.OwnFiles()) {
        pid_t owner = 0;
        if (IsRunFileName(name.String(), &owner) && !IsRunning(owner))
            temp_folder.RemoveFile(name.String());
    }
    ReplacementFile::RemoveLeftovers();
}

bool LeftoverFiles::IsRunFileName(const char* name, pid_t* owner) {
    const std::string_view text(name);
    std::string_view rest;
    if (text.starts_with(History::kFilePrefix))
        return ParseProcess(text.substr(strlen(History::kFilePrefix)), owner, &rest) &&
               rest.empty();
    if (text.starts_with(Resampler::kWorkFilePrefix))
        return ParseProcess(text.substr(strlen(Resampler::kWorkFilePrefix)), owner, &rest) &&
               (rest.empty() || (rest[0] == '-' && IsCount(rest.substr(1))));
    return false;
}

// A process that exists but belongs to another user is running too.
bool LeftoverFiles::IsRunning(pid_t process) {
    return process > 0 && (kill(process, 0) == 0 || errno == EPERM);
}
