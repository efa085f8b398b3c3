#pragma once

#include <SupportDefs.h>

#include <type_traits>

// What a stream of media holds.
enum media_type : int32 {
    B_MEDIA_NO_TYPE = -1,
    B_MEDIA_UNKNOWN_TYPE = 0,
    B_MEDIA_RAW_AUDIO = 1,
    B_MEDIA_RAW_VIDEO,
    B_MEDIA_ENCODED_AUDIO,
    B_MEDIA_ENCODED_VIDEO,
};

// Byte orders of raw samples. The layer only builds on little-endian machines.
enum : uint32 {
    B_MEDIA_BIG_ENDIAN = 1,
    B_MEDIA_LITTLE_ENDIAN = 2,
    B_MEDIA_HOST_ENDIAN = B_MEDIA_LITTLE_ENDIAN,
};

// Uncompressed audio: interleaved samples of one format. A field that is 0 is a wildcard in a
// request: whoever answers fills it in.
struct media_raw_audio_format {
    // Sample formats; the low four bits are the bytes per sample.
    enum : uint32 {
        B_AUDIO_FLOAT = 0x24,
        B_AUDIO_INT = 0x04,
        B_AUDIO_SHORT = 0x02,
        B_AUDIO_UCHAR = 0x11,
        B_AUDIO_CHAR = 0x01,
        B_AUDIO_SIZE_MASK = 0x0F,
    };

    float frame_rate = 0;
    uint32 channel_count = 0;
    uint32 format = 0;
    uint32 byte_order = 0;
    // Bytes in one buffer of frames.
    size_t buffer_size = 0;

    static const media_raw_audio_format wildcard;
};

inline const media_raw_audio_format media_raw_audio_format::wildcard{};

// Compressed audio and the raw audio it decodes to. The encoding is the codec's own number
// (libsndfile's subtype); 0 is a wildcard.
struct media_encoded_audio_format {
    media_raw_audio_format output;
    uint32 encoding = 0;
    // The bits of a sample that the codec keeps exactly; 0 for one that keeps an approximation
    // (companded, predicted or lossy). It also fills what would be padding at the end, so that
    // a stored format has no undefined bytes.
    uint32 exact_bits = 0;
};

// A format of any type; the part of `u` that the type names is the one in use. It is a plain
// value without pointers, copied and stored byte for byte.
struct media_format {
    media_type type = B_MEDIA_NO_TYPE;
    // Fills what would be padding before the union, so that a stored format has no undefined
    // bytes.
    uint32 reserved = 0;
    union Formats {
        media_encoded_audio_format encoded_audio;
        media_raw_audio_format raw_audio;
    } u{};
};

static_assert(std::is_trivially_copyable_v<media_format>);
static_assert(sizeof(media_encoded_audio_format) == sizeof(media_raw_audio_format) + 8);
static_assert(sizeof(media_format) == 8 + sizeof(media_encoded_audio_format));

// What came with a buffer of frames.
struct media_header {
    media_type type = B_MEDIA_NO_TYPE;
    // Bytes of the buffer that hold frames.
    size_t size_used = 0;
    // Where the buffer's first frame lies in the stream, in microseconds.
    bigtime_t start_time = 0;
};
