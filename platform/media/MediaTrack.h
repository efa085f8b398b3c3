#pragma once

#include <MediaDefs.h>
#include <MediaFormats.h>

class BMediaFile;
class SndfileReader;
class SndfileWriter;

// One stream of a media file, owned by its file (BMediaFile::TrackAt or CreateTrack, given back
// with ReleaseTrack). A track read from a file with more than two channels is decoded as stereo:
// it delivers the file's first two channels and leaves the others out; its encoded format still
// tells how many the file has.
class BMediaTrack {
public:
    ~BMediaTrack() = default;
    BMediaTrack(const BMediaTrack&) = delete;
    BMediaTrack& operator=(const BMediaTrack&) = delete;

    // The stored format: encoded audio whose raw part is the nearest decoded format with all of
    // the file's channels (reading) or the format being written.
    status_t EncodedFormat(media_format* format) const;
    // Reading: answers a request with the raw audio that ReadFrames delivers from now on. The
    // request is raw audio, encoded audio (its raw part counts) or a wildcard: a valid sample
    // format and a buffer size in it are taken, every other field is the file's.
    status_t DecodedFormat(media_format* format);
    status_t GetCodecInfo(media_codec_info* codec) const;
    // Reading: the frames the file's header announces, which a damaged or forged header may
    // overstate without bound (an MPEG stream's is an estimate); writing: the frames written so
    // far.
    int64 CountFrames() const;
    // Not on the platform: reading, the most frames the file's size leaves room for when its
    // codec stores every sample in the same number of bytes (PCM, float, u-law, A-law outside
    // FLAC); -1 when the size bounds nothing, and always while writing.
    int64 MaximumFrames() const;

    // Reads the next buffer of frames in the decoded format; *frame_count is set to their
    // number (the buffer must hold the decoded buffer size). Past the last frame no frames come
    // and B_LAST_BUFFER_ERROR is returned; a stream that ends before the frames its header
    // announced (an estimated count: by more than a tenth of them) gives B_BAD_DATA there
    // instead, and a damaged one its error.
    status_t ReadFrames(void* buffer, int64* frame_count, media_header* header = nullptr);
    status_t SeekToFrame(int64* frame);

    // Writes frames in the track's raw format; an error (a full disk) is reported here, by every
    // later call and by CloseFile, which then keeps the previous file.
    status_t WriteFrames(const void* frames, int32 frame_count);
    status_t Flush();

private:
    friend class BMediaFile;
    BMediaTrack(SndfileReader* reader, SndfileWriter* writer, int subtype);

    SndfileReader* const reader;
    SndfileWriter* const writer;
    const int subtype;
};
