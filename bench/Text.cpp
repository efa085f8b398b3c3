#include <Font.h>
#include <TextMask.h>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A label of the length the editor's windows draw most, measured and drawn with warm caches.
const char* const kLabel = "Selection: 00:01:23.456 – 00:02:34.567";

void MeasureLabel(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(be_plain_font->StringWidth(kLabel));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::string(kLabel).size()));
}
BENCHMARK(MeasureLabel)->ThreadRange(1, 8)->UseRealTime();

void RenderLabel(benchmark::State& state) {
    BFont font;
    font.SetSize(float(state.range(0)));
    for (auto _ : state) {
        TextMask mask = TextMask::Render(font, kLabel);
        benchmark::DoNotOptimize(mask.coverage.data());
    }
}
BENCHMARK(RenderLabel)->Arg(12)->Arg(48);

// Every character new to the cache: what the first frame of a window costs.
void RenderNewGlyphs(benchmark::State& state) {
    float size = 8;
    for (auto _ : state) {
        BFont font;
        font.SetSize(size);
        size += 1.0f / 64;
        TextMask mask = TextMask::Render(font, "AaBbCcDdEe");
        benchmark::DoNotOptimize(mask.coverage.data());
    }
}
BENCHMARK(RenderNewGlyphs)->Iterations(2000);

} // namespace
