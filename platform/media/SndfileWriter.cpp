/*
 * Passes blocks of raw frames to the libsndfile call for their sample type, widening 8-bit samples
 * first. `Write` counts the frames only when the whole block was taken; otherwise `Fail` settles
 * the status that blocks later writes. The handle is borrowed and is not closed here.
 */
#include <SndfileWriter.h>

#include <SndfileFormats.h>

#include <cerrno>

SndfileWriter::SndfileWriter(SNDFILE* file, const media_raw_audio_format& format)
    : file(file), format(format) {}

status_t SndfileWriter::Write(const void* frames, int32 frame_count) {
    if (frames == nullptr || frame_count < 0)
        return B_BAD_VALUE;
    // An empty block succeeds without touching the file, unless an earlier write failed.
    if (status != B_OK || frame_count == 0)
        return status;
    // Successful calls do not clear `errno`, so an old value would be taken by `Fail` as this
    // write's reason.
    errno = 0;
    sf_count_t count = WriteInFormat(frames, frame_count);
    if (count != frame_count)
        return Fail();
    written += count;
    return B_OK;
}

// `sf_write_sync` returns nothing, so the status is the one left by the writes.
status_t SndfileWriter::Flush() {
    if (status == B_OK)
        sf_write_sync(file);
    return status;
}

// libsndfile keeps no errno, but its failed write leaves the system's reason (a full disk) there.
status_t SndfileWriter::Fail() {
    // The system's reason comes first as the more exact one. The last branch keeps a short write
    // with no reason given from passing as success.
    if (errno != 0)
        status = status_from_errno(errno);
    else if (sf_error(file) != SF_ERR_NO_ERROR)
        status = status_from_sndfile(sf_error(file));
    else
        status = B_IO_ERROR;
    return status;
}

sf_count_t SndfileWriter::WriteInFormat(const void* frames, sf_count_t frame_count) {
    // Bytes are widened one by one, so the count is in samples: 100 stereo frames are 200.
    size_t samples = size_t(frame_count) * format.channel_count;
    switch (format.format) {
    case media_raw_audio_format::B_AUDIO_FLOAT:
        return sf_writef_float(file, static_cast<const float*>(frames), frame_count);
    case media_raw_audio_format::B_AUDIO_INT:
        return sf_writef_int(file, static_cast<const int*>(frames), frame_count);
    case media_raw_audio_format::B_AUDIO_SHORT:
        return sf_writef_short(file, static_cast<const short*>(frames), frame_count);
    case media_raw_audio_format::B_AUDIO_UCHAR:
        // Unsigned bytes are centred on zero first: 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512.
        return sf_writef_short(file, Widened(static_cast<const uint8*>(frames), samples, -128),
                               frame_count);
    default:
        return sf_writef_short(file, Widened(static_cast<const int8*>(frames), samples, 0),
                               frame_count);
    }
}

template <typename Byte>
const short* SndfileWriter::Widened(const Byte* bytes, size_t count, int offset) {
    // The buffer is reused, so the returned pointer is good only until the next call.
    widened.resize(count);
    for (size_t index = 0; index < count; index++)
        widened[index] = short((int(bytes[index]) + offset) * 256);
    return widened.data();
}
