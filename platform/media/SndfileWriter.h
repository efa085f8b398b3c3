#pragma once

#include <MediaDefs.h>

#include <sndfile.h>

#include <vector>

// Encodes raw audio of one format into an open libsndfile file, which converts the samples to its
// codec. 8-bit samples are widened to libsndfile's 16-bit form (the byte shifted left by 8). The
// first error is kept: every later call reports it, and the file is not to be kept.
class SndfileWriter {
public:
    SndfileWriter(SNDFILE* file, const media_raw_audio_format& format);
    SndfileWriter(const SndfileWriter&) = delete;
    SndfileWriter& operator=(const SndfileWriter&) = delete;

    status_t Write(const void* frames, int32 frame_count);
    // Hands what libsndfile holds to the file.
    status_t Flush();

    status_t Status() const { return status; }
    const media_raw_audio_format& Format() const { return format; }
    int64 CountFrames() const { return written; }

private:
    sf_count_t WriteInFormat(const void* frames, sf_count_t frame_count);
    template <typename Byte> const short* Widened(const Byte* bytes, size_t count, int offset);
    status_t Fail();

    SNDFILE* const file;
    const media_raw_audio_format format;
    std::vector<short> widened;
    status_t status = B_OK;
    int64 written = 0;
};
