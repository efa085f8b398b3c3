#include "app/CommonPool.h"
#include "edit/EditSupport.h"
#include "edit/History.h"
#include "edit/MyClipBoard.h"
#include "settings/Preferences.h"

#include "ReferenceRun.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int32 kRate = 44100;
constexpr int64 kClipFrames = int64(kRate) * 60 * 10;
// The document is the ten minutes and one more second, so that the paste goes back into a
// document that is not empty, saving an undo state as a paste does.
constexpr int64 kDocumentFrames = kClipFrames + kRate;
constexpr int64 kClipBytes = kClipFrames * 2 * int64(sizeof(float));

// A temporary folder as the preferences' temp_dir, with the clipboard and the undo history
// opened there and a file of the clip's size for cp to copy; removed when the program ends.
class Workplace {
public:
    static Workplace& Get() {
        static Workplace workplace;
        return workplace;
    }

    ~Workplace() {
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }

    bool IsMade() const { return made; }
    const std::string& Folder() const { return folder; }

private:
    Workplace() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vexo-bench-XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        folder = pattern;
        Prefs.SetString(Prefs.temp_dir, folder.c_str());
        Prefs.save_undo = true;
        ClipBoard.Init();
        Hist.Init();
        std::ofstream source(folder + "/source", std::ios::binary);
        const std::vector<char> block(1 << 20, 'x');
        for (int64 written = 0; written < kClipBytes + 20; written += int64(block.size()))
            source.write(block.data(),
                         std::min<int64>(int64(block.size()), kClipBytes + 20 - written));
        made = bool(source);
    }

    std::string folder;
    bool made = false;
};

// Two sines in ten minutes and a second of stereo at 44.1 kHz.
void MakeDocument() {
    free(Pool.sample_memory);
    Pool.sample_memory = static_cast<float*>(malloc(SampleMemoryBytes(2, kDocumentFrames - 1)));
    float* memory = Pool.sample_memory;
    for (int64 frame = 0; frame < kDocumentFrames; frame++) {
        const double time = double(frame) / kRate;
        memory[frame * 2] = float(0.5 * std::sin(2 * M_PI * 440 * time));
        memory[frame * 2 + 1] = float(0.4 * std::sin(2 * M_PI * 660 * time));
    }
    Pool.channels = 2;
    Pool.size = kDocumentFrames - 1;
    Pool.frequency = kRate;
    Pool.sample_bits = 16;
    Pool.l_pointer = 0;
    Pool.r_pointer = Pool.size;
}

void SelectClip() {
    Pool.pointer = 0;
    Pool.r_sel_pointer = kClipFrames - 1;
    Pool.selection = BOTH;
}

// cp of a file of the clip's size within the same folder: the reference.
bool CopyWithCp(const std::string& folder) {
    return RunReference({"cp", folder + "/source", folder + "/target"});
}

// Each iteration runs the editor's work once and cp once; the time reported is the editor's, and
// "ratio" is its time over cp's.
template <typename Work> void AgainstCp(benchmark::State& state, Work work) {
    Workplace& workplace = Workplace::Get();
    if (!workplace.IsMade()) {
        state.SkipWithError("the temporary folder could not be made");
        return;
    }
    MakeDocument();
    double editor_seconds = 0;
    double cp_seconds = 0;
    for (auto _ : state) {
        bool done = false;
        bool copied = false;
        const double editor = SecondsOf([&] { done = work(); });
        const double cp = SecondsOf([&] { copied = CopyWithCp(workplace.Folder()); });
        if (!done || !copied) {
            state.SkipWithError(!done ? "the editor's work failed" : "cp did not run");
            return;
        }
        state.SetIterationTime(editor);
        editor_seconds += editor;
        cp_seconds += cp;
    }
    state.counters["editor_s"] = editor_seconds / double(state.iterations());
    state.counters["cp_s"] = cp_seconds / double(state.iterations());
    state.counters["ratio"] = editor_seconds / cp_seconds;
    state.SetBytesProcessed(int64(state.iterations()) * kClipBytes);
}

// Copying ten minutes of stereo to the clipboard file; the target is at most 2 × cp.
void CopyTenMinutes(benchmark::State& state) {
    AgainstCp(state, [] {
        SelectClip();
        return ClipBoard.Copy();
    });
}
BENCHMARK(CopyTenMinutes)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Cutting the ten minutes and pasting them back as the editor does: the clip written, the
// removal's undo state written, the peak cache rebuilt, the clip read back, the insertion's undo
// state, the peak cache again. The target is at most 4 × cp.
void CutThenPasteTenMinutes(benchmark::State& state) {
    AgainstCp(state, [] {
        SelectClip();
        ClipBoard.Cut(true);
        if (Pool.size != kDocumentFrames - kClipFrames - 1 || !Hist.HasUndo())
            return false;
        ClipBoard.Paste();
        return Pool.size == kDocumentFrames - 1 && Hist.HasUndo();
    });
}
BENCHMARK(CutThenPasteTenMinutes)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
