/*
 * Helpers for sound tests that write and read files along two separate paths. WriteWithSndfile
 * uses libsndfile directly, while WriteWithKit and ReadWithKit go through BMediaFile and
 * BMediaTrack. FindFileFormat and CodecNames walk the kit's lists to supply the formats and codecs
 * for writing. ReadWithKit checks the counts, sizes and times of each read as it collects the
 * bytes, so a test that uses it also tests the reading protocol.
 */
#include "SoundFixture.h"

#include <MediaFile.h>
#include <MediaTrack.h>

#include <gtest/gtest.h>

namespace {

// The overloads let the Write template pick the libsndfile call by sample type. These calls count
// frames, so six stereo samples are 6 / 2 = 3 frames.
sf_count_t WriteFrames(SNDFILE* file, const std::vector<short>& samples, int channels) {
    return sf_writef_short(file, samples.data(), sf_count_t(samples.size()) / channels);
}
sf_count_t WriteFrames(SNDFILE* file, const std::vector<int>& samples, int channels) {
    return sf_writef_int(file, samples.data(), sf_count_t(samples.size()) / channels);
}
sf_count_t WriteFrames(SNDFILE* file, const std::vector<float>& samples, int channels) {
    return sf_writef_float(file, samples.data(), sf_count_t(samples.size()) / channels);
}

template <typename Sample>
void Write(const std::string& path, int sndfile_format, int channels, int rate,
           const std::vector<Sample>& samples) {
    // Zeroed first, as libsndfile reads this structure on opening for write and needs rate,
    // channels and format set.
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = sndfile_format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // With a null handle sf_strerror describes the failed open, as there is no file to ask.
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(WriteFrames(file, samples, channels), sf_count_t(samples.size()) / channels);
    // Closing completes the header, so the file is ready for reading only after this.
    EXPECT_EQ(sf_close(file), 0);
}

} // namespace

void WriteWithSndfile(const std::string& path, int sndfile_format, int channels, int rate,
                      const std::vector<short>& samples) {
    Write(path, sndfile_format, channels, rate, samples);
}

void WriteWithSndfile(const std::string& path, int sndfile_format, int channels, int rate,
                      const std::vector<int>& samples) {
    Write(path, sndfile_format, channels, rate, samples);
}

void WriteWithSndfile(const std::string& path, int sndfile_format, int channels, int rate,
                      const std::vector<float>& samples) {
    Write(path, sndfile_format, channels, rate, samples);
}

// Picks the type by the decoded format and returns the number unscaled: silence is 128 in unsigned
// 8-bit samples and 0 in the others. A double holds each 32-bit integer exactly. An unlisted
// format is read as float.
double DecodedSound::Value(int64 frame, uint32 channel) const {
    switch (format.format) {
    case media_raw_audio_format::B_AUDIO_UCHAR:
        return At<uint8>(frame, channel);
    case media_raw_audio_format::B_AUDIO_CHAR:
        return At<int8>(frame, channel);
    case media_raw_audio_format::B_AUDIO_SHORT:
        return At<int16>(frame, channel);
    case media_raw_audio_format::B_AUDIO_INT:
        return At<int32>(frame, channel);
    default:
        return At<float>(frame, channel);
    }
}

entry_ref RefFor(const std::string& path) {
    entry_ref ref;
    EXPECT_EQ(get_ref_for_path(path.c_str(), &ref), B_OK) << path;
    return ref;
}

DecodedSound ReadWithKit(const std::string& path, const media_format* request) {
    DecodedSound sound;
    entry_ref ref = RefFor(path);
    BMediaFile file(&ref);
    // Kept in the result and not asserted, so that a test can examine why a file would not open.
    sound.init = file.InitCheck();
    if (sound.init != B_OK)
        return sound;
    EXPECT_EQ(file.CountTracks(), 1);
    BMediaTrack* track = file.TrackAt(0);
    if (track == nullptr) {
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded and
        // the unfinished result returned.
        ADD_FAILURE() << "no track in " << path;
        return sound;
    }
    track->EncodedFormat(&sound.encoded);
    // DecodedFormat takes the wish and writes back what the track will deliver, so it works on a
    // copy and the caller's request stays as it was.
    media_format decoded = request != nullptr ? *request : sound.encoded;
    EXPECT_EQ(track->DecodedFormat(&decoded), B_OK);
    EXPECT_EQ(decoded.type, B_MEDIA_RAW_AUDIO);
    sound.format = decoded.u.raw_audio;
    track->GetCodecInfo(&sound.codec);
    sound.header_frames = track->CountFrames();
    // The masked bits of the sample format give its size in bytes: 16-bit stereo makes 2 * 2 = 4
    // bytes a frame.
    size_t frame_bytes = sound.format.channel_count *
                         (sound.format.format & media_raw_audio_format::B_AUDIO_SIZE_MASK);
    std::vector<uint8> buffer(sound.format.buffer_size);
    for (;;) {
        // An impossible count, so that a read which leaves it unset fails the checks below.
        int64 frames = -1;
        media_header header;
        sound.end = track->ReadFrames(buffer.data(), &frames, &header);
        if (sound.end != B_OK) {
            EXPECT_EQ(frames, 0);
            break;
        }
        EXPECT_GT(frames, 0);
        EXPECT_EQ(header.size_used, size_t(frames) * frame_bytes);
        // The time of the first frame in this buffer, in microseconds, so it must be compared
        // before the count grows. After 22050 frames at 44100 Hz it is 500000.
        EXPECT_EQ(header.start_time, bigtime_t(sound.frames * 1000000.0 / sound.format.frame_rate));
        // The last buffer may be partly filled, so only the bytes of the delivered frames are
        // kept.
        sound.bytes.insert(sound.bytes.end(), buffer.begin(),
                           buffer.begin() + ptrdiff_t(size_t(frames) * frame_bytes));
        sound.frames += frames;
    }
    file.ReleaseAllTracks();
    return sound;
}

// A 0 leaves that field open when the format is used as a request or to list encoders; CreateTrack
// refuses it for the rate or channels.
media_format RawAudio(float rate, uint32 channels, uint32 sample_format) {
    media_format format;
    format.type = B_MEDIA_RAW_AUDIO;
    format.u.raw_audio.frame_rate = rate;
    format.u.raw_audio.channel_count = channels;
    format.u.raw_audio.format = sample_format;
    format.u.raw_audio.byte_order = B_MEDIA_HOST_ENDIAN;
    return format;
}

status_t WriteWithKit(const std::string& path, const media_file_format& file_format,
                      const media_codec_info& codec, const media_format& raw, const void* frames,
                      int32 frame_count) {
    entry_ref ref = RefFor(path);
    BMediaFile file(&ref, &file_format);
    if (file.InitCheck() != B_OK)
        return file.InitCheck();
    // CreateTrack takes a pointer it may write through, so it gets a copy.
    media_format track_format = raw;
    BMediaTrack* track = file.CreateTrack(&track_format, &codec);
    if (track == nullptr) {
        file.CloseFile();
        return B_MEDIA_BAD_FORMAT;
    }
    // The order is header, frames, flush, and each step runs only if the one before succeeded.
    status_t status = file.CommitHeader();
    if (status == B_OK)
        status = track->WriteFrames(frames, frame_count);
    if (status == B_OK)
        status = track->Flush();
    // Closes after a failure too, but an earlier error wins over the one from closing, as it is
    // nearer the cause.
    status_t closed = file.CloseFile();
    return status != B_OK ? status : closed;
}

// The caller's format is the loop's work area, so it is overwritten even when the result is false.
bool FindFileFormat(int sndfile_major, media_file_format* format) {
    int32 cookie = 0;
    while (get_next_file_format(&cookie, format) == B_OK) {
        if (format->sndfile_format == sndfile_major)
            return true;
    }
    return false;
}

std::vector<std::string> CodecNames(const media_file_format& format, const media_format& input) {
    std::vector<std::string> names;
    int32 cookie = 0;
    media_format output;
    media_codec_info codec;
    while (get_next_encoder(&cookie, &format, &input, &output, &codec) == B_OK)
        names.push_back(codec.pretty_name);
    return names;
}
