/*
 * Writes a range of the document's frames to a sound file and, when that range is the whole
 * document, makes the file the document's own. Save runs the steps in order: PrepareTarget checks
 * the request and finds or makes the entry, MayReplaceLoadedFile may ask the user, Write encodes
 * the frames, and Saved updates pool, title and file type. Steps report through a Problem, whose
 * null key means success. Each way out of Save passes FinishAfterSave, which uses up the action
 * waiting in the pool. Frame ranges include their last frame.
 */
#include "app/AudioSaver.h"

#include "app/AudioLoader.h"
#include "app/CommonPool.h"
#include "app/DocumentWindow.h"
#include "edit/EditSupport.h"
#include "lang/ZuLanguageClass.h"

#include <Alert.h>
#include <Application.h>
#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <MediaFile.h>
#include <MediaTrack.h>
#include <Message.h>
#include <MimeType.h>
#include <Node.h>
#include <NodeInfo.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace {

const uint32 SHOW_OPEN_PANEL = 'Bopn';

// What Pool.after_save can ask for once a save succeeds; FinishAfterSave acts on it and resets it.
enum AfterSave : int32 {
    NOTHING_AFTER_SAVE = 0,
    OPEN_AFTER_SAVE = 1,
    QUIT_AFTER_SAVE = 2,
};

constexpr int64 kDefaultBufferFrames = 8192;
constexpr int64 kProgressSteps = 200;

// ⌊v + 0.5⌋ for a v already limited to the range of int32; truncating and stepping down where
// that went up keeps it to operations that vectorise.
int32 RoundHalfUp(double value) {
    // For -2.7 the shifted value is -2.2, truncation gives -2, which is greater, and one is taken
    // off: -3. For -2.5 it is exactly -2 and stays. The limit on the input matters, because
    // converting a double outside int32 is undefined.
    const double shifted = value + 0.5;
    const int32 truncated = int32(shifted);
    return truncated - int32(double(truncated) > shifted);
}

// A float that is not a number leaves the document as silence (converting it to an integer would
// be undefined), an infinite one as the format's limit. A NaN is the one value that differs from
// itself: the test stays a select that vectorises.
template <typename Sample>
void ConvertSamples(const float* source, int64 samples, double scale, double lowest, double highest,
                    int32 offset, void* destination) {
    auto* bytes = static_cast<unsigned char*>(destination);
    for (int64 index = 0; index < samples; index++) {
        const float value = source[index];
        const double finite = value == value ? double(value) : 0.0;
        const double scaled = std::clamp(finite * scale, lowest, highest);
        // The offset is added after rounding. For unsigned 8-bit, 0.5 scales to 63.5, rounds to 64
        // and is stored as 192; silence is stored as 128 and -1 as 1.
        const Sample sample = Sample(RoundHalfUp(scaled) + offset);
        memcpy(bytes + index * int64(sizeof(Sample)), &sample, sizeof(Sample));
    }
}

media_raw_audio_format RawAudioPart(const media_format& format) {
    return format.type == B_MEDIA_ENCODED_AUDIO ? format.u.encoded_audio.output
                                                : format.u.raw_audio;
}

// Depths above 16 bits become float: 12 bits are stored as 16-bit integers, 24 bits as floats,
// whose significand holds 24 bits.
uint32 SampleFormatForBits(int32 bits) {
    if (bits <= 8)
        return media_raw_audio_format::B_AUDIO_UCHAR;
    if (bits <= 16)
        return media_raw_audio_format::B_AUDIO_SHORT;
    return media_raw_audio_format::B_AUDIO_FLOAT;
}

void SetGuessedType(const entry_ref& ref) {
    BMimeType type;
    if (BMimeType::GuessMimeType(&ref, &type) != B_OK)
        return;
    BNode node(&ref);
    BNodeInfo info(&node);
    if (info.InitCheck() == B_OK)
        info.SetType(type.Type());
}

// The entry for the name in the folder; a missing file is made first, so that the media kit has a
// place to write to, and an existing one is left untouched until the new one replaces it. `made`
// tells whether this call made it.
status_t EntryFor(BDirectory& folder, const char* name, entry_ref* ref, bool* made) {
    // The last argument makes the call fail with B_FILE_EXISTS instead of emptying an existing
    // file.
    const status_t created = folder.CreateFile(name, nullptr, true);
    *made = created == B_OK;
    BEntry entry(&folder, name);
    // What counts is whether the entry exists now. B_FILE_EXISTS is no useful cause for a missing
    // entry, so that case is reported as not found.
    if (entry.InitCheck() != B_OK || !entry.Exists())
        return created != B_OK && created != B_FILE_EXISTS ? created : B_ENTRY_NOT_FOUND;
    return entry.GetRef(ref);
}

// The first failure of the steps of a write, in their order.
status_t FirstFailure(std::initializer_list<status_t> results) {
    for (status_t result : results)
        if (result != B_OK)
            return result;
    return B_OK;
}

// The range lies in a document that has its samples.
bool HasFrames(int64 first, int64 last) {
    // The size is the index of the last frame, so `last` may equal it: 1000 frames have size 999
    // and are covered by 0 to 999.
    return Pool.channels > 0 && Pool.sample_memory != nullptr && first >= 0 && first <= last &&
           last <= Pool.size;
}

void RemoveMadeTarget(const entry_ref& ref) {
    BEntry entry(&ref);
    entry.Remove();
}

} // namespace

bool AudioSaver::Save(const BMessage* message, int64 first, int64 last,
                      const media_file_format* file_format, const media_codec_info* codec) {
    entry_ref ref;
    bool made = false;
    Problem problem = PrepareTarget(message, first, last, file_format, codec, &ref, &made);
    // Declining is not a problem to report: the save ends without an alert, and the waiting action
    // is dropped.
    if (problem.key == nullptr && !MayReplaceLoadedFile(ref)) {
        FinishAfterSave(false);
        return false;
    }
    if (problem.key == nullptr)
        problem = Write(ref, first, last, *file_format, *codec);
    // Only a file that this save created is removed; one that was there before stays, whatever the
    // failure.
    if (problem.key != nullptr && made)
        RemoveMadeTarget(ref);
    if (problem.key != nullptr)
        ShowEditAlert(problem.key, problem.status);
    else
        Saved(ref, first, last, *file_format);
    FinishAfterSave(problem.key == nullptr);
    return problem.key == nullptr;
}

AudioSaver::Problem AudioSaver::PrepareTarget(const BMessage* message, int64 first, int64 last,
                                              const media_file_format* file_format,
                                              const media_codec_info* codec, entry_ref* ref,
                                              bool* made) {
    entry_ref folder_ref;
    const char* name = nullptr;
    if (message == nullptr || message->FindRef("directory", &folder_ref) != B_OK ||
        message->FindString("name", &name) != B_OK || name == nullptr || name[0] == '\0' ||
        !HasFrames(first, last))
        return {"SAVE_ERROR"};
    BDirectory folder(&folder_ref);
    if (folder.InitCheck() != B_OK)
        return {"SAVE_FOLDER_ERROR", folder.InitCheck()};
    // Checked before EntryFor, so that a missing format or codec does not leave a new empty file
    // behind.
    if (file_format == nullptr || codec == nullptr)
        return {"CODEC_FORMAT_ERROR"};
    const status_t entry = EntryFor(folder, name, ref, made);
    return entry == B_OK ? Problem() : Problem{"CANT_OVERWRITE_FILE", entry};
}

bool AudioSaver::MayReplaceLoadedFile(const entry_ref& ref) {
    // Asks only when saving over the loaded file would lose channels, as with a six-channel file
    // of which the document keeps two.
    if (ref != Pool.file_ref || Pool.file_channels <= Pool.channels)
        return true;
    const std::string channels = std::to_string(Pool.file_channels);
    const std::string text = Language.TextWith("SAVE_OVER_CHANNELS", {ref.name, channels.c_str()});
    auto* alert = new BAlert("", text.c_str(), Language.get("CANCEL"), Language.get("SAVE_ANYWAY"));
    // Go returns the index of the pressed button, and the second one is the consent.
    return alert->Go() == 1;
}

AudioSaver::Problem AudioSaver::Write(const entry_ref& ref, int64 first, int64 last,
                                      const media_file_format& file_format,
                                      const media_codec_info& codec) {
    BMediaFile file(&ref, &file_format, B_MEDIA_FILE_REPLACE_MODE);
    if (file.InitCheck() != B_OK)
        return {"CANT_OVERWRITE_FILE", file.InitCheck()};
    media_format format = TrackFormat();
    // The format goes in by pointer, and the same object later steers WriteFrames, so any
    // adjustment made to it here reaches the conversion.
    BMediaTrack* track = file.CreateTrack(&format, &codec);
    if (track == nullptr) {
        // The file could not be begun, or the codec cannot store this sound in this format.
        const status_t begun = file.InitCheck();
        file.CloseFile();
        return begun != B_OK ? Problem{"SAVE_FAILED", begun} : Problem{"CODEC_FORMAT_ERROR"};
    }
    // The header is committed once the track exists and before the first frame is written, the
    // order the media kit expects.
    status_t written = file.CommitHeader();
    if (written == B_OK)
        written = WriteFrames(track, format, first, last);
    // Flush and CloseFile are called even after an earlier failure, because the list is evaluated
    // before it is searched; the earliest failure is the one reported.
    written = FirstFailure({written, track->Flush()});
    written = FirstFailure({written, file.CloseFile()});
    // WriteFrames may return in the middle of its loop, so the progress display is taken down here
    // for success and failure alike.
    Pool.HideProgress();
    if (written == B_NO_MEMORY)
        return {"MEM_ERROR"};
    return written == B_OK ? Problem() : Problem{"SAVE_FAILED", written};
}

void AudioSaver::Saved(const entry_ref& ref, int64 first, int64 last,
                       const media_file_format& file_format) {
    // A save of part of the document leaves the changed flag and the document's file as they were,
    // since the rest is not in the new file.
    const bool whole = first == 0 && last == Pool.size;
    WithDocumentWindowLocked([&] {
        if (!whole)
            return;
        Pool.changed = false;
        Pool.file_ref = ref;
        Pool.file_format = file_format;
        // The file now has just the document's channels, so saving over it again no longer prompts
        // in MayReplaceLoadedFile.
        Pool.file_channels = Pool.channels;
    });
    if (first == 0)
        SetDocumentTitle(ref.name);
    // Write has closed the file by now, so the type is guessed from its finished content.
    SetGuessedType(ref);
}

status_t AudioSaver::WriteFrames(BMediaTrack* track, const media_format& format, int64 first,
                                 int64 last) {
    const media_raw_audio_format& raw = format.u.raw_audio;
    const int64 channels = int64(raw.channel_count);
    // The mask takes the bytes per sample out of the format code: 16-bit stereo has 2 * 2 = 4
    // bytes a frame, and a 4096-byte buffer then holds 1024 frames.
    const int64 frame_bytes = channels * (raw.format & media_raw_audio_format::B_AUDIO_SIZE_MASK);
    const int64 buffer_frames = std::max<int64>(int64(raw.buffer_size) / frame_bytes, 1);
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size_t(buffer_frames * frame_bytes)]);
    if (buffer == nullptr)
        return B_NO_MEMORY;
    const float* memory = Pool.sample_memory;
    Pool.StartProgress(Language.get("SAVING_FILE"),
                       int32(std::min<int64>(last - first, INT32_MAX)));
    // Limits the reports to about 200: 44100 frames give a step of 220. A range shorter than 200
    // frames would give 0, hence the minimum of 1.
    const int64 progress_step = std::max<int64>((last - first + 1) / kProgressSteps, 1);
    int64 unreported = 0;
    for (int64 frame = first; frame <= last;) {
        // The one added counts the last frame: for frames 0 to 9999 and a buffer of 4096, the
        // pieces are 4096, 4096 and 1808.
        const int64 piece = std::min(buffer_frames, last + 1 - frame);
        // Stepping through the document by the track's channel count is right only while both
        // agree, which TrackFormat sees to.
        Convert(memory + frame * channels, piece * channels, raw.format, buffer.get());
        if (const status_t written = track->WriteFrames(buffer.get(), int32(piece));
            written != B_OK)
            return written;
        frame += piece;
        unreported += piece;
        if (unreported >= progress_step) {
            Pool.ProgressUpdate(int32(unreported));
            unreported = 0;
        }
    }
    return B_OK;
}

media_format AudioSaver::TrackFormat() {
    media_raw_audio_format raw = RawAudioPart(Pool.format);
    // Convert has no signed 8-bit case, so such documents are written as unsigned 8-bit.
    if (raw.format == media_raw_audio_format::B_AUDIO_CHAR)
        raw.format = media_raw_audio_format::B_AUDIO_UCHAR;
    if (!AudioLoader::Converts(raw.format))
        raw.format = SampleFormatForBits(Pool.sample_bits);
    raw.frame_rate = Pool.frequency;
    // The document's count, not the loaded file's, which may have had more channels.
    raw.channel_count = uint32(int32(Pool.channels));
    // Convert stores samples in the machine's own byte order, whatever the loaded file used.
    raw.byte_order = B_MEDIA_HOST_ENDIAN;
    const size_t frame_bytes =
        raw.channel_count * (raw.format & media_raw_audio_format::B_AUDIO_SIZE_MASK);
    // A buffer too small for one frame is replaced by one of 8192 frames: 65536 bytes for float
    // stereo.
    if (raw.buffer_size < frame_bytes)
        raw.buffer_size = size_t(kDefaultBufferFrames) * frame_bytes;
    media_format format;
    format.type = B_MEDIA_RAW_AUDIO;
    format.u.raw_audio = raw;
    return format;
}

void AudioSaver::Convert(const float* source, int64 samples, uint32 sample_format,
                         void* destination) {
    switch (sample_format) {
    case media_raw_audio_format::B_AUDIO_UCHAR:
        ConvertSamples<uint8>(source, samples, 127, -128, 127, 128, destination);
        break;
    case media_raw_audio_format::B_AUDIO_SHORT:
        ConvertSamples<int16>(source, samples, 32767, -32768, 32767, 0, destination);
        break;
    case media_raw_audio_format::B_AUDIO_INT:
        // Full scale of 1 gives 2147483648, one too many for int32, and is limited to 2147483647.
        // As doubles both are exact.
        ConvertSamples<int32>(source, samples, 2147483648.0, -2147483648.0, 2147483647.0, 0,
                              destination);
        break;
    case media_raw_audio_format::B_AUDIO_FLOAT: {
        // Unlike the integer cases, which copy bytes, this writes through a float pointer and
        // needs a destination aligned for it. Finite values beyond full scale are kept.
        auto* floats = static_cast<float*>(destination);
        for (int64 index = 0; index < samples; index++)
            floats[index] = AudioLoader::FiniteSample(source[index]);
        break;
    }
    default:
        break;
    }
}

void AudioSaver::FinishAfterSave(bool saved) {
    // The action is read before the reset and serves one save only: after a failed or declined
    // save, a waiting quit or open is forgotten and cannot follow a later one.
    const int32 action = saved ? Pool.after_save : NOTHING_AFTER_SAVE;
    Pool.after_save = NOTHING_AFTER_SAVE;
    if (action == QUIT_AFTER_SAVE)
        be_app_messenger.SendMessage(B_QUIT_REQUESTED);
    else if (action == OPEN_AFTER_SAVE)
        Pool.PostToMainWindow(SHOW_OPEN_PANEL);
}
