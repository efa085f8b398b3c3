#pragma once

#include "DummyAudio.h"
#include "PoolDocument.h"
#include "RecordingWindow.h"
#include "TempFolder.h"

#include "app/CommonPool.h"
#include "app/PlayCookie.h"
#include "filters/RealtimeFilter.h"
#include "settings/Preferences.h"

#include <LooperRegistry.h>
#include <SoundPlayer.h>
#include <WindowDriver.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

// The main window of the filter tests: it records the codes it gets and the filters that the
// filter windows name in them.
class FilterMainWindow : public RecordingWindow {
public:
    void MessageReceived(BMessage* message) override {
        void* filter = nullptr;
        if (message->FindPointer("filter", &filter) == B_OK) {
            std::lock_guard guard(lock);
            named.push_back({message->what, filter});
        }
        RecordingWindow::MessageReceived(message);
    }

    // The filters named with the code, in the order they came.
    std::vector<void*> Named(uint32 code) {
        std::lock_guard guard(lock);
        std::vector<void*> filters;
        for (const auto& [what, filter] : named) {
            if (what == code)
                filters.push_back(filter);
        }
        return filters;
    }

private:
    std::mutex lock;
    std::vector<std::pair<uint32, void*>> named;
};

// Whether the window at this address still exists, found without touching it.
inline bool IsLive(const BLooper* window) {
    return LooperRegistry::Default().PortOf(window) != nullptr;
}

// What a play hook in the analyzers' slots hears after the filters' previews: the largest
// magnitude of the last buffer and how many buffers went by.
struct Heard {
    std::atomic<float> level{-1};
    std::atomic<int32> buffers{0};

    static void Hook(float* buffer, uint32 count, void* cookie) {
        auto* heard = static_cast<Heard*>(cookie);
        float largest = 0;
        for (uint32 index = 0; index < count; index++)
            largest = std::max(largest, std::fabs(buffer[index]));
        heard->level = largest;
        heard->buffers.fetch_add(1);
    }

    // The level once `count` further buffers went by; -1 when they did not within 5 s.
    float After(int32 count) {
        const int32 wanted = buffers.load() + count;
        const bigtime_t deadline = system_time() + 5000000;
        while (buffers.load() < wanted) {
            if (system_time() > deadline)
                return -1;
            snooze(2000);
        }
        return level.load();
    }
};

// Filters applied and opened as the main window does it, with a recording main window, settings
// in a temporary folder and the undo history off unless a test turns it on.
class FilterFramework : public testing::Test {
protected:
    static constexpr uint32 TRANSPORT_STOP = 'Tstp';
    static constexpr uint32 EXECUTE_FILTER = 'FXex';
    static constexpr uint32 CANCEL_FILTER = 'FXcl';

    void SetUp() override {
        ASSERT_TRUE(kHeadlessDisplay && kDummyAudio);
        window->Run();
        Pool.main_window = window;
        Prefs.save_undo = false;
        Prefs.SetString(Prefs.repeat_tag, "");
        Prefs.f_amplifier_value = 100;
        Prefs.f_normalize = 98;
        __FilterCount = 0;
        __Last_Filter = 0;
        __Last_FilterTmp = 0;
    }
    void TearDown() override {
        StopPlayer();
        Pool.main_window = nullptr;
        Prefs.save_undo = true;
        Prefs.buffer_size = 65536;
    }

    // A looping player on the dummy driver with short buffers, so that hook calls come often.
    void StartPlayer() {
        Prefs.buffer_size = 4096;
        Pool.InitBufferPlayer(44100);
        ASSERT_EQ(Pool.player->InitCheck(), B_OK);
        Pool.SetLoop(true);
        Pool.StartPlaying(0, true);
    }
    void StopPlayer() {
        Pool.StopPlaying();
        Pool.DeletePlayer();
        Pool.SetLoop(false);
    }

    // The filter whose preview is in the slot: the one RunFilter opened last with one window.
    static RealtimeFilter* PreviewIn(int32 slot) {
        return static_cast<RealtimeFilter*>(Pool.play_hook_cookies[slot].load());
    }

    int32 Posted(uint32 code) {
        EXPECT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
        return window->CountReceived(code);
    }

    // Every sample of the document, interleaved.
    static std::vector<float> Samples() {
        const float* memory = Pool.sample_memory;
        return std::vector<float>(memory, memory + Pool.channels * (Pool.size + 1));
    }
    static void Fill(float value) {
        std::fill_n(Pool.sample_memory.load(), Pool.channels * (Pool.size + 1), value);
    }

    SettingsHome home;
    FilterMainWindow* window = new FilterMainWindow;
    WindowDriver driver{window};
};
