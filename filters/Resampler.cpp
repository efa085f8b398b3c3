#include "filters/Resampler.h"

#include "app/CommonPool.h"
#include "edit/EditSupport.h"
#include "edit/History.h"
#include "edit/UserTempFolder.h"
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
// Scaled samples are kept within this, far beyond any real sample, so that taking their whole
// part as an integer stays defined for any input.
constexpr double kLargestProduct = 4611686018427387904.0;

// Scales the input by the quantiser's factors and snaps the result down to a multiple of `step`
// (1 ÷ M, for M = 2^bits − 1 levels).
struct Quantiser {
    double first_scale = 0;
    double second_scale = 0;
    double step = 0;
};

// ⌊value⌋ × step, without a call: the conversion runs once for every sample of the document.
inline double SnapDown(double value, double step) {
    value = value < kLargestProduct ? value : kLargestProduct;
    value = value > -kLargestProduct ? value : -kLargestProduct;
    double whole = double(int64(value));
    if (whole > value)
        whole -= 1;
    return whole * step;
}

// A mix may go beyond full scale; it is limited to it on both sides.
inline float Limited(double value) {
    return float(std::clamp(value, -1.0, 1.0));
}

// One output frame from one input frame. The same layout keeps its levels and is not limited;
// a mono mix adds both channels at their levels, a stereo one gives the mono signal to each
// side at its level.
template <int32 InputChannels, int32 OutputChannels>
inline void ConvertFrame(const float* input, float* output, const Quantiser& quantiser) {
    const double step = quantiser.step;
    if constexpr (InputChannels == OutputChannels) {
        output[0] = float(SnapDown(quantiser.first_scale * input[0], step));
        if constexpr (OutputChannels == 2)
            output[1] = float(SnapDown(quantiser.first_scale * input[1], step));
    } else if constexpr (OutputChannels == 1) {
        output[0] = Limited(SnapDown(quantiser.first_scale * input[0], step) +
                            SnapDown(quantiser.second_scale * input[1], step));
    } else {
        output[0] = Limited(SnapDown(quantiser.first_scale * input[0], step));
        output[1] = Limited(SnapDown(quantiser.second_scale * input[0], step));
    }
}

// M = 2^bits − 1; a level of p percent scales by ⌊M × p ÷ 100⌋, in integers wide enough for
// 400 % of 32 bits.
Quantiser QuantiserFor(const Resampler::Target& target, bool mixing) {
    const uint64 most = (uint64(1) << target.bits) - 1;
    const auto level = [most](int32 percent) { return double(most * uint64(percent) / 100); };
    Quantiser quantiser;
    quantiser.first_scale = mixing ? level(target.left_level) : double(most);
    quantiser.second_scale = mixing ? level(target.right_level) : double(most);
    quantiser.step = 1.0 / double(most);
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
status_t OpenWorkFile(const char* folder_path, BFile* file) {
    UserTempFolder folder(folder_path);
    if (folder.InitCheck() != B_OK)
        return folder.InitCheck();
    status_t result = B_FILE_EXISTS;
    for (int32 attempt = 0; attempt < kNameAttempts && result == B_FILE_EXISTS; attempt++) {
        BString name;
        name.SetToFormat("VexoTmp%d", int(MainThread()));
        if (attempt > 0)
            name << "-" << attempt;
        result =
            folder.OpenFile(name.String(), B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS, file);
        if (result == B_OK)
            folder.RemoveFile(name.String());
    }
    return result;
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
    free(new_memory);
}

int64 Resampler::ConvertedSize(int64 size, float old_frequency, float new_frequency) {
    const double converted =
        std::ceil(double(size) * double(new_frequency) / double(old_frequency));
    return converted < kLargestProduct ? int64(converted) : int64(kLargestProduct);
}

bool Resampler::Run(const char* work_folder) {
    if (!Prepare())
        return false;
    BFile file;
    return Finish(OpenWorkFile(work_folder, &file) == B_OK ? &file : nullptr);
}

bool Resampler::Run(BPositionIO* work_file) {
    return Prepare() && Finish(work_file);
}

// Everything that can be refused before the document is touched: the rates, and the memory for
// the block and the new document, which is had before the old one goes. Then playback stops and
// the undo state is saved.
bool Resampler::Prepare() {
    const int32 channels = Pool.channels;
    if ((channels != 1 && channels != 2) || Pool.sample_memory == nullptr || Pool.size < 0 ||
        !IsRate(Pool.frequency) || !IsRate(target.frequency))
        return false;
    new_size = ConvertedSize(Pool.size, Pool.frequency, target.frequency);
    const size_t memory_bytes =
        new_size < kLargestFrameCount ? SampleMemoryBytes(target.channels, new_size) : 0;
    block = static_cast<float*>(malloc(kBlockBytes));
    new_memory = memory_bytes > 0 ? static_cast<float*>(malloc(memory_bytes)) : nullptr;
    if (block == nullptr || new_memory == nullptr) {
        ShowEditAlert("MEM_ERROR");
        return false;
    }
    StopForEdit();
    if (Prefs.save_undo)
        Hist.Save(History::WHOLE_DOCUMENT, 0, uint32(int64(Pool.size)));
    return true;
}

bool Resampler::Finish(BPositionIO* work_file) {
    if (work_file == nullptr)
        return Fail("RESAMPLE_ERROR");
    Pool.StartProgress(Language.get("RESAMPLING"), int32(new_size));
    if (!Convert(work_file) || !ReadBack(work_file))
        return Fail("RESAMPLE_ERROR");
    Replace();
    return true;
}

bool Resampler::Convert(BPositionIO* work_file) {
    if (Pool.channels == 1)
        return target.channels == 1 ? ConvertAs<1, 1>(work_file) : ConvertAs<1, 2>(work_file);
    return target.channels == 1 ? ConvertAs<2, 1>(work_file) : ConvertAs<2, 2>(work_file);
}

// Walks through the input with a fractional step, one output frame per step, and writes the
// output a block at a time. It ends at the input's end or once the new document's frames are
// all made, whichever comes first.
template <int32 InputChannels, int32 OutputChannels>
bool Resampler::ConvertAs(BPositionIO* work_file) {
    const float* input = Pool.sample_memory;
    const int64 last = Pool.size;
    // A step beyond the whole input makes the same single frame, and keeps the fraction small.
    const float step = std::min(float(Pool.frequency) / target.frequency, float(last + 1));
    const Quantiser quantiser = QuantiserFor(target, InputChannels != OutputChannels);
    const int64 wanted = new_size + 1;
    constexpr int64 block_frames = kBlockFloats / OutputChannels;
    int64 current = 0;
    float fraction = 0;
    int64 produced = 0;
    int64 progress_frames = 0;
    while (current <= last && produced < wanted) {
        const int64 limit = std::min(block_frames, wanted - produced);
        int64 frames = 0;
        for (; frames < limit && current <= last; frames++) {
            ConvertFrame<InputChannels, OutputChannels>(input + current * InputChannels,
                                                        block + frames * OutputChannels, quantiser);
            // Taking the whole part off at once is exact, as taking off one frame at a time is.
            fraction += step;
            if (fraction >= 1) {
                const float whole = float(int64(fraction));
                current += int64(whole);
                fraction -= whole;
            }
        }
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

// Reads what was written into the new block; frames the conversion did not make (at most the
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
bool Resampler::Fail(const char* alert_key) {
    Pool.HideProgress();
    Pool.InitBufferPlayer(Pool.frequency);
    Pool.UpdateMenu();
    ShowEditAlert(alert_key);
    return false;
}
