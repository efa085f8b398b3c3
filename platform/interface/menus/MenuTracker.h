#pragma once

#include <Handler.h>
#include <MenuEntry.h>
#include <Messenger.h>
#include <Rect.h>

#include <OS.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class BLooper;
class BMenu;
class BMenuBar;
class BMenuField;
class BMenuItem;
class BMessageRunner;
class BPopUpMenu;
class BWindow;
class MenuWindow;

// One chain of open menus: a menu opened from a menu bar, a menu field or a pop-up, and the
// submenus opened from it, each in a borderless window of its own. The chain follows the pointer
// and the keys and sends the chosen item's message.
//
// A chain runs in one looper: the window of the bar or field it was opened from, whose lock
// guards those menus, or a looper of its own for a pop-up, whose caller may be waiting. Every
// input meant for it is posted there, in screen coordinates: the menus' windows post theirs, and
// while a chain is open the other windows hand it their pointer and key input too. One chain is
// open at a time; opening another closes it.
class MenuTracker : public BHandler {
public:
    // Each opens a new chain, in the calling thread, which holds the window's lock.
    static void OpenBarMenu(BMenuBar* bar, int32 index, bool select_first);
    static void OpenFieldMenu(BMenuField* field, BRect button_on_screen);
    // Opens a pop-up menu at a point of the screen. A synchronous chain returns the chosen item
    // (or null) once it closes, keeping the calling window drawn meanwhile; an asynchronous one
    // returns null at once. The chosen item is invoked when `deliver` or `async` is set.
    static BMenuItem* Go(BPopUpMenu* menu, BPoint where, bool deliver, bool async);

    // For every window's pointer and key input: true when a chain takes it (the window then
    // ignores it). The windows of open menus pass all of theirs to their chain; the other
    // windows pass theirs to the open chain while there is one.
    static bool TakesInput(BWindow* window, BMessage* message);
    // The window a chain was opened from gained or lost the focus. The chain closes once the
    // focus has left that window and the chain's own windows, which may take it when shown.
    static void WindowActivated(BWindow* window, bool active);
    // Posts the message to a chain, with its point on the screen as "screen_where".
    static void Forward(BMessenger chain, BWindow* from, const BMessage* message);

    // For menus, under their window's lock: an open chain shows every change, and forgets a
    // menu that is deleted or leaves its window.
    static void MenuChanged(const BMenu* menu);
    static void MenuGone(BMenu* menu);

    // Whether a chain is open, for tests.
    static bool IsOpen();

    void MessageReceived(BMessage* message) override;

private:
    struct Level {
        Level(BMenu* menu, BRect frame) : menu(menu), frame(frame) {}

        BMenu* menu;
        MenuWindow* window = nullptr; // null for the menu bar itself
        BRect frame;                  // of the window, on the screen
        float min_width = 0;
        // A submenu too wide for the screen's right opens left of this edge of its menu.
        std::optional<float> flip_left;
        int32 selected = -1;
    };

    MenuTracker(BLooper* home, bool owns_home, BMenu* root);
    ~MenuTracker() override;

    static void Start(MenuTracker* chain);
    static void Unregister(MenuTracker* chain);

    // Levels.
    void PushLevel(Level level);
    void OpenLevel(BMenu* menu, BPoint left_top, float min_width, std::optional<float> flip_left);
    void CloseAbove(int32 depth);
    void ShowLevel(Level& level);
    void Select(size_t depth, int32 index);
    void OpenSubmenu(size_t depth);
    bool OpenSelectedSubmenu(size_t depth);
    void SwitchTitle(int32 title);
    void OpenTitle(int32 title);
    void StepTitle(int32 step);
    int32 NextSelectable(const Level& level, int32 step) const;
    size_t FirstColumn() const { return bar != nullptr ? 1 : 0; }
    void Refresh();
    void Forget(BMenu* menu);

    // Input.
    void PointerAt(uint32 what, BPoint screen);
    void PointerInMenu(uint32 what, size_t depth, BPoint screen);
    void PointerOnBar(uint32 what, BPoint screen);
    void Hover(size_t depth, int32 index);
    void KeyPressed(const BMessage* message);
    bool ChooseByLetter(size_t depth, uint32 letter);
    void StartPolling();
    void Poll();
    void FocusChanged(bool gained);

    // Closes the chain's windows and sends the choice; Dispose then deletes the chain. Inside
    // MessageReceived the chain disposes of itself once the message is handled.
    void Finish(BMenuItem* chosen);
    void Dispose();
    void Close(BMenuItem* chosen);

    static std::recursive_mutex mutex;
    // The live chains; the last one is open, the others are closing.
    static std::vector<MenuTracker*> chains;

    BLooper* home;
    bool owns_home;
    BMessenger self;
    BMenu* root;
    BMenuBar* bar = nullptr;
    BWindow* owner = nullptr; // whose deactivation closes the chain
    std::vector<Level> levels;
    bool invoke_choice = true;
    bool auto_destruct = false;
    // A release chooses only after the pointer moved or pressed in a menu: the release of the
    // click that opened the chain does not.
    bool armed = false;
    std::atomic<bool> superseded{false};
    bool finished = false;
    std::atomic<bool> refresh_posted{false};
    // A synchronous pop-up: the caller waits on `done` for `result`.
    sem_id done = -1;
    BMenuItem** result = nullptr;
    // A caller waiting in its own window's thread receives no input meanwhile, so the chain
    // watches the pointer itself.
    std::unique_ptr<BMessageRunner> poller;
    BPoint polled_where;
    uint32 polled_buttons = 0;
    // How many of the owner and the chain's windows hold the focus. The windows hear of it one
    // by one, so the chain looks again a moment after it fell to none.
    int32 focus_holders = 0;
    std::unique_ptr<BMessageRunner> focus_check;
};
