/*
 * Reads frames from an open libsndfile handle and delivers them in the raw format chosen by
 * `SetFormat`, which also sizes the scratch buffer and so has to run before any read. `Read` goes
 * through `ReadInFormat`, which picks the sample type, and `ReadConverted`, which either reads
 * straight into the caller's buffer or converts from scratch. `position` follows the library's own
 * read position, so that `Read` can stamp buffers with their time and tell a proper end from a
 * truncated stream. The handle is borrowed and is not closed here.
 */
#include <SndfileReader.h>

#include <SndfileFormats.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace {

constexpr size_t kBufferFrames = 8192;
// Bounds a requested buffer, so that an absurd request cannot exhaust the memory.
constexpr size_t kLargestBufferFrames = 1 << 20;

// The top byte is the sample: 32512 gives 127 and -32768 gives -128.
int8 SignedByte(short sample) {
    return int8(sample >> 8);
}

// Unsigned 8-bit audio has its silence at 128, so 0 gives 128, -32768 gives 0 and 32512 gives 255.
uint8 UnsignedByte(short sample) {
    return uint8((sample >> 8) + 128);
}

// The converter for samples that already have the output type.
template <typename Sample> Sample Same(Sample sample) {
    return sample;
}

// A float sample as an integer of the type, full scale at ±1 and limited to the type's range.
// libsndfile itself gives float files' samples as integers unscaled, or scaled to the file's
// peak.
template <typename Integer> Integer FromFloat(float sample) {
    // For `int16` the scale is 32768 and the offset 0: -1 gives -32768, and 1 gives 32768, limited
    // to 32767. For `uint8` both are 128: -1 gives 0, 0 gives 128, and 1 gives 256, limited to
    // 255. Doubles are needed because a float cannot hold 2147483647 exactly.
    constexpr double kLargest = double(std::numeric_limits<Integer>::max());
    constexpr double kScale = std::is_signed_v<Integer> ? kLargest + 1 : (kLargest + 1) / 2;
    constexpr double kOffset = std::is_signed_v<Integer> ? 0 : kScale;
    // NaN would pass through the clamp, and converting it to an integer is undefined, so it
    // becomes silence.
    if (std::isnan(sample))
        return Integer(kOffset);
    double value = std::nearbyint(double(sample) * kScale) + kOffset;
    // Limited while still a double, since converting an out-of-range value is undefined.
    return Integer(std::clamp(value, double(std::numeric_limits<Integer>::lowest()), kLargest));
}

bool HoldsFloats(int subtype) {
    return subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE;
}

} // namespace

// `SetFormat` relies on `info` and `channels`, so it runs in the body, after both are set.
SndfileReader::SndfileReader(SNDFILE* file, const SF_INFO& info)
    : file(file), info(info), channels(uint32(std::min(info.channels, 2))) {
    SetFormat(media_raw_audio_format::wildcard);
}

media_raw_audio_format SndfileReader::NearestFormat() const {
    media_raw_audio_format nearest;
    nearest.frame_rate = float(info.samplerate);
    nearest.channel_count = channels;
    nearest.format = SndfileFormats::NearestRawFormat(info.format);
    nearest.byte_order = B_MEDIA_HOST_ENDIAN;
    // 16-bit stereo gives 8192 * 2 * 2 = 32768 bytes.
    nearest.buffer_size =
        kBufferFrames * channels * (nearest.format & media_raw_audio_format::B_AUDIO_SIZE_MASK);
    return nearest;
}

void SndfileReader::SetFormat(const media_raw_audio_format& request) {
    // Every field starts from the file's own format, and the sample format is settled before
    // `FrameBytes` is asked, because the frame size depends on it.
    format = NearestFormat();
    if (SndfileFormats::IsSampleFormat(request.format))
        format.format = request.format;
    size_t frame_bytes = FrameBytes();
    // Rounded down to whole frames: 10001 bytes of 16-bit stereo are 2500 frames. A request
    // smaller than one frame counts as none and gets the default size.
    size_t requested_frames = std::min(request.buffer_size / frame_bytes, kLargestBufferFrames);
    format.buffer_size = (requested_frames > 0 ? requested_frames : kBufferFrames) * frame_bytes;
    // The widest sample libsndfile gives is 4 bytes.
    scratch.resize(format.buffer_size / frame_bytes * size_t(info.channels) * 4);
}

void SndfileReader::Restart() {
    SetFormat(media_raw_audio_format::wildcard);
    int64 first = 0;
    Seek(&first);
}

size_t SndfileReader::FrameBytes() const {
    return channels * (format.format & media_raw_audio_format::B_AUDIO_SIZE_MASK);
}

// The buffer must hold `Format().buffer_size` bytes. Fewer frames than that may come with B_OK;
// the end or an error is reported by a call that gets none.
status_t SndfileReader::Read(void* buffer, int64* frame_count, media_header* header) {
    if (buffer == nullptr || frame_count == nullptr)
        return B_BAD_VALUE;
    *frame_count = 0;
    sf_count_t frames = ReadInFormat(buffer, sf_count_t(format.buffer_size / FrameBytes()));
    if (frames <= 0) {
        // The library's error is looked at first, so that a decoding failure is not reported as
        // the end of the stream.
        int error = sf_error(file);
        if (error != SF_ERR_NO_ERROR)
            return status_from_sndfile(error);
        // A stream that stops before the frames its header announced is damaged.
        return position < info.frames ? status_t(B_BAD_DATA) : status_t(B_LAST_BUFFER_ERROR);
    }
    if (header != nullptr) {
        header->type = B_MEDIA_RAW_AUDIO;
        header->size_used = size_t(frames) * FrameBytes();
        // The time of the buffer's first frame, so it is taken before `position` moves on: at
        // 44100 Hz, position 44100 is 1000000 microseconds.
        header->start_time = bigtime_t(double(position) * 1000000.0 / info.samplerate);
    }
    position += frames;
    *frame_count = frames;
    return B_OK;
}

status_t SndfileReader::Seek(int64* frame) {
    if (frame == nullptr)
        return B_BAD_VALUE;
    // The frame count itself is allowed: it places the reader at the end, where the next `Read`
    // finds no frames.
    sf_count_t wanted = std::clamp<sf_count_t>(*frame, 0, info.frames);
    sf_count_t reached = sf_seek(file, wanted, SEEK_SET);
    // On failure `position` and the caller's frame keep their values.
    if (reached < 0)
        return status_from_sndfile(sf_error(file));
    position = reached;
    *frame = reached;
    return B_OK;
}

// Both 8-bit formats are read as shorts, as libsndfile has no call that gives converted bytes.
sf_count_t SndfileReader::ReadInFormat(void* buffer, sf_count_t frames) {
    switch (format.format) {
    case media_raw_audio_format::B_AUDIO_FLOAT:
        return ReadConverted<float>(static_cast<float*>(buffer), frames, Same<float>);
    case media_raw_audio_format::B_AUDIO_INT:
        return ReadIntegers<int>(static_cast<int32*>(buffer), frames, Same<int>);
    case media_raw_audio_format::B_AUDIO_SHORT:
        return ReadIntegers<short>(static_cast<int16*>(buffer), frames, Same<short>);
    case media_raw_audio_format::B_AUDIO_UCHAR:
        return ReadIntegers<short>(static_cast<uint8*>(buffer), frames, UnsignedByte);
    default:
        return ReadIntegers<short>(static_cast<int8*>(buffer), frames, SignedByte);
    }
}

// Integers come from libsndfile's integers, except for float files, whose samples the kit
// scales itself.
template <typename Sample, typename Output, typename Convert>
sf_count_t SndfileReader::ReadIntegers(Output* output, sf_count_t frames, Convert convert) {
    // `convert` is dropped here, because `FromFloat` does the scaling and the narrowing in one
    // step.
    if (HoldsFloats(Subtype()))
        return ReadConverted<float>(output, frames, FromFloat<Output>);
    return ReadConverted<Sample>(output, frames, convert);
}

template <typename Sample, typename Output, typename Convert>
sf_count_t SndfileReader::ReadConverted(Output* output, sf_count_t frames, Convert convert) {
    // Nothing to convert or leave out, so the library writes to the caller's buffer directly.
    // `convert` is not called on this path, so callers with equal types must pass `Same`.
    if constexpr (std::is_same_v<Sample, Output>) {
        if (uint32(info.channels) == channels)
            return ReadSamples(output, frames);
    }
    Sample* samples = reinterpret_cast<Sample*>(scratch.data());
    // Scratch takes all the file's channels. In a 6-channel file frame 2 starts at sample 12, and
    // its samples 12 and 13 go to output 4 and 5. An empty or failed read skips the loop and its
    // count is passed on.
    sf_count_t read = ReadSamples(samples, frames);
    for (sf_count_t frame = 0; frame < read; frame++) {
        const Sample* from = samples + frame * info.channels;
        for (uint32 channel = 0; channel < channels; channel++)
            output[frame * channels + channel] = convert(from[channel]);
    }
    return read;
}

// The overloads let `ReadConverted` pick the library call by sample type. The `readf` calls count
// frames, not single samples.
sf_count_t SndfileReader::ReadSamples(float* samples, sf_count_t frames) {
    return sf_readf_float(file, samples, frames);
}

sf_count_t SndfileReader::ReadSamples(int* samples, sf_count_t frames) {
    return sf_readf_int(file, samples, frames);
}

sf_count_t SndfileReader::ReadSamples(short* samples, sf_count_t frames) {
    return sf_readf_short(file, samples, frames);
}
