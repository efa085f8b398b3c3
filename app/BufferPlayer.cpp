#include "app/BufferPlayer.h"

#include "app/CommonPool.h"
#include "app/PlayCookie.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

constinit PlayCookie play_cookie;

namespace {

const uint32 TRANSPORT_STOP = 'Tstp';
const uint32 UPDATE_POSITION = 'updt';

// Above this many frames per output frame a float keeps no fraction; no document's rate asks
// for it.
constexpr double kLargestStep = 8388608;

// What one buffer plays, read from the pool once per buffer. Positions are indices of floats in
// the sample memory.
struct PlayRange {
    float* memory = nullptr;
    int64 channels = 0;
    int64 end = 0;
    // Where a loop starts again: the cursor.
    int64 restart = 0;
    // Which sample of a frame each output channel plays.
    int32 left_offset = 0;
    int32 right_offset = 0;
    // Document frames per output frame.
    double step = 0;
    bool backwards = false;
};

// Mono plays its one channel on both sides; a one-channel selection of a stereo document plays
// that channel on both sides.
void ChooseOutputChannels(int32 channels, int32 selection, PlayRange* range) {
    range->left_offset = channels == 2 && selection == RIGHT ? 1 : 0;
    range->right_offset = channels == 2 && selection != LEFT ? 1 : 0;
}

// False when there is nothing that can be played: no document, or rates that make no sense.
bool ReadPlayRange(PlayCookie* playback, PlayRange* range) {
    float* memory = Pool.sample_memory;
    const int32 channels = Pool.channels;
    if (memory == nullptr || (channels != 1 && channels != 2))
        return false;
    const float frequency = Pool.frequency;
    range->step = std::fabs(double(frequency) / double(float(Pool.player_frequency)));
    if (!(range->step <= kLargestStep))
        return false;
    range->backwards = frequency < 0;
    range->memory = memory;
    range->channels = channels;
    range->end = channels * Pool.PlayEndFrame(playback->to_end);
    range->restart = channels * std::clamp(int64(Pool.pointer), int64(0), int64(Pool.size));
    playback->end = memory + range->end;
    ChooseOutputChannels(channels, Pool.selection, range);
    return true;
}

int64 IndexOf(const float* sample, const float* memory) {
    return int64(reinterpret_cast<intptr_t>(sample) - reinterpret_cast<intptr_t>(memory)) /
           int64(sizeof(float));
}

// Moves by whole frames; backwards, a position before the start wraps to the end of the range.
int64 Advance(int64 position, int64 frames, const PlayRange& range) {
    if (!range.backwards)
        return position + frames * range.channels;
    position -= frames * range.channels;
    if (position < 0)
        position += range.end;
    return position;
}

// Fills the buffer's frames from the document, stepping by the rate ratio; the rest of the buffer
// stays silent once the range ends without a loop. True when it ended.
bool PlayFrames(PlayCookie* playback, const PlayRange& range, float* output, uint32 count) {
    const float* memory = range.memory;
    const bool loop = playback->loop;
    int64 position = IndexOf(playback->current, memory);
    float fraction = playback->fraction;
    const uint32 frames = count / 2;
    uint32 frame = 0;
    bool ended = false;
    for (; frame < frames; frame++) {
        if (position < 0 || position >= range.end) {
            if (!loop) {
                ended = true;
                break;
            }
            position = range.restart;
        }
        output[2 * frame] = memory[position + range.left_offset];
        output[2 * frame + 1] = memory[position + range.right_offset];
        // The fraction is kept as a float after every step; taking its whole part off at once is
        // exact, as taking off one frame at a time would be.
        fraction = float(double(fraction) + range.step);
        if (fraction >= 1) {
            const float whole = std::floor(fraction);
            fraction -= whole;
            position = Advance(position, int64(whole), range);
        }
    }
    std::fill(output + 2 * frame, output + count, 0.0f);
    playback->fraction = fraction;
    playback->current = range.memory + std::clamp(position, int64(0), range.end);
    return ended;
}

void ReportPlayPointer(const PlayCookie& playback, const PlayRange& range) {
    const int64 position = std::clamp(IndexOf(playback.current, range.memory), int64(0), range.end);
    Pool.play_pointer = position / range.channels;
}

// The peaks are taken after the hooks, so that the meter shows the processed sound.
void MeasurePeaks(PlayCookie* playback, const float* output, uint32 count) {
    float left = 0;
    float right = 0;
    for (uint32 index = 0; index < count; index += 2)
        left = std::max(left, output[index]);
    for (uint32 index = 1; index < count; index += 2)
        right = std::max(right, output[index]);
    playback->left_peak = left;
    playback->right_peak = right;
}

// About three meter updates a second, at most one for each buffer.
void CountDownToMeterUpdate(PlayCookie* playback, size_t size) {
    const int64 left = int64(int32(playback->vu_countdown)) - int64(size);
    if (left >= 0) {
        playback->vu_countdown = int32(left);
        return;
    }
    playback->vu_countdown = int32(float(Pool.player_frequency)) / 3;
    Pool.PostToMainWindow(UPDATE_POSITION);
}

} // namespace

void BufferPlayer(void* cookie, void* buffer, size_t size,
                  const media_raw_audio_format& format) noexcept {
    if (format.format != media_raw_audio_format::B_AUDIO_FLOAT || cookie == nullptr ||
        buffer == nullptr)
        return;
    auto* playback = static_cast<PlayCookie*>(cookie);
    auto* output = static_cast<float*>(buffer);
    const uint32 count = uint32(std::min(size / sizeof(float), size_t(UINT32_MAX)));

    PlayRange range;
    const bool playable = ReadPlayRange(playback, &range);
    bool ended = false;
    if (playable && !playback->pause)
        ended = PlayFrames(playback, range, output, count);
    else
        std::fill(output, output + count, 0.0f);
    if (playable)
        ReportPlayPointer(*playback, range);
    if (ended)
        Pool.PostToMainWindow(TRANSPORT_STOP);

    Pool.CallPlayHooks(output, count);
    MeasurePeaks(playback, output, count);
    CountDownToMeterUpdate(playback, size);
}
