/*
 * Surrounds a PrefWindow with a running application and a recording main window, and turns a
 * test's steps into posted mouse and key messages. The constructor resets the global preferences
 * and bindings and starts the application thread; OpenWindow must follow before the input and
 * lookup helpers, which go through the driver. Menus and alerts live in windows of their own, so
 * their helpers wait for those to appear, act on them, and wait again. The destructor takes
 * everything down in order and resets the globals for the next test.
 */
#include "PrefWindowFixture.h"

#include "OpenMenus.h"
#include "ShownAlert.h"

#include "app/CommonPool.h"
#include "keys/Shortcut.h"
#include "lang/ZuLanguageClass.h"
#include "settings/Preferences.h"
#include "widgets/StringItem.h"

#include <ListView.h>
#include <LooperRegistry.h>
#include <MenuField.h>
#include <MenuTracker.h>
#include <MenuWindow.h>
#include <TextControl.h>

namespace {

constexpr bigtime_t kTimeout = WindowDriver::kTimeout;

// Every looper of the process has handled what was posted to it; a few rounds, since input goes
// from a menu's window to its chain and on to the window of the menu field.
void Settle() {
    for (int round = 0; round < 3; round++) {
        const LooperRegistry& registry = LooperRegistry::Default();
        // LooperAt gives null past the last looper, which ends the loop.
        for (int32 index = 0; BLooper* looper = registry.LooperAt(index); index++)
            looper->WaitUntilIdle(kTimeout);
    }
}

// Escape closes the open menus without a choice.
void CloseMenus(MenuWindow* menu) {
    BMessage escape(B_KEY_DOWN);
    escape.AddInt32("raw_char", B_ESCAPE);
    escape.AddString("bytes", "\x1b");
    menu->PostMessage(&escape);
    Settle();
}

void PostMouse(BWindow* target, uint32 what, BPoint where) {
    BMessage message = MouseMessage(what, where);
    target->PostMessage(&message);
}

} // namespace

LanguageChangeCounter::LanguageChangeCounter()
    : BApplication("application/x-vnd.Vexo-PrefWindowTest") {}

// Counts on the application's thread while the test reads the atomic counter from its own. Other
// messages, such as the quit request, still go to BApplication.
void LanguageChangeCounter::MessageReceived(BMessage* message) {
    if (message->what == PrefWindow::kLanguageChanged)
        language_changes++;
    else
        BApplication::MessageReceived(message);
}

void LanguageChangeCounter::RunHere() {
    const char* arguments[] = {"test_settings"};
    RunWithArguments(1, arguments);
}

// The application is made by the thread that runs it, which holds its lock until then.
PrefWindowFixture::PrefWindowFixture() {
    Prefs.FactorySettings();
    KeyBind.InstallDefaults();
    // The thread captures this local by reference. That holds because the constructor waits until
    // it is set, and the thread does not touch it after setting it.
    std::atomic<LanguageChangeCounter*> made{nullptr};
    application_thread = std::thread([&made] {
        auto* made_here = new LanguageChangeCounter();
        made = made_here;
        made_here->RunHere();
    });
    while (made == nullptr)
        snooze(1000);
    application = made;
    main_window = new RecordingWindow();
    main_window->Run();
    Pool.main_window = main_window;
}

PrefWindowFixture::~PrefWindowFixture() {
    // A test that stopped halfway can leave a menu open, so it is closed before the windows go.
    MenuWindow* menu = OutermostMenuWindow();
    if (menu != nullptr)
        CloseMenus(menu);
    driver.reset();
    Pool.prefs_window = nullptr;
    Pool.main_window = nullptr;
    // Quit needs the lock and destroys the window, so the pointer is not used after this.
    if (main_window->Lock())
        main_window->Quit();
    application->PostMessage(B_QUIT_REQUESTED);
    // The application object may be deleted only once its thread has left the message loop, so the
    // join stands between the quit request and the delete.
    application_thread.join();
    delete application;
    Prefs.FactorySettings();
    KeyBind.InstallDefaults();
}

void PrefWindowFixture::OpenWindow() {
    window = new PrefWindow();
    Pool.prefs_window = window;
    driver = std::make_unique<WindowDriver>(window);
    driver->InWindow([&] { window->Show(); });
}

BPoint PrefWindowFixture::MiddleOf(BView* view, BRect rect) {
    BPoint middle;
    // The member functions of the same name hide the free function, hence the leading colons.
    driver->InWindow([&] { middle = ::MiddleOf(view->ConvertToWindow(rect)); });
    return middle;
}

BPoint PrefWindowFixture::MiddleOf(BView* view) {
    BRect bounds;
    driver->InWindow([&] { bounds = view->Bounds(); });
    return MiddleOf(view, bounds);
}

void PrefWindowFixture::ClickView(BView* view) {
    driver->Click(MiddleOf(view));
}

// The list is scrolled to the item first, as the user would scroll to it.
void PrefWindowFixture::ClickListItem(BListView* list, int32 index) {
    BRect item;
    driver->InWindow([&] {
        item = list->ItemFrame(index);
        // Scrolls only when part of the item is out of view. The click point is worked out
        // afterwards, since scrolling moves the item within the window.
        if (!list->Bounds().Contains(item))
            list->ScrollTo(BPoint(0, item.top));
    });
    driver->Click(MiddleOf(list, item));
}

void PrefWindowFixture::OpenMenu(const char* field_name) {
    auto* field = Find<BMenuField>(field_name);
    ASSERT_NE(field, nullptr) << field_name;
    BRect button;
    driver->InWindow([&] {
        button = field->Bounds();
        // The part left of the divider is the field's label; the click has to land on the menu
        // button to its right.
        button.left = field->Divider() + 1;
    });
    driver->Click(MiddleOf(field, button));
    Settle();
    ASSERT_TRUE(WaitFor([] { return OutermostMenuWindow() != nullptr; })) << field_name;
}

void PrefWindowFixture::ChooseFromMenu(const char* field_name, int32 index) {
    OpenMenu(field_name);
    MenuWindow* menu = OutermostMenuWindow();
    // A failed assertion in OpenMenu returns from OpenMenu alone, so the menu is checked again
    // here.
    ASSERT_NE(menu, nullptr);
    const std::vector<MenuEntry> entries = EntriesOf(menu);
    // The cast turns a negative index into a huge one, so it fails here too.
    ASSERT_LT(size_t(index), entries.size());
    const BPoint middle = ::MiddleOf(entries[size_t(index)].frame);
    PostMouse(menu, B_MOUSE_DOWN, middle);
    // The press is fully handled before the release is posted.
    Settle();
    PostMouse(menu, B_MOUSE_UP, middle);
    Settle();
    EXPECT_TRUE(WaitFor([] { return !MenuTracker::IsOpen(); })) << "the choice closes the menu";
}

std::vector<std::string> PrefWindowFixture::MenuLabels(const char* field_name) {
    std::vector<std::string> labels;
    OpenMenu(field_name);
    if (MenuWindow* menu = OutermostMenuWindow()) {
        for (const MenuEntry& entry : EntriesOf(menu))
            labels.push_back(entry.label);
        // The labels are already copied, so the menu can go without a choice being made.
        CloseMenus(menu);
    }
    return labels;
}

void PrefWindowFixture::TypeInto(BView* text_control, const char* text) {
    auto* control = dynamic_cast<BTextControl*>(text_control);
    ASSERT_NE(control, nullptr);
    driver->Click(MiddleOf(control->TextView()));
    // With the old text selected, the typed text replaces it.
    driver->InWindow([&] { control->TextView()->SelectAll(); });
    driver->Type(text);
    BMessage key(B_KEY_DOWN);
    key.AddInt32("key", 0);
    key.AddInt32("modifiers", 0);
    key.AddInt32("raw_char", B_RETURN);
    key.AddString("bytes", "\n");
    // Return is only queued here and may not have been handled yet when this function ends.
    window->PostMessage(&key);
}

void PrefWindowFixture::PostClick(BPoint where) {
    PostMouse(window, B_MOUSE_DOWN, where);
    PostMouse(window, B_MOUSE_UP, where);
}

std::vector<std::string> PrefWindowFixture::AnswerAlert(int32 button) {
    std::vector<std::string> shown;
    BAlert* alert = ShownAlert();
    if (alert == nullptr)
        return shown;
    // The text and labels are read under the alert's lock, before the click that makes it go away.
    // The text comes first, then the buttons from left to right in index order.
    if (alert->Lock()) {
        shown.push_back(alert->Text());
        for (int32 index = 0; index < alert->CountButtons(); index++)
            shown.push_back(alert->ButtonLabel(index));
        alert->Unlock();
    }
    // Once answered, the alert may be gone, so this pointer serves only as a key into the registry
    // and is not dereferenced.
    const BLooper* answered = alert;
    ClickAlertButton(alert, button);
    WaitFor([answered] { return LooperRegistry::Default().PortOf(answered) == nullptr; });
    EXPECT_TRUE(window->WaitUntilIdle(kTimeout));
    return shown;
}

bool PrefWindowFixture::WaitForLanguageChanges(int32 count) {
    // Succeeds at the count or above it, so a test that wants an exact number compares
    // LanguageChanges after the application is idle.
    return WaitFor([&] { return application->language_changes >= count; });
}

std::vector<std::string> PrefWindowFixture::ItemLabels(BListView* list) {
    std::vector<std::string> labels;
    driver->InWindow([&] {
        for (int32 index = 0; index < list->CountItems(); index++)
            labels.push_back(static_cast<StringItem*>(list->ItemAt(index))->Label());
    });
    return labels;
}

std::vector<std::string> PrefWindowFixture::PageLabels() {
    return {Language.get("GENERAL"), Language.get("COLORSET"), Language.get("KEYBINDINGS")};
}

void PrefWindowFixture::ClearUpdateFlags() {
    Pool.update_draw = false;
    Pool.update_cache = false;
    Pool.update_index = false;
}
