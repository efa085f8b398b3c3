#include "ApplicationFixture.h"

#include "app/CommonPool.h"
#include "app/MyApplication.h"
#include "app/RecoveryFile.h"
#include "app/RecoveryOffers.h"
#include "lang/ZuLanguageClass.h"
#include "settings/Preferences.h"
#include "views/MainWindow.h"

#include <AppDefs.h>
#include <InstanceConnection.h>
#include <InstanceDirectory.h>
#include <Message.h>
#include <Messenger.h>

#include "ScopedVariable.h"
#include "ShownAlert.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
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
    // Several editors may share the folders; each writes a log of its own.
    explicit Editor(const TempFolder& folder, const std::string& log_name = "editor.log")
        : folder(folder), log_name(log_name) {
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
    bool Start(const std::vector<std::string>& files = {}) {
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
        const std::string log = folder.File(log_name);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        std::vector<char*> variables;
        for (std::string& variable : environment)
            variables.push_back(variable.data());
        variables.push_back(nullptr);
        std::vector<std::string> words{VEXO_EDITOR};
        words.insert(words.end(), files.begin(), files.end());
        std::vector<char*> arguments;
        for (std::string& word : words)
            arguments.push_back(word.data());
        arguments.push_back(nullptr);
        const int result = posix_spawn(&pid, VEXO_EDITOR, &actions, &attributes, arguments.data(),
                                       variables.data());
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
            if (!FilesIn("tmp", "VexoUndo").empty() && CatchesSignals())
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

    // Hands the message to the running editor, as another instance would. The editor catches
    // signals before it publishes itself for other instances, so it may not be found at once.
    status_t Deliver(const BMessage& message) const {
        ScopedVariable runtime("XDG_RUNTIME_DIR", Folder("runtime").c_str());
        const std::string name = InstanceDirectory::SocketName(MyApplication::kSignature, pid);
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        status_t result = B_ENTRY_NOT_FOUND;
        while (result == B_ENTRY_NOT_FOUND && std::chrono::steady_clock::now() < deadline) {
            result = InstanceConnection::Send(name, message, system_time() + 1000000);
            if (result == B_ENTRY_NOT_FOUND)
                std::this_thread::sleep_for(kPollPause);
        }
        return result;
    }

    // The files anywhere in one of the editor's folders (it may make a private folder in the
    // temporary one) whose names start with the prefix, sorted.
    std::vector<std::string> FilesIn(const std::string& place, const std::string& prefix) const {
        std::vector<std::string> found;
        std::error_code ignored;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(Folder(place), ignored)) {
            if (!entry.is_directory() && entry.path().filename().string().starts_with(prefix))
                found.push_back(entry.path().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    std::string OwnUndoFile() const { return UndoFile(pid); }
    std::string UndoFile(pid_t owner) const {
        return Folder("tmp") + "/VexoUndo" + std::to_string(owner);
    }

    // Whether the editor holds a lock on the file, as the kernel lists it (without taking one,
    // which would disturb the editor).
    bool HoldsLockOn(const std::string& path) const {
        struct stat info;
        if (stat(path.c_str(), &info) != 0)
            return false;
        const std::string inode = ":" + std::to_string(info.st_ino) + " ";
        const std::string owner = " " + std::to_string(pid) + " ";
        std::ifstream locks("/proc/locks");
        for (std::string line; std::getline(locks, line);) {
            if (line.find("FLOCK") != std::string::npos && line.find(owner) != std::string::npos &&
                line.find(inode) != std::string::npos)
                return true;
        }
        return false;
    }

    std::string Log() const { return folder.ReadFile(log_name); }
    std::string Folder(const std::string& name) const { return folder.File(name); }
    pid_t Pid() const { return pid; }

private:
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
    const std::string log_name;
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
    // The clipboard is kept between runs, for every instance.
    EXPECT_EQ(editor.FilesIn("tmp", ""),
              std::vector<std::string>{editor.Folder("tmp") + "/VexoClipBoard"});
    EXPECT_EQ(editor.FilesIn("data/Vexo", ""), std::vector<std::string>{});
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

const uint32 PASTE = 'PSTE';

// Samples that no integer file could hold: beyond full scale, the smallest subnormal, minus zero.
const std::vector<float> kClip = {1.5f, -2.25f, 1e-45f, -0.0f, 0.1f, -1.0f};
// The file's own samples, which loading keeps as they are.
const std::vector<float> kTone = {0.25f, -0.5f, 1e-30f, -1.0f};
constexpr int kToneRate = 48000;

std::vector<uint32> Bits(const std::vector<float>& samples) {
    std::vector<uint32> bits;
    for (float sample : samples)
        bits.push_back(std::bit_cast<uint32>(sample));
    return bits;
}

// The editor that offers what earlier runs kept, and notes what became of the document once the
// offers were answered, then quits without asking.
class RecoveringApplication : public MyApplication {
public:
    explicit RecoveringApplication(size_t answers) : answers_left(answers) {}

    void MessageReceived(BMessage* message) override {
        MyApplication::MessageReceived(message);
        if (message->what != RecoveryOffers::kAnswered || --answers_left > 0)
            return;
        if (window->Lock()) {
            title = window->Title();
            window->Unlock();
        }
        if (const float* memory = Pool.sample_memory)
            samples.assign(memory, memory + Pool.channels * (Pool.size + 1));
        frequency = Pool.frequency;
        channels = Pool.channels;
        changed = Pool.changed;
        has_file = Pool.file_ref.name != nullptr;
        Pool.changed = false;
        PostMessage(B_QUIT_REQUESTED);
    }

    size_t answers_left;
    std::string title;
    std::vector<float> samples;
    float frequency = 0;
    int32 channels = 0;
    bool changed = false;
    bool has_file = true;
};

// An editor ended by SIGTERM while a paste had changed the file it was started with.
class KeptChangesTest : public AudioFileTest {
protected:
    void SetUp() override {}

    // The clipboard file every instance of the user shares, as a copy in another editor writes it.
    void WriteClip() const {
        const int32 header[] = {1, int32(kClip.size() * sizeof(float)), 2, 0, 32};
        std::string bytes(reinterpret_cast<const char*>(header), sizeof(header));
        const float rate = 44100;
        memcpy(bytes.data() + 12, &rate, sizeof(rate));
        bytes.append(reinterpret_cast<const char*>(kClip.data()), kClip.size() * sizeof(float));
        editor_folder.WriteFile("tmp/VexoClipBoard", bytes);
    }

    // The paste goes in at the start: the clip, then the file's samples.
    static std::vector<float> ChangedSamples() {
        std::vector<float> samples = kClip;
        samples.insert(samples.end(), kTone.begin(), kTone.end());
        return samples;
    }

    // The paste saves an undo state before it inserts the clip, with the window locked until it
    // is done; the quit waits for that lock.
    void ChangeAndSignal(const std::string& file_name = "tone.wav") {
        WriteClip();
        const std::string tone =
            WriteSound(file_name, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, kToneRate, kTone);
        ASSERT_TRUE(editor.Start({tone}));
        ASSERT_TRUE(editor.WaitUntilRunning()) << editor.Log();
        ASSERT_EQ(editor.Deliver(BMessage(PASTE)), B_OK);
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        std::error_code ignored;
        while (std::filesystem::file_size(editor.OwnUndoFile(), ignored) == 0 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(kPollPause);
        editor.Send(SIGTERM);
        int exit_status = 0;
        ASSERT_TRUE(editor.WaitForExit(&exit_status)) << editor.Log();
        ASSERT_TRUE(WIFEXITED(exit_status)) << "ended by signal " << WTERMSIG(exit_status) << "\n"
                                            << editor.Log();
        ASSERT_EQ(WEXITSTATUS(exit_status), 0) << editor.Log();
    }

    std::vector<std::string> Kept() const {
        return editor.FilesIn("data/Vexo/" + std::string(RecoveryFile::kFolderName), "");
    }

    // Runs an editor in this process on the kept files and answers its offers with the buttons
    // in turn; the offers' texts, the document's name and the time it was kept.
    std::vector<std::string> AnswerOffers(const std::vector<int32>& buttons) {
        ScopedVariable data("XDG_DATA_HOME", editor.Folder("data").c_str());
        application = std::make_unique<RecoveringApplication>(buttons.size());
        Language.set("RECOVERY_OFFER", "%s|%s");
        std::vector<std::string> offered;
        std::thread answering([&] {
            for (int32 button : buttons) {
                BAlert* alert = ShownAlert();
                if (alert == nullptr)
                    return;
                offered.push_back(alert->Text());
                // The next alert may take this one's place in memory once it is gone: the
                // messenger knows it by a token that is never given again.
                const BMessenger answered(alert);
                ClickAlertButton(alert, button);
                const auto deadline = std::chrono::steady_clock::now() + kPatience;
                while (answered.IsValid() && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(kPollPause);
            }
        });
        application->Run();
        answering.join();
        return offered;
    }

    static constexpr int32 kDiscard = 0;
    static constexpr int32 kOpen = 1;

    TempFolder editor_folder;
    Editor editor{editor_folder};
    std::unique_ptr<RecoveringApplication> application;
};

TEST_F(KeptChangesTest,
       ASignalKeepsTheChangesAsFloatsInPrivateFilesAndNothingInTheTemporaryFolder) {
    ASSERT_NO_FATAL_FAILURE(ChangeAndSignal());
    EXPECT_EQ(editor.FilesIn("tmp", ""),
              std::vector<std::string>{editor.Folder("tmp") + "/VexoClipBoard"});
    const std::vector<std::string> kept = Kept();
    ASSERT_EQ(kept.size(), 2u) << editor.Log();
    for (const std::string& file : kept) {
        struct stat info;
        ASSERT_EQ(stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
    }
    struct stat folder_info;
    ASSERT_EQ(stat(editor.Folder("data/Vexo/Recovery").c_str(), &folder_info), 0);
    EXPECT_EQ(folder_info.st_mode & 0777, 0700u);

    SF_INFO info = {};
    SNDFILE* sound = sf_open(kept[0].c_str(), SFM_READ, &info);
    ASSERT_NE(sound, nullptr) << kept[0];
    EXPECT_EQ(info.format, SF_FORMAT_CAF | SF_FORMAT_FLOAT);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.samplerate, kToneRate);
    std::vector<float> samples(size_t(info.frames * info.channels));
    EXPECT_EQ(sf_readf_float(sound, samples.data(), info.frames), info.frames);
    sf_close(sound);
    EXPECT_EQ(Bits(samples), Bits(ChangedSamples()));
}

// "Open" gives the document back as it was, changed and titled after its file but with no file,
// so that saving asks where.
TEST_F(KeptChangesTest, TheNextStartOffersThemAndOpensThemExactly) {
    ASSERT_NO_FATAL_FAILURE(ChangeAndSignal());
    const std::vector<std::string> offered = AnswerOffers({kOpen});
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_TRUE(offered[0].starts_with("tone.wav|")) << offered[0];
    EXPECT_EQ(Bits(application->samples), Bits(ChangedSamples()));
    EXPECT_EQ(application->frequency, float(kToneRate));
    EXPECT_EQ(application->channels, 2);
    EXPECT_TRUE(application->changed);
    EXPECT_FALSE(application->has_file);
    EXPECT_EQ(application->title, "Vexo - *tone.wav") << "the kept changes are not saved";
    application.reset();
    EXPECT_EQ(Kept(), std::vector<std::string>{});
}

// Each kept document is offered once, one after the other; a discarded one is gone.
TEST_F(KeptChangesTest, EachIsOfferedOnceAndDiscardRemovesIt) {
    ASSERT_NO_FATAL_FAILURE(ChangeAndSignal("first.wav"));
    ASSERT_NO_FATAL_FAILURE(ChangeAndSignal("second.wav"));
    ASSERT_EQ(Kept().size(), 4u);
    const std::vector<std::string> offered = AnswerOffers({kDiscard, kOpen});
    ASSERT_EQ(offered.size(), 2u);
    const std::string opened = offered[1].substr(0, offered[1].find('|'));
    EXPECT_EQ(offered[0].substr(0, offered[0].find('|')),
              opened == "first.wav" ? "second.wav" : "first.wav");
    EXPECT_EQ(application->title, "Vexo - *" + opened);
    EXPECT_EQ(Bits(application->samples), Bits(ChangedSamples()));
    application.reset();
    EXPECT_EQ(Kept(), std::vector<std::string>{});
}

// An editor offers a kept document with the record locked; a signal while the offer is up ends it
// as any other, and the document stays kept.
TEST_F(KeptChangesTest, ASignalWhileAnOfferIsUpEndsTheEditorAndKeepsTheDocument) {
    ASSERT_NO_FATAL_FAILURE(ChangeAndSignal());
    const std::vector<std::string> kept = Kept();
    ASSERT_EQ(kept.size(), 2u);
    const std::string& record = kept[0].ends_with(RecoveryFile::kRecordEnding) ? kept[0] : kept[1];
    ASSERT_TRUE(editor.Start());
    ASSERT_TRUE(editor.WaitUntilRunning()) << editor.Log();
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!editor.HoldsLockOn(record) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kPollPause);
    ASSERT_TRUE(editor.HoldsLockOn(record)) << editor.Log();
    editor.Send(SIGTERM);
    int exit_status = 0;
    ASSERT_TRUE(editor.WaitForExit(&exit_status)) << "still running\n" << editor.Log();
    EXPECT_TRUE(WIFEXITED(exit_status) && WEXITSTATUS(exit_status) == 0) << editor.Log();
    EXPECT_EQ(Kept(), kept);
}

// A killed editor cannot tidy up: the next editor to start removes its undo file, and the half
// of a save that a killed run's record names, but never the files of an editor that runs.
TEST(EditorLeftoversTest, TheNextStartRemovesWhatKilledRunsLeftAndKeepsARunningOnes) {
    TempFolder folder;
    Editor killed(folder, "killed.log");
    Editor running(folder, "running.log");
    Editor next(folder, "next.log");
    ASSERT_TRUE(killed.Start());
    ASSERT_TRUE(killed.WaitUntilRunning()) << killed.Log();
    const std::string killed_undo = killed.OwnUndoFile();
    const std::string killed_pid = std::to_string(killed.Pid());
    killed.Send(SIGKILL);
    int exit_status = 0;
    ASSERT_TRUE(killed.WaitForExit(&exit_status));
    ASSERT_TRUE(std::filesystem::exists(killed_undo));

    ASSERT_TRUE(running.Start());
    ASSERT_TRUE(running.WaitUntilRunning()) << running.Log();
    EXPECT_FALSE(std::filesystem::exists(killed_undo));

    folder.WriteFile("song.wav", "the samples saved before");
    const std::string partial = ".song.wav-" + killed_pid + "-0123abcd";
    folder.WriteFile(partial, "half of a save");
    const std::string record = "data/Vexo/Saving/" + killed_pid + "-0123abcd.record";
    folder.WriteFile(record, folder.File(partial));
    ASSERT_TRUE(next.Start());
    ASSERT_TRUE(next.WaitUntilRunning()) << next.Log();
    EXPECT_FALSE(folder.Exists(partial));
    EXPECT_FALSE(folder.Exists(record));
    EXPECT_EQ(folder.ReadFile("song.wav"), "the samples saved before");
    EXPECT_TRUE(std::filesystem::exists(running.OwnUndoFile()));
    EXPECT_TRUE(std::filesystem::exists(next.OwnUndoFile()));

    for (Editor* editor : {&running, &next}) {
        editor->Send(SIGTERM);
        EXPECT_TRUE(editor->WaitForExit(&exit_status)) << editor->Log();
    }
}

} // namespace
