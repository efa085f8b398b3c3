#include "app/TrackDecoder.h"

#include "app/AudioLoader.h"

#include <MediaFile.h>
#include <MediaTrack.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// The progress bar moves about this many times over a whole file.
constexpr int64 kProgressSteps = 200;
// Where the header's frame count cannot be believed, the samples start with room for this many
// frames (about 24 seconds at 44.1 kHz) and grow from there.
constexpr int64 kFirstBlockFrames = int64(1) << 20;
// Real compressed streams (FLAC, Ogg, MPEG) take more than a byte for every 64 frames, Opus at
// its lowest rate about that. A compressed stream's header is believed for the first block only
// as far as its file could hold the frames, so that a truthful one costs a single allocation and
// a forged one no more than this many frames a byte, of which only the frames that decode are
// touched.
constexpr int64 kMostFramesPerByte = 64;
constexpr size_t kHugePageBytes = 2 * 1024 * 1024;
constexpr size_t kBlockExtraBytes = 1024;

bool IsAudio(media_type type) {
    return type == B_MEDIA_ENCODED_AUDIO || type == B_MEDIA_RAW_AUDIO;
}

// A long sound's block is asked to be backed by huge pages where the system offers them: filling
// it then takes a fraction of the page faults.
void AdviseHugePages(void* memory, size_t bytes) {
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    if (bytes < kHugePageBytes || page == 0)
        return;
    const uintptr_t start = (reinterpret_cast<uintptr_t>(memory) + page - 1) / page * page;
    const uintptr_t end = (reinterpret_cast<uintptr_t>(memory) + bytes) / page * page;
    madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

// The bytes of a block for `frames` frames, or 0 when they are more than memory can address.
size_t BlockBytes(int64 frames, uint32 channels) {
    const int64 frame_bytes = int64(channels) * int64(sizeof(float));
    if (frames < 0 || frames > (INT64_MAX - int64(kBlockExtraBytes)) / frame_bytes)
        return 0;
    return size_t(frames * frame_bytes) + kBlockExtraBytes;
}

} // namespace

TrackDecoder::TrackDecoder(BMediaFile& file, int64 file_bytes) : file_bytes(file_bytes) {
    FindAudioTrack(file);
    const media_raw_audio_format& raw = decoded.u.raw_audio;
    if (track == nullptr || file_channels == 0 || raw.channel_count == 0 ||
        !AudioLoader::Converts(raw.format))
        return;
    status = B_OK;
    claimed_frames = std::max<int64>(track->CountFrames(), 0);
    const int64 maximum = track->MaximumFrames();
    claim_bounded = maximum >= 0 && claimed_frames <= maximum;
}

TrackDecoder::~TrackDecoder() {
    free(samples);
}

// When a file has several audio tracks, each replaces the previous one: the last is decoded.
void TrackDecoder::FindAudioTrack(BMediaFile& file) {
    for (int32 index = 0; index < file.CountTracks(); index++) {
        BMediaTrack* candidate = file.TrackAt(index);
        media_format encoded;
        if (candidate == nullptr || candidate->EncodedFormat(&encoded) != B_OK ||
            !IsAudio(encoded.type))
            continue;
        media_format format = encoded;
        if (candidate->DecodedFormat(&format) != B_OK)
            continue;
        decoded = format;
        const bool is_encoded = encoded.type == B_MEDIA_ENCODED_AUDIO;
        file_channels = is_encoded ? encoded.u.encoded_audio.output.channel_count
                                   : encoded.u.raw_audio.channel_count;
        exact_bits = is_encoded ? encoded.u.encoded_audio.exact_bits : 0;
        track = candidate;
    }
}

int32 TrackDecoder::SampleBits() const {
    const int32 decoded_bits =
        int32(decoded.u.raw_audio.format & media_raw_audio_format::B_AUDIO_SIZE_MASK) * 8;
    return exact_bits != 0 ? std::min(int32(exact_bits), decoded_bits) : decoded_bits;
}

uint32 TrackDecoder::KeptChannels() const {
    return std::min(decoded.u.raw_audio.channel_count, uint32(2));
}

status_t TrackDecoder::Decode(const std::function<void(int64 frames)>& progress) {
    if (status != B_OK)
        return status;
    const media_raw_audio_format& raw = decoded.u.raw_audio;
    const uint32 kept_channels = KeptChannels();
    const size_t frame_bytes =
        size_t(raw.channel_count) *
        std::max(raw.format & media_raw_audio_format::B_AUDIO_SIZE_MASK, uint32(1));
    const size_t buffer_size = std::max(raw.buffer_size, frame_bytes);
    const int64 buffer_frames = int64(buffer_size / frame_bytes);
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[buffer_size]);
    const int64 first_block = FirstBlock();
    // A first block too large for the memory may still hold more than the stream has.
    if (buffer == nullptr ||
        (!Reserve(first_block) &&
         (claim_bounded || !Reserve(std::min(first_block, kFirstBlockFrames)))))
        return B_NO_MEMORY;

    const int64 progress_step = std::max<int64>(claimed_frames / kProgressSteps, 1);
    int64 unreported = 0;
    for (;;) {
        memset(buffer.get(), 0, buffer_size);
        int64 count = 0;
        media_header header;
        end = track->ReadFrames(buffer.get(), &count, &header);
        if (end != B_OK)
            break;
        count = std::clamp<int64>(count, 0, buffer_frames);
        if (count == 0) {
            end = B_LAST_BUFFER_ERROR;
            break;
        }
        if (!Reserve(frames_read + count))
            return B_NO_MEMORY;
        AudioLoader::Convert(buffer.get(), raw.format, count, raw.channel_count, kept_channels,
                             samples + frames_read * kept_channels);
        frames_read += count;
        unreported += count;
        if (unreported >= progress_step) {
            progress(unreported);
            unreported = 0;
        }
    }
    if (EndedEarly())
        printf("Error reading audio frames: %s\n", status_text(end));
    return B_OK;
}

// The header's count where the file's size bounds it or could hold it; otherwise a block of
// moderate size.
int64 TrackDecoder::FirstBlock() const {
    if (claim_bounded)
        return claimed_frames;
    const int64 plausible = file_bytes < INT64_MAX / kMostFramesPerByte
                                ? std::max<int64>(file_bytes, 0) * kMostFramesPerByte
                                : INT64_MAX;
    return std::min(claimed_frames, std::max(plausible, kFirstBlockFrames));
}

// Room for at least `frames` frames, growing the block when it has less. Only the first block is
// advised to be backed by huge pages: a grown one that the system moves elsewhere would have them
// split, which costs more than they save.
bool TrackDecoder::Reserve(int64 frames) {
    if (frames <= capacity && samples != nullptr)
        return true;
    const int64 grown_capacity = GrownCapacity(frames);
    const size_t bytes = BlockBytes(grown_capacity, KeptChannels());
    void* grown = bytes != 0 ? realloc(samples, bytes) : nullptr;
    if (grown == nullptr)
        return false;
    if (samples == nullptr)
        AdviseHugePages(grown, bytes);
    samples = static_cast<float*>(grown);
    capacity = grown_capacity;
    return true;
}

// Twice the room, so that a long stream is moved a few times only; while the announced frames
// lie ahead, no more than them, so that a truthful header gives a block of the right size.
int64 TrackDecoder::GrownCapacity(int64 needed) const {
    int64 grown = std::max(capacity * 2, needed);
    if (capacity < claimed_frames)
        grown = std::min(grown, std::max(claimed_frames, needed));
    return grown;
}

int64 TrackDecoder::DocumentFrames() const {
    return claim_bounded ? std::max(frames_read, claimed_frames) : frames_read;
}

float* TrackDecoder::TakeSamples() {
    const int64 frames = DocumentFrames();
    const uint32 kept_channels = KeptChannels();
    if (!Reserve(frames))
        return nullptr;
    std::fill(samples + frames_read * kept_channels, samples + frames * kept_channels, 0.0f);
    const size_t bytes = BlockBytes(frames - 1, kept_channels);
    if (frames < capacity && bytes != 0) {
        if (void* fitted = realloc(samples, bytes))
            samples = static_cast<float*>(fitted);
    }
    float* taken = samples;
    samples = nullptr;
    capacity = 0;
    return taken;
}
