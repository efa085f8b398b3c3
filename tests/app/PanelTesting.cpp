/*
 * Implements the shared tools of the panel tests: a looper that records the messages a panel
 * sends, and a fixture that writes sounds, shows a panel and clicks in it. SetUp starts the log,
 * Drive ties a WindowDriver to the panel's window, and the click helpers work through that driver,
 * so they need Drive first. Positions are read under Inspect, but the clicks are sent after it
 * returns.
 */
#include "PanelTesting.h"

#include <FilePanel.h>
#include <PoseView.h>

#include <View.h>

#include <sndfile.h>

#include <cmath>

void MessageLog::MessageReceived(BMessage* message) {
    std::lock_guard guard(lock);
    // Stores a copy, because the looper deletes the message once this returns.
    messages.push_back(*message);
}

std::optional<BMessage> MessageLog::WaitFor(uint32 code, size_t index) {
    const bigtime_t deadline = system_time() + WindowDriver::kTimeout;
    while (system_time() < deadline) {
        {
            std::lock_guard guard(lock);
            size_t found = 0;
            for (const BMessage& message : messages) {
                // The count rises only for messages with the code, so index 1 means the second of
                // that kind, whatever arrived in between.
                if (message.what == code && found++ == index)
                    return message;
            }
        }
        snooze(5000);
    }
    return std::nullopt;
}

std::vector<uint32> MessageLog::Codes() {
    // Waits before taking the lock; MessageReceived needs it to record what is still queued.
    EXPECT_TRUE(WaitUntilIdle(WindowDriver::kTimeout));
    std::lock_guard guard(lock);
    std::vector<uint32> codes;
    for (const BMessage& message : messages)
        codes.push_back(message.what);
    return codes;
}

void PanelTesting::SetUp() {
    ASSERT_TRUE(kHeadlessDisplay);
    ASSERT_TRUE(kDummyAudio);
    log = new MessageLog;
    log->Run();
}

// The driver quits the panel's window first, as the panel's owner would find it.
void PanelTesting::TearDown() {
    driver.reset();
    // Quit must be called with the looper locked and deletes it, so there is no Unlock and log is
    // not to be used afterwards.
    if (log->Lock())
        log->Quit();
}

void PanelTesting::Drive(BFilePanel* panel) {
    ASSERT_EQ(panel->SetPanelDirectory(folder.Path().c_str()), B_OK);
    driver = std::make_unique<WindowDriver>(panel->Window());
    panel->Show();
    ASSERT_TRUE(driver->window->WaitUntilIdle(WindowDriver::kTimeout));
}

void PanelTesting::WriteSound(const std::string& name, int sndfile_format, int channels, int rate,
                              int frames) const {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = sndfile_format;
    SNDFILE* file = sf_open(folder.File(name).c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<float> samples(size_t(frames) * size_t(channels));
    // A quiet sawtooth that climbs from -0.1 towards 0.1 every 100 samples: index 50 gives 0.5 *
    // 0.2 - 0.1 = 0. The index runs over interleaved samples, not frames.
    for (size_t index = 0; index < samples.size(); index++)
        samples[index] = float(std::fmod(double(index) / 100, 1.0) * 0.2 - 0.1);
    sf_writef_float(file, samples.data(), frames);
    sf_close(file);
}

entry_ref PanelTesting::RefOf(const std::string& name) const {
    entry_ref ref;
    EXPECT_EQ(get_ref_for_path(folder.File(name).c_str(), &ref), B_OK);
    return ref;
}

std::vector<std::string> PanelTesting::Listed() {
    std::vector<std::string> names;
    Inspect([&] {
        const DirectoryModel& model = Find<PoseView>("PoseView")->Model();
        for (int32 index = 0; index < model.CountEntries(); index++)
            names.push_back(model.EntryAt(index)->name);
    });
    return names;
}

void PanelTesting::ClickRow(const std::string& name, int32 clicks) {
    BPoint where;
    Inspect([&] {
        auto* poses = Find<PoseView>("PoseView");
        const int32 index = poses->Model().IndexOf(name);
        ASSERT_GE(index, 0) << name << " is listed";
        const BRect row = poses->ConvertToWindow(poses->RowFrame(index));
        where = BPoint(row.left + 20, std::floor((row.top + row.bottom) / 2));
    });
    // Passes the running number of each click, so that clicks = 2 arrives as a double click.
    for (int32 click = 1; click <= clicks; click++)
        driver->Click(where, click);
}

void PanelTesting::ClickView(const char* name) {
    BPoint where;
    Inspect([&] {
        BView* view = Find(name);
        ASSERT_NE(view, nullptr) << name;
        where = MiddleOf(view);
    });
    driver->Click(where);
}

void PanelTesting::CancelByCloseBox() {
    driver->Post(BMessage(B_QUIT_REQUESTED));
}

BPoint MiddleOf(BView* view) {
    const BRect frame = view->ConvertToWindow(view->Bounds());
    return BPoint(std::floor((frame.left + frame.right) / 2),
                  std::floor((frame.top + frame.bottom) / 2));
}
