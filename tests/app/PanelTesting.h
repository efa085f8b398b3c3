#pragma once

#include <DummyAudio.h>
#include <TempFolder.h>
#include <WindowDriver.h>

#include <EntryRef.h>
#include <Looper.h>
#include <Message.h>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class BFilePanel;

// Stands for the application the panels report to: keeps every message it is sent.
class MessageLog : public BLooper {
public:
    MessageLog() : BLooper("message log") {}
    void MessageReceived(BMessage* message) override;
    // The index-th message with the code, once it has arrived; nothing after the timeout.
    std::optional<BMessage> WaitFor(uint32 code, size_t index = 0);
    // The codes of everything handled so far.
    std::vector<uint32> Codes();

private:
    std::mutex lock;
    std::vector<BMessage> messages;
};

// A folder for sound files made by code, settings kept away from the user's, and a log that
// stands for the application. The test makes its panel and hands its window to Drive.
class PanelTesting : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void Drive(BFilePanel* panel);
    template <typename View = BView> View* Find(const char* name) const {
        return dynamic_cast<View*>(driver->window->FindView(name));
    }
    // Runs the check with the panel's window locked.
    template <typename Check> void Inspect(Check check) { driver->InWindow(check); }

    // A file of `frames` frames of a quiet ramp, written by libsndfile in its format code.
    void WriteSound(const std::string& name, int sndfile_format, int channels, int rate,
                    int frames = 4410) const;
    entry_ref RefOf(const std::string& name) const;

    // The names the panel lists, in order.
    std::vector<std::string> Listed();
    void ClickRow(const std::string& name, int32 clicks = 1);
    void ClickView(const char* name);
    // Clicking the cancel button, or closing the window with its close box.
    void CancelByButton() { ClickView("cancel button"); }
    void CancelByCloseBox();

    SettingsHome home;
    TempFolder folder;
    MessageLog* log = nullptr;
    std::unique_ptr<WindowDriver> driver;
};

// The middle of a view's frame in its window's coordinates.
BPoint MiddleOf(BView* view);
