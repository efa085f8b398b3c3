/*
 * Replaces the pool's document with the first file a message refers to, or leaves the pool empty.
 * Load sets the channel count to 0, lets LoadFile decode and install the samples, then has Finish
 * bring the views, player and menu in line with the result. The player is silenced before the old
 * samples are freed, and the new document counts as open only when OpenDocument sets the channels.
 * Failures in LoadFile go through Refuse, which closes the document and shows the cause. The
 * document's fields in the pool change under the document window's lock.
 */
#include "app/AudioLoader.h"

#include "app/CommonPool.h"
#include "app/DocumentWindow.h"
#include "app/MyApplication.h"
#include "app/PlayCookie.h"
#include "app/TrackDecoder.h"
#include "edit/History.h"
#include "lang/FailureText.h"
#include "lang/ZuLanguageClass.h"
#include "settings/Preferences.h"
#include "views/TimeBarView.h"

#include <Alert.h>
#include <Entry.h>
#include <MediaFile.h>
#include <MediaTrack.h>
#include <Message.h>
#include <Roster.h>
#include <SoundPlayer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

const uint32 TRANSPORT_STOP = 'Tstp';
const uint32 PLAY_FROM_START = 'Tpls';

constexpr int64 kVectorBlock = 8;

// Go without an invoker waits for the button, and the alert then deletes itself, so it must not be
// deleted here.
void ShowAlert(const std::string& text) {
    (new BAlert("", text.c_str(), Language.get("OK")))->Go();
}

// A float division of the sample's value gives the correctly rounded quotient, what dividing in
// extended precision and then storing as a float gives, and it vectorises.
struct SampleRule {
    float offset;
    float divisor;
};

float ToFloat(float value, const SampleRule& rule) {
    // The limits catch the one-sided extreme of signed ranges: the 16-bit value -32768 divided by
    // 32767 lies just below -1 and becomes -1. With the unsigned 8-bit rule, 0 gives -128 / 127
    // and also becomes -1, 128 gives 0 and 255 gives 1.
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
        // Twenty samples go as two blocks of eight; the loop below takes the last four.
        for (; index + kVectorBlock <= samples; index += kVectorBlock) {
            for (int64 offset = 0; offset < kVectorBlock; offset++)
                destination[index + offset] = to_float(source[index + offset]);
        }
        for (; index < samples; index++)
            destination[index] = to_float(source[index]);
        return;
    }
    // Of a six-channel file with two channels kept, frame 2 reads samples 12 and 13 and writes
    // floats 4 and 5.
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
    // The size is the index of the last frame, so the end points at that frame's first float, not
    // past the samples: 1000 stereo frames have size 999 and end at float 1998.
    play_cookie.end = memory == nullptr ? nullptr : memory + Pool.channels * Pool.size;
    play_cookie.fraction = 0;
}

float LimitedFloat(float sample) {
    // NaN has to be replaced first, because clamp compares and would let it through.
    return std::clamp(AudioLoader::FiniteSample(sample), -1.0f, 1.0f);
}

// Why a file is refused: the memory alert, or the cause of the failure.
std::string RefusalText(const entry_ref& ref, status_t cause) {
    if (cause == B_NO_MEMORY)
        return Language.get("MEM_ERROR");
    return FailureText::Of("LOADING_FAILED", cause, {ref.name});
}

// A length in the editor's way of showing times.
std::string DurationText(int64 frames, float frequency) {
    char text[64];
    // The division is done in double, since a large frame count would already lose digits as a
    // float.
    TimeBarView::FormatTime(float(double(frames) / double(frequency)), text, sizeof(text));
    return text;
}

// What the user should know about a loaded file: that its stream ended early, and that only
// two of its channels were kept; empty when there is nothing to tell.
std::string LoadingNotice(const TrackDecoder& decoder, float frequency) {
    std::string notice;
    const auto add = [&notice](const std::string& note) {
        notice += (notice.empty() ? "" : "\n\n") + note;
    };
    // The strings behind the c_str() pointers last until the whole add statement ends, so they
    // stay valid during the TextWith call.
    if (decoder.EndedEarly())
        add(Language.TextWith("LOADING_ENDED_EARLY",
                              {DurationText(decoder.FramesRead(), frequency).c_str(),
                               DurationText(decoder.ClaimedFrames(), frequency).c_str()}));
    if (decoder.FileChannels() > decoder.KeptChannels())
        add(Language.TextWith("LOADING_CHANNELS",
                              {std::to_string(decoder.FileChannels()).c_str()}));
    return notice;
}

} // namespace

float AudioLoader::FiniteSample(float sample) {
    if (std::isnan(sample))
        return 0.0f;
    // Finite values beyond full scale pass unchanged: 1.5 stays 1.5, while negative infinity
    // becomes -1. Limiting is left to LimitedFloat.
    return std::isinf(sample) ? std::copysign(1.0f, sample) : sample;
}

bool AudioLoader::Load(const BMessage* refs, Moment moment) {
    // Read before anything else, because each way through Load runs SilencePlayer, which sets the
    // flag; Finish puts this value back.
    const bool was_paused = play_cookie.pause;
    WithDocumentWindowLocked([] { Pool.channels = 0; });
    entry_ref ref;
    bool loaded = false;
    std::string notice;
    if (refs != nullptr && refs->FindRef("refs", 0, &ref) == B_OK)
        loaded = LoadFile(ref, moment, &notice);
    else
        CloseDocument();
    // Runs after success and failure alike, and before the notice, whose alert waits for the user:
    // by then the new document is drawn and the player is ready.
    Finish(was_paused);
    if (!notice.empty())
        ShowAlert(notice);
    return loaded;
}

bool AudioLoader::LoadFile(const entry_ref& ref, Moment moment, std::string* notice) {
    BMediaFile file(&ref);
    if (file.InitCheck() != B_OK) {
        Refuse(RefusalText(ref, file.InitCheck()));
        return false;
    }
    // The name is shown while the file still loads; a later failure takes it back in Refuse.
    SetDocumentTitle(ref.name);
    WithDocumentWindowLocked([] {
        Pool.update_draw = true;
        Pool.update_index = true;
    });
    Pool.RedrawWindow();
    SilencePlayer();

    off_t file_bytes = 0;
    BEntry(&ref).GetSize(&file_bytes);
    TrackDecoder decoder(file, int64(file_bytes));
    if (decoder.InitCheck() != B_OK) {
        file.ReleaseAllTracks();
        Refuse(RefusalText(ref, decoder.InitCheck()));
        return false;
    }
    // The old samples make room for the new ones before they are read.
    WithDocumentWindowLocked([] {
        // Freeing and clearing under one hold of the lock keeps other holders of it from finding a
        // dangling pointer. From here on a failure cannot bring the old document back.
        free(Pool.sample_memory);
        Pool.sample_memory = nullptr;
    });
    // The claimed length may be zero or exceed 32 bits: 0 frames give a maximum of 0 instead of
    // -1, and very long files stop at INT32_MAX.
    Pool.StartProgress(Language.get("LOADING_FILE"),
                       int32(std::clamp<int64>(decoder.ClaimedFrames() - 1, 0, INT32_MAX)));
    const status_t decoding =
        decoder.Decode([](int64 frames) { Pool.ProgressUpdate(int32(frames)); });
    file.ReleaseAllTracks();
    Pool.HideProgress();
    if (decoding != B_OK) {
        Refuse(RefusalText(ref, decoding));
        return false;
    }
    // Decoding can succeed without yielding a frame. Such a file is refused too, since the size
    // stored below is the frame count less one and would be -1.
    if (decoder.FramesRead() == 0) {
        // A stream that ends where its header said, without a frame, is an empty sound file.
        Refuse(decoder.EndedEarly() ? RefusalText(ref, decoder.End())
                                    : std::string(Language.get("LOADING_EMPTY")));
        return false;
    }
    media_file_format file_format;
    file.GetFileFormatInfo(&file_format);
    const int64 frames = decoder.DocumentFrames();
    // The channel count is still 0 here, so samples, size and format are all in place before
    // OpenDocument makes the document count as open.
    WithDocumentWindowLocked([&] {
        const media_format& decoded = decoder.Format();
        Pool.format = decoded;
        Pool.sample_bits = decoder.SampleBits();
        Pool.selection = NONE;
        Pool.frequency = decoded.u.raw_audio.frame_rate;
        Pool.size = frames - 1;
        // Ownership passes to the pool, which releases the samples with free, so they must come
        // from malloc or its relatives.
        Pool.sample_memory = decoder.TakeSamples();
        Pool.file_ref = ref;
        Pool.file_format = file_format;
        Pool.file_channels = int32(decoder.FileChannels());
    });
    OpenDocument(int32(decoder.KeptChannels()), moment);
    be_roster->AddToRecentDocuments(&ref, MyApplication::kSignature);
    *notice = LoadingNotice(decoder, Pool.frequency);
    return true;
}

bool AudioLoader::Converts(uint32 sample_format) {
    // This list has to match the cases of Convert: a format accepted only here would leave the
    // destination unwritten.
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
    // Keeping more channels than a frame has would read into the next frame. A mono source asked
    // for two therefore yields one float a frame, not two.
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
        // The largest int32 has no exact float. Converted, it rounds up to 2147483648, so this
        // divisor maps it to exactly 1 and the smallest to exactly -1.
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
    WithDocumentWindowLocked([channels] {
        // The channels must be set before PointPlaybackAtDocument, which multiplies by them to
        // find the end.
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
    // Comes before the free, so that the player is no longer reading the samples when they go.
    SilencePlayer();
    WithDocumentWindowLocked([] {
        free(Pool.sample_memory);
        Pool.sample_memory = nullptr;
        Pool.Init();
        Pool.format = media_format();
        Pool.changed = false;
        // With the sample memory null, the start, current and end pointers all become null, and
        // none is left pointing into freed samples.
        PointPlaybackAtDocument();
        Hist.Reset();
    });
}

// The refused file's name leaves the title with its document.
void AudioLoader::Refuse(const std::string& text) {
    // Closing comes before the alert, which waits for its button, so the half-replaced document is
    // gone while the user reads.
    CloseDocument();
    SetDocumentTitle(Language.get("UNTITLED"));
    ShowAlert(text);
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
    // The pause ends only after the player has been matched to the document's rate; restored
    // earlier, the new samples could sound at the old rate.
    play_cookie.pause = was_paused;
    Pool.UpdateMenu();
}
