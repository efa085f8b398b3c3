#include "ApplicationFixture.h"

#include "app/CommonPool.h"
#include "app/MyApplication.h"
#include "settings/Preferences.h"
#include "views/MainWindow.h"

#include <AppDefs.h>
#include <Message.h>

#include "ScopedVariable.h"
#include "ShownAlert.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// Only a hang takes this long: the editor starts and ends within a few seconds even under a
// sanitizer on two cores.
constexpr auto kPatience = std::chrono::seconds(30);
constexpr auto kPollPause = std::chrono::milliseconds(10);
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The editor, headless and silent, in folders of its own: the test's environment with every
// folder the editor writes to pointed into `folder`, and no display.
class Editor {
public:
    explicit Editor(const TempFolder& folder) : folder(folder) {
        for (const char* name : {"home", "config", "data", "runtime", "tmp"})
            mkdir(Folder(name).c_str(), 0700);
        const std::map<std::string, std::string> own = {
            {"HOME", Folder("home")},          {"XDG_CONFIG_HOME", Folder("config")},
            {"XDG_DATA_HOME", Folder("data")}, {"XDG_RUNTIME_DIR", Folder("runtime")},
            {"TMPDIR", Folder("tmp")},         {"VEXO_DISPLAY", "headless"},
            {"SDL_AUDIODRIVER", "dummy"},
        };
        for (char** entry = environ; *entry != nullptr; entry++) {
            const std::string variable(*entry, strcspn(*entry, "="));
            if (own.count(variable) == 0 && variable != "DISPLAY" && variable != "WAYLAND_DISPLAY")
                environment.push_back(*entry);
        }
        for (const auto& [variable, value] : own)
            environment.push_back(variable + "=" + value);
    }

    ~Editor() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    // The editor starts with the three signals at their default disposition, whatever the test
    // program inherited (a shell without job control starts background programs ignoring
    // SIGINT), and its output goes to a log.
    bool Start() {
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int number : kSignals)
            sigaddset(&defaults, number);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string log = folder.File("editor.log");
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        std::vector<char*> variables;
        for (std::string& variable : environment)
            variables.push_back(variable.data());
        variables.push_back(nullptr);
        char* arguments[] = {const_cast<char*>(VEXO_EDITOR), nullptr};
        const int result =
            posix_spawn(&pid, VEXO_EDITOR, &actions, &attributes, arguments, variables.data());
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        if (result != 0)
            pid = -1;
        return result == 0;
    }

    // The editor catches the signals once its application runs, after its window (and with it
    // the undo file) was made. The kernel tells which signals a process catches; the instance
    // socket would tell too, but it cannot be made when the test's folders lie too deep for a
    // socket's path.
    bool WaitUntilRunning() {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < deadline) {
            if (!UndoFiles().empty() && CatchesSignals())
                return true;
            int exit_status = 0;
            if (waitpid(pid, &exit_status, WNOHANG) == pid) {
                pid = -1;
                return false;
            }
            std::this_thread::sleep_for(kPollPause);
        }
        return false;
    }

    // The exit status as waitpid gives it; false when the editor is still running at the
    // deadline.
    bool WaitForExit(int* exit_status) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < deadline) {
            if (waitpid(pid, exit_status, WNOHANG) == pid) {
                pid = -1;
                return true;
            }
            std::this_thread::sleep_for(kPollPause);
        }
        return false;
    }

    // Never to -1 or 0, which would reach every process of the user or of the group.
    void Send(int number) const {
        if (pid > 0)
            kill(pid, number);
    }

    // The undo files anywhere in the temporary folder (the editor may make a private folder in
    // it).
    std::vector<std::string> UndoFiles() const {
        std::vector<std::string> found;
        std::error_code ignored;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(Folder("tmp"), ignored)) {
            if (entry.path().filename().string().rfind("VexoUndo", 0) == 0)
                found.push_back(entry.path().string());
        }
        return found;
    }

    std::string Log() const { return folder.ReadFile("editor.log"); }

private:
    std::string Folder(const std::string& name) const { return folder.File(name); }

    bool CatchesSignals() const {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("SigCgt:", 0) != 0)
                continue;
            const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
            for (int number : kSignals) {
                if ((caught & (1ULL << (number - 1))) == 0)
                    return false;
            }
            return true;
        }
        return false;
    }

    const TempFolder& folder;
    std::vector<std::string> environment;
    pid_t pid = -1;
};

class EditorSignalTest : public testing::TestWithParam<int> {};

// Logging out sends SIGHUP or SIGTERM, Ctrl+C in a terminal SIGINT: each is a quit that asks
// nothing and leaves nothing behind.
TEST_P(EditorSignalTest, TheEditorEndsCleanly) {
    TempFolder folder;
    Editor editor(folder);
    ASSERT_TRUE(editor.Start());
    ASSERT_TRUE(editor.WaitUntilRunning()) << editor.Log();
    editor.Send(GetParam());
    int exit_status = 0;
    ASSERT_TRUE(editor.WaitForExit(&exit_status)) << "still running\n" << editor.Log();
    ASSERT_TRUE(WIFEXITED(exit_status)) << "ended by signal " << WTERMSIG(exit_status) << "\n"
                                        << editor.Log();
    EXPECT_EQ(WEXITSTATUS(exit_status), 0) << editor.Log();
    EXPECT_EQ(editor.UndoFiles(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, EditorSignalTest, testing::ValuesIn(kSignals),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(sigabbrev_np(info.param));
                         });

// The editor with unsaved changes, made in the application's thread as they would be.
class ChangedApplication : public MyApplication {
public:
    void ReadyToRun() override {
        Pool.changed = true;
        MyApplication::ReadyToRun();
    }
};

// The same quit in this process, with unsaved changes that would otherwise be asked about.
class SignalledQuitTest : public AudioFileTest {
protected:
    void SetUp() override {}

    TempFolder data_home;
    ScopedVariable data{"XDG_DATA_HOME", data_home.Path().c_str()};
};

TEST_F(SignalledQuitTest, AsksNothingAndDoesWhatEveryQuitDoes) {
    auto* application = new ChangedApplication();
    MainWindow* window = application->window;
    ASSERT_TRUE(window->Lock());
    window->MoveTo(BPoint(123, 77));
    window->Unlock();
    BMessage request(B_QUIT_REQUESTED);
    request.AddInt32("signal", SIGTERM);
    application->PostMessage(&request);
    // Should the unsaved-changes alert come up, it is answered, so that the test ends.
    std::atomic<bool> returned{false};
    bool asked = false;
    std::thread rescuer([&] {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!returned.load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(kPollPause);
        if (returned.load())
            return;
        BAlert* alert = ShownAlert();
        asked = alert != nullptr;
        if (asked)
            ClickAlertButton(alert, 1);
    });
    application->Run();
    returned.store(true);
    rescuer.join();
    delete application;
    EXPECT_FALSE(asked);
    EXPECT_EQ(Prefs.window_frame.LeftTop(), BPoint(123, 77));
    EXPECT_EQ(Pool.main_window, nullptr);
}

} // namespace
