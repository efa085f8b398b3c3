#include "app/CPeakFile.h"

#include "app/CommonPool.h"
#include "common/StaticOrder.h"
#include "lang/ZuLanguageClass.h"

#include <Alert.h>
#include <AppDefs.h>
#include <Application.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

CPeakFile Peak __attribute__((init_priority(VEXO_ORDER_PEAK_CACHE)));

namespace {

constexpr int32 kBlockFrames = 128;
constexpr int64 kTableBytesPerBlock = 4;
constexpr int64 kTableSpareBytes = 20;
constexpr float kFullScale = 32767;
constexpr int32 kStartAlignment = 8;
constexpr int32 kProgressSteps = 100;
// Columns narrower than this show the one extreme of larger magnitude, wider ones both.
constexpr float kBothExtremesFrames = 64;
// More columns than a float counts exactly, or than fit an int32, make no sense for a view.
constexpr float kMostColumns = 16777216;
// The scan keeps one vector register's worth of running minima and maxima apart, lane k seeing
// every kLanes-th value (so one channel each, as kLanes is a multiple of every channel count),
// and joins them at the end: the loop then compiles to one vector minimum and one vector maximum
// per register of values, with the running values kept in registers.
template <typename Value> constexpr int32 kLanes = int32(16 / sizeof(Value));

enum class ColumnMode {
    kSample,
    kLargerExtreme,
    kBothExtremes,
    kBlocks,
};

template <typename Value> struct Extremes {
    Value low = 0;
    Value high = 0;
};

template <typename Value, int32 Channels>
using ChannelExtremes = std::array<Extremes<Value>, Channels>;

// Written so that a NaN, which compares false, leaves the running extremes alone.
template <typename Value> void Track(Value value, Value& low, Value& high) {
    low = value < low ? value : low;
    high = value > high ? value : high;
}

// The minimum and maximum of each of `Channels` interleaved channels over `frame_count` frames,
// both starting from 0.
template <int32 Channels, typename Value>
ChannelExtremes<Value, Channels> ScanInterleaved(const Value* values, int64 frame_count) {
    static_assert(kLanes<Value> % Channels == 0);
    Value lane_low[kLanes<Value>] = {};
    Value lane_high[kLanes<Value>] = {};
    const int64 count = frame_count * Channels;
    int64 index = 0;
    for (; index + kLanes<Value> <= count; index += kLanes<Value>) {
        for (int32 lane = 0; lane < kLanes<Value>; lane++)
            Track(values[index + lane], lane_low[lane], lane_high[lane]);
    }
    for (int32 lane = 0; index < count; index++, lane++)
        Track(values[index], lane_low[lane], lane_high[lane]);
    ChannelExtremes<Value, Channels> extremes;
    for (int32 lane = 0; lane < kLanes<Value>; lane++) {
        Track(lane_low[lane], extremes[lane % Channels].low, extremes[lane % Channels].high);
        Track(lane_high[lane], extremes[lane % Channels].low, extremes[lane % Channels].high);
    }
    return extremes;
}

// A value as a table stores it: v × 32767 truncated toward zero. Effects can leave samples
// beyond ±1, so the product is limited to ±32767 first instead of wrapping around in 16 bits.
int16 Stored(float value) {
    return int16(std::clamp(value * kFullScale, -kFullScale, kFullScale));
}

float Limited(float value) {
    return std::isnan(value) ? 0 : std::clamp(value, -1.0f, 1.0f);
}

// Bytes of each table for a document of `frames` frames; 0 when no table can be that size.
size_t TableBytes(int32 frames, bool mono) {
    if (frames < 0)
        return 0;
    const int64 bytes = int64(frames / kBlockFrames) * kTableBytesPerBlock + kTableSpareBytes;
    return size_t(mono ? bytes : 2 * bytes);
}

// Frees the table and allocates it anew, cleared; false when the memory cannot be had.
bool ReplaceCleared(int16*& table, size_t bytes) {
    free(table);
    table = bytes > 0 ? static_cast<int16*>(calloc(bytes, 1)) : nullptr;
    return table != nullptr;
}

void ReportMissingMemory() {
    (new BAlert("", Language.get("MEM_ERROR"), Language.get("OK")))->Go();
    be_app_messenger.SendMessage(B_QUIT_REQUESTED);
}

// What the cache reads: the samples of the pool, when they are of the cache's kind, up to the
// last frame both the cache and the pool know, and the block tables of the channels.
template <int32 Channels> struct PeakSource {
    PeakSource(int32 frames, std::array<int16*, Channels> channel_tables)
        : samples(Pool.channels == Channels ? static_cast<float*>(Pool.sample_memory) : nullptr),
          frames(frames), last_frame(std::min(int64(frames) - 1, int64(Pool.size))),
          tables(channel_tables) {}

    ChannelExtremes<float, Channels> FrameExtremes(int64 from, int64 to) const {
        if (from > to)
            return {};
        return ScanInterleaved<Channels>(samples + from * Channels, to - from + 1);
    }

    float* const samples;
    const int32 frames;
    const int64 last_frame;
    const std::array<int16*, Channels> tables;
};

// Advances the progress bar by `step` after every `interval` blocks or so, counted down block by
// block so that the scan itself never waits for the progress window.
struct ProgressCountdown {
    ProgressCountdown(int32 total, int32 channels, int32 start, int32 end)
        : shown(total != 0), step(total / kProgressSteps * channels),
          interval((end - start) / (kBlockFrames * kProgressSteps)) {}

    void BlockDone() {
        if (!shown)
            return;
        if (countdown < 0) {
            Pool.ProgressUpdate(step);
            countdown = interval;
        } else {
            countdown--;
        }
    }

    const bool shown;
    const int32 step;
    const int32 interval;
    int32 countdown = 0;
};

template <int32 Channels>
void FillBlocks(int32 frames, const std::array<int16*, Channels>& tables, int32 start, int32 end,
                ProgressCountdown& progress) {
    const PeakSource<Channels> source(frames, tables);
    if (source.samples == nullptr)
        return;
    for (int64 block_start = start; block_start <= end; block_start += kBlockFrames) {
        const int64 block_last = std::min(block_start + kBlockFrames - 1, source.last_frame);
        const ChannelExtremes<float, Channels> extremes =
            source.FrameExtremes(block_start, block_last);
        const int64 entry = 2 * (block_start / kBlockFrames);
        for (int32 channel = 0; channel < Channels; channel++) {
            tables[channel][entry] = Stored(extremes[channel].low);
            tables[channel][entry + 1] = Stored(extremes[channel].high);
        }
        progress.BlockDone();
    }
}

ColumnMode ModeFor(float frames_per_column) {
    if (frames_per_column <= 1)
        return ColumnMode::kSample;
    if (frames_per_column < kBothExtremesFrames)
        return ColumnMode::kLargerExtreme;
    if (frames_per_column < kBlockFrames)
        return ColumnMode::kBothExtremes;
    return ColumnMode::kBlocks;
}

bool IsPossibleRequest(int32 first, int32 last, float columns) {
    return first >= 0 && last >= first && columns > 0 && columns <= kMostColumns;
}

// The block extremes over the blocks that hold the frames from … to, both starting from 0 and
// scaled back to samples.
template <int32 Channels>
ChannelExtremes<float, Channels> BlockExtremes(const PeakSource<Channels>& source, int64 from,
                                               int64 to) {
    ChannelExtremes<float, Channels> extremes;
    const int64 first_block = from / kBlockFrames;
    const int64 last_block = to / kBlockFrames;
    if (first_block > last_block)
        return extremes;
    for (int32 channel = 0; channel < Channels; channel++) {
        // A table holds (minimum, maximum) pairs: scanned as two interleaved channels, the
        // lowest minimum and the highest maximum are what the column shows.
        const ChannelExtremes<int16, 2> entries = ScanInterleaved<2>(
            source.tables[channel] + 2 * first_block, last_block - first_block + 1);
        extremes[channel].low = float(entries[0].low) / kFullScale;
        extremes[channel].high = float(entries[1].high) / kFullScale;
    }
    return extremes;
}

template <int32 Channels>
ChannelExtremes<float, Channels> SampleValues(const PeakSource<Channels>& source, int64 frame) {
    ChannelExtremes<float, Channels> values;
    if (frame > source.last_frame)
        return values;
    for (int32 channel = 0; channel < Channels; channel++)
        values[channel].low = Limited(source.samples[frame * Channels + channel]);
    return values;
}

// The one extreme of larger magnitude, signed and limited to ±1, as the low value.
template <int32 Channels>
ChannelExtremes<float, Channels> LargerExtremes(const ChannelExtremes<float, Channels>& scanned) {
    ChannelExtremes<float, Channels> values;
    for (int32 channel = 0; channel < Channels; channel++) {
        const Extremes<float>& extremes = scanned[channel];
        values[channel].low = extremes.high > -extremes.low ? std::min(extremes.high, 1.0f)
                                                            : std::max(extremes.low, -1.0f);
    }
    return values;
}

template <int32 Channels>
ChannelExtremes<float, Channels> ColumnValues(const PeakSource<Channels>& source, ColumnMode mode,
                                              int64 start, int64 span) {
    if (mode == ColumnMode::kSample)
        return SampleValues(source, start);
    if (mode == ColumnMode::kBlocks)
        return BlockExtremes(source, start, std::min(start + span, int64(source.frames)));
    const ChannelExtremes<float, Channels> scanned =
        source.FrameExtremes(start, std::min(start + span, source.last_frame));
    return mode == ColumnMode::kLargerExtreme ? LargerExtremes<Channels>(scanned) : scanned;
}

template <int32 Channels>
void FillColumns(const PeakSource<Channels>& source, const std::array<float*, Channels>& outs,
                 int32 first, int32 last, float columns) {
    if (!IsPossibleRequest(first, last, columns))
        return;
    const float frames_per_column = float(last - first) / columns;
    const ColumnMode mode = ModeFor(frames_per_column);
    if (mode != ColumnMode::kBlocks && source.samples == nullptr)
        return;
    const int64 span = int64(frames_per_column);
    const int64 column_count = int64(std::ceil(columns));
    for (int64 column = 0; column < column_count; column++) {
        const int64 start = first + int64(frames_per_column * float(column));
        const ChannelExtremes<float, Channels> values = ColumnValues(source, mode, start, span);
        for (int32 channel = 0; channel < Channels; channel++) {
            outs[channel][2 * column] = values[channel].low;
            outs[channel][2 * column + 1] = values[channel].high;
        }
    }
}

} // namespace

CPeakFile::~CPeakFile() {
    free(peaks_left);
    free(peaks_right);
}

void CPeakFile::Init(int32 frame_count, bool mono_document) {
    frames = frame_count;
    mono = mono_document;
    const size_t bytes = TableBytes(frame_count, mono_document);
    const bool obtained =
        ReplaceCleared(peaks_left, bytes) && (mono || ReplaceCleared(peaks_right, bytes));
    if (mono || !obtained) {
        free(peaks_right);
        peaks_right = nullptr;
    }
    if (obtained)
        return;
    // Without tables every request leaves its output alone until the application has quit.
    free(peaks_left);
    peaks_left = nullptr;
    frames = 0;
    ReportMissingMemory();
}

void CPeakFile::CreatePeaks(int32 start, int32 end, int32 total) {
    if (peaks_left == nullptr)
        return;
    start = std::max(start, 0) / kStartAlignment * kStartAlignment;
    end = std::min(end, frames);
    ProgressCountdown progress(total, mono ? 1 : 2, start, end);
    if (mono)
        FillBlocks<1>(frames, {peaks_left}, start, end, progress);
    else
        FillBlocks<2>(frames, {peaks_left, peaks_right}, start, end, progress);
    Pool.samples_changed = true;
}

void CPeakFile::MonoBuffer(float* out, int32 first, int32 last, float columns) {
    if (peaks_left == nullptr || !mono || out == nullptr)
        return;
    FillColumns<1>(PeakSource<1>(frames, {peaks_left}), {out}, first, last, columns);
}

void CPeakFile::StereoBuffer(float* left_out, float* right_out, int32 first, int32 last,
                             float columns) {
    if (peaks_left == nullptr || peaks_right == nullptr || mono || left_out == nullptr ||
        right_out == nullptr)
        return;
    FillColumns<2>(PeakSource<2>(frames, {peaks_left, peaks_right}), {left_out, right_out}, first,
                   last, columns);
}
