#include <FileGameSound.h>

#include <AudioRing.h>

#include <MediaFile.h>
#include <MediaTrack.h>
#include <SdlAudioDevice.h>

#include <algorithm>
#include <chrono>
#include <system_error>

namespace {

constexpr int kCallbackFrames = 2048;
// Half a second of sound decoded ahead.
constexpr float kAheadSeconds = 0.5f;
constexpr auto kDecodeWait = std::chrono::milliseconds(5);

} // namespace

BFileGameSound::BFileGameSound(const entry_ref* ref, bool looping, BGameSoundDevice*)
    : looping(looping) {
    status = Open(ref);
}

BFileGameSound::~BFileGameSound() {
    StopPlaying();
}

status_t BFileGameSound::Open(const entry_ref* ref) {
    file = std::make_unique<BMediaFile>(ref);
    if (file->InitCheck() != B_OK)
        return file->InitCheck();
    track = file->TrackAt(0);
    if (track == nullptr)
        return B_MEDIA_BAD_FORMAT;
    media_format request;
    request.type = B_MEDIA_RAW_AUDIO;
    request.u.raw_audio.format = media_raw_audio_format::B_AUDIO_FLOAT;
    status_t result = track->DecodedFormat(&request);
    if (result != B_OK)
        return result;
    decoded = request.u.raw_audio;
    chunk.resize(decoded.buffer_size / sizeof(float));
    size_t ahead = size_t(decoded.frame_rate * kAheadSeconds) * decoded.channel_count;
    ring = std::make_unique<AudioRing>(std::max(ahead, chunk.size()));
    return OpenDevice();
}

// SDL converts the file's rate and channels to the device's. A machine without a sound card
// gets the dummy driver, so a device that does not open is one that is taken.
status_t BFileGameSound::OpenDevice() {
    SDL_AudioSpec wanted{};
    wanted.freq = int(decoded.frame_rate);
    wanted.format = AUDIO_F32SYS;
    wanted.channels = Uint8(decoded.channel_count);
    wanted.samples = kCallbackFrames;
    wanted.callback = Fill;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    device = std::make_unique<SdlAudioDevice>();
    return device->Open(wanted, 0, nullptr, &obtained) == B_OK ? B_OK : B_BUSY;
}

status_t BFileGameSound::StartPlaying() {
    if (status != B_OK)
        return status;
    StopPlaying();
    if (!Rewind())
        return B_IO_ERROR;
    ring->Clear();
    stop_decoding.store(false);
    decoded_all.store(false);
    try {
        decoder = std::thread(&BFileGameSound::Decode, this);
    } catch (const std::system_error&) {
        return B_NO_MORE_THREADS;
    }
    playing.store(true);
    device->Resume();
    return B_OK;
}

status_t BFileGameSound::StopPlaying() {
    if (status != B_OK)
        return status;
    device->Pause();
    stop_decoding.store(true);
    if (decoder.joinable())
        decoder.join();
    playing.store(false);
    return B_OK;
}

bool BFileGameSound::Rewind() {
    int64 first = 0;
    return track->SeekToFrame(&first) == B_OK;
}

// Decodes a buffer at a time and hands it to the ring as room appears. A looping sound starts
// again at the end, unless a whole pass gave nothing.
void BFileGameSound::Decode() {
    size_t pending = 0;
    size_t offset = 0;
    bool decoded_some = false;
    while (!stop_decoding.load(std::memory_order_relaxed)) {
        if (offset == pending) {
            int64 frames = 0;
            offset = 0;
            if (track->ReadFrames(chunk.data(), &frames) == B_OK && frames > 0) {
                pending = size_t(frames) * decoded.channel_count;
                decoded_some = true;
            } else if (looping && decoded_some && Rewind()) {
                pending = 0;
                decoded_some = false;
                continue;
            } else {
                decoded_all.store(true, std::memory_order_release);
                return;
            }
        }
        size_t written = ring->Write(chunk.data() + offset, pending - offset);
        offset += written;
        if (written == 0)
            std::this_thread::sleep_for(kDecodeWait);
    }
}

void BFileGameSound::Fill(void* data, uint8* stream, int length) noexcept {
    auto* sound = static_cast<BFileGameSound*>(data);
    float* samples = reinterpret_cast<float*>(stream);
    size_t count = size_t(length) / sizeof(float);
    // Asked before reading: a ring found short after the decoder had finished is at its end.
    bool finished = sound->decoded_all.load(std::memory_order_acquire);
    size_t taken = sound->ring->Read(samples, count);
    std::fill(samples + taken, samples + count, 0.0f);
    if (taken < count && finished)
        sound->playing.store(false, std::memory_order_relaxed);
}
