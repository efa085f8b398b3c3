#pragma once

#include <MediaDefs.h>

#include <functional>

class BMediaFile;
class BMediaTrack;

// Decodes the last audio track of a media file into interleaved floats of its first two
// channels, as the editor loads a document. No header is trusted for memory: the block of
// samples starts at the header's frame count only as far as the file's size (`file_bytes`)
// bounds it or could hold it, grows with what really decodes (geometrically, and straight to the
// header's count while that lies ahead), and is cut to fit at the end.
class TrackDecoder {
public:
    TrackDecoder(BMediaFile& file, int64 file_bytes);
    ~TrackDecoder();
    TrackDecoder(const TrackDecoder&) = delete;
    TrackDecoder& operator=(const TrackDecoder&) = delete;

    // B_OK for an audio track in a sample format that converts; B_MEDIA_BAD_FORMAT otherwise.
    status_t InitCheck() const { return status; }
    // The raw audio the track decodes to.
    const media_format& Format() const { return decoded; }
    uint32 FileChannels() const { return file_channels; }
    // The bits of a sample the file keeps: its codec's exact bits, within the decoded sample
    // format's (a double file decodes to floats), or the decoded format's for a codec that keeps
    // an approximation.
    int32 SampleBits() const;
    uint32 KeptChannels() const;
    // The frames the header announces.
    int64 ClaimedFrames() const { return claimed_frames; }

    // Reads the track to the end of its stream, telling `progress` of the frames read since it
    // was last told, a few hundred times over the announced frames. B_NO_MEMORY when the samples
    // outgrow the memory that can be had, otherwise B_OK.
    status_t Decode(const std::function<void(int64 frames)>& progress);
    int64 FramesRead() const { return frames_read; }
    // The status that ended the stream: B_LAST_BUFFER_ERROR where the header said it would end,
    // B_BAD_DATA for a stream that stopped before, or a decoding error.
    status_t End() const { return end; }
    bool EndedEarly() const { return end != B_LAST_BUFFER_ERROR; }
    // The document's frames: those read, or those announced where the file's size bounds them
    // (the frames after an early end being silence then).
    int64 DocumentFrames() const;
    // Hands over the samples of DocumentFrames, in a block of channels × (frames − 1) × 4 + 1024
    // bytes as the pool keeps it, to be released with free().
    float* TakeSamples();

private:
    void FindAudioTrack(BMediaFile& file);
    int64 FirstBlock() const;
    bool Reserve(int64 frames);
    int64 GrownCapacity(int64 needed) const;

    const int64 file_bytes;
    BMediaTrack* track = nullptr;
    media_format decoded;
    status_t status = B_MEDIA_BAD_FORMAT;
    uint32 file_channels = 0;
    uint32 exact_bits = 0;
    int64 claimed_frames = 0;
    bool claim_bounded = false;
    float* samples = nullptr;
    int64 capacity = 0;
    int64 frames_read = 0;
    status_t end = B_NO_INIT;
};
