#include "ApplicationFixture.h"

#include "app/CommonPool.h"
#include "app/MyApplication.h"
#include "lang/ZuLanguageClass.h"
#include "views/MainWindow.h"

#include <Entry.h>
#include <Message.h>
#include <Messenger.h>
#include <Window.h>

#include "ScopedVariable.h"
#include "ShownAlert.h"

#include <sndfile.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// The application started as the program starts it, with the arguments given. The test code
// 'tchg' marks the document changed with a save asked for before quitting, in the application's
// thread, as answering "SAVE" when quitting would.
class LaunchedApplication : public MyApplication {
public:
    static constexpr uint32 kChangeBeforeQuit = 'tchg';

    void RunWith(const std::vector<std::string>& files) {
        std::vector<const char*> arguments{"vexo"};
        for (const std::string& file : files)
            arguments.push_back(file.c_str());
        RunWithArguments(int32(arguments.size()), arguments.data());
    }
    void MessageReceived(BMessage* message) override {
        if (message->what != kChangeBeforeQuit) {
            MyApplication::MessageReceived(message);
            return;
        }
        Pool.changed = true;
        Pool.after_save = 2;
    }
};

// The whole editor in this process, on the headless display: no recording window of the test's.
// The application runs in the test's thread; a thread of the test acts as the user, and asks the
// application to quit itself when it has not quit in time.
class ApplicationTest : public AudioFileTest {
protected:
    void SetUp() override {}

    template <typename Condition> static bool WaitUntil(Condition condition) {
        for (int attempt = 0; attempt < 1000; attempt++) {
            if (condition())
                return true;
            snooze(10000);
        }
        return false;
    }

    // Runs the application with the files while the user acts; true when it quit by itself.
    template <typename User>
    bool RunAsUser(LaunchedApplication* application, const std::vector<std::string>& files,
                   User user) {
        std::atomic<bool> returned{false};
        bool quit_by_itself = false;
        std::thread acting([&] {
            user();
            quit_by_itself = WaitUntil([&] { return returned.load(); });
            if (!quit_by_itself)
                application->PostMessage(B_QUIT_REQUESTED);
        });
        application->RunWith(files);
        returned = true;
        acting.join();
        return quit_by_itself;
    }

    TempFolder data_home;
    ScopedVariable data{"XDG_DATA_HOME", data_home.Path().c_str()};
};

TEST_F(ApplicationTest, OpensTheFileItIsStartedWithSavesWhenTheSavePanelAsksAndThenQuitsAsAsked) {
    std::vector<int16> samples;
    for (int16 frame = 0; frame < 500; frame++) {
        samples.push_back(int16(frame * 10));
        samples.push_back(int16(-frame * 10));
    }
    const std::string path =
        WriteSound("start.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 32000, samples);
    auto* application = new LaunchedApplication();
    BWindow* window = application->window;
    BMessenger window_messenger(window);
    std::string title;
    bool loaded = false;
    const bool quit = RunAsUser(application, {path}, [&] {
        loaded = WaitUntil([] { return Pool.channels == 2 && Pool.size == 499; });
        if (loaded && window_messenger.LockTarget()) {
            title = window->Title();
            window->Unlock();
        }
        application->PostMessage(LaunchedApplication::kChangeBeforeQuit);
        BMessage request('sveA');
        entry_ref folder_ref;
        get_ref_for_path(folder.Path().c_str(), &folder_ref);
        request.AddRef("directory", &folder_ref);
        request.AddString("name", "saved.wav");
        application->PostMessage(&request);
    });
    delete application;

    EXPECT_TRUE(loaded);
    EXPECT_EQ(title, "Vexo - start.wav");
    EXPECT_TRUE(quit);
    EXPECT_FALSE(Pool.changed);
    const StoredSound stored = ReadSound(folder.File("saved.wav"));
    EXPECT_EQ(stored.frames, 500);
    EXPECT_EQ(stored.rate, 32000);
    EXPECT_TRUE(data_home.Exists("applications/vexo.desktop"));
    EXPECT_EQ(Pool.main_window, nullptr);
}

TEST_F(ApplicationTest, AFileDroppedOnTheApplicationWithoutADocumentOpensInIt) {
    const std::string path = WriteSound("dropped.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000,
                                        std::vector<int16>(300, 100));
    auto* application = new LaunchedApplication();
    bool loaded = false;
    const bool quit = RunAsUser(application, {}, [&] {
        WaitUntil([&] { return !application->IsLaunching(); });
        BMessage drop('DATA');
        entry_ref ref;
        get_ref_for_path(path.c_str(), &ref);
        drop.AddRef("refs", &ref);
        application->PostMessage(&drop);
        loaded = WaitUntil([] { return Pool.channels == 1 && Pool.size == 299; });
        application->PostMessage(B_QUIT_REQUESTED);
    });
    delete application;
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(quit);
}

// Arguments that name no file to open are told, each with its cause; the file among them opens.
TEST_F(ApplicationTest, ArgumentsThatAreNoFilesAreToldWithTheirCause) {
    const std::string path = WriteSound("given.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000,
                                        std::vector<int16>(300, 100));
    auto* application = new LaunchedApplication();
    // After the window has loaded the language.
    Language.set("ARGUMENT_NOT_OPENED", "%s: %s");
    Language.set("CAUSE_IS_FOLDER", "folder");
    Language.set("CAUSE_NOT_FOUND", "missing");
    std::string text;
    bool loaded = false;
    const bool quit = RunAsUser(
        application, {folder.Path(), "--an-option", path, folder.File("missing.wav")}, [&] {
            if (BAlert* alert = ShownAlert()) {
                text = alert->Text();
                ClickAlertButton(alert, 0);
            }
            loaded = WaitUntil([] { return Pool.channels == 1 && Pool.size == 299; });
            application->PostMessage(B_QUIT_REQUESTED);
        });
    delete application;
    EXPECT_EQ(text, folder.Path() + ": folder\n" + folder.File("missing.wav") + ": missing");
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(quit);
}

// A settings file that is no message at all is kept aside and told once, at the start that read
// it; the next start says nothing.
TEST_F(ApplicationTest, ADamagedSettingsFileIsToldOnceAtStart) {
    std::filesystem::create_directories(home.SettingsFile(""));
    std::ofstream(home.SettingsFile("Vexo")) << "not a settings file";
    for (bool first_start : {true, false}) {
        SCOPED_TRACE(first_start ? "first start" : "next start");
        auto* application = new LaunchedApplication();
        std::string text;
        const bool quit = RunAsUser(application, {}, [&] {
            WaitUntil([&] { return !application->IsLaunching(); });
            if (first_start) {
                BAlert* alert = ShownAlert();
                text = alert != nullptr ? alert->Text() : "";
                if (alert != nullptr)
                    ClickAlertButton(alert, 0);
            }
            application->PostMessage(B_QUIT_REQUESTED);
        });
        delete application;
        EXPECT_TRUE(quit);
        if (first_start) {
            EXPECT_NE(text.find("SETTINGS_DAMAGED"), std::string::npos) << text;
            EXPECT_TRUE(std::filesystem::exists(home.SettingsFile("Vexo.damaged")));
        }
    }
    EXPECT_FALSE(std::filesystem::exists(home.SettingsFile("Vexo.damaged-2")));
}

// The close box quits the window, which then asks the application to quit.
TEST_F(ApplicationTest, ClosingTheWindowQuitsTheApplication) {
    auto* application = new LaunchedApplication();
    BMessenger window_messenger(application->window);
    const bool quit = RunAsUser(application, {}, [&] {
        WaitUntil([&] { return !application->IsLaunching(); });
        window_messenger.SendMessage(B_QUIT_REQUESTED);
    });
    delete application;
    EXPECT_TRUE(quit);
    EXPECT_EQ(Pool.main_window, nullptr);
}

} // namespace
