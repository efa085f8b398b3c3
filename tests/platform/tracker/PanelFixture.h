#pragma once

#include <FilePanel.h>
#include <PoseView.h>
#include <TempFolder.h>
#include <WindowDriver.h>

#include <Looper.h>
#include <Message.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A target that keeps a copy of every message it is sent.
class Recorder : public BLooper {
public:
    Recorder() : BLooper("recorder") {}
    void MessageReceived(BMessage* message) override;
    // Every message received so far, once the recorder has handled what was sent to it.
    std::vector<BMessage> Received();
    std::vector<uint32> Codes();

private:
    std::mutex lock;
    std::vector<BMessage> messages;
};

// A panel that counts its hooks.
class WatchedPanel : public BFilePanel {
public:
    using BFilePanel::BFilePanel;
    void SelectionChanged() override { selection_changes++; }
    void WasHidden() override { hidings++; }

    std::atomic<int> selection_changes{0};
    std::atomic<int> hidings{0};
};

struct PanelOptions {
    file_panel_mode mode = B_OPEN_PANEL;
    uint32 flavors = 0;
    bool multiple = true;
    BMessage* message = nullptr;
    BRefFilter* filter = nullptr;
};

// A folder of files and folders to list, and a panel on it that reports to a recorder:
//   alpha.wav  3000 bytes   modified third
//   Beta.txt     10 bytes   modified first
//   gamma       500 bytes   modified second
//   Delta/      (holding inner.txt)  modified now
//   zeta/       (empty)              modified before all
//   .hidden
class PanelTest : public ::testing::Test {
protected:
    static constexpr time_t kBaseTime = 1700000000;

    void SetUp() override;
    void TearDown() override;

    void Open(PanelOptions options = {});
    BWindow* Window() const { return driver->window; }
    PoseView* Poses() const;
    template <typename View = BView> View* Find(const char* name) const {
        return dynamic_cast<View*>(Window()->FindView(name));
    }

    std::vector<std::string> Names();
    std::vector<std::string> Selected();
    std::string PanelFolder();
    // The middle of a row's name, or of a named view, in window coordinates.
    BPoint RowPoint(const std::string& name);
    BPoint ViewPoint(const char* view_name);
    void ClickRow(const std::string& name, int32 clicks = 1, uint32 modifier_keys = 0);
    void ClickView(const char* view_name);
    // A key with its modifiers and time, as the display sends it.
    void Key(char raw_char, uint32 modifier_keys = 0, bigtime_t when = 0);
    bool IsShowing();
    bool DefaultButtonEnabled();

    TempFolder folder;
    std::string folder_path;
    Recorder* recorder = nullptr;
    std::unique_ptr<WatchedPanel> panel;
    std::unique_ptr<WindowDriver> driver;
};

// The paths of the entries of a message's "refs", in order.
std::vector<std::string> RefPaths(const BMessage& message, const char* field = "refs");
std::string PathOf(const entry_ref& ref);
// A field of a message, or 0 and "" when it has none.
int32 Int32Of(const BMessage& message, const char* name);
std::string StringOf(const BMessage& message, const char* name);
