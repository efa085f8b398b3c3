#include "DummyAudio.h"
#include "PoolDocument.h"
#include "RateWindowTest.h"
#include "RecordingWindow.h"

#include "app/CommonPool.h"
#include "filters/FreqWindow.h"
#include "filters/NumberList.h"
#include "settings/Preferences.h"

#include <Button.h>
#include <SoundPlayer.h>
#include <TempFolder.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr int32 kNoItem = -1;
constexpr int32 kItem96000 = 0;
constexpr int32 kItem44100 = 3;
constexpr int32 kItem22050 = 5;

// The speed of the last buffer played, in document frames per output frame, read from the
// played samples: the left sample of each document frame is the frame's number.
void MeasureSpeed(float* buffer, uint32 count, void* cookie) {
    const uint32 frames = count / 2;
    if (frames >= 2)
        static_cast<std::atomic<float>*>(cookie)->store((buffer[2 * (frames - 1)] - buffer[0]) /
                                                        float(frames - 1));
}

// A set-frequency window over a document of the rate, with a recording main window.
class FreqWindowTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kHeadlessDisplay && kDummyAudio);
        main_window->Run();
        Pool.main_window = main_window;
        // Short buffers, so that a change of speed is heard soon.
        Prefs.buffer_size = 4096;
    }
    void TearDown() override {
        Pool.RemovePlayHook(MeasureSpeed, hook_slot);
        Pool.StopPlaying();
        Pool.DeletePlayer();
        Pool.main_window = nullptr;
        Prefs.buffer_size = buffer_size;
    }

    // Ten seconds of mono at the rate; the window and playback before end first.
    FreqWindow* Open(float frequency) {
        driver.reset();
        Pool.StopPlaying();
        document.reset();
        document = std::make_unique<PoolDocument>(1, 441000, frequency);
        auto* window = new FreqWindow(BPoint(300, 200));
        driver = std::make_unique<WindowDriver>(window);
        return window;
    }
    void StartPlaying() {
        Pool.InitBufferPlayer(44100);
        hook_slot = Pool.SetPlayHook(MeasureSpeed, 0, &speed);
        Pool.StartPlaying(0, true);
    }
    // Waits until a buffer is played at the speed.
    bool PlaysAt(float wanted) {
        for (int attempt = 0; attempt < 300; attempt++) {
            if (std::fabs(speed.load() - wanted) < 0.01f)
                return true;
            snooze(10000);
        }
        return false;
    }
    int32 Selected(FreqWindow* window) {
        int32 selected = kNoItem;
        driver->InWindow([&] { selected = window->rate_list->CurrentSelection(); });
        return selected;
    }
    int32 Shown(FreqWindow* window) {
        int32 value = 0;
        driver->InWindow([&] { value = window->rate_control->Value(); });
        return value;
    }
    BButton* Button(FreqWindow* window, const char* name) {
        BButton* button = nullptr;
        driver->InWindow([&] { button = static_cast<BButton*>(window->FindView(name)); });
        return button;
    }

    const int32 buffer_size = Prefs.buffer_size;
    SettingsHome home;
    RecordingWindow* main_window = new RecordingWindow;
    WindowDriver main_driver{main_window};
    std::unique_ptr<PoolDocument> document;
    std::unique_ptr<WindowDriver> driver;
    std::atomic<float> speed{0};
    int32 hook_slot = -1;
};

TEST_F(FreqWindowTest, OpensOnTheDocumentsRate) {
    struct Case {
        float frequency;
        int32 selected;
        int32 shown;
    };
    const Case cases[] = {
        {44100, kItem44100, 44100},
        {96000, kItem96000, 96000},
        {30000, kNoItem, 30000},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.frequency);
        FreqWindow* window = Open(test.frequency);
        EXPECT_EQ(Selected(window), test.selected);
        EXPECT_EQ(Shown(window), test.shown);
        EXPECT_EQ(window->saved_frequency, test.frequency);
        driver->InWindow([&] {
            EXPECT_STREQ(window->Title(), "FREQ_WINDOW");
            EXPECT_EQ(window->Feel(), B_FLOATING_SUBSET_WINDOW_FEEL);
            EXPECT_EQ(window->Frame(), BRect(210, 110, 390, 290));
        });
        driver.reset();
    }
}

TEST_F(FreqWindowTest, TypedRatesChangeTheRateAtOnceWithinTheRange) {
    struct Case {
        const char* typed;
        float frequency;
        int32 selected;
    };
    const Case cases[] = {
        {"30000", 30000, kNoItem},     {"22050", 22050, kItem22050}, {"96000", 96000, kItem96000},
        {"100000", 96000, kItem96000}, {"1000", 4000, kNoItem},
    };
    FreqWindow* window = Open(44100);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.typed);
        TypeInto(*driver, window->rate_control, test.typed);
        EXPECT_EQ(float(Pool.frequency), test.frequency);
        EXPECT_EQ(Selected(window), test.selected);
        EXPECT_EQ(Shown(window), int32(test.frequency));
    }
}

// While the sound plays, a chosen rate is heard at once; CANCEL and the close box bring back the
// document's rate, and its speed.
TEST_F(FreqWindowTest, AChosenRateIsHeardAtOnceUntilCancelled) {
    for (bool close_box : {false, true}) {
        SCOPED_TRACE(close_box ? "close box" : "CANCEL");
        FreqWindow* window = Open(44100);
        StartPlaying();
        ASSERT_TRUE(PlaysAt(1));
        ClickItem(*driver, window->rate_list, kItem22050);
        EXPECT_EQ(float(Pool.frequency), 22050);
        EXPECT_EQ(Shown(window), 22050);
        EXPECT_TRUE(PlaysAt(0.5f));
        if (close_box)
            driver->window->PostMessage(B_QUIT_REQUESTED);
        else
            ClickToClose(*driver, Button(window, "CANCEL"));
        EXPECT_TRUE(WaitUntilGone(window));
        EXPECT_EQ(float(Pool.frequency), 44100);
        EXPECT_TRUE(PlaysAt(1));
        EXPECT_FALSE(Pool.changed);
        Pool.RemovePlayHook(MeasureSpeed, hook_slot);
        hook_slot = -1;
    }
}

// OK keeps the rate and makes a player for it, which is not started: playback ends. Saving
// writes the new rate, so the document has changes to save; OK on the same rate changes nothing.
TEST_F(FreqWindowTest, OkKeepsTheRateWithANewPlayerForIt) {
    FreqWindow* window = Open(44100);
    StartPlaying();
    const media_format format = Pool.format;
    ClickItem(*driver, window->rate_list, kItem22050);
    ClickToClose(*driver, Button(window, "OK"));
    ASSERT_TRUE(WaitUntilGone(window));
    EXPECT_EQ(float(Pool.frequency), 22050);
    ASSERT_NE(Pool.player, nullptr);
    EXPECT_EQ(float(Pool.player_frequency), 22050);
    EXPECT_FALSE(Pool.player->HasData());
    EXPECT_EQ(memcmp(&Pool.format, &format, sizeof(format)), 0);
    EXPECT_EQ(static_cast<float*>(Pool.sample_memory)[100], PoolDocument::Left(100));
    EXPECT_TRUE(Pool.changed);

    Pool.changed = false;
    window = Open(22050);
    ClickToClose(*driver, Button(window, "OK"));
    ASSERT_TRUE(WaitUntilGone(window));
    EXPECT_FALSE(Pool.changed);
}

} // namespace
