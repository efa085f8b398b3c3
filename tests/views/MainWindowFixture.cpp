#include "MainWindowFixture.h"

#include "PoolDocument.h"

#include "app/CommonPool.h"
#include "common/StaticOrder.h"
#include "lang/ZuLanguageClass.h"
#include "settings/Preferences.h"
#include "views/MainWindow.h"

// The window loads the global preferences and key bindings, which write their files when the
// program ends: into this folder, made before them and removed after them, never into the
// user's own.
SettingsHome program_settings __attribute__((init_priority(VEXO_ORDER_LANGUAGE - 1)));

MainWindowFixture::MainWindowFixture() {
    Language.SetLanguageFolder(VEXO_SOURCE_DIR "/Languages");
    Language.SetName("English");
    Prefs.FactorySettings();
    StorePreferences();
}

MainWindowFixture::~MainWindowFixture() {
    driver.reset();
    document.reset();
    Prefs.FactorySettings();
    // The other tests of the program expect the language table as it starts: empty.
    Language.SetLanguageFolder(temp.Path().c_str());
    Language.SetName("UN_SET");
    Language.SetLanguageFolder(nullptr);
}

void MainWindowFixture::StorePreferences() {
    Prefs.SetString(Prefs.temp_dir, temp.Path().c_str());
    Prefs.Sync();
}

void MainWindowFixture::OpenWindow() {
    window = new MainWindow(BRect(50, 50, 800, 600));
    driver = std::make_unique<WindowDriver>(window);
    window->Show();
    ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
}

void MainWindowFixture::OpenDocument(int64 frames, int32 channels) {
    InWindow([&] {
        // The pool holds one document at a time: the old one goes first.
        document.reset();
        document = std::make_unique<PoolDocument>(channels, frames);
        Pool.ResetIndexView();
        Pool.UpdateMenu();
        Pool.RedrawWindow();
    });
}

void MainWindowFixture::CloseDocument() {
    InWindow([&] { document.reset(); });
}

void MainWindowFixture::Post(BMessage message) {
    window->PostMessage(&message);
    // Twice: a command may post a further one to the window.
    ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
    ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
}
