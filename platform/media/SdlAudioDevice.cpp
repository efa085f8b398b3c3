#include <SdlAudioDevice.h>

#include <SdlLibrary.h>

#include <cstring>
#include <mutex>

namespace {

// Opening and closing devices, and switching drivers, happen under one lock. It is never
// destroyed: players are still stopped by global objects' destructors after main returns.
struct AudioState {
    std::mutex lock;
    int open_devices = 0;
};

AudioState& State() {
    static AudioState* state = new AudioState;
    return *state;
}

bool IsOnDummyDriver() {
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver != nullptr && strcmp(driver, "dummy") == 0;
}

// The hint at override priority wins over SDL_AUDIODRIVER in the environment.
void ChooseDummyDriver() {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
}

bool StartAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
        return true;
    ChooseDummyDriver();
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

SDL_AudioDeviceID OpenDefault(const SDL_AudioSpec& wanted, int allowed_changes,
                              SDL_AudioSpec* obtained) {
    return SDL_OpenAudioDevice(nullptr, 0, &wanted, obtained, allowed_changes);
}

} // namespace

SdlAudioDevice::~SdlAudioDevice() {
    Close();
}

status_t SdlAudioDevice::Open(const SDL_AudioSpec& wanted, int allowed_changes,
                              const char* stream_name, SDL_AudioSpec* obtained) {
    Close();
    SdlLibrary::Prepare();
    AudioState& state = State();
    std::lock_guard guard(state.lock);
    if (!StartAudio())
        return B_ERROR;
    if (stream_name != nullptr)
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, stream_name);
    device = OpenDefault(wanted, allowed_changes, obtained);
    // Another driver can only be chosen while no device of ours is open on this one.
    if (device == 0 && state.open_devices == 0 && !IsOnDummyDriver()) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ChooseDummyDriver();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return B_ERROR;
        device = OpenDefault(wanted, allowed_changes, obtained);
    }
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return B_ERROR;
    }
    state.open_devices++;
    return B_OK;
}

void SdlAudioDevice::Close() {
    if (device == 0)
        return;
    AudioState& state = State();
    std::lock_guard guard(state.lock);
    SDL_CloseAudioDevice(device);
    device = 0;
    state.open_devices--;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Resume() {
    if (device != 0)
        SDL_PauseAudioDevice(device, 0);
}

// SDL runs the callback with the device locked, so taking the lock after pausing waits for a
// callback in flight.
void SdlAudioDevice::Pause() {
    if (device == 0)
        return;
    SDL_PauseAudioDevice(device, 1);
    SDL_LockAudioDevice(device);
    SDL_UnlockAudioDevice(device);
}
