#include "app/CommonPool.h"
#include "app/ProgressWindow.h"
#include "filters/FilterList.h"
#include "filters/RealtimeFilter.h"
#include "settings/Preferences.h"

#include "ReferenceRun.h"

#include <benchmark/benchmark.h>

#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The progress window is a real one, on the headless display.
const bool kHeadlessDisplay = setenv("VEXO_DISPLAY", "headless", 1) == 0;

constexpr int32 kRate = 44100;
constexpr int64 kFrames = int64(kRate) * 60 * 10;
constexpr int64 kFloats = 2 * kFrames;
// One buffer of the sound player: 65536 bytes of stereo floats.
constexpr int32 kPlayerBufferFloats = 65536 / sizeof(float);
constexpr double kPlayerBufferSeconds = double(kPlayerBufferFloats / 2) / kRate;
// The preview may take at most this share of the time its buffer plays for.
constexpr double kPreviewTargetPercent = 5;

enum Row : int32 {
    NORMALIZE = 5,
    BASSBOOST = 7,
    COMPRESSOR = 8,
    AMPLIFIER = 9,
    DELAY = 11,
    REVERB = 12,
    ROOM = 13,
};

// Ten minutes of stereo in the pool's sample memory, allocated as the pool allocates it: two
// tones and a little noise on each side, with a copy to start every run from; and the same
// sound as a 16-bit WAV in a temporary folder for sox, removed when the program ends.
class TenMinuteDocument {
public:
    static TenMinuteDocument& Get() {
        static TenMinuteDocument document;
        return document;
    }

    ~TenMinuteDocument() {
        free(Pool.sample_memory);
        Pool.sample_memory = nullptr;
        Pool.channels = 0;
        Pool.size = 0;
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }

    bool IsMade() const { return made; }
    const std::string& WavPath() const { return wav_path; }

    // Puts the original sound back, with nothing selected.
    void Restore() {
        std::copy(original.begin(), original.end(), Pool.sample_memory.load());
        Pool.selection = NONE;
        Pool.pointer = 0;
        Pool.r_sel_pointer = 0;
    }

private:
    TenMinuteDocument() {
        original.resize(size_t(kFloats));
        uint32 noise = 1;
        for (int64 frame = 0; frame < kFrames; frame++) {
            const double time = double(frame) / kRate;
            noise = noise * 1664525 + 1013904223;
            const float hiss = float(int32(noise)) / 2147483648.0f * 0.02f;
            original[size_t(2 * frame)] = float(0.3 * std::sin(2 * M_PI * 440 * time) +
                                                0.15 * std::sin(2 * M_PI * 97 * time)) +
                                          hiss;
            original[size_t(2 * frame + 1)] = float(0.25 * std::sin(2 * M_PI * 660 * time) +
                                                    0.2 * std::sin(2 * M_PI * 55 * time)) -
                                              hiss;
        }
        auto* memory = static_cast<float*>(malloc(size_t(2 * (kFrames - 1) * 4 + 1024)));
        if (memory == nullptr)
            return;
        Pool.Init();
        Pool.sample_memory = memory;
        Pool.channels = 2;
        Pool.size = kFrames - 1;
        Pool.frequency = kRate;
        Restore();
        made = WriteWav();
    }

    bool WriteWav() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vexo-bench-XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr)
            return false;
        folder = pattern;
        wav_path = folder + "/ten-minutes.wav";
        SF_INFO info = {};
        info.samplerate = kRate;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open(wav_path.c_str(), SFM_WRITE, &info);
        if (file == nullptr)
            return false;
        const bool written = sf_writef_float(file, original.data(), kFrames) == kFrames;
        return sf_close(file) == 0 && written;
    }

    std::vector<float> original;
    std::string folder;
    std::string wav_path;
    bool made = false;
};

// The stored parameters the filters apply, as a repeat applies them; no undo state is saved.
void SetParameters() {
    Prefs.save_undo = false;
    Prefs.f_amplifier_value = 50;
    Prefs.f_normalize = 98;
}

ProgressWindow* Progress() {
    static ProgressWindow* window = [] {
        auto* progress = new ProgressWindow(BRect(0, 0, 300, 30));
        progress->Run();
        return progress;
    }();
    return window;
}

// Applies the registry's filter to the whole document as the repeat command does: chunks of
// 2048 floats through the filter, progress, write-back and the overview rebuilt afterwards.
void ApplyThroughFramework(int32 row) {
    ExecuteFilter(CreateFilter(row));
}

// Each iteration applies the filter to the ten minutes once and runs sox's nearest effect once
// on the same sound; the time reported is the filter's, "ratio" is its time over sox's.
void ApplyFilter(benchmark::State& state, int32 row, std::vector<std::string> effect,
                 double target) {
    TenMinuteDocument& document = TenMinuteDocument::Get();
    if (!kHeadlessDisplay || !document.IsMade()) {
        state.SkipWithError("the ten minutes of sound could not be made");
        return;
    }
    SetParameters();
    Pool.progress = Progress();
    std::vector<std::string> sox{"sox", document.WavPath(), "-n"};
    sox.insert(sox.end(), effect.begin(), effect.end());
    double vexo_seconds = 0;
    double sox_seconds = 0;
    for (auto _ : state) {
        document.Restore();
        const double vexo = SecondsOf([row] { ApplyThroughFramework(row); });
        bool sox_ran = false;
        sox_seconds += SecondsOf([&] { sox_ran = RunReference(sox); });
        if (!sox_ran) {
            state.SkipWithError("sox did not run");
            return;
        }
        state.SetIterationTime(vexo);
        vexo_seconds += vexo;
    }
    const double ratio = vexo_seconds / sox_seconds;
    state.counters["vexo_s"] = vexo_seconds / double(state.iterations());
    state.counters["sox_s"] = sox_seconds / double(state.iterations());
    state.counters["ratio"] = ratio;
    state.counters["target"] = target;
    state.SetLabel(ratio <= target ? "meets target" : "MISSES TARGET");
    state.SetBytesProcessed(int64(state.iterations()) * kFloats * int64(sizeof(float)));
}

#define APPLY_FILTER(name, row, target, ...)                                                       \
    BENCHMARK_CAPTURE(ApplyFilter, name, row, std::vector<std::string>{__VA_ARGS__}, target)       \
        ->UseManualTime()                                                                          \
        ->Iterations(3)                                                                            \
        ->Unit(benchmark::kMillisecond)

// 50 % is -6.02 dB, 98 % of full scale -0.175 dB; the others are the filters' own defaults:
// a shelf of 8 dB at 250 Hz; 8:1 above -32 dB with 4 dB of gain and 0.1 s attack and decay;
// one echo after 36 ms at half the level (sox scales its output by 0.66, below saturation);
// sox's reverb for both reverb and room.
APPLY_FILTER(Amplifier_vs_gain, AMPLIFIER, 1.0, "gain", "-6.0206");
APPLY_FILTER(Normalize_vs_norm, NORMALIZE, 1.0, "norm", "-0.1755");
APPLY_FILTER(BassBoost_vs_bass, BASSBOOST, 1.0, "bass", "+8", "250");
APPLY_FILTER(Compressor_vs_compand, COMPRESSOR, 1.5, "compand", "0.1,0.1", "-32,-32,0,-28", "4");
APPLY_FILTER(Delay_vs_echo, DELAY, 1.5, "echo", "1", "0.66", "36", "0.5");
APPLY_FILTER(Reverb_vs_reverb, REVERB, 1.5, "reverb");
APPLY_FILTER(Room_vs_reverb, ROOM, 1.5, "reverb");

// The live preview: one player buffer through the filter's FilterBuffer, against the time the
// buffer plays for.
void PreviewOneBuffer(benchmark::State& state, int32 row) {
    TenMinuteDocument& document = TenMinuteDocument::Get();
    if (!kHeadlessDisplay || !document.IsMade()) {
        state.SkipWithError("the ten minutes of sound could not be made");
        return;
    }
    SetParameters();
    RealtimeFilter* filter = CreateFilter(row);
    filter->InitFilter(kRate, 2, 0, 0);
    std::vector<float> buffer(kPlayerBufferFloats);
    double seconds = 0;
    int64 start = 0;
    for (auto _ : state) {
        // A new stretch of the sound each time, as playing goes on.
        std::copy_n(Pool.sample_memory + start, kPlayerBufferFloats, buffer.data());
        start = (start + kPlayerBufferFloats) % (kFloats - kPlayerBufferFloats);
        const double one = SecondsOf([&] { filter->FilterBuffer(buffer.data(), buffer.size()); });
        benchmark::DoNotOptimize(buffer.data());
        state.SetIterationTime(one);
        seconds += one;
    }
    filter->DeAllocate();
    filter->Quit();
    const double percent = 100 * seconds / double(state.iterations()) / kPlayerBufferSeconds;
    state.counters["percent_of_buffer"] = percent;
    state.counters["target_percent"] = kPreviewTargetPercent;
    state.SetLabel(percent < kPreviewTargetPercent ? "meets target" : "MISSES TARGET");
}

#define PREVIEW(name, row)                                                                         \
    BENCHMARK_CAPTURE(PreviewOneBuffer, name, row)->UseManualTime()->Unit(benchmark::kMicrosecond)

PREVIEW(Amplifier, AMPLIFIER);
PREVIEW(BassBoost, BASSBOOST);
PREVIEW(Compressor, COMPRESSOR);
PREVIEW(Delay, DELAY);
PREVIEW(Reverb, REVERB);
PREVIEW(Room, ROOM);

} // namespace
