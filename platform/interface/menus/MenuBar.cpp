#include <MenuBar.h>

#include <MenuLook.h>
#include <MenuTracker.h>
#include <Window.h>

#include <vector>

namespace {

void CollectBars(BView* view, std::vector<BMenuBar*>* bars) {
    if (auto* bar = dynamic_cast<BMenuBar*>(view))
        bars->push_back(bar);
    for (int32 index = 0; index < view->CountChildren(); index++)
        CollectBars(view->ChildAt(index), bars);
}

std::vector<BMenuBar*> BarsOf(BWindow* window) {
    std::vector<BMenuBar*> bars;
    for (int32 index = 0; index < window->CountChildren(); index++)
        CollectBars(window->ChildAt(index), &bars);
    return bars;
}

// The key as the platform's shortcuts name it: the character without the modifiers.
char KeyOf(const BMessage* message) {
    int32 raw_char = 0;
    if (message->FindInt32("raw_char", &raw_char) == B_OK && raw_char != 0)
        return char(raw_char);
    const char* bytes = nullptr;
    return message->FindString("bytes", &bytes) == B_OK ? bytes[0] : 0;
}

int32 FirstOpenable(const BMenu* menu) {
    for (int32 index = 0; BMenuItem* item = menu->ItemAt(index); index++) {
        if (item->Submenu() != nullptr && item->IsEnabled())
            return index;
    }
    return -1;
}

bool AnyShortcutUses(BWindow* window, char key, uint32 held) {
    for (BMenuBar* bar : BarsOf(window)) {
        if (bar->FindShortcutKey(key, held) != nullptr)
            return true;
    }
    return false;
}

constexpr char kF10Shortcut = B_F10_KEY + BMenuItem::kFunctionKeyOffset;

// The title a key opens: the first for F10 or Command+Escape, the one whose letter it is with
// Alt; −1 for a key that opens none.
int32 KeyedTitle(BWindow* window, BMenuBar* bar, const BMessage* message) {
    int32 held = 0;
    int32 raw_char = 0;
    int32 key_number = 0;
    message->FindInt32("modifiers", &held);
    message->FindInt32("raw_char", &raw_char);
    message->FindInt32("key", &key_number);
    uint32 modifiers = uint32(held) & BMenu::kShortcutModifiers;
    if (modifiers == B_COMMAND_KEY && raw_char == B_ESCAPE)
        return FirstOpenable(bar);
    if (modifiers == 0 && raw_char == B_FUNCTION_KEY && key_number == B_F10_KEY)
        return AnyShortcutUses(window, kF10Shortcut, 0) ? -1 : FirstOpenable(bar);
    uint32 letter = BMenu::LetterOf(message);
    if (modifiers != B_CONTROL_KEY || letter == 0)
        return -1;
    if (letter < 0x80 && AnyShortcutUses(window, char(letter), B_CONTROL_KEY))
        return -1;
    return bar->IndexOfMnemonic(letter);
}

} // namespace

BMenuBar::BMenuBar(BRect frame, const char* name, uint32 resizing_mode, menu_layout layout,
                   bool resize_to_fit)
    : BMenu(frame, name, resizing_mode, B_WILL_DRAW | B_FRAME_EVENTS, layout) {
    SetHost(this);
    if (resize_to_fit)
        ResizeTo(frame.Width(), MenuLook::ItemHeight() - 1);
    ItemsChanged();
}

// Deleted while in a window, the bar is no longer the window's key menu bar: the view's own
// destructor no longer reaches this class's DetachedFromWindow.
BMenuBar::~BMenuBar() {
    if (Window() != nullptr && Window()->KeyMenuBar() == this)
        Window()->SetKeyMenuBar(nullptr);
}

// The first bar of a window is its key menu bar, as on the platform.
void BMenuBar::AttachedToWindow() {
    if (Window()->KeyMenuBar() == nullptr)
        Window()->SetKeyMenuBar(this);
}

void BMenuBar::DetachedFromWindow() {
    MenuTracker::MenuGone(this);
    if (Window()->KeyMenuBar() == this)
        Window()->SetKeyMenuBar(nullptr);
}

void BMenuBar::Draw(BRect) {
    bool keyed = Window() != nullptr && Window()->KeyMenuBar() == this;
    for (int32 index = 0; BMenuItem* item = ItemAt(index); index++) {
        MenuEntry entry = MenuLook::EntryOf(*item);
        if (!keyed)
            entry.mnemonic_length = 0;
        MenuLook::DrawEntry(this, entry, index == open_index, B_ITEMS_IN_ROW);
    }
    MenuLook::DrawBevel(this, Bounds());
}

void BMenuBar::MouseDown(BPoint where) {
    int32 index = IndexAt(where);
    BMenuItem* item = ItemAt(index);
    if (item == nullptr || !item->IsEnabled())
        return;
    if (item->Submenu() != nullptr)
        MenuTracker::OpenBarMenu(this, index, false);
    else
        item->Invoke();
}

bool BMenuBar::InvokeShortcut(BWindow* window, BMessage* message) {
    int32 key_modifiers = 0;
    if (message->what != B_KEY_DOWN || message->FindInt32("modifiers", &key_modifiers) != B_OK ||
        !(key_modifiers & B_COMMAND_KEY))
        return false;
    char key = KeyOf(message);
    for (BMenuBar* bar : BarsOf(window)) {
        BMenuItem* item = bar->FindShortcut(key, uint32(key_modifiers));
        if (item == nullptr)
            continue;
        if (item->IsEnabled())
            item->Invoke();
        return true;
    }
    return false;
}

bool BMenuBar::OpenFromKeyboard(BWindow* window, BMessage* message) {
    BMenuBar* bar = window->KeyMenuBar();
    if (message->what != B_KEY_DOWN || bar == nullptr)
        return false;
    int32 title = KeyedTitle(window, bar, message);
    BMenuItem* item = bar->ItemAt(title);
    if (item == nullptr || item->Submenu() == nullptr || !item->IsEnabled())
        return false;
    MenuTracker::OpenBarMenu(bar, title, true);
    return true;
}

// The titles fill the bar's height.
void BMenuBar::FrameResized(float, float) {
    ItemsChanged();
}

float BMenuBar::RowHeight() const {
    return Bounds().Height() + 1;
}

void BMenuBar::SetOpenIndex(int32 index) {
    if (index == open_index)
        return;
    open_index = index;
    Invalidate();
}
