#pragma once

#include <MediaDefs.h>
#include <MediaFormats.h>

#include <EntryRef.h>

#include <sndfile.h>

#include <cstring>
#include <string>
#include <vector>

// Writes interleaved samples into a new file with libsndfile itself, as another program would.
void WriteWithSndfile(const std::string& path, int sndfile_format, int channels, int rate,
                      const std::vector<short>& samples);
void WriteWithSndfile(const std::string& path, int sndfile_format, int channels, int rate,
                      const std::vector<int>& samples);
void WriteWithSndfile(const std::string& path, int sndfile_format, int channels, int rate,
                      const std::vector<float>& samples);

entry_ref RefFor(const std::string& path);

// Everything a track delivers through the kit, read to the end of the stream.
struct DecodedSound {
    status_t init = B_NO_INIT;
    media_format encoded;
    media_raw_audio_format format;
    media_codec_info codec;
    int64 header_frames = 0;
    int64 frames = 0;
    std::vector<uint8> bytes;
    // The status of the read that ended the stream.
    status_t end = B_OK;

    template <typename Sample> Sample At(int64 frame, uint32 channel) const {
        Sample sample;
        size_t index = size_t(frame) * format.channel_count + channel;
        std::memcpy(&sample, bytes.data() + index * sizeof(Sample), sizeof(Sample));
        return sample;
    }

    // A sample of any of the five formats, as the number it holds.
    double Value(int64 frame, uint32 channel) const;
};

// Reads a file through BMediaFile and BMediaTrack, asking for the request's decoded format, or
// for the encoded format as the editor's loader does when there is none.
DecodedSound ReadWithKit(const std::string& path, const media_format* request = nullptr);

media_format RawAudio(float rate, uint32 channels, uint32 sample_format);

// Writes frames through the kit in one file format and codec; the first failing step's status.
status_t WriteWithKit(const std::string& path, const media_file_format& file_format,
                      const media_codec_info& codec, const media_format& raw, const void* frames,
                      int32 frame_count);

// The listed file format of that libsndfile major format, or false.
bool FindFileFormat(int sndfile_major, media_file_format* format);
// The names of the codecs offered for a file format and input.
std::vector<std::string> CodecNames(const media_file_format& format, const media_format& input);
