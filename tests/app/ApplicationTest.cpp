#include "ApplicationFixture.h"

#include "app/CommonPool.h"
#include "app/MyApplication.h"

#include <Entry.h>
#include <Message.h>
#include <Window.h>

#include "ScopedVariable.h"

#include <sndfile.h>

#include <thread>

namespace {

// The application started as the program starts it, with the arguments given.
class LaunchedApplication : public MyApplication {
public:
    void RunWith(const std::string& file) {
        const char* arguments[] = {"vexo", file.c_str()};
        RunWithArguments(2, arguments);
    }
};

// The whole editor in this process, on the headless display: no recording window of the test's.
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
    std::string title;
    bool loaded = false;
    bool saved = false;
    bool quit_after_save = false;
    std::thread user([&] {
        loaded = WaitUntil([] { return Pool.channels == 2 && Pool.size == 499; });
        if (BWindow* window = Pool.main_window; loaded && window->Lock()) {
            title = window->Title();
            window->Unlock();
        }
        // As after answering "SAVE" when quitting with unsaved changes.
        Pool.changed = true;
        Pool.after_save = 2;
        BMessage request('sveA');
        entry_ref folder_ref;
        get_ref_for_path(folder.Path().c_str(), &folder_ref);
        request.AddRef("directory", &folder_ref);
        request.AddString("name", "saved.wav");
        application->PostMessage(&request);
        saved = WaitUntil([] { return !Pool.changed; });
        quit_after_save = WaitUntil([] { return Pool.main_window == nullptr; });
        if (!quit_after_save)
            application->PostMessage(B_QUIT_REQUESTED);
    });
    application->RunWith(path);
    user.join();
    delete application;

    EXPECT_TRUE(loaded);
    EXPECT_EQ(title, "Vexo - start.wav");
    ASSERT_TRUE(saved);
    EXPECT_TRUE(quit_after_save);
    const StoredSound stored = ReadSound(folder.File("saved.wav"));
    EXPECT_EQ(stored.frames, 500);
    EXPECT_EQ(stored.rate, 32000);
    EXPECT_TRUE(data_home.Exists("applications/vexo.desktop"));
    EXPECT_EQ(Pool.main_window, nullptr);
}

} // namespace
