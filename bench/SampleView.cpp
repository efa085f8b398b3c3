#include "views/SampleView.h"

#include "NoiseDocument.h"
#include "app/CPeakFile.h"
#include "app/CommonPool.h"

#include <Window.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

const bool kHeadless = setenv("VEXO_DISPLAY", "headless", 1) == 0;

constexpr int64 kFrames = int64(44100) * 60 * 60;
// The largest main window, 2048 × 1536, and the sample view's frame in its layout.
const BRect kWindowFrame(0, 0, 2047, 1535);
const BRect kViewFrame(32, 73, 2047, 1456);

// An hour of stereo noise with its peak cache, in a window of the largest size the editor
// allows, its sample view laid out as the main window lays it out.
class HourInLargestWindow {
public:
    static HourInLargestWindow& Get() {
        static HourInLargestWindow shown;
        return shown;
    }

    bool IsMade() const { return Pool.sample_memory != nullptr && kHeadless; }
    float Width() const { return kViewFrame.Width(); }

    // The time from a change of the visible range to the drawn window, in seconds.
    double Show(int64 first, int64 last) {
        const auto start = std::chrono::steady_clock::now();
        window->Lock();
        Pool.l_pointer = first;
        Pool.r_pointer = last;
        view->Invalidate();
        window->Unlock();
        window->WaitUntilIdle(10000000);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

private:
    HourInLargestWindow() {
        if (!PutNoiseDocument(kFrames))
            return;
        Peak.Init(int32(kFrames), false);
        Peak.CreatePeaks(0, int32(kFrames), 0);
        window = new BWindow(kWindowFrame, "Sample view", B_TITLED_WINDOW, 0);
        view = new SampleView(kViewFrame);
        window->AddChild(view);
        window->Show();
        window->Lock();
        view->Init();
        window->Unlock();
        Show(0, Pool.size);
    }

    BWindow* window = nullptr;
    SampleView* view = nullptr;
};

// Runs `step` (which returns the seconds one change took) for every iteration and reports the
// mean time in milliseconds against the target.
template <typename Step>
void Measure(benchmark::State& state, const char* name, double target_ms, Step step) {
    HourInLargestWindow& shown = HourInLargestWindow::Get();
    if (!shown.IsMade()) {
        state.SkipWithError("the hour of samples could not be allocated");
        return;
    }
    double seconds = 0;
    double fastest = 1e9;
    int64 iteration = 0;
    for (auto _ : state) {
        const double one = step(shown, iteration++);
        state.SetIterationTime(one);
        seconds += one;
        fastest = std::min(fastest, one);
    }
    const double mean_ms = 1000 * seconds / double(state.iterations());
    state.counters["ms"] = mean_ms;
    // The machine is shared: the fastest change shows the cost without other programs' load.
    state.counters["fastest_ms"] = 1000 * fastest;
    state.counters["target_ms"] = target_ms;
    state.counters["ratio"] = mean_ms / target_ms;
    state.counters["meets"] = mean_ms < target_ms ? 1 : 0;
    printf("%s: %.3f ms on average (fastest %.3f ms), target %.0f ms: %s\n", name, mean_ms,
           1000 * fastest, target_ms, mean_ms < target_ms ? "meets it" : "MISSES it");
}

// The same range again: the column values are kept, only the image is repainted and copied.
void FullRedrawZoomedOut(benchmark::State& state) {
    Measure(state, "FullRedrawZoomedOut", 5,
            [](HourInLargestWindow& shown, int64) { return shown.Show(0, Pool.size); });
}
BENCHMARK(FullRedrawZoomedOut)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

void FullRedrawOneFrameAPixel(benchmark::State& state) {
    const int64 first = kFrames / 2;
    Measure(state, "FullRedrawOneFrameAPixel", 5, [first](HourInLargestWindow& shown, int64) {
        return shown.Show(first, first + int64(shown.Width()));
    });
}
BENCHMARK(FullRedrawOneFrameAPixel)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

// Each step halves the visible hour or doubles the half back, around the middle: the column
// values are recomputed from the block tables every time.
void ZoomStep(benchmark::State& state) {
    Measure(state, "ZoomStep", 10, [](HourInLargestWindow& shown, int64 iteration) {
        const int64 quarter = Pool.size / 4;
        return iteration % 2 == 0 ? shown.Show(quarter, 3 * quarter) : shown.Show(0, Pool.size);
    });
}
BENCHMARK(ZoomStep)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

// Half an hour in view, moved by a quarter of an hour forward and back.
void HalfViewScroll(benchmark::State& state) {
    Measure(state, "HalfViewScroll", 10, [](HourInLargestWindow& shown, int64 iteration) {
        const int64 span = Pool.size / 2;
        const int64 first = iteration % 2 == 0 ? span / 2 : 0;
        return shown.Show(first, first + span);
    });
}
BENCHMARK(HalfViewScroll)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace
