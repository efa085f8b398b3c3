#pragma once

#include <SupportDefs.h>

#include <SDL.h>

// An SDL audio output of this process. Each open device holds one reference on SDL's audio
// subsystem, so SDL's counting stays balanced with the display's video. When SDL's audio cannot
// start, or no device opens (a machine without a sound card, where ALSA starts and then has no
// device), the process falls back on SDL's dummy driver, which runs the callbacks at the
// device's pace and plays nothing: playback keeps working without sound.
class SdlAudioDevice {
public:
    SdlAudioDevice() = default;
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // Opens the device paused; the wanted format's callback then runs on SDL's audio thread.
    // `allowed_changes` are SDL's SDL_AUDIO_ALLOW_* flags.
    status_t Open(const SDL_AudioSpec& wanted, int allowed_changes, const char* stream_name,
                  SDL_AudioSpec* obtained);
    void Close();
    bool IsOpen() const { return device != 0; }

    void Resume();
    // Returns once no callback runs, and none starts until Resume.
    void Pause();

private:
    SDL_AudioDeviceID device = 0;
};
