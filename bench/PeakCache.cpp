#include "NoiseDocument.h"
#include "app/CPeakFile.h"
#include "app/CommonPool.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int64 kFrames = int64(44100) * 60 * 60;
constexpr int32 kViewColumns = 2048;

// An hour of stereo in the pool's sample memory, allocated as the pool allocates it, filled with
// a cheap signal that changes every sample; and a block of the same size to copy it into.
class HourLongDocument {
public:
    static HourLongDocument& Get() {
        static HourLongDocument document;
        return document;
    }

    ~HourLongDocument() {
        free(Pool.sample_memory);
        Pool.sample_memory = nullptr;
        Pool.channels = 0;
        Pool.size = 0;
    }

    bool IsMade() const { return Pool.sample_memory != nullptr && !copy.empty(); }
    size_t SampleBytes() const { return bytes; }
    void Copy() { memcpy(copy.data(), static_cast<float*>(Pool.sample_memory), bytes); }

    // The same memory read as a mono document of as many frames.
    void ActAs(int32 channels) { Pool.channels = channels; }

private:
    HourLongDocument() {
        if (!PutNoiseDocument(kFrames))
            return;
        copy.assign(bytes, 0);
    }

    const size_t bytes = size_t(2 * kFrames * sizeof(float));
    std::vector<char> copy;
};

template <typename Work> double SecondsOf(Work work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// As the pool rebuilds the cache after a load or an edit, progress counted down included.
void BuildCache(int32 channels) {
    Peak.Init(int32(kFrames), channels == 1);
    Peak.CreatePeaks(0, int32(kFrames), int32(kFrames));
}

// Each iteration builds the cache for the hour and copies the hour's samples once with memcpy;
// the time reported is the cache's, and "ratio" is the cache's time over memcpy's (the target
// is at most 2).
void BuildPeakCacheForAnHourOfStereo(benchmark::State& state) {
    HourLongDocument& document = HourLongDocument::Get();
    if (!document.IsMade()) {
        state.SkipWithError("the hour of samples could not be allocated");
        return;
    }
    document.ActAs(2);
    document.Copy();
    double cache_seconds = 0;
    double copy_seconds = 0;
    for (auto _ : state) {
        const double cache = SecondsOf([] { BuildCache(2); });
        copy_seconds += SecondsOf([&] { document.Copy(); });
        benchmark::DoNotOptimize(Peak.peaks_right);
        state.SetIterationTime(cache);
        cache_seconds += cache;
    }
    state.counters["cache_s"] = cache_seconds / double(state.iterations());
    state.counters["memcpy_s"] = copy_seconds / double(state.iterations());
    state.counters["ratio"] = cache_seconds / copy_seconds;
    state.SetBytesProcessed(int64(state.iterations()) * int64(document.SampleBytes()));
}
BENCHMARK(BuildPeakCacheForAnHourOfStereo)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The column values of a 2048-column view over the whole hour, as the overview draws them.
void ColumnsOfAnHour(benchmark::State& state, int32 channels) {
    HourLongDocument& document = HourLongDocument::Get();
    if (!document.IsMade()) {
        state.SkipWithError("the hour of samples could not be allocated");
        return;
    }
    document.ActAs(channels);
    BuildCache(channels);
    std::vector<float> left(2 * kViewColumns);
    std::vector<float> right(2 * kViewColumns);
    for (auto _ : state) {
        if (channels == 1)
            Peak.MonoBuffer(left.data(), 0, int32(kFrames - 1), kViewColumns);
        else
            Peak.StereoBuffer(left.data(), right.data(), 0, int32(kFrames - 1), kViewColumns);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
}
BENCHMARK_CAPTURE(ColumnsOfAnHour, Mono, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ColumnsOfAnHour, Stereo, 2)->Unit(benchmark::kMicrosecond);

} // namespace
