#pragma once

#include <MediaDefs.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

struct entry_ref;
class AudioRing;
class BGameSoundDevice;
class BMediaFile;
class BMediaTrack;
class SdlAudioDevice;

// A sound file played on an SDL audio device of its own, for previews. The media kit decodes it
// ahead, in a thread of the sound's own, into a ring that the audio callback drains, so that
// reading the file never holds up the callback. Only the default device exists: the device
// argument is accepted and not used.
class BFileGameSound {
public:
    BFileGameSound(const entry_ref* file, bool looping = true, BGameSoundDevice* device = nullptr);
    virtual ~BFileGameSound();
    BFileGameSound(const BFileGameSound&) = delete;
    BFileGameSound& operator=(const BFileGameSound&) = delete;

    // Fails with the media kit's error for a file that it cannot decode, and with B_BUSY for a
    // file that decodes when no sound output can be opened for it (SDL's dummy driver and
    // single-client outputs allow one device, which may be held by another player).
    status_t InitCheck() const { return status; }

    // Plays from the beginning.
    status_t StartPlaying();
    status_t StopPlaying();
    // False again once the whole file has been played, when the sound does not loop.
    bool IsPlaying() const { return playing.load(std::memory_order_relaxed); }

private:
    status_t Open(const entry_ref* ref);
    status_t OpenDevice();
    void Decode();
    bool Rewind();
    static void Fill(void* sound, uint8* stream, int length) noexcept;

    const bool looping;
    std::unique_ptr<BMediaFile> file;
    BMediaTrack* track = nullptr;
    media_raw_audio_format decoded;
    std::vector<float> chunk;
    std::unique_ptr<AudioRing> ring;
    std::unique_ptr<SdlAudioDevice> device;
    std::thread decoder;
    std::atomic<bool> stop_decoding{false};
    std::atomic<bool> decoded_all{false};
    std::atomic<bool> playing{false};
    status_t status = B_NO_INIT;
};
