#include <EncoderTrial.h>

#include <sndfile.h>

#include <cstdio>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// Enough for the codecs that work in blocks to put out at least one.
constexpr sf_count_t kTrialFrames = 256;

bool WriteTrialFrames(int descriptor, SF_INFO info) {
    SNDFILE* file = sf_open_fd(descriptor, SFM_WRITE, &info, SF_FALSE);
    if (file == nullptr)
        return false;
    std::vector<float> quiet(size_t(kTrialFrames * info.channels), 0.25f);
    bool written = sf_writef_float(file, quiet.data(), kTrialFrames) == kTrialFrames;
    return sf_close(file) == 0 && written;
}

// Reading goes by path, as reading a real file does: libsndfile recognises some formats (MPEG)
// only when it opens a file by name.
bool ReadsBack(int descriptor, const SF_INFO& written) {
    char path[32];
    snprintf(path, sizeof(path), "/proc/self/fd/%d", descriptor);
    SF_INFO info{};
    SNDFILE* file = sf_open(path, SFM_READ, &info);
    if (file == nullptr)
        return false;
    std::vector<float> frames(size_t(kTrialFrames * info.channels));
    bool same = info.samplerate == written.samplerate && info.channels == written.channels &&
                sf_readf_float(file, frames.data(), kTrialFrames) > 0;
    sf_close(file);
    return same;
}

} // namespace

bool EncoderTrial::Succeeds(int sndfile_format, int32 frame_rate, int32 channel_count) {
    SF_INFO info{};
    info.samplerate = frame_rate;
    info.channels = channel_count;
    info.format = sndfile_format;
    if (frame_rate <= 0 || channel_count <= 0 || !sf_format_check(&info))
        return false;
    int descriptor = memfd_create("vexo-encoder-trial", MFD_CLOEXEC);
    if (descriptor < 0)
        return false;
    bool succeeded = WriteTrialFrames(descriptor, info) && ReadsBack(descriptor, info);
    close(descriptor);
    return succeeded;
}
