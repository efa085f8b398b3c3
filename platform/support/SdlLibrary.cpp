/*
 * Applies SDL's hints and log routing under a once flag, so concurrent callers wait until the
 * settings are in place.
 */
#include <SdlLibrary.h>

#include <SDL.h>

#include <cstdlib>
#include <mutex>

namespace {

// Installed as SDL's output function, this empty body discards messages of every category,
// whatever their priority.
void DropLogMessage(void* /*data*/, int /*category*/, SDL_LogPriority /*priority*/,
                    const char* /*message*/) {}

bool IsLogWanted() {
    const char* wanted = getenv(SdlLibrary::kLogVariable);
    return wanted != nullptr && wanted[0] != '\0';
}

void SetUp() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_APP_NAME, "Vexo");
    if (IsLogWanted())
        SDL_LogSetAllPriority(SDL_LOG_PRIORITY_VERBOSE);
    else
        SDL_LogSetOutputFunction(DropLogMessage, nullptr);
}

} // namespace

void SdlLibrary::Prepare() {
    static std::once_flag done;
    std::call_once(done, SetUp);
}
