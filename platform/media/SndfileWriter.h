#pragma once

#include <MediaDefs.h>

#include <sndfile.h>

#include <vector>

// Encodes raw audio of one format into an open libsndfile file, which converts the samples to its
// codec. 8-bit samples are widened to libsndfile's 16-bit form (the byte shifted left by 8).
// Integers reach a float codec scaled to ±1.0, and a lossy codec gets floats whatever the raw
// format (libsndfile 1.2.0's MP3 encoder garbles stereo 16-bit samples). Codecs that store a
// companded or predicted step get the symmetric range: their encoders turn the most negative
// integer into positive full scale. The first error is kept: every later call reports it, and
// the file is not to be kept.
class SndfileWriter {
public:
    SndfileWriter(SNDFILE* file, const media_raw_audio_format& format, int subtype);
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
    sf_count_t WriteAsFloats(const void* frames, sf_count_t frame_count);
    template <typename Sample>
    const Sample* Kept(const void* frames, size_t count, std::vector<Sample>& into);
    // The raw samples of the source type, each changed into the vector, which is returned.
    template <typename Source, typename Target, typename Change>
    const Target* Converted(const void* frames, size_t count, std::vector<Target>& into,
                            Change change);
    status_t Fail();

    SNDFILE* const file;
    const media_raw_audio_format format;
    const bool lossy;
    const bool symmetric;
    std::vector<short> shorts;
    std::vector<int> ints;
    std::vector<float> floats;
    status_t status = B_OK;
    int64 written = 0;
};
