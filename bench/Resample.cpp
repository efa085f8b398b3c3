#include "app/CommonPool.h"
#include "edit/EditSupport.h"
#include "filters/ResampleWindow.h"
#include "settings/Preferences.h"

#include <SoundPlayer.h>

#include "ReferenceRun.h"

#include <benchmark/benchmark.h>

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int32 kRate = 44100;
constexpr int32 kNewRate = 22050;
constexpr int64 kFrames = int64(kRate) * 60 * 10;
constexpr double kTargetSpeedup = 3;

// The conversion makes the sound player again; it needs no sound card.
const bool kDummyAudio = setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

// Ten minutes of stereo at 44.1 kHz, two sines at 16-bit steps: as samples to put into the
// pool, and as a 16-bit WAV in a temporary folder for sox, removed when the program ends.
class TenMinutes {
public:
    static const TenMinutes& Get() {
        static TenMinutes sound;
        return sound;
    }

    ~TenMinutes() {
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }

    bool IsMade() const { return made; }
    std::string File(const char* name) const { return folder + "/" + name; }

    // A document of the samples, as loading leaves it.
    void PutInPool() const {
        free(Pool.sample_memory);
        Pool.sample_memory = static_cast<float*>(malloc(SampleMemoryBytes(2, kFrames - 1)));
        memcpy(Pool.sample_memory, samples.data(), samples.size() * sizeof(float));
        Pool.channels = 2;
        Pool.size = kFrames - 1;
        Pool.frequency = kRate;
        Pool.sample_bits = 16;
        Pool.pointer = 0;
        Pool.selection = NONE;
        Pool.l_pointer = 0;
        Pool.r_pointer = kFrames - 1;
    }

private:
    TenMinutes() : samples(size_t(2 * kFrames)) {
        for (int64 frame = 0; frame < kFrames; frame++) {
            const double time = double(frame) / kRate;
            samples[2 * frame] = std::round(16384 * std::sin(2 * M_PI * 440 * time)) / 32768;
            samples[2 * frame + 1] = std::round(13107 * std::sin(2 * M_PI * 660 * time)) / 32768;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "vexo-bench-XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        folder = pattern;
        made = WriteWav();
    }

    bool WriteWav() const {
        SF_INFO info{};
        info.samplerate = kRate;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open(File("in.wav").c_str(), SFM_WRITE, &info);
        if (file == nullptr)
            return false;
        const bool written = sf_writef_float(file, samples.data(), kFrames) == kFrames;
        return sf_close(file) == 0 && written;
    }

    std::vector<float> samples;
    std::string folder;
    bool made = false;
};

// Each iteration converts the document to 22050 Hz, 16 bits, stereo with DoResample, through its
// work file (the undo state is left out: sox keeps none), and the WAV with sox's rate effect. The
// time reported is the editor's; "speedup" is sox's time over the editor's, and the target is at
// least 3.
void ResampleTenMinutesOfStereo(benchmark::State& state) {
    const TenMinutes& sound = TenMinutes::Get();
    if (!sound.IsMade() || !kDummyAudio) {
        state.SkipWithError("the WAV could not be written");
        return;
    }
    Prefs.save_undo = false;
    Prefs.f_resample_freq = kNewRate;
    Prefs.f_resample_mono = false;
    Prefs.f_resample_bits = 16;
    double editor_seconds = 0;
    double sox_seconds = 0;
    for (auto _ : state) {
        sound.PutInPool();
        // SDL's dummy driver, which the benchmark plays on, takes a whole buffer's time to close a
        // player; with a sound card that is a few milliseconds. The player of the last
        // conversion goes before the timing, and the conversion makes its own.
        Pool.DeletePlayer();
        const double editor = SecondsOf([] { DoResample(); });
        bool converted = false;
        const double sox = SecondsOf([&] {
            converted =
                RunReference({"sox", sound.File("in.wav"), sound.File("out.wav"), "rate", "22050"});
        });
        if (Pool.size != kFrames / 2 || Pool.frequency != kNewRate || !converted) {
            state.SkipWithError(!converted ? "sox did not run" : "the document was not converted");
            return;
        }
        state.SetIterationTime(editor);
        editor_seconds += editor;
        sox_seconds += sox;
    }
    const double speedup = sox_seconds / editor_seconds;
    state.counters["editor_s"] = editor_seconds / double(state.iterations());
    state.counters["sox_s"] = sox_seconds / double(state.iterations());
    state.counters["speedup"] = speedup;
    state.counters["target_met"] = speedup >= kTargetSpeedup ? 1 : 0;
    printf("DoResample is %.1f x as fast as sox (target %.0f x): %s\n", speedup, kTargetSpeedup,
           speedup >= kTargetSpeedup ? "met" : "NOT met");
    state.SetItemsProcessed(int64(state.iterations()) * kFrames);
}
BENCHMARK(ResampleTenMinutesOfStereo)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
