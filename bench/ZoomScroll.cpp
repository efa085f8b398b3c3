#include "views/MainWindow.h"

#include "NoiseDocument.h"
#include "app/CommonPool.h"
#include "app/PlayCookie.h"
#include "common/StaticOrder.h"
#include "edit/History.h"
#include "lang/ZuLanguageClass.h"
#include "settings/Preferences.h"
#include "views/SampleView.h"

#include <HeadlessDisplay.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The headless display as the tests use it, unless the caller chose another (VEXO_DISPLAY=sdl
// under an X server measures the copy to a real window too).
const bool kDisplayChosen = setenv("VEXO_DISPLAY", "headless", 0) == 0;
// Nothing is played: the window's sound player needs no device.
const bool kSilent = setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

constexpr int64 kFrames = int64(44100) * 60 * 60;
constexpr double kTargetMs = 10;
constexpr int64 kIterations = 30;
constexpr bigtime_t kPatience = 30000000;

// The settings, clipboard and undo files of the benchmark go into a folder of its own, made
// before the preferences and key bindings load and removed after they have written their files.
class PrivateHome {
public:
    PrivateHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vexo-zoom-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        path = pattern;
        setenv("XDG_CONFIG_HOME", path.c_str(), 1);
        setenv("XDG_DATA_HOME", path.c_str(), 1);
        setenv("HOME", path.c_str(), 1);
    }
    ~PrivateHome() {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    const std::string& Path() const { return path; }

private:
    std::string path;
};

PrivateHome home __attribute__((init_priority(VEXO_ORDER_LANGUAGE - 1)));

// The language files of the source tree this benchmark was built from.
std::string LanguageFolder() {
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "Languages").string();
}

// The main window on the headless display, built from the preferences as the editor starts it,
// holding an hour of stereo noise set up as the loader leaves a loaded document.
class HourInMainWindow {
public:
    static HourInMainWindow& Get() {
        static HourInMainWindow shown;
        return shown;
    }

    // The window goes before the preferences and the pool it uses, and the samples with it.
    ~HourInMainWindow() {
        if (window != nullptr && window->Lock())
            window->Quit();
        free(Pool.sample_memory);
        Pool.sample_memory = nullptr;
        Pool.Init();
    }
    HourInMainWindow(const HourInMainWindow&) = delete;
    HourInMainWindow& operator=(const HourInMainWindow&) = delete;

    bool IsMade() const { return window != nullptr && Pool.sample_memory != nullptr; }

    // Resizes the window to width × height pixels; the views follow as after a user's resize.
    void SetSize(int32 width, int32 height) {
        window->Lock();
        window->ResizeTo(float(width - 1), float(height - 1));
        window->Unlock();
        window->WaitUntilIdle(kPatience);
    }

    int64 SampleViewWidth() {
        window->Lock();
        const int64 width = int64(window->sample_view->Bounds().Width());
        window->Unlock();
        return width;
    }

    // Shows `span` frames centred on the middle of the document, drawn before this returns.
    void ShowMiddle(int64 span) {
        window->Lock();
        span = std::clamp(span, int64(1), int64(Pool.size));
        Pool.l_pointer = (int64(Pool.size) - span) / 2;
        Pool.r_pointer = int64(Pool.l_pointer) + span;
        Pool.update_index = true;
        Pool.RedrawWindow();
        window->Unlock();
        window->WaitUntilIdle(kPatience);
    }

    // The seconds from posting the command to the window until the frame it caused has been
    // drawn into the back buffer and presented: the window draws and presents after each
    // message, before the message counts as handled, and anything the command posted on counts
    // as posted before it. Negative when the headless display was given no frame.
    double Command(uint32 code) {
        const int32 presents_before = Presents();
        const auto start = std::chrono::steady_clock::now();
        window->PostMessage(code);
        window->WaitUntilIdle(kPatience);
        const auto end = std::chrono::steady_clock::now();
        if (presents_before >= 0 && Presents() == presents_before)
            return -1;
        return std::chrono::duration<double>(end - start).count();
    }

    int64 VisibleSpan() const { return int64(Pool.r_pointer) - int64(Pool.l_pointer); }

private:
    HourInMainWindow() {
        if (!kDisplayChosen || !kSilent || home.Path().empty())
            return;
        Language.SetLanguageFolder(LanguageFolder().c_str());
        Prefs.FactorySettings();
        Prefs.SetString(Prefs.temp_dir, home.Path().c_str());
        Prefs.window_frame = BRect(50, 50, 849, 649);
        Prefs.Sync();
        window = new MainWindow(Prefs.window_frame);
        window->Show();
        window->WaitUntilIdle(kPatience);
        window->Lock();
        if (PutNoiseDocument(kFrames))
            OpenAsLoaded();
        window->Unlock();
        window->WaitUntilIdle(kPatience);
    }

    // What the loader sets for a document it has read, and the redraw it asks for.
    static void OpenAsLoaded() {
        Pool.frequency = 44100;
        Pool.pointer = 0;
        Pool.r_sel_pointer = 0;
        Pool.selection = NONE;
        Pool.l_pointer = 0;
        Pool.r_pointer = int64(Pool.size);
        play_cookie.current = Pool.sample_memory;
        play_cookie.start = Pool.sample_memory;
        play_cookie.end = Pool.sample_memory + Pool.channels * Pool.size;
        play_cookie.fraction = 0;
        Pool.changed = false;
        Pool.ResetIndexView();
        Hist.Reset();
        Pool.update_draw = true;
        Pool.update_cache = true;
        Pool.update_index = true;
        Pool.samples_changed = true;
        Pool.RedrawWindow();
        Pool.UpdateMenu();
    }

    // How many frames the headless display has been given for the window; -1 on a real
    // display, which does not count them.
    int32 Presents() {
        auto* display = dynamic_cast<HeadlessDisplay*>(DisplayServer::Get());
        HeadlessDisplay::WindowState state;
        if (display == nullptr || !display->GetWindowState(window->NativeWindow(), &state))
            return -1;
        return state.presents;
    }

    MainWindow* window = nullptr;
};

struct WindowSize {
    const char* name;
    int32 width;
    int32 height;
};

// The visible span a case starts from, given the sample view's width in pixels.
struct Span {
    const char* name;
    int64 (*frames)(int64 view_width);
};

const WindowSize kSizes[] = {{"800x600", 800, 600}, {"2048x1536", 2048, 1536}};

const Span kZoomSpans[] = {
    {"whole", [](int64) { return kFrames - 1; }},
    // Halfway between the two ends on a logarithmic scale.
    {"mid", [](int64 width) { return int64(std::sqrt(double(kFrames) * double(width))); }},
    {"1_frame_per_pixel", [](int64 width) { return width; }},
};

const Span kScrollSpans[] = {
    {"half", [](int64) { return kFrames / 2; }},
    kZoomSpans[1],
    kZoomSpans[2],
};

// Times `code` posted to the window, each time from `span` frames shown around the middle (a
// zoom out starts from half of it, so that it lands on it), and reports the mean against the
// target.
void MeasureCommand(benchmark::State& state, const std::string& name, WindowSize size, Span span,
                    uint32 code, bool lands_on_span) {
    HourInMainWindow& shown = HourInMainWindow::Get();
    if (!shown.IsMade()) {
        state.SkipWithError("the main window with an hour of samples could not be made");
        return;
    }
    shown.SetSize(size.width, size.height);
    const int64 frames = span.frames(shown.SampleViewWidth());
    const int64 start = lands_on_span ? frames / 2 : frames;
    double seconds = 0;
    double fastest = 1e9;
    double slowest = 0;
    for (auto _ : state) {
        shown.ShowMiddle(start);
        const double one = shown.Command(code);
        if (one < 0) {
            state.SkipWithError("the command presented no frame");
            return;
        }
        state.SetIterationTime(one);
        seconds += one;
        fastest = std::min(fastest, one);
        slowest = std::max(slowest, one);
    }
    const double mean_ms = 1000 * seconds / double(state.iterations());
    state.counters["ms"] = mean_ms;
    // The machine is shared: the fastest step shows the cost without other programs' load.
    state.counters["fastest_ms"] = 1000 * fastest;
    state.counters["slowest_ms"] = 1000 * slowest;
    state.counters["ratio"] = mean_ms / kTargetMs;
    state.counters["meets"] = mean_ms < kTargetMs ? 1 : 0;
    printf("%s: %lld -> %lld frames in view, %.3f ms on average (fastest %.3f, slowest %.3f), "
           "target %.0f ms: %s\n",
           name.c_str(), static_cast<long long>(start),
           static_cast<long long>(shown.VisibleSpan()), mean_ms, 1000 * fastest, 1000 * slowest,
           kTargetMs, mean_ms < kTargetMs ? "meets it" : "MISSES it");
}

void Register(WindowSize size, Span span, const char* command, uint32 code, bool lands_on_span) {
    const std::string name = std::string(command) + "/" + size.name + "/" + span.name;
    benchmark::RegisterBenchmark(name.c_str(),
                                 [=](benchmark::State& state) {
                                     MeasureCommand(state, name, size, span, code, lands_on_span);
                                 })
        ->UseManualTime()
        ->Iterations(kIterations)
        ->Unit(benchmark::kMillisecond);
}

[[maybe_unused]] const bool kRegistered = [] {
    for (const WindowSize& size : kSizes) {
        for (const Span& span : kZoomSpans) {
            Register(size, span, "zmIn", 'zmIn', false);
            Register(size, span, "zmOt", 'zmOt', true);
        }
        for (const Span& span : kScrollSpans) {
            Register(size, span, "Tllf", 'Tllf', false);
            Register(size, span, "Tlrg", 'Tlrg', false);
        }
    }
    return true;
}();

} // namespace
