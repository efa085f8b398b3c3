#include "app/AudioLoader.h"
#include "app/AudioSaver.h"
#include "app/CommonPool.h"

#include <EntryRef.h>
#include <Message.h>

#include "ReferenceRun.h"

#include <benchmark/benchmark.h>

#include <sndfile.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int64 kFrames = int64(44100) * 60 * 60;

// Players run on SDL's dummy driver, and the recent-documents list goes to a temporary settings
// folder, not the user's.
const bool kQuietEnvironment = setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

// A temporary folder with a 60-minute stereo 16-bit WAV at 44.1 kHz that sox makes (two
// sines), made the first time it is asked for and removed when the program ends.
class HourLongWav {
public:
    static const HourLongWav& Get() {
        static HourLongWav sound;
        return sound;
    }

    ~HourLongWav() {
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }

    const std::string& Folder() const { return folder; }
    std::string Source() const { return folder + "/hour.wav"; }
    bool IsMade() const { return made; }

private:
    HourLongWav() {
        std::string pattern = std::filesystem::temp_directory_path() / "vexo-bench-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        folder = pattern;
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        made = RunReference({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", Source(), "synth",
                             "3600", "sine", "440", "sine", "660", "gain", "-3"});
    }

    std::string folder;
    bool made = false;
};

bool LoadThroughEditor(const std::string& path) {
    entry_ref ref;
    get_ref_for_path(path.c_str(), &ref);
    BMessage refs(B_REFS_RECEIVED);
    refs.AddRef("refs", &ref);
    return AudioLoader::Load(&refs, AudioLoader::LATER) && Pool.size == kFrames - 1;
}

bool SaveThroughEditor(const std::string& folder, const char* name) {
    media_file_format wav;
    int32 cookie = 0;
    while (get_next_file_format(&cookie, &wav) == B_OK && wav.sndfile_format != SF_FORMAT_WAV)
        ;
    media_codec_info codec;
    codec.sndfile_subtype = SF_FORMAT_PCM_16;
    entry_ref folder_ref;
    get_ref_for_path(folder.c_str(), &folder_ref);
    BMessage request('sveA');
    request.AddRef("directory", &folder_ref);
    request.AddString("name", name);
    return AudioSaver::Save(&request, 0, Pool.size, &wav, &codec);
}

// Each iteration does the editor's work once and sox's once; the time reported is the editor's,
// "ratio" the editor's time over sox's (the target is at most 1.5).
template <typename Editor, typename Reference>
void SideBySide(benchmark::State& state, Editor editor, Reference reference) {
    if (!HourLongWav::Get().IsMade()) {
        state.SkipWithError("sox could not make the hour-long WAV");
        return;
    }
    // One round of each first, untimed: the file is then in the page cache for both, and the
    // memory the editor fills has been touched once, as it has in a running editor.
    if (!editor() || !reference()) {
        state.SkipWithError("the first round failed");
        return;
    }
    double editor_seconds = 0;
    double sox_seconds = 0;
    for (auto _ : state) {
        bool editor_done = false;
        bool sox_done = false;
        const double editor_time = SecondsOf([&] { editor_done = editor(); });
        const double sox_time = SecondsOf([&] { sox_done = reference(); });
        if (!editor_done || !sox_done) {
            state.SkipWithError(!editor_done ? "the editor failed" : "sox failed");
            return;
        }
        state.SetIterationTime(editor_time);
        editor_seconds += editor_time;
        sox_seconds += sox_time;
    }
    state.counters["editor_s"] = editor_seconds / double(state.iterations());
    state.counters["sox_s"] = sox_seconds / double(state.iterations());
    state.counters["ratio"] = editor_seconds / sox_seconds;
    state.SetBytesProcessed(int64(state.iterations()) * kFrames * 4);
}

// Decoding, conversion to floats and the peak cache, against sox decoding to nothing.
void LoadHourLongWav(benchmark::State& state) {
    const HourLongWav& sound = HourLongWav::Get();
    // The editor's window makes its player before any file arrives.
    if (Pool.player == nullptr)
        Pool.InitBufferPlayer(44100);
    SideBySide(
        state, [&] { return LoadThroughEditor(sound.Source()); },
        [&] {
            return RunReference({"sox", sound.Source(), "-n"});
        });
}
BENCHMARK(LoadHourLongWav)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The loaded hour written as a 16-bit WAV, against sox converting the file to one.
void SaveHourLongWav(benchmark::State& state) {
    const HourLongWav& sound = HourLongWav::Get();
    if (Pool.size != kFrames - 1 && sound.IsMade() && !LoadThroughEditor(sound.Source())) {
        state.SkipWithError("the hour-long WAV could not be loaded");
        return;
    }
    SideBySide(
        state, [&] { return SaveThroughEditor(sound.Folder(), "saved.wav"); },
        [&] {
            return RunReference({"sox", sound.Source(), "-b", "16", sound.Folder() + "/sox.wav"});
        });
}
BENCHMARK(SaveHourLongWav)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
