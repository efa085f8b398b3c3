/*
 * Plays audio by having SDL's audio thread call `Fill`, which asks the client's function for
 * samples or writes silence. `Open` runs once, from the constructor, and turns the request into an
 * SDL spec, then records what the device really gave. Its result stays in `status`, without which
 * `Start` and `Stop` do nothing. The data flag is atomic because the client's threads set it while
 * the audio thread reads it.
 */
#include <SoundPlayer.h>

#include <SdlAudioDevice.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int32 kDefaultRate = 44100;
constexpr float kHighestRate = 1000000;
constexpr uint32 kDefaultChannels = 2;
constexpr size_t kDefaultBufferFrames = 4096;
// SDL counts a buffer's frames in 16 bits.
constexpr size_t kLargestBufferFrames = 32768;

struct SampleFormat {
    uint32 media;
    SDL_AudioFormat sdl;
};

// SDL's SYS formats are in the machine's byte order, which is why `Open` refuses any other.
constexpr SampleFormat kSampleFormats[] = {
    {media_raw_audio_format::B_AUDIO_FLOAT, AUDIO_F32SYS},
    {media_raw_audio_format::B_AUDIO_INT, AUDIO_S32SYS},
    {media_raw_audio_format::B_AUDIO_SHORT, AUDIO_S16SYS},
    {media_raw_audio_format::B_AUDIO_UCHAR, AUDIO_U8},
    {media_raw_audio_format::B_AUDIO_CHAR, AUDIO_S8},
};

const SampleFormat* FindSampleFormat(uint32 media) {
    for (const SampleFormat& format : kSampleFormats) {
        if (format.media == media)
            return &format;
    }
    return nullptr;
}

} // namespace

BSoundPlayer::BSoundPlayer(const media_raw_audio_format* request, const char* name,
                           BufferPlayerFunc play_buffer, EventNotifierFunc notifier, void* cookie)
    : device(std::make_unique<SdlAudioDevice>()), play_buffer(play_buffer), notifier(notifier),
      cookie(cookie) {
    // Runs in the body, once the members are initialised, because it gives `this` to SDL for the
    // callback.
    status = Open(request != nullptr ? *request : media_raw_audio_format::wildcard, name);
}

BSoundPlayer::~BSoundPlayer() {
    // The device is stopped while the members still exist, as `Fill` uses them. Both calls are
    // made after a failed `Open` too.
    device->Pause();
    device->Close();
}

status_t BSoundPlayer::Open(const media_raw_audio_format& request, const char* name) {
    const SampleFormat* sample_format = FindSampleFormat(
        request.format != 0 ? request.format : media_raw_audio_format::B_AUDIO_FLOAT);
    uint32 channels = request.channel_count != 0 ? request.channel_count : kDefaultChannels;
    // Checked before the numbers are narrowed to SDL's smaller fields. The channel count cannot be
    // zero here, so neither can the frame size used as a divisor below.
    if (sample_format == nullptr || channels > 8 || request.frame_rate < 0 ||
        request.frame_rate > kHighestRate ||
        (request.byte_order != 0 && request.byte_order != B_MEDIA_HOST_ENDIAN))
        return B_MEDIA_BAD_FORMAT;
    size_t frame_bytes =
        channels * (sample_format->media & media_raw_audio_format::B_AUDIO_SIZE_MASK);
    size_t frames = request.buffer_size / frame_bytes;
    SDL_AudioSpec wanted{};
    // Rounded to whole hertz; a rate below 1 counts as not given.
    wanted.freq = request.frame_rate >= 1 ? int(request.frame_rate + 0.5f) : kDefaultRate;
    wanted.format = sample_format->sdl;
    wanted.channels = Uint8(channels);
    // A buffer smaller than one frame also gets the default. The upper limit keeps the count
    // within `Uint16`.
    wanted.samples =
        Uint16(frames == 0 ? kDefaultBufferFrames : std::min(frames, kLargestBufferFrames));
    wanted.callback = Fill;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // At most the rate may change, so the channels and sample format stored below are still the
    // requested ones.
    int allowed_changes = request.frame_rate >= 1 ? 0 : SDL_AUDIO_ALLOW_FREQUENCY_CHANGE;
    status_t result = device->Open(wanted, allowed_changes, name, &obtained);
    if (result != B_OK)
        return result;
    format.frame_rate = float(obtained.freq);
    format.channel_count = channels;
    format.format = sample_format->media;
    format.byte_order = B_MEDIA_HOST_ENDIAN;
    // Worked out again from the frames SDL granted: 1024 frames of float stereo are 8192 bytes.
    format.buffer_size = size_t(obtained.samples) * frame_bytes;
    // 128 for unsigned bytes and 0 for the other formats.
    silence = obtained.silence;
    return B_OK;
}

status_t BSoundPlayer::Start() {
    if (status != B_OK)
        return status;
    // Starting does not set the data flag: silence plays until `SetHasData(true)`.
    device->Resume();
    Notify(B_STARTED);
    return B_OK;
}

void BSoundPlayer::Stop(bool, bool) {
    if (status != B_OK)
        return;
    // Paused before the notice, so that B_STOPPED arrives when filling has ended.
    device->Pause();
    Notify(B_STOPPED);
}

void BSoundPlayer::SetHasData(bool data) {
    // Relaxed order covers the flag alone. Whatever the fill function reads needs its own
    // synchronisation.
    has_data.store(data, std::memory_order_relaxed);
}

void BSoundPlayer::Notify(sound_player_notification what) {
    // Called directly, on the thread that called `Start` or `Stop`.
    if (notifier != nullptr)
        notifier(cookie, what, this);
}

// An exception from the client's function ends the program here instead of unwinding through SDL's
// C code.
void BSoundPlayer::Fill(void* data, uint8* stream, int length) noexcept {
    auto* player = static_cast<BSoundPlayer*>(data);
    if (player->play_buffer == nullptr || !player->HasData()) {
        // SDL does not clear the buffer beforehand, so leaving it alone would play whatever it
        // held.
        memset(stream, player->silence, size_t(length));
        return;
    }
    player->play_buffer(player->cookie, stream, size_t(length), player->format);
}
