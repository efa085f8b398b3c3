#pragma once

#include <MediaDefs.h>

#include <atomic>
#include <memory>

class SdlAudioDevice;

enum sound_player_notification {
    B_STARTED = 1,
    B_STOPPED,
};

// Sound output through an SDL audio device: the fill function is called on SDL's audio thread
// for every buffer, with the player's format. Without a sound device the player runs on SDL's
// dummy driver, so that filling, hooks and analyzers keep working in silence.
//
// The requested format's zero fields are wildcards: 2 channels, float samples, a buffer of 4096
// frames, and the device's own rate. A rate that is given is the rate the fill function gets
// (SDL converts for the device); Format() tells the rate really used. A buffer size is in bytes.
class BSoundPlayer {
public:
    typedef void (*BufferPlayerFunc)(void* cookie, void* buffer, size_t size,
                                     const media_raw_audio_format& format);
    // Called with B_STARTED and B_STOPPED, and the player as the third argument.
    typedef void (*EventNotifierFunc)(void* cookie, sound_player_notification what, ...);

    BSoundPlayer(const media_raw_audio_format* format, const char* name = nullptr,
                 BufferPlayerFunc play_buffer = nullptr, EventNotifierFunc notifier = nullptr,
                 void* cookie = nullptr);
    virtual ~BSoundPlayer();
    BSoundPlayer(const BSoundPlayer&) = delete;
    BSoundPlayer& operator=(const BSoundPlayer&) = delete;

    status_t InitCheck() const { return status; }
    media_raw_audio_format Format() const { return format; }

    status_t Start();
    // Pauses the output and returns once no fill call runs; none starts until Start. SDL's pause
    // always waits for a running callback, and SDL keeps no queue of filled buffers, so `block`
    // and `flush` change nothing.
    void Stop(bool block = true, bool flush = true);

    // Without data the player outputs silence and does not call the fill function. A new player
    // has no data.
    bool HasData() const { return has_data.load(std::memory_order_relaxed); }
    void SetHasData(bool has_data);

private:
    static void Fill(void* player, uint8* stream, int length) noexcept;
    status_t Open(const media_raw_audio_format& request, const char* name);
    void Notify(sound_player_notification what);

    std::unique_ptr<SdlAudioDevice> device;
    media_raw_audio_format format;
    BufferPlayerFunc const play_buffer;
    EventNotifierFunc const notifier;
    void* const cookie;
    uint8 silence = 0;
    std::atomic<bool> has_data{false};
    status_t status = B_NO_INIT;
};
