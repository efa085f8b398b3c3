#include "filters/Resampler.h"

#include "app/CommonPool.h"
#include "edit/EditSupport.h"
#include "edit/History.h"
#include "common/UserTempFolder.h"
#include "lang/ZuLanguageClass.h"
#include "settings/Preferences.h"

#include <Application.h>
#include <File.h>
#include <MediaDefs.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kBlockBytes = size_t(Resampler::kBlockFloats) * sizeof(float);
// The progress bar moves by this much for every so many output frames.
constexpr int32 kProgressStep = 500;
constexpr int64 kProgressFrames = 1002;
// The peak cache counts frames in 32 bits.
constexpr int64 kLargestFrameCount = INT32_MAX;
// Names tried for the work file before giving up: other files may hold the first ones.
constexpr int32 kNameAttempts = 100;

// Two samples at once: the conversion runs for every sample of the document, and pairs keep it
// in the vector registers every 64-bit processor has. The whole parts are taken in 32 bits where
// they fit, which is quicker.
typedef double Pair __attribute__((vector_size(16)));
typedef int32 NarrowWholePair __attribute__((vector_size(8)));
typedef int64 WideWholePair __attribute__((vector_size(16)));

// Scaled samples of up to 24 bits at 400 % fit in 32 bits for samples within 32 times full scale;
// beyond that, and beyond 2^50 in 64 bits, they are clamped, so that their whole part is exact
// for any input.
constexpr int32 kNarrowBits = 24;
template <typename WholePair> constexpr double kLargestScaled = 0;
template <> constexpr double kLargestScaled<NarrowWholePair> = 2147483647.0;
template <> constexpr double kLargestScaled<WideWholePair> = 1125899906842624.0;
// Steps are kept within 2^23 frames, where taking 1 off the fraction is exact, so that the walk
// ends whatever the rates; only rates that no sound has step further.
constexpr float kLargestStep = 8388608;
constexpr double kLargestSize = 4611686018427387904.0;

// The factors the two samples of a pair are scaled by, and the step they are snapped down to a
// multiple of (1 ÷ M, for M = 2^bits − 1 levels).
struct Quantiser {
    Pair scales = {0, 0};
    Pair step = {0, 0};
};

// ⌊scale × value⌋ × step for both samples.
template <typename WholePair> inline Pair SnapDown(Pair values, const Quantiser& quantiser) {
    constexpr double largest = kLargestScaled<WholePair>;
    const Pair one = {1, 1};
    const Pair zero = {0, 0};
    Pair scaled = values * quantiser.scales;
    scaled = scaled < largest ? scaled : largest;
    scaled = scaled > -largest ? scaled : -largest;
    Pair whole = __builtin_convertvector(__builtin_convertvector(scaled, WholePair), Pair);
    whole -= whole > scaled ? one : zero;
    return whole * quantiser.step;
}

// A mix may go beyond full scale; it is limited to it on both sides.
inline float Limited(double value) {
    return float(std::clamp(value, -1.0, 1.0));
}

// The walk through the input: the frame read next, and the fraction of a frame towards the one
// after it, which grows by the step for every output frame. When the fraction comes back to 0
// within a few steps, as it does for steps such as 2, 0.5 or 1.5, the frames advanced over that
// cycle are replayed: the same walk without its arithmetic.
struct Walk {
    static constexpr int32 kLongestCycle = 64;

    explicit Walk(float step) : step(step) {
        float cycle_fraction = 0;
        for (int32 length = 0; length < kLongestCycle && cycle_length == 0; length++) {
            cycle[length] = int32(Advance(step, &cycle_fraction));
            if (cycle_fraction == 0)
                cycle_length = length + 1;
        }
    }

    // Adds the step and takes the whole frames off again, one at a time as it is exact; tells
    // how many frames that moves on.
    static int64 Advance(float step, float* fraction) {
        *fraction += step;
        int64 frames = 0;
        while (*fraction >= 1) {
            *fraction -= 1;
            frames++;
        }
        return frames;
    }

    const float step;
    int64 current = 0;
    float fraction = 0;
    int32 cycle[kLongestCycle] = {};
    int32 cycle_length = 0;
    int32 phase = 0;
};

template <int32 Channels, typename Advance>
int64 GatherAs(const float* input, int64 last, int64 limit, int64* current, float* gathered,
               Advance advance) {
    int64 position = *current;
    int64 frames = 0;
    for (; frames < limit && position <= last; frames++) {
        for (int32 channel = 0; channel < Channels; channel++)
            gathered[frames * Channels + channel] = input[position * Channels + channel];
        position += advance();
    }
    *current = position;
    return frames;
}

// Copies the input frame of each output frame into `gathered`, up to `limit` frames or the end of
// the input, and tells how many it copied.
template <int32 Channels>
int64 Gather(const float* input, int64 last, int64 limit, Walk* walk, float* gathered) {
    if (walk->cycle_length > 0) {
        int32 phase = walk->phase;
        const int64 frames =
            GatherAs<Channels>(input, last, limit, &walk->current, gathered, [&phase, walk] {
                const int32 advanced = walk->cycle[phase];
                phase = phase + 1 == walk->cycle_length ? 0 : phase + 1;
                return advanced;
            });
        walk->phase = phase;
        return frames;
    }
    float fraction = walk->fraction;
    const float step = walk->step;
    const int64 frames =
        GatherAs<Channels>(input, last, limit, &walk->current, gathered,
                           [&fraction, step] { return Walk::Advance(step, &fraction); });
    walk->fraction = fraction;
    return frames;
}

// Quantises the gathered frames into output frames. The same layout keeps its levels and is not
// limited; a mono mix adds both channels at their levels, a stereo one gives the mono signal to
// each side at its level.
template <int32 InputChannels, int32 OutputChannels, typename WholePair>
void Quantise(const float* gathered, int64 frames, const Quantiser& quantiser, float* output) {
    if constexpr (InputChannels == OutputChannels) {
        const int64 count = frames * OutputChannels;
        for (int64 index = 0; index + 1 < count; index += 2) {
            const Pair snapped =
                SnapDown<WholePair>(Pair{gathered[index], gathered[index + 1]}, quantiser);
            output[index] = float(snapped[0]);
            output[index + 1] = float(snapped[1]);
        }
        if (count % 2 != 0)
            output[count - 1] =
                float(SnapDown<WholePair>(Pair{gathered[count - 1], 0}, quantiser)[0]);
    } else if constexpr (OutputChannels == 1) {
        for (int64 frame = 0; frame < frames; frame++) {
            const Pair snapped =
                SnapDown<WholePair>(Pair{gathered[2 * frame], gathered[2 * frame + 1]}, quantiser);
            output[frame] = Limited(snapped[0] + snapped[1]);
        }
    } else {
        for (int64 frame = 0; frame < frames; frame++) {
            const Pair snapped =
                SnapDown<WholePair>(Pair{gathered[frame], gathered[frame]}, quantiser);
            output[2 * frame] = Limited(snapped[0]);
            output[2 * frame + 1] = Limited(snapped[1]);
        }
    }
}

// M = 2^bits − 1; a level of p percent scales by ⌊M × p ÷ 100⌋, in integers wide enough for
// 400 % of 32 bits.
Quantiser QuantiserFor(const Resampler::Target& target, bool mixing) {
    const uint64 most = (uint64(1) << target.bits) - 1;
    const auto level = [most](int32 percent) { return double(most * uint64(percent) / 100); };
    Quantiser quantiser;
    quantiser.scales = mixing ? Pair{level(target.left_level), level(target.right_level)}
                              : Pair{double(most), double(most)};
    quantiser.step = Pair{1, 1} / double(most);
    return quantiser;
}

Resampler::Target Limits(Resampler::Target target) {
    target.channels = target.channels == 1 ? 1 : 2;
    target.bits = std::clamp(target.bits, Resampler::kMinBits, Resampler::kMaxBits);
    target.left_level = std::clamp(target.left_level, int32(0), Resampler::kMaxLevel);
    target.right_level = std::clamp(target.right_level, int32(0), Resampler::kMaxLevel);
    return target;
}

bool IsRate(float frequency) {
    return std::isfinite(frequency) && frequency > 0;
}

thread_id MainThread() {
    app_info info;
    if (be_app != nullptr && be_app->GetAppInfo(&info) == B_OK)
        return info.thread;
    return find_thread(nullptr);
}

// The work file takes the first free name of "VexoTmp", the main thread's number and, after the
// first try, a count. It is made exclusively, so that nothing that already has the name (a link
// among them) is used, and its name is removed at once: the file goes with its last descriptor,
// however the conversion ends.
status_t OpenWorkFile(const UserTempFolder& folder, BFile* file) {
    status_t result = B_FILE_EXISTS;
    for (int32 attempt = 0; attempt < kNameAttempts && result == B_FILE_EXISTS; attempt++) {
        BString name;
        name.SetToFormat("%s%d", Resampler::kWorkFilePrefix, int(MainThread()));
        if (attempt > 0)
            name << "-" << attempt;
        result =
            folder.OpenFile(name.String(), B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS, file);
        if (result == B_OK)
            folder.RemoveFile(name.String());
    }
    return result;
}

// The last frame of the converted document: ⌈size × new rate ÷ old rate⌉.
int64 ConvertedSize(int64 size, float old_frequency, float new_frequency) {
    const double converted =
        std::ceil(double(size) * double(new_frequency) / double(old_frequency));
    return converted < kLargestSize ? int64(converted) : int64(kLargestSize);
}

media_raw_audio_format& RawAudioPart(media_format& format) {
    return format.type == B_MEDIA_ENCODED_AUDIO ? format.u.encoded_audio.output
                                                : format.u.raw_audio;
}

uint32 SampleFormatFor(int32 bits) {
    if (bits <= 8)
        return media_raw_audio_format::B_AUDIO_UCHAR;
    if (bits <= 16)
        return media_raw_audio_format::B_AUDIO_SHORT;
    return media_raw_audio_format::B_AUDIO_FLOAT;
}

} // namespace

Resampler::Target Resampler::Target::FromPreferences() {
    Target target;
    target.frequency = Prefs.f_resample_freq;
    target.channels = Prefs.f_resample_mono ? 1 : 2;
    target.bits = Prefs.f_resample_bits;
    if (Pool.channels == 2 && target.channels == 1) {
        target.left_level = Prefs.f_resample_ml;
        target.right_level = Prefs.f_resample_mr;
    } else if (Pool.channels == 1 && target.channels == 2) {
        target.left_level = Prefs.f_resample_sl;
        target.right_level = Prefs.f_resample_sr;
    }
    return target;
}

Resampler::Resampler(const Target& target) : target(Limits(target)) {}

Resampler::~Resampler() {
    free(block);
    free(gathered);
    free(new_memory);
}

bool Resampler::Run() {
    const UserTempFolder folder(Prefs.temp_dir);
    if (!Prepare(&folder))
        return false;
    BFile file;
    const status_t opened = OpenWorkFile(folder, &file);
    if (opened != B_OK)
        return Fail("RESAMPLE_FOLDER_ERROR", opened, {Prefs.temp_dir});
    return Finish(&file);
}

bool Resampler::Run(BPositionIO* work_file) {
    return Prepare(nullptr) && Finish(work_file);
}

// Everything that can be refused before the document is touched: the rates, and the memory for
// the block and the new document, which is had before the old one goes. Then playback stops and
// the undo state is saved.
bool Resampler::Prepare(const UserTempFolder* work_folder) {
    const int32 channels = Pool.channels;
    if ((channels != 1 && channels != 2) || Pool.sample_memory == nullptr || Pool.size < 0 ||
        !IsRate(Pool.frequency) || !IsRate(target.frequency))
        return false;
    new_size = ConvertedSize(Pool.size, Pool.frequency, target.frequency);
    const size_t memory_bytes =
        new_size < kLargestFrameCount ? SampleMemoryBytes(target.channels, new_size) : 0;
    block = static_cast<float*>(malloc(kBlockBytes));
    gathered = static_cast<float*>(malloc(2 * kBlockBytes));
    new_memory = memory_bytes > 0 ? static_cast<float*>(malloc(memory_bytes)) : nullptr;
    if (block == nullptr || gathered == nullptr || new_memory == nullptr) {
        ShowEditAlert("MEM_ERROR");
        return false;
    }
    StopForEdit();
    // A work folder that cannot be used or has no room for the converted sound refuses it here,
    // before the undo state would say that a change was made.
    const off_t work_bytes = off_t(new_size + 1) * target.channels * off_t(sizeof(float));
    const off_t undo_bytes = Prefs.save_undo ? off_t(Pool.size + 1) * channels * 4 : 0;
    if (work_folder != nullptr && work_folder->InitCheck() != B_OK)
        return Fail("RESAMPLE_FOLDER_ERROR", work_folder->InitCheck(), {Prefs.temp_dir});
    if (work_folder != nullptr && !work_folder->HasRoomFor(work_bytes + undo_bytes, Prefs.KeepFreeBytes()))
        return Fail("RESAMPLE_FAILED", B_DEVICE_FULL);
    if (Prefs.save_undo)
        Hist.Save(History::WHOLE_DOCUMENT, 0, uint32(int64(Pool.size)));
    return true;
}

bool Resampler::Finish(BPositionIO* work_file) {
    Pool.StartProgress(Language.get("RESAMPLING"), int32(new_size));
    if (!Convert(work_file) || !ReadBack(work_file))
        return Fail("RESAMPLE_ERROR");
    Replace();
    return true;
}

bool Resampler::Convert(BPositionIO* work_file) {
    if (target.bits <= kNarrowBits)
        return ConvertFor<NarrowWholePair>(work_file);
    return ConvertFor<WideWholePair>(work_file);
}

template <typename WholePair> bool Resampler::ConvertFor(BPositionIO* work_file) {
    if (Pool.channels == 1) {
        return target.channels == 1 ? ConvertAs<1, 1, WholePair>(work_file)
                                    : ConvertAs<1, 2, WholePair>(work_file);
    }
    return target.channels == 1 ? ConvertAs<2, 1, WholePair>(work_file)
                                : ConvertAs<2, 2, WholePair>(work_file);
}

// Walks through the input with a fractional step, one output frame per step, and writes the
// output a block at a time. It ends at the input's end or once the new document's frames are
// all made, whichever comes first.
template <int32 InputChannels, int32 OutputChannels, typename WholePair>
bool Resampler::ConvertAs(BPositionIO* work_file) {
    const float* input = Pool.sample_memory;
    const int64 last = Pool.size;
    Walk walk(std::min({float(Pool.frequency) / target.frequency, float(last + 1), kLargestStep}));
    const Quantiser quantiser = QuantiserFor(target, InputChannels != OutputChannels);
    const int64 wanted = new_size + 1;
    constexpr int64 block_frames = kBlockFloats / OutputChannels;
    int64 produced = 0;
    int64 progress_frames = 0;
    while (walk.current <= last && produced < wanted) {
        const int64 frames = Gather<InputChannels>(
            input, last, std::min(block_frames, wanted - produced), &walk, gathered);
        Quantise<InputChannels, OutputChannels, WholePair>(gathered, frames, quantiser, block);
        const size_t bytes = size_t(frames) * OutputChannels * sizeof(float);
        if (work_file->WriteAt(written, block, bytes) != ssize_t(bytes))
            return false;
        written += off_t(bytes);
        produced += frames;
        progress_frames += frames;
        Pool.ProgressUpdate(kProgressStep * int32(progress_frames / kProgressFrames));
        progress_frames %= kProgressFrames;
    }
    return true;
}

// Reads what was written into the new memory; frames the conversion did not make (at most the
// last one, from the rounded-up size) are silent.
bool Resampler::ReadBack(BPositionIO* work_file) {
    const size_t frame_bytes = size_t(target.channels) * sizeof(float);
    const size_t wanted = size_t(new_size + 1) * frame_bytes;
    const size_t available = std::min(size_t(written), wanted);
    const int32 progress_step = int32(kBlockBytes / frame_bytes);
    char* memory = reinterpret_cast<char*>(new_memory);
    for (size_t offset = 0; offset < available;) {
        const size_t piece = std::min(kBlockBytes, available - offset);
        if (work_file->ReadAt(off_t(offset), memory + offset, piece) != ssize_t(piece))
            return false;
        offset += piece;
        if (piece == kBlockBytes)
            Pool.ProgressUpdate(progress_step);
    }
    memset(memory + available, 0, SampleMemoryBytes(target.channels, new_size) - available);
    return true;
}

void Resampler::Replace() {
    free(Pool.sample_memory);
    Pool.sample_memory = new_memory;
    new_memory = nullptr;
    Pool.size = new_size;
    Pool.frequency = target.frequency;
    Pool.channels = target.channels;
    Pool.sample_bits = target.bits;
    media_raw_audio_format& raw = RawAudioPart(Pool.format);
    raw.frame_rate = target.frequency;
    raw.channel_count = uint32(target.channels);
    raw.format = SampleFormatFor(target.bits);
    Pool.pointer = 0;
    Pool.l_pointer = 0;
    Pool.r_pointer = new_size;
    Pool.r_sel_pointer = new_size;
    Pool.selection = BOTH;
    Pool.HideProgress();
    Pool.InitBufferPlayer(Pool.frequency);
    Pool.changed = true;
    Pool.ResetIndexView();
    Pool.UpdateMenu();
    Pool.RedrawWindow();
}

// The document stays as it was; the player is made again, so that it plays as before.
bool Resampler::Fail(const char* alert_key, status_t status,
                     const std::vector<const char*>& values) {
    Pool.HideProgress();
    Pool.InitBufferPlayer(Pool.frequency);
    Pool.UpdateMenu();
    ShowEditAlert(alert_key, status, values);
    return false;
}
