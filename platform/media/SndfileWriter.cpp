/*
 * Passes raw frames to libsndfile, changing samples only where the codec needs it. Write hands
 * each buffer to WriteInFormat, which gives the library the caller's memory directly or a copy in
 * one of the member vectors. Those vectors are reused by every call and nothing here locks, so
 * calls on one writer must not overlap. A failed write goes through Fail, which sets the status
 * that stops later writes and flushes.
 */
#include <SndfileWriter.h>

#include <SndfileFormats.h>

#include <cerrno>
#include <climits>

namespace {

// libsndfile's own scale for each raw format, so that floats and integers meet at ±1.0.
float ToFloat(uint8 sample) {
    // Unsigned bytes are silent at 128: 0 gives -1.0, 128 gives 0.0 and 255 gives 0.9921875.
    return float(int(sample) - 128) / 128.0f;
}

float ToFloat(int8 sample) {
    return float(sample) / 128.0f;
}

float ToFloat(short sample) {
    return float(sample) / 32768.0f;
}

float ToFloat(int sample) {
    return float(double(sample) / 2147483648.0);
}

// libsndfile's 16-bit form of 8-bit samples: the byte shifted left by 8.
short Widened(uint8 sample) {
    // 0 becomes -32768, 128 becomes 0 and 255 becomes 32512; UnsignedByte in the reader undoes
    // this exactly.
    return short((int(sample) - 128) * 256);
}

short Widened(int8 sample) {
    return short(int(sample) * 256);
}

// Only -32768 changes, to -32767.
short Symmetric(short sample) {
    return sample == SHRT_MIN ? short(SHRT_MIN + 1) : sample;
}

int Symmetric(int sample) {
    return sample == INT_MIN ? INT_MIN + 1 : sample;
}

} // namespace

SndfileWriter::SndfileWriter(SNDFILE* file, const media_raw_audio_format& format, int subtype)
    : file(file), format(format), lossy(SndfileFormats::IsLossy(subtype)),
      symmetric(SndfileFormats::HasAsymmetricEncoder(subtype)) {
    // Without this, a 16-bit sample of 16384 would reach a float file as 16384.0 instead of 0.5.
    sf_command(file, SFC_SET_SCALE_INT_FLOAT_WRITE, nullptr, SF_TRUE);
}

status_t SndfileWriter::Write(const void* frames, int32 frame_count) {
    // Bad arguments are refused without touching the kept status, so a later correct call can
    // still succeed.
    if (frames == nullptr || frame_count < 0)
        return B_BAD_VALUE;
    if (status != B_OK || frame_count == 0)
        return status;
    // Cleared so that Fail does not blame this write for an older error.
    errno = 0;
    sf_count_t count = WriteInFormat(frames, frame_count);
    // A short write counts as failure, and its frames are not added to the total even if some
    // reached the file.
    if (count != frame_count)
        return Fail();
    written += count;
    return B_OK;
}

status_t SndfileWriter::Flush() {
    if (status == B_OK)
        sf_write_sync(file);
    return status;
}

// libsndfile keeps no errno, but its failed write leaves the system's reason (a full disk) there.
status_t SndfileWriter::Fail() {
    // The system's reason comes first, as status_from_sndfile can only give B_IO_ERROR for it. The
    // last branch makes sure that a short write without any reported error still leaves a failing
    // status.
    if (errno != 0)
        status = status_from_errno(errno);
    else if (sf_error(file) != SF_ERR_NO_ERROR)
        status = status_from_sndfile(sf_error(file));
    else
        status = B_IO_ERROR;
    return status;
}

sf_count_t SndfileWriter::WriteInFormat(const void* frames, sf_count_t frame_count) {
    if (lossy && format.format != media_raw_audio_format::B_AUDIO_FLOAT)
        return WriteAsFloats(frames, frame_count);
    const size_t samples = size_t(frame_count) * format.channel_count;
    const auto kept = [this](auto sample) { return symmetric ? Symmetric(sample) : sample; };
    // Widening comes first because Symmetric works on the 16-bit form: a signed byte of -128
    // becomes -32768, then -32767 for a codec that needs it.
    const auto widened = [&kept](auto sample) { return kept(Widened(sample)); };
    switch (format.format) {
    case media_raw_audio_format::B_AUDIO_FLOAT:
        return sf_writef_float(file, static_cast<const float*>(frames), frame_count);
    case media_raw_audio_format::B_AUDIO_INT:
        return sf_writef_int(file, Kept<int>(frames, samples, ints), frame_count);
    case media_raw_audio_format::B_AUDIO_SHORT:
        return sf_writef_short(file, Kept<short>(frames, samples, shorts), frame_count);
    case media_raw_audio_format::B_AUDIO_UCHAR:
        return sf_writef_short(file, Converted<uint8>(frames, samples, shorts, widened),
                               frame_count);
    default:
        return sf_writef_short(file, Converted<int8>(frames, samples, shorts, widened),
                               frame_count);
    }
}

sf_count_t SndfileWriter::WriteAsFloats(const void* frames, sf_count_t frame_count) {
    const size_t samples = size_t(frame_count) * format.channel_count;
    // A lambda, because the overloaded ToFloat cannot itself be passed as a template argument.
    const auto to_float = [](auto sample) { return ToFloat(sample); };
    const float* converted = nullptr;
    switch (format.format) {
    case media_raw_audio_format::B_AUDIO_INT:
        converted = Converted<int>(frames, samples, floats, to_float);
        break;
    case media_raw_audio_format::B_AUDIO_SHORT:
        converted = Converted<short>(frames, samples, floats, to_float);
        break;
    case media_raw_audio_format::B_AUDIO_UCHAR:
        converted = Converted<uint8>(frames, samples, floats, to_float);
        break;
    default:
        converted = Converted<int8>(frames, samples, floats, to_float);
        break;
    }
    return sf_writef_float(file, converted, frame_count);
}

// Most codecs take the caller's samples as they are; only those that need the symmetric range
// get a copy.
template <typename Sample>
const Sample* SndfileWriter::Kept(const void* frames, size_t count, std::vector<Sample>& into) {
    // This pointer is the caller's own memory, while the copy below lives in the vector until its
    // next use.
    if (!symmetric)
        return static_cast<const Sample*>(frames);
    return Converted<Sample>(frames, count, into, [](Sample sample) { return Symmetric(sample); });
}

template <typename Source, typename Target, typename Change>
const Target* SndfileWriter::Converted(const void* frames, size_t count, std::vector<Target>& into,
                                       Change change) {
    const auto* source = static_cast<const Source*>(frames);
    // Shrinking a vector keeps its capacity, so buffers no larger than earlier ones need no new
    // allocation.
    into.resize(count);
    for (size_t index = 0; index < count; index++)
        into[index] = change(source[index]);
    return into.data();
}
