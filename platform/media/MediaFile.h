#pragma once

#include <MediaDefs.h>
#include <MediaFormats.h>

#include <memory>

struct entry_ref;
class BMediaTrack;
class ReplacementFile;
class SndfileReader;
class SndfileWriter;

enum : int32 {
    // Writing may replace an existing file; without it an existing target is refused.
    B_MEDIA_FILE_REPLACE_MODE = 0x1,
};

typedef struct sf_private_tag SNDFILE;

// An audio file read or written through libsndfile, with one audio track.
//
// Reading takes every format libsndfile reads. InitCheck names why a file cannot be read:
// B_ENTRY_NOT_FOUND, B_PERMISSION_DENIED, B_IS_A_DIRECTORY, B_BAD_TYPE for a pipe or device,
// B_MEDIA_BAD_FORMAT for what is no sound file libsndfile knows, B_BAD_DATA for a damaged one
// (also one whose length cannot be known).
//
// Writing goes to a new file beside the target, which takes the target's place only when
// CloseFile ends a complete write: a failed or unfinished write leaves the previous file as it
// was. The track's codec is one that get_next_encoder offers for the file format.
class BMediaFile {
public:
    explicit BMediaFile(const entry_ref* ref);
    BMediaFile(const entry_ref* ref, const media_file_format* format,
               int32 flags = B_MEDIA_FILE_REPLACE_MODE);
    virtual ~BMediaFile();
    BMediaFile(const BMediaFile&) = delete;
    BMediaFile& operator=(const BMediaFile&) = delete;

    status_t InitCheck() const { return status; }
    // The file format of the file read or written, as get_next_file_format names it.
    status_t GetFileFormatInfo(media_file_format* format) const;

    int32 CountTracks() const;
    // The track is the file's and lives as long as the file is open: a released track stays
    // usable, and taken again after ReleaseTrack it starts from the beginning, in the nearest
    // decoded format.
    BMediaTrack* TrackAt(int32 index);
    status_t ReleaseTrack(BMediaTrack* track);
    status_t ReleaseAllTracks();

    // Writing: the track for raw audio of the format (type B_MEDIA_RAW_AUDIO, a rate, a channel
    // count, one of the five sample formats, the machine's byte order) in the codec; null when
    // the codec refuses the format, or when the file already has its track.
    BMediaTrack* CreateTrack(media_format* format, const media_codec_info* codec);
    // libsndfile writes the header when the track is made and completes it on closing (asking it
    // for an early update damages some formats, such as Ogg), so this only tells whether the
    // track is there and well.
    status_t CommitHeader();
    // Ends the file. A write puts the new file in the target's place and returns B_OK only when
    // a track was made and every step succeeded; otherwise the new file is removed and the error
    // returned.
    status_t CloseFile();

private:
    status_t OpenForReading(const entry_ref* ref);
    status_t StartWriting(const entry_ref* ref, const media_file_format* format, int32 flags);
    bool OpenForWriting(const media_raw_audio_format& raw, const media_codec_info& codec);
    status_t FinishWriting();
    void CloseSoundFile();

    SNDFILE* file = nullptr;
    std::unique_ptr<SndfileReader> reader;
    std::unique_ptr<SndfileWriter> writer;
    std::unique_ptr<ReplacementFile> replacement;
    std::unique_ptr<BMediaTrack> track;
    bool track_taken = false;
    int file_format = 0;
    int subtype = 0;
    status_t status = B_NO_INIT;
};
