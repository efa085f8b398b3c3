#include "app/AudioLoader.h"

#include "app/CommonPool.h"
#include "app/DocumentWindow.h"
#include "app/MyApplication.h"
#include "app/PlayCookie.h"
#include "edit/History.h"
#include "lang/ZuLanguageClass.h"
#include "settings/Preferences.h"

#include <Alert.h>
#include <Entry.h>
#include <MediaFile.h>
#include <MediaTrack.h>
#include <Message.h>
#include <Roster.h>
#include <SoundPlayer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace {

const uint32 TRANSPORT_STOP = 'Tstp';
const uint32 PLAY_FROM_START = 'Tpls';

// The progress bar moves about this many times over a whole file.
constexpr int64 kProgressSteps = 200;
constexpr int64 kVectorBlock = 8;
constexpr size_t kHugePageBytes = 2 * 1024 * 1024;

void ShowAlert(const char* key) {
    (new BAlert("", Language.get(key), Language.get("OK")))->Go();
}

// A float division of the sample's value gives the correctly rounded quotient, what dividing in
// extended precision and then storing as a float gives, and it vectorises.
struct SampleRule {
    float offset;
    float divisor;
};

float ToFloat(float value, const SampleRule& rule) {
    return std::min(std::max((value + rule.offset) / rule.divisor, -1.0f), 1.0f);
}

// Frames of `file_channels` samples become frames of the first `kept_channels`. Keeping them all,
// the common case, goes in blocks of a fixed length, which the compiler turns into vector code.
template <typename Sample, typename ToFloatFunction>
void ConvertSamples(const Sample* __restrict source, int64 frames, uint32 file_channels,
                    uint32 kept_channels, float* __restrict destination, ToFloatFunction to_float) {
    if (file_channels == kept_channels) {
        const int64 samples = frames * file_channels;
        int64 index = 0;
        for (; index + kVectorBlock <= samples; index += kVectorBlock) {
            for (int64 offset = 0; offset < kVectorBlock; offset++)
                destination[index + offset] = to_float(source[index + offset]);
        }
        for (; index < samples; index++)
            destination[index] = to_float(source[index]);
        return;
    }
    for (int64 frame = 0; frame < frames; frame++) {
        for (uint32 channel = 0; channel < kept_channels; channel++)
            destination[frame * kept_channels + channel] =
                to_float(source[frame * file_channels + channel]);
    }
}

template <typename Sample>
void ConvertIntegers(const void* source, int64 frames, uint32 file_channels, uint32 kept_channels,
                     float* destination, SampleRule rule) {
    ConvertSamples(static_cast<const Sample*>(source), frames, file_channels, kept_channels,
                   destination, [rule](Sample sample) { return ToFloat(float(sample), rule); });
}

// The old sample memory is about to go: the player outputs silence from now on, and no fill call
// that began before may still be reading it.
void SilencePlayer() {
    play_cookie.pause = true;
    Pool.StopPlayer();
    if (Pool.playing) {
        Pool.playing = false;
        Pool.PostToMainWindow(TRANSPORT_STOP);
    }
}

void PointPlaybackAtDocument() {
    float* memory = Pool.sample_memory;
    play_cookie.current = memory;
    play_cookie.start = memory;
    play_cookie.end = memory == nullptr ? nullptr : memory + Pool.channels * Pool.size;
    play_cookie.fraction = 0;
}

// The pool's block for the samples. A long sound's block is asked to be backed by huge pages
// where the system offers them: filling it then takes a fraction of the page faults.
float* AllocateSamples(size_t bytes) {
    auto* memory = static_cast<float*>(malloc(bytes));
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    if (memory == nullptr || bytes < kHugePageBytes || page == 0)
        return memory;
    const uintptr_t start = (reinterpret_cast<uintptr_t>(memory) + page - 1) / page * page;
    const uintptr_t end = (reinterpret_cast<uintptr_t>(memory) + bytes) / page * page;
    madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    return memory;
}

float LimitedFloat(float sample) {
    return std::clamp(AudioLoader::FiniteSample(sample), -1.0f, 1.0f);
}

bool IsAudio(media_type type) {
    return type == B_MEDIA_ENCODED_AUDIO || type == B_MEDIA_RAW_AUDIO;
}

} // namespace

float AudioLoader::FiniteSample(float sample) {
    if (std::isnan(sample))
        return 0.0f;
    return std::isinf(sample) ? std::copysign(1.0f, sample) : sample;
}

bool AudioLoader::Load(const BMessage* refs, Moment moment) {
    const bool was_paused = play_cookie.pause;
    WithDocumentWindowLocked([] { Pool.channels = 0; });
    entry_ref ref;
    bool loaded = false;
    if (refs != nullptr && refs->FindRef("refs", 0, &ref) == B_OK)
        loaded = LoadFile(ref, moment);
    else
        CloseDocument();
    Finish(was_paused);
    return loaded;
}

bool AudioLoader::LoadFile(const entry_ref& ref, Moment moment) {
    BMediaFile file(&ref);
    if (file.InitCheck() != B_OK) {
        Refuse("LOADING_NO_AUDIO");
        return false;
    }
    SetDocumentTitle(ref.name);
    WithDocumentWindowLocked([] {
        Pool.update_draw = true;
        Pool.update_index = true;
    });
    Pool.RedrawWindow();
    SilencePlayer();

    media_format decoded;
    BMediaTrack* track = FindAudioTrack(file, &decoded);
    const uint32 file_channels = decoded.u.raw_audio.channel_count;
    const int64 frames = track != nullptr ? track->CountFrames() : 0;
    if (track == nullptr || frames <= 0 || file_channels == 0 ||
        !Converts(decoded.u.raw_audio.format)) {
        file.ReleaseAllTracks();
        // A sound file that holds no frames is no unknown format.
        Refuse(track != nullptr && frames == 0 ? "LOADING_EMPTY" : "LOADING_NO_AUDIO");
        return false;
    }
    const int32 kept_channels = int32(std::min(file_channels, uint32(2)));
    WithDocumentWindowLocked([&] {
        Pool.format = decoded;
        const uint32 format_code = decoded.u.raw_audio.format;
        Pool.sample_bits = int32(format_code & media_raw_audio_format::B_AUDIO_SIZE_MASK) * 8;
        Pool.selection = NONE;
        Pool.frequency = decoded.u.raw_audio.frame_rate;
        Pool.size = frames - 1;
        free(Pool.sample_memory);
        Pool.sample_memory = nullptr;
        if (frames < int64(SIZE_MAX / 8 - 1024))
            Pool.sample_memory = AllocateSamples(size_t(kept_channels * (frames - 1)) * 4 + 1024);
    });
    Pool.StartProgress(Language.get("LOADING_FILE"), int32(std::min<int64>(frames - 1, INT32_MAX)));
    if (Pool.sample_memory == nullptr || !ReadTrack(track, decoded)) {
        file.ReleaseAllTracks();
        Pool.HideProgress();
        Refuse("MEM_ERROR");
        return false;
    }
    file.ReleaseAllTracks();
    OpenDocument(kept_channels, moment);
    be_roster->AddToRecentDocuments(&ref, MyApplication::kSignature);
    return true;
}

BMediaTrack* AudioLoader::FindAudioTrack(BMediaFile& file, media_format* decoded) {
    BMediaTrack* audio = nullptr;
    for (int32 index = 0; index < file.CountTracks(); index++) {
        BMediaTrack* track = file.TrackAt(index);
        media_format format;
        if (track == nullptr || track->EncodedFormat(&format) != B_OK || !IsAudio(format.type))
            continue;
        if (track->DecodedFormat(&format) != B_OK)
            continue;
        *decoded = format;
        audio = track;
    }
    return audio;
}

// Reads the whole track into the sample memory. A stream that ends before the frames its header
// announced keeps what it gave; the rest of the document is silence.
bool AudioLoader::ReadTrack(BMediaTrack* track, const media_format& decoded) {
    const media_raw_audio_format& raw = decoded.u.raw_audio;
    const uint32 kept_channels = std::min(raw.channel_count, uint32(2));
    const size_t frame_bytes =
        size_t(raw.channel_count) *
        std::max(raw.format & media_raw_audio_format::B_AUDIO_SIZE_MASK, uint32(1));
    const size_t buffer_size = std::max(raw.buffer_size, frame_bytes);
    const int64 buffer_frames = int64(buffer_size / frame_bytes);
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[buffer_size]);
    if (buffer == nullptr)
        return false;

    const int64 total = Pool.size + 1;
    const int64 progress_step = std::max<int64>(total / kProgressSteps, 1);
    int64 read = 0;
    int64 unreported = 0;
    while (read < total) {
        memset(buffer.get(), 0, buffer_size);
        int64 count = 0;
        media_header header;
        const status_t status = track->ReadFrames(buffer.get(), &count, &header);
        if (status != B_OK) {
            printf("Error reading audio frames: %s\n", status_text(status));
            break;
        }
        count = std::clamp<int64>(count, 0, std::min(buffer_frames, total - read));
        if (count == 0)
            break;
        Convert(buffer.get(), raw.format, count, raw.channel_count, kept_channels,
                Pool.sample_memory + read * kept_channels);
        read += count;
        unreported += count;
        if (unreported >= progress_step) {
            Pool.ProgressUpdate(int32(unreported));
            unreported = 0;
        }
    }
    std::fill(Pool.sample_memory + read * kept_channels, Pool.sample_memory + total * kept_channels,
              0.0f);
    return true;
}

bool AudioLoader::Converts(uint32 sample_format) {
    switch (sample_format) {
    case media_raw_audio_format::B_AUDIO_UCHAR:
    case media_raw_audio_format::B_AUDIO_CHAR:
    case media_raw_audio_format::B_AUDIO_SHORT:
    case media_raw_audio_format::B_AUDIO_INT:
    case media_raw_audio_format::B_AUDIO_FLOAT:
        return true;
    default:
        return false;
    }
}

void AudioLoader::Convert(const void* source, uint32 sample_format, int64 frames,
                          uint32 file_channels, uint32 kept_channels, float* destination) {
    kept_channels = std::min(kept_channels, file_channels);
    switch (sample_format) {
    case media_raw_audio_format::B_AUDIO_UCHAR:
        ConvertIntegers<uint8>(source, frames, file_channels, kept_channels, destination,
                               {-128, 127});
        break;
    case media_raw_audio_format::B_AUDIO_CHAR:
        ConvertIntegers<int8>(source, frames, file_channels, kept_channels, destination, {0, 127});
        break;
    case media_raw_audio_format::B_AUDIO_SHORT:
        ConvertIntegers<int16>(source, frames, file_channels, kept_channels, destination,
                               {0, 32767});
        break;
    case media_raw_audio_format::B_AUDIO_INT:
        ConvertIntegers<int32>(source, frames, file_channels, kept_channels, destination,
                               {0, 2147483648.0f});
        break;
    case media_raw_audio_format::B_AUDIO_FLOAT:
        ConvertSamples(static_cast<const float*>(source), frames, file_channels, kept_channels,
                       destination, LimitedFloat);
        break;
    default:
        break;
    }
}

void AudioLoader::OpenDocument(int32 channels, Moment moment) {
    Pool.HideProgress();
    WithDocumentWindowLocked([channels] {
        Pool.channels = channels;
        Pool.pointer = 0;
        Pool.r_sel_pointer = 0;
        Pool.l_pointer = 0;
        Pool.r_pointer = int64(Pool.size);
        PointPlaybackAtDocument();
        Pool.changed = false;
        Pool.ResetIndexView();
        Hist.Reset();
    });
    if (moment == AT_LAUNCH && Prefs.play_on_load)
        Pool.PostToMainWindow(PLAY_FROM_START);
}

// No document: the pool as CommonPool::Init leaves it, without sample memory or a format.
void AudioLoader::CloseDocument() {
    SilencePlayer();
    WithDocumentWindowLocked([] {
        free(Pool.sample_memory);
        Pool.sample_memory = nullptr;
        Pool.Init();
        Pool.format = media_format();
        Pool.changed = false;
        PointPlaybackAtDocument();
        Hist.Reset();
    });
}

// The refused file's name leaves the title with its document.
void AudioLoader::Refuse(const char* key) {
    CloseDocument();
    SetDocumentTitle(Language.get("UNTITLED"));
    ShowAlert(key);
}

void AudioLoader::Finish(bool was_paused) {
    WithDocumentWindowLocked([] {
        Pool.update_draw = true;
        Pool.update_cache = true;
        Pool.update_index = true;
        Pool.samples_changed = true;
    });
    Pool.RedrawWindow();
    Pool.MatchPlayerTo(Pool.frequency);
    play_cookie.pause = was_paused;
    Pool.UpdateMenu();
}
