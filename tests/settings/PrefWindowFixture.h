#pragma once

#include "RecordingWindow.h"
#include "TempFolder.h"
#include "WindowDriver.h"

#include "settings/PrefWindow.h"

#include <Application.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class BListView;

// The application of the preferences tests: it counts the "chgL" that ask it to rebuild the
// menus, and runs in a thread of its own.
class LanguageChangeCounter : public BApplication {
public:
    LanguageChangeCounter();
    void MessageReceived(BMessage* message) override;
    void RunHere();

    std::atomic<int32> language_changes{0};
};

// A shown preferences window, with the settings in a temporary folder, factory preferences and
// key bindings, a recording window standing for the main window and a running application that
// counts "chgL". Input is posted to the window as the display would send it.
class PrefWindowFixture : public ::testing::Test {
protected:
    PrefWindowFixture();
    ~PrefWindowFixture() override;

    // Makes and shows the window; the preferences it starts from are set before.
    void OpenWindow();

    // A view of the window by name, or null.
    template <typename View> View* Find(const char* name) {
        View* view = nullptr;
        driver->InWindow([&] { view = dynamic_cast<View*>(window->FindView(name)); });
        return view;
    }
    // The middle of a rectangle of a view, in window coordinates.
    BPoint MiddleOf(BView* view, BRect rect);
    BPoint MiddleOf(BView* view);
    void ClickView(BView* view);
    void ClickListItem(BListView* list, int32 index);
    // Opens the menu of the named menu field with a click and clicks its item.
    void ChooseFromMenu(const char* field_name, int32 index);
    // The labels of the named menu field's menu, as the open menu shows them.
    std::vector<std::string> MenuLabels(const char* field_name);
    // The labels of a list of string items.
    std::vector<std::string> ItemLabels(BListView* list);
    // The labels of the three pages in the language in use.
    static std::vector<std::string> PageLabels();
    // Puts the focus into a text control and types the text, then Return.
    void TypeInto(BView* text_control, const char* text);

    // For input that makes the window wait in an alert: posted without waiting for the window.
    void PostClick(BPoint where);
    // Waits for the alert, presses one of its buttons and waits for the window to go on;
    // returns the alert's text and button labels, or nothing when no alert came.
    std::vector<std::string> AnswerAlert(int32 button);

    // Waits until the application has been asked to rebuild its menus `count` times in all.
    bool WaitForLanguageChanges(int32 count);
    int32 LanguageChanges() const { return application->language_changes; }
    // Clears the pool's update flags, so that a test sees which ones an action sets.
    static void ClearUpdateFlags();

    SettingsHome home;
    LanguageChangeCounter* application = nullptr;
    std::thread application_thread;
    RecordingWindow* main_window = nullptr;
    PrefWindow* window = nullptr;
    std::unique_ptr<WindowDriver> driver;

private:
    void OpenMenu(const char* field_name);
};
