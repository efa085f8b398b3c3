#pragma once

#include <MediaDefs.h>

#include <sndfile.h>

#include <cstddef>
#include <vector>

// Decodes an open libsndfile file into one raw format: its rate, its first two channels (a file
// with more is offered as stereo), the machine's byte order, and the sample format asked for or,
// by default, the one nearest to the file's own. 8-bit samples come as the file's bytes: libsndfile
// gives them as 16-bit values shifted left by 8, which are shifted back.
//
// The frame count of a file's header is only a claim: a damaged or forged header may announce far
// more frames than the file holds, and an MPEG stream's count is an estimate.
class SndfileReader {
public:
    SndfileReader(SNDFILE* file, const SF_INFO& info, int64 file_bytes);
    SndfileReader(const SndfileReader&) = delete;
    SndfileReader& operator=(const SndfileReader&) = delete;

    media_raw_audio_format NearestFormat() const;
    // The nearest format with every channel of the file, as the file stores its frames.
    media_raw_audio_format StoredFormat() const;
    // Takes the sample format and buffer size of the request where they are given and valid;
    // the rate and channels are always the file's.
    void SetFormat(const media_raw_audio_format& request);
    const media_raw_audio_format& Format() const { return format; }

    // Reads as many frames as the format's buffer holds. At the end of the stream no frames
    // come, with B_LAST_BUFFER_ERROR after the frames the header announced (or within the error
    // of an estimated count), B_BAD_DATA before them, and a decoding error's own status.
    status_t Read(void* buffer, int64* frame_count, media_header* header);
    // Moves to a frame (limited to the stream) and sets *frame to where reading goes on.
    status_t Seek(int64* frame);
    // Back to the first frame in the nearest format, as a track newly taken from its file.
    void Restart();

    int64 CountFrames() const { return info.frames; }
    // The most frames the file's size leaves room for, when its codec stores every sample in the
    // same number of bytes; -1 when its size bounds nothing (compressed codecs).
    int64 MaximumFrames() const;
    int Subtype() const { return info.format & SF_FORMAT_SUBMASK; }

private:
    sf_count_t ReadSamples(float* samples, sf_count_t frames);
    sf_count_t ReadSamples(int* samples, sf_count_t frames);
    sf_count_t ReadSamples(short* samples, sf_count_t frames);
    template <typename Sample, typename Output, typename Convert>
    sf_count_t ReadConverted(Output* output, sf_count_t frames, Convert convert);
    template <typename Sample, typename Output, typename Convert>
    sf_count_t ReadIntegers(Output* output, sf_count_t frames, Convert convert);
    sf_count_t ReadInFormat(void* buffer, sf_count_t frames);
    size_t FrameBytes() const;
    media_raw_audio_format Layout(uint32 channel_count) const;
    int64 FrameCountError() const;

    SNDFILE* const file;
    const SF_INFO info;
    const uint32 channels;
    const int64 file_bytes;
    media_raw_audio_format format;
    // The file's own interleaving, when it cannot be read straight into the caller's buffer.
    std::vector<std::byte> scratch;
    int64 position = 0;
};
