#pragma once

#include "DummyAudio.h"
#include "ScopedVariable.h"
#include "TempFolder.h"

#include <WindowDriver.h>

#include <gtest/gtest.h>

#include <memory>

class BControl;
class MainWindow;
class PoolDocument;

// A main window of its own for each test, built headless from preferences written into a
// settings folder of the test, with its clipboard and undo files in a temporary folder and the
// language files of the source tree. Tests change the stored preferences before OpenWindow, and
// put a document into the pool after it (the window resets the pool).
class MainWindowFixture : public ::testing::Test {
protected:
    MainWindowFixture();
    ~MainWindowFixture() override;

    // Writes the preferences as they are now, so that the window reads them.
    void StorePreferences();
    void OpenWindow();
    // A stereo document of `frames` frames, all of it visible.
    void OpenDocument(int64 frames, int32 channels = 2);
    void CloseDocument();

    template <typename Action> void InWindow(Action action) { driver->InWindow(action); }
    // Posts a message and waits until the window has handled it and what it posted to itself.
    void Post(BMessage message);
    void Post(uint32 code) { Post(BMessage(code)); }

    SettingsHome home;
    TempFolder temp;
    // Where the window installs its desktop entry.
    TempFolder data_home;
    ScopedVariable data_home_variable{"XDG_DATA_HOME", data_home.Path().c_str()};
    MainWindow* window = nullptr;
    std::unique_ptr<WindowDriver> driver;
    std::unique_ptr<PoolDocument> document;
};
