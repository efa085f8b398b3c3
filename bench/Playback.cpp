#include "app/BufferPlayer.h"
#include "app/CommonPool.h"
#include "app/PlayCookie.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr float kPlayerRate = 44100;
constexpr size_t kBufferBytes = 65536;
constexpr int64 kDocumentFrames = int64(kPlayerRate) * 60;
// The fill function may take at most this share of the time the buffer plays for.
constexpr double kTargetPercent = 1;

// A minute of stereo sound in the pool, played in a loop so that it never ends.
void LoadDocument(float frequency) {
    Pool.Init();
    Pool.channels = 2;
    Pool.size = kDocumentFrames - 1;
    Pool.frequency = frequency;
    Pool.player_frequency = kPlayerRate;
    auto* memory = static_cast<float*>(malloc(size_t(2 * (kDocumentFrames - 1) * 4 + 1024)));
    for (int64 sample = 0; sample < 2 * kDocumentFrames; sample++)
        memory[sample] = float(std::sin(double(sample) * 0.001));
    Pool.sample_memory = memory;
    play_cookie.loop = true;
    Pool.StartPlaying(0, true);
}

void UnloadDocument() {
    Pool.StopPlaying();
    play_cookie.loop = false;
    free(Pool.sample_memory);
    Pool.sample_memory = nullptr;
    Pool.Init();
}

// One buffer of the sound player against the time it plays for, at the document's rate given
// as the argument.
void FillOneBuffer(benchmark::State& state) {
    LoadDocument(float(state.range(0)));
    media_raw_audio_format format;
    format.frame_rate = kPlayerRate;
    format.channel_count = 2;
    format.format = media_raw_audio_format::B_AUDIO_FLOAT;
    std::vector<float> buffer(kBufferBytes / sizeof(float));
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        BufferPlayer(&play_cookie, buffer.data(), kBufferBytes, format);
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    UnloadDocument();
    const double buffer_seconds = double(kBufferBytes / (2 * sizeof(float))) / kPlayerRate;
    const double percent = 100 * elapsed.count() / double(state.iterations()) / buffer_seconds;
    state.counters["percent_of_buffer"] = percent;
    state.counters["target_percent"] = kTargetPercent;
    state.SetLabel(percent < kTargetPercent ? "within target" : "OVER TARGET");
}
BENCHMARK(FillOneBuffer)->Arg(44100)->Arg(48000)->Arg(22050)->Unit(benchmark::kMicrosecond);

} // namespace
