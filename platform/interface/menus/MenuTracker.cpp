#include <MenuTracker.h>

#include <DisplayServer.h>
#include <CallingWindow.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuField.h>
#include <MenuLook.h>
#include <MenuWindow.h>
#include <MessageRunner.h>
#include <PopUpMenu.h>
#include <Screen.h>
#include <Window.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32 kRefresh = '_MRF';
constexpr uint32 kPoll = '_MPL';
constexpr uint32 kFocusCheck = '_MFC';
constexpr bigtime_t kPollInterval = 30000;
constexpr bigtime_t kFocusPatience = 100000;

bool Selectable(const BMenuItem* item) {
    return item != nullptr && item->IsEnabled() && !MenuLook::IsSeparator(*item);
}

// An item with a submenu is chosen only when it has a message of its own.
bool Choosable(const BMenuItem* item) {
    return Selectable(item) && (item->Submenu() == nullptr || item->Message() != nullptr);
}

bool OpensSubmenu(const BMenuItem* item) {
    return Selectable(item) && item->Submenu() != nullptr;
}

// Moves a frame onto the screen. One that passes the right edge goes left of `flip_left`
// when it is given, else against the right edge.
BRect OnScreen(BRect frame, std::optional<float> flip_left) {
    BRect screen = BScreen().Frame();
    if (frame.right > screen.right)
        frame.OffsetTo(flip_left ? *flip_left - frame.Width() - 1 : screen.right - frame.Width(),
                       frame.top);
    if (frame.bottom > screen.bottom)
        frame.OffsetBy(0, screen.bottom - frame.bottom);
    if (frame.left < screen.left)
        frame.OffsetBy(screen.left - frame.left, 0);
    if (frame.top < screen.top)
        frame.OffsetBy(0, screen.top - frame.top);
    return frame;
}

char KeyOf(const BMessage* message) {
    const char* bytes = nullptr;
    if (message->FindString("bytes", &bytes) == B_OK && bytes[0] != '\0')
        return bytes[0];
    int32 raw_char = 0;
    message->FindInt32("raw_char", &raw_char);
    return char(raw_char);
}

} // namespace

std::recursive_mutex MenuTracker::mutex;
std::vector<MenuTracker*> MenuTracker::chains;

MenuTracker::MenuTracker(BLooper* home, bool owns_home, BMenu* root)
    : home(home), owns_home(owns_home), root(root) {}

MenuTracker::~MenuTracker() {
    if (done >= 0)
        release_sem(done);
}

// Opening.

void MenuTracker::OpenBarMenu(BMenuBar* bar, int32 index, bool select_first) {
    auto* chain = new MenuTracker(bar->Window(), false, bar);
    chain->bar = bar;
    chain->owner = bar->Window();
    Start(chain);
    chain->PushLevel(Level(bar, BRect()));
    if (select_first)
        chain->OpenTitle(index);
    else
        chain->SwitchTitle(index);
}

void MenuTracker::OpenFieldMenu(BMenuField* field, BRect button) {
    auto* chain = new MenuTracker(field->Window(), false, field->Menu());
    chain->owner = field->Window();
    Start(chain);
    chain->OpenLevel(field->Menu(), BPoint(button.left, button.bottom + 1), button.Width() + 1,
                     std::nullopt);
}

BMenuItem* MenuTracker::Go(BPopUpMenu* menu, BPoint where, bool deliver, bool async) {
    BWindow* caller = CallingWindow::Find();
    menu->SetCaller(caller != nullptr ? BMessenger(caller) : BMessenger());
    // The looper is locked by its maker until Run, so the chain is set up under its lock.
    auto* looper = new BLooper("menu tracking");
    auto* chain = new MenuTracker(looper, true, menu);
    chain->owner = caller;
    chain->invoke_choice = deliver || async;
    chain->auto_destruct = async && menu->AsyncAutoDestruct();
    BMenuItem* result = nullptr;
    sem_id done = async ? -1 : create_sem(0, "menu choice");
    chain->done = done;
    chain->result = async ? nullptr : &result;
    Start(chain);
    if (!async && caller != nullptr)
        chain->StartPolling();
    chain->OpenLevel(menu, where, 0, std::nullopt);
    looper->Run();
    if (async)
        return nullptr;
    CallingWindow::WaitKeepingDrawn(done, caller);
    delete_sem(done);
    return result;
}

// Adds the chain to its looper and makes it the open one; the chain open before closes, at once
// when this thread holds its looper, else as soon as that looper gets to it.
void MenuTracker::Start(MenuTracker* chain) {
    chain->focus_holders = chain->owner != nullptr && chain->owner->IsActive() ? 1 : 0;
    chain->home->AddHandler(chain);
    chain->self = BMessenger(chain);
    std::vector<MenuTracker*> close_here;
    {
        // A chain still listed has not begun to close, so it and its looper are alive.
        std::lock_guard guard(mutex);
        for (MenuTracker* other : chains) {
            if (other->home->LockingThread() == find_thread(nullptr)) {
                close_here.push_back(other);
                continue;
            }
            other->superseded = true;
            other->self.SendMessage(B_QUIT_REQUESTED);
        }
        chains.push_back(chain);
    }
    for (MenuTracker* other : close_here)
        other->Close(nullptr);
}

void MenuTracker::Unregister(MenuTracker* chain) {
    std::lock_guard guard(mutex);
    chains.erase(std::remove(chains.begin(), chains.end(), chain), chains.end());
}

// Hooks for windows and menus.

bool MenuTracker::TakesInput(BWindow* window, BMessage* message) {
    if (auto* menu_window = dynamic_cast<MenuWindow*>(window)) {
        Forward(menu_window->Chain(), window, message);
        return true;
    }
    BMessenger open;
    {
        std::lock_guard guard(mutex);
        if (chains.empty())
            return false;
        open = chains.back()->self;
    }
    Forward(open, window, message);
    return true;
}

void MenuTracker::Forward(BMessenger chain, BWindow* from, const BMessage* message) {
    BMessage copy(*message);
    BPoint where;
    if (!copy.HasPoint("screen_where") && copy.FindPoint("where", &where) == B_OK)
        copy.AddPoint("screen_where", from->ConvertToScreen(where));
    chain.SendMessage(&copy);
}

void MenuTracker::WindowActivated(BWindow* window, bool active) {
    BMessage activated(B_WINDOW_ACTIVATED);
    activated.AddBool("active", active);
    std::lock_guard guard(mutex);
    for (MenuTracker* chain : chains) {
        if (chain->owner == window)
            chain->self.SendMessage(&activated);
    }
}

void MenuTracker::MenuChanged(const BMenu* menu) {
    std::lock_guard guard(mutex);
    for (; menu != nullptr; menu = menu->Supermenu()) {
        MenuTracker* chain = menu->shown_by;
        if (chain == nullptr)
            continue;
        if (!chain->refresh_posted.exchange(true))
            chain->self.SendMessage(kRefresh);
        return;
    }
}

// The chain showing the menu is changed under its looper's lock, which the menu's owner holds
// already when the chain runs in the owner's window. While that lock is held the chain cannot
// end; the registry's lock is let go before the chain closes windows, whose threads take it.
void MenuTracker::MenuGone(BMenu* menu) {
    BMessenger chain;
    {
        std::lock_guard guard(mutex);
        if (menu->shown_by == nullptr)
            return;
        chain = menu->shown_by->self;
    }
    if (!chain.LockTarget())
        return;
    BLooper* looper = nullptr;
    chain.Target(&looper);
    MenuTracker* showing = nullptr;
    {
        std::lock_guard guard(mutex);
        if (menu->shown_by != nullptr && menu->shown_by->self == chain)
            showing = menu->shown_by;
    }
    if (showing != nullptr)
        showing->Forget(menu);
    if (looper != nullptr)
        looper->Unlock();
}

bool MenuTracker::IsOpen() {
    std::lock_guard guard(mutex);
    return !chains.empty();
}

// Levels.

void MenuTracker::PushLevel(Level level) {
    std::lock_guard guard(mutex);
    level.menu->shown_by = this;
    levels.push_back(level);
}

void MenuTracker::OpenLevel(BMenu* menu, BPoint left_top, float min_width,
                            std::optional<float> flip_left) {
    Level level(menu, BRect(left_top, left_top));
    level.min_width = min_width;
    level.flip_left = flip_left;
    PushLevel(level);
    ShowLevel(levels.back());
}

// Closes the levels deeper than `depth`; −1 closes them all.
void MenuTracker::CloseAbove(int32 depth) {
    while (int32(levels.size()) > depth + 1) {
        Level level = levels.back();
        {
            std::lock_guard guard(mutex);
            levels.pop_back();
            if (level.menu->shown_by == this)
                level.menu->shown_by = nullptr;
        }
        if (level.window != nullptr && level.window->Lock())
            level.window->Quit();
    }
}

// Sizes the level's window to its menu, on the screen, and shows the menu's items in it.
void MenuTracker::ShowLevel(Level& level) {
    float width = 0;
    float height = 0;
    level.menu->GetPreferredSize(&width, &height);
    width = std::max(width, level.min_width - 1);
    BPoint left_top = level.frame.LeftTop();
    BRect frame = OnScreen(BRect(left_top.x, left_top.y, left_top.x + width, left_top.y + height),
                           level.flip_left);
    std::vector<MenuEntry> entries;
    for (int32 index = 0; BMenuItem* item = level.menu->ItemAt(index); index++) {
        entries.push_back(MenuLook::EntryOf(*item));
        entries.back().frame.right = width - MenuLook::kBorder;
    }
    if (level.window == nullptr) {
        level.window = new MenuWindow(frame, self);
        level.window->SetEntries(entries, level.selected);
        level.window->Show();
    } else if (level.window->Lock()) {
        level.window->MoveTo(frame.LeftTop());
        level.window->ResizeTo(frame.Width(), frame.Height());
        level.window->SetEntries(entries, level.selected);
        level.window->Unlock();
    }
    level.frame = frame;
}

void MenuTracker::Select(size_t depth, int32 index) {
    Level& level = levels[depth];
    level.selected = index;
    if (level.window == nullptr) {
        bar->SetOpenIndex(index);
    } else if (level.window->Lock()) {
        level.window->SetSelected(index);
        level.window->Unlock();
    }
}

// Opens the submenu of the selected item at `depth` to the right of the item.
void MenuTracker::OpenSubmenu(size_t depth) {
    const Level& parent = levels[depth];
    BMenuItem* item = parent.menu->ItemAt(parent.selected);
    BPoint left_top(parent.frame.right + 1,
                    parent.frame.top + item->Frame().top - MenuLook::kBorder);
    OpenLevel(item->Submenu(), left_top, 0, parent.frame.left);
}

bool MenuTracker::OpenSelectedSubmenu(size_t depth) {
    if (depth < FirstColumn())
        return false;
    const Level& level = levels[depth];
    if (!OpensSubmenu(level.menu->ItemAt(level.selected)))
        return false;
    CloseAbove(int32(depth));
    OpenSubmenu(depth);
    Select(depth + 1, NextSelectable(levels[depth + 1], 1));
    return true;
}

// Opens the menu of a title of the bar below the title, closing the one open before.
void MenuTracker::SwitchTitle(int32 title) {
    CloseAbove(0);
    Select(0, title);
    BMenuItem* item = bar->ItemAt(title);
    if (!OpensSubmenu(item))
        return;
    BRect frame = bar->ConvertToScreen(item->Frame());
    float bottom = bar->ConvertToScreen(bar->Bounds()).bottom;
    OpenLevel(item->Submenu(), BPoint(frame.left, bottom + 1), 0, std::nullopt);
}

// As the keyboard opens a title: its menu's first item is selected.
void MenuTracker::OpenTitle(int32 title) {
    SwitchTitle(title);
    if (levels.size() > 1)
        Select(1, NextSelectable(levels[1], 1));
}

void MenuTracker::StepTitle(int32 step) {
    if (bar == nullptr)
        return;
    int32 title = NextSelectable(levels[0], step);
    if (title >= 0 && title != levels[0].selected)
        OpenTitle(title);
}

// The next item that can be selected, going round; from no selection the first (or last).
int32 MenuTracker::NextSelectable(const Level& level, int32 step) const {
    int32 count = level.menu->CountItems();
    int32 start = level.selected >= 0 ? level.selected : step > 0 ? -1 : count;
    for (int32 distance = 1; distance <= count; distance++) {
        int32 index = ((start + step * distance) % count + count) % count;
        if (Selectable(level.menu->ItemAt(index)))
            return index;
    }
    return -1;
}

// After the menus changed: a submenu whose item went away or was disabled closes, and the
// open windows show the items as they are now.
void MenuTracker::Refresh() {
    for (size_t depth = 0; depth < levels.size(); depth++) {
        if (depth > 0) {
            const Level& parent = levels[depth - 1];
            BMenuItem* item = parent.menu->ItemAt(parent.selected);
            if (!OpensSubmenu(item) || item->Submenu() != levels[depth].menu) {
                CloseAbove(int32(depth) - 1);
                break;
            }
        }
        Level& level = levels[depth];
        if (!Selectable(level.menu->ItemAt(level.selected)))
            Select(depth, -1);
        if (level.window != nullptr)
            ShowLevel(level);
    }
    if (levels.size() <= FirstColumn())
        Finish(nullptr);
}

void MenuTracker::Forget(BMenu* menu) {
    for (size_t depth = 0; depth < levels.size(); depth++) {
        if (levels[depth].menu != menu)
            continue;
        if (depth > 0) {
            CloseAbove(int32(depth) - 1);
            return;
        }
        root = nullptr;
        bar = nullptr;
        // A looper of the chain's own quits when the chain closes, so that chain closes later,
        // in its looper's thread; the caller holds that looper's lock.
        if (!owns_home) {
            Close(nullptr);
            return;
        }
        CloseAbove(-1);
        self.SendMessage(B_QUIT_REQUESTED);
        return;
    }
}

// Input.

void MenuTracker::MessageReceived(BMessage* message) {
    if (superseded || root == nullptr) {
        Close(nullptr);
        return;
    }
    BPoint screen;
    switch (message->what) {
    case B_MOUSE_DOWN:
    case B_MOUSE_UP:
    case B_MOUSE_MOVED:
        if (message->FindPoint("screen_where", &screen) == B_OK)
            PointerAt(message->what, screen);
        break;
    case B_KEY_DOWN:
        KeyPressed(message);
        break;
    case kRefresh:
        refresh_posted = false;
        Refresh();
        break;
    case kPoll:
        Poll();
        break;
    case B_WINDOW_ACTIVATED: {
        bool active = false;
        if (message->FindBool("active", &active) == B_OK)
            FocusChanged(active);
        break;
    }
    case kFocusCheck:
        if (focus_holders == 0)
            Finish(nullptr);
        break;
    case B_QUIT_REQUESTED:
        Finish(nullptr);
        break;
    default:
        break;
    }
    if (finished)
        Dispose();
}

// The pointer goes to the deepest open menu under it, else to the bar the chain came from; a
// press anywhere else closes the chain.
void MenuTracker::PointerAt(uint32 what, BPoint screen) {
    for (size_t depth = levels.size(); depth-- > 0;) {
        if (levels[depth].window != nullptr && levels[depth].frame.Contains(screen)) {
            PointerInMenu(what, depth, screen);
            return;
        }
    }
    if (bar != nullptr && bar->ConvertToScreen(bar->Bounds()).Contains(screen)) {
        PointerOnBar(what, screen);
        return;
    }
    if (what == B_MOUSE_DOWN)
        Finish(nullptr);
    else if (what == B_MOUSE_MOVED && levels.back().window != nullptr)
        Select(levels.size() - 1, -1);
}

void MenuTracker::PointerInMenu(uint32 what, size_t depth, BPoint screen) {
    const Level& level = levels[depth];
    int32 index = level.menu->IndexAt(screen - level.frame.LeftTop());
    if (what != B_MOUSE_UP) {
        armed = true;
        Hover(depth, index);
        return;
    }
    BMenuItem* item = level.menu->ItemAt(index);
    if (armed && Choosable(item))
        Finish(item);
}

// Pressing the open title closes its menu; moving onto another title opens that one's.
void MenuTracker::PointerOnBar(uint32 what, BPoint screen) {
    int32 title = bar->IndexAt(bar->ConvertFromScreen(screen));
    if (what == B_MOUSE_DOWN && title == levels[0].selected) {
        Finish(nullptr);
        return;
    }
    if (what != B_MOUSE_UP && title != levels[0].selected && Selectable(bar->ItemAt(title)))
        SwitchTitle(title);
}

// The item under the pointer is lit and its submenu opened; items that cannot be chosen are not.
void MenuTracker::Hover(size_t depth, int32 index) {
    BMenuItem* item = levels[depth].menu->ItemAt(index);
    if (!Selectable(item))
        index = -1;
    if (index != levels[depth].selected) {
        CloseAbove(int32(depth));
        Select(depth, index);
    } else if (levels.size() > depth + 1) {
        return;
    }
    if (index >= 0 && OpensSubmenu(item))
        OpenSubmenu(depth);
}

// Escape closes the deepest menu, and the last one closes the chain. A letter chooses the item
// of the deepest menu that underlines it; with Alt, one of the bar's titles when that menu has
// none.
void MenuTracker::KeyPressed(const BMessage* message) {
    size_t depth = levels.size() - 1;
    const Level& level = levels[depth];
    BMenuItem* selected = level.menu->ItemAt(level.selected);
    char key = KeyOf(message);
    switch (key) {
    case B_ESCAPE:
        if (depth > FirstColumn())
            CloseAbove(int32(depth) - 1);
        else
            Finish(nullptr);
        return;
    case B_DOWN_ARROW:
    case B_UP_ARROW:
        if (level.window != nullptr)
            Select(depth, NextSelectable(level, key == B_DOWN_ARROW ? 1 : -1));
        return;
    case B_RIGHT_ARROW:
        if (!OpenSelectedSubmenu(depth))
            StepTitle(1);
        return;
    case B_LEFT_ARROW:
        if (depth > FirstColumn())
            CloseAbove(int32(depth) - 1);
        else
            StepTitle(-1);
        return;
    case B_RETURN:
    case B_SPACE:
        if (Choosable(selected))
            Finish(selected);
        else
            OpenSelectedSubmenu(depth);
        return;
    default:
        break;
    }
    int32 modifiers = 0;
    message->FindInt32("modifiers", &modifiers);
    uint32 letter = BMenu::LetterOf(message);
    if (letter == 0 || (uint32(modifiers) & (B_COMMAND_KEY | B_OPTION_KEY)) != 0)
        return;
    if (!ChooseByLetter(depth, letter) && (modifiers & B_CONTROL_KEY) != 0 && bar != nullptr)
        ChooseByLetter(0, letter);
}

// The item of the menu at `depth` that underlines the letter: an item is chosen, a submenu or a
// bar's title opened; a disabled one takes the letter and does nothing.
bool MenuTracker::ChooseByLetter(size_t depth, uint32 letter) {
    int32 index = levels[depth].menu->IndexOfMnemonic(letter);
    BMenuItem* item = levels[depth].menu->ItemAt(index);
    if (item == nullptr)
        return false;
    if (depth < FirstColumn()) {
        if (OpensSubmenu(item) && index != levels[0].selected)
            OpenTitle(index);
        return true;
    }
    if (OpensSubmenu(item)) {
        Select(depth, index);
        OpenSelectedSubmenu(depth);
    } else if (Choosable(item)) {
        Finish(item);
    }
    return true;
}

void MenuTracker::StartPolling() {
    DisplayServer::Get()->GetMouse(&polled_where, &polled_buttons);
    BMessage poll(kPoll);
    poller = std::make_unique<BMessageRunner>(self, &poll, kPollInterval);
}

// What the pointer did since the last look, as the events the blocked window would have had.
void MenuTracker::Poll() {
    BPoint where;
    uint32 buttons = 0;
    DisplayServer::Get()->GetMouse(&where, &buttons);
    if (where != polled_where) {
        polled_where = where;
        PointerAt(B_MOUSE_MOVED, where);
    }
    if (buttons != polled_buttons && !finished) {
        polled_buttons = buttons;
        PointerAt(buttons != 0 ? B_MOUSE_DOWN : B_MOUSE_UP, where);
    }
}

void MenuTracker::FocusChanged(bool gained) {
    focus_holders = std::max(focus_holders + (gained ? 1 : -1), int32(0));
    if (focus_holders > 0)
        return;
    BMessage check(kFocusCheck);
    focus_check = std::make_unique<BMessageRunner>(self, &check, kFocusPatience, 1);
}

// Closing.

void MenuTracker::Finish(BMenuItem* chosen) {
    if (finished)
        return;
    finished = true;
    Unregister(this);
    poller.reset();
    focus_check.reset();
    if (bar != nullptr)
        bar->SetOpenIndex(-1);
    CloseAbove(-1);
    // A menu's window that took the focus from the owner is gone: the owner gets it back.
    if (focus_holders > 0 && owner != nullptr && owner == home && !owner->IsActive())
        owner->Activate(true);
    if (chosen != nullptr) {
        BMenu* menu = chosen->Menu();
        if (menu != nullptr && menu->IsRadioMode())
            chosen->SetMarked(true);
        if (invoke_choice)
            chosen->Invoke();
    }
    if (result != nullptr)
        *result = chosen;
    if (auto_destruct)
        delete root;
}

void MenuTracker::Dispose() {
    BLooper* looper = home;
    bool quit_looper = owns_home;
    looper->RemoveHandler(this);
    delete this;
    if (quit_looper)
        looper->Quit();
}

void MenuTracker::Close(BMenuItem* chosen) {
    Finish(chosen);
    Dispose();
}
