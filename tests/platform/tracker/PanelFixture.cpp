/*
 * Gives a test a folder of known files, a looper that records what the panel sends, and helpers
 * that work the panel's window and read back its state. SetUp makes the folder and the recorder;
 * Open has to follow before a helper touches the window, since it creates both panel and driver.
 * Clicks go from a row or view name to a window point and then to the driver, while lists are read
 * inside InWindow and copied out as strings.
 */
#include "PanelFixture.h"

#include <Control.h>
#include <Path.h>

#include <filesystem>
#include <sys/stat.h>
#include <utime.h>

namespace {

void SetModified(const std::string& path, time_t when) {
    utimbuf times{when, when};
    utime(path.c_str(), &times);
}

} // namespace

// Runs in the recorder's own thread and keeps a copy, because the looper deletes the message once
// this returns.
void Recorder::MessageReceived(BMessage* message) {
    std::lock_guard guard(lock);
    messages.push_back(*message);
}

std::vector<BMessage> Recorder::Received() {
    // The wait comes before the lock because MessageReceived takes the same lock: held here, it
    // would stall the looper until the timeout.
    EXPECT_TRUE(WaitUntilIdle(WindowDriver::kTimeout));
    std::lock_guard guard(lock);
    return messages;
}

std::vector<uint32> Recorder::Codes() {
    std::vector<uint32> codes;
    for (const BMessage& message : Received())
        codes.push_back(message.what);
    return codes;
}

void PanelTest::SetUp() {
    ASSERT_TRUE(kHeadlessDisplay);
    folder_path = folder.Path();
    // By size the files run Beta.txt, gamma, alpha.wav, by name alpha.wav, Beta.txt, gamma, so a
    // sort on the wrong one shows. The capital B tells a caseless order from a byte order, which
    // would put Beta.txt first.
    folder.WriteFile("alpha.wav", std::string(3000, 'a'));
    folder.WriteFile("Beta.txt", std::string(10, 'b'));
    folder.WriteFile("gamma", std::string(500, 'g'));
    folder.WriteFile("Delta/inner.txt", "inner");
    folder.WriteFile(".hidden", "");
    std::filesystem::create_directory(folder.File("zeta"));
    // Times are set after all the writing, which would move them again. Delta is left out and so
    // keeps the time of its creation.
    SetModified(folder.File("Beta.txt"), kBaseTime);
    SetModified(folder.File("gamma"), kBaseTime + 100);
    SetModified(folder.File("alpha.wav"), kBaseTime + 200);
    SetModified(folder.File("zeta"), kBaseTime - 100);
    recorder = new Recorder;
    recorder->Run();
}

// The driver quits the panel's window, which the panel then leaves alone.
void PanelTest::TearDown() {
    driver.reset();
    panel.reset();
    // Quit needs the looper locked and deletes it, so nothing may use the pointer afterwards. It
    // comes last so that the panel's target outlives the panel.
    if (recorder->Lock())
        recorder->Quit();
}

void PanelTest::Open(PanelOptions options) {
    entry_ref directory;
    ASSERT_EQ(get_ref_for_path(folder_path.c_str(), &directory), B_OK);
    BMessenger target(recorder);
    panel = std::make_unique<WatchedPanel>(options.mode, &target, &directory, options.flavors,
                                           options.multiple, options.message, options.filter);
    driver = std::make_unique<WindowDriver>(panel->Window());
    panel->Show();
    ASSERT_TRUE(Window()->WaitUntilIdle(WindowDriver::kTimeout));
}

PoseView* PanelTest::Poses() const {
    return Find<PoseView>("PoseView");
}

std::vector<std::string> PanelTest::Names() {
    std::vector<std::string> names;
    driver->InWindow([&] {
        const DirectoryModel& model = Poses()->Model();
        for (int32 index = 0; index < model.CountEntries(); index++)
            names.push_back(model.EntryAt(index)->name);
    });
    return names;
}

std::vector<std::string> PanelTest::Selected() {
    std::vector<std::string> names;
    driver->InWindow([&] {
        for (const FolderEntry* entry : Poses()->Selection())
            names.push_back(entry->name);
    });
    return names;
}

std::string PanelTest::PanelFolder() {
    entry_ref directory;
    EXPECT_EQ(panel->GetPanelDirectory(&directory), B_OK);
    return PathOf(directory);
}

// Aims 40 to the right of the row's left edge and halfway down, floored to a whole pixel: a row
// from 20 to 39 gives 29.5, hence 29.
BPoint PanelTest::RowPoint(const std::string& name) {
    BPoint where;
    driver->InWindow([&] {
        int32 index = Poses()->Model().IndexOf(name);
        EXPECT_GE(index, 0) << name << " is listed";
        BRect row = Poses()->ConvertToWindow(Poses()->RowFrame(index));
        where = BPoint(row.left + 40, std::floor((row.top + row.bottom) / 2));
    });
    return where;
}

BPoint PanelTest::ViewPoint(const char* view_name) {
    BPoint where;
    driver->InWindow([&] {
        BView* view = Find(view_name);
        EXPECT_NE(view, nullptr) << view_name;
        // EXPECT_NE notes the failure but carries on, so this return is what keeps a null view
        // from being used.
        if (view == nullptr)
            return;
        BRect frame = view->ConvertToWindow(view->Bounds());
        where = BPoint(std::floor((frame.left + frame.right) / 2),
                       std::floor((frame.top + frame.bottom) / 2));
    });
    return where;
}

// The point is worked out once, and the count rises with each click: two clicks are sent as 1 and
// then 2, which makes the second a double click.
void PanelTest::ClickRow(const std::string& name, int32 clicks, uint32 modifier_keys) {
    BPoint where = RowPoint(name);
    for (int32 click = 1; click <= clicks; click++)
        driver->Click(where, click, modifier_keys);
}

void PanelTest::ClickView(const char* view_name) {
    driver->Click(ViewPoint(view_name));
}

void PanelTest::Key(char raw_char, uint32 modifier_keys, bigtime_t when) {
    BMessage message(B_KEY_DOWN);
    // Zero stands for the present moment; other times are sent as given, which lets a test space
    // its keys without sleeping.
    message.AddInt64("when", when != 0 ? when : system_time());
    message.AddInt32("key", 0);
    message.AddInt32("modifiers", int32(modifier_keys));
    message.AddInt32("raw_char", raw_char);
    message.AddString("bytes", std::string(1, raw_char).c_str());
    driver->Post(message);
}

bool PanelTest::IsShowing() {
    EXPECT_TRUE(Window()->WaitUntilIdle(WindowDriver::kTimeout));
    return panel->IsShowing();
}

bool PanelTest::DefaultButtonEnabled() {
    bool enabled = false;
    driver->InWindow([&] { enabled = Find<BControl>("default button")->IsEnabled(); });
    return enabled;
}

// Stops at the first index that holds no ref, so a message without the field gives an empty list.
std::vector<std::string> RefPaths(const BMessage& message, const char* field) {
    std::vector<std::string> paths;
    entry_ref ref;
    for (int32 index = 0; message.FindRef(field, index, &ref) == B_OK; index++)
        paths.push_back(PathOf(ref));
    return paths;
}

std::string PathOf(const entry_ref& ref) {
    BPath path(&ref);
    return path.Path() != nullptr ? path.Path() : "";
}

int32 Int32Of(const BMessage& message, const char* name) {
    int32 value = 0;
    message.FindInt32(name, &value);
    return value;
}

// FindString lends a pointer into the message; the returned string is a copy that can outlive it.
std::string StringOf(const BMessage& message, const char* name) {
    const char* value = "";
    message.FindString(name, &value);
    return value;
}
