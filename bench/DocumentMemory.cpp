#include "NoiseDocument.h"
#include "app/CPeakFile.h"
#include "app/CommonPool.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>

namespace {

constexpr int64 kFrames = int64(44100) * 60 * 60;
constexpr int32 kChannels = 2;
constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kAllowanceMiB = 16;

// The process's peak resident size so far.
double PeakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) * 1024 / kMiB;
}

// The sample memory as the pool allocates it: channels × size × 4 + 1024 bytes.
size_t SampleMemoryBytes() {
    return size_t(kChannels * (kFrames - 1) * 4 + 1024);
}

// Both tables of a stereo cache, each (frames / 128) × 4 + 20 bytes, doubled for stereo.
size_t PeakCacheBytes() {
    return size_t(kChannels * 2 * ((kFrames / 128) * 4 + 20));
}

// An hour of stereo loaded into the pool and its peak cache built, as after opening the file.
bool LoadHourOfStereo() {
    if (!PutNoiseDocument(kFrames))
        return false;
    Peak.Init(int32(kFrames), false);
    Peak.CreatePeaks(0, int32(kFrames), int32(kFrames));
    return true;
}

void CloseDocument() {
    free(Pool.sample_memory);
    Pool.sample_memory = nullptr;
    Pool.channels = 0;
    Pool.size = 0;
}

// The peak resident size of the process once an hour of stereo is in memory with its peak cache,
// against the budget of the sample memory, the cache and 16 MiB for everything else; "ratio" is
// the peak over the budget (the target is at most 1).
void DocumentOfAnHourOfStereo(benchmark::State& state) {
    const double before_MiB = PeakResidentMiB();
    for (auto _ : state) {
        if (!LoadHourOfStereo()) {
            state.SkipWithError("the hour of samples could not be allocated");
            return;
        }
        benchmark::DoNotOptimize(Peak.peaks_right);
    }
    const double peak_MiB = PeakResidentMiB();
    CloseDocument();
    const double budget_MiB = double(SampleMemoryBytes() + PeakCacheBytes()) / kMiB + kAllowanceMiB;
    state.counters["before_MiB"] = before_MiB;
    state.counters["peak_MiB"] = peak_MiB;
    state.counters["budget_MiB"] = budget_MiB;
    state.counters["ratio"] = peak_MiB / budget_MiB;
}
BENCHMARK(DocumentOfAnHourOfStereo)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
