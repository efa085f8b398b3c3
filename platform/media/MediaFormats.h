#pragma once

#include <MediaDefs.h>

// A file format that the media services write: one of libsndfile's major formats, under its
// libsndfile name.
struct media_file_format {
    char pretty_name[64] = {};
    // The name in lower case with dashes between its words ("wav-microsoft").
    char short_name[32] = {};
    char file_extension[8] = {};
    int32 sndfile_format = 0;
};

// A codec that writes raw audio into a file format: one of libsndfile's subtypes, under its
// libsndfile name.
struct media_codec_info {
    char pretty_name[96] = {};
    char short_name[32] = {};
    int32 sndfile_subtype = 0;
};

// The writable file formats in libsndfile's order, one a call: *cookie starts at 0 and moves on;
// B_BAD_INDEX after the last. A format is listed when at least one of its codecs is offered for
// raw audio of any layout (below). Files without a header (libsndfile's RAW) are not among them,
// since nothing could open them again.
status_t get_next_file_format(int32* cookie, media_file_format* format);

// The codecs that write raw audio of the input's rate and channel count into a file format, one a
// call, with the same cookie rule. A codec is offered only after a trial write of a few frames at
// that rate and channel count has succeeded and read back unchanged, so that a codec that cannot
// store the rate (Opus at 44100 Hz) or the channels (GSM in stereo) is left out. A wildcard rate
// or channel count stands for 44100 or 48000 Hz and for stereo or mono: the codec is offered when
// one of them works, and CreateTrack then refuses a layout that it cannot write. The output is
// the encoded format, whose raw part is the input's.
status_t get_next_encoder(int32* cookie, const media_file_format* file_format,
                          const media_format* input, media_format* output, media_codec_info* codec);
