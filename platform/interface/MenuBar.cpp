/*
 * Shows menu titles in a window, opens their menus through MenuTracker and routes Command-key
 * presses to items. The bar is its own host, so changes to its items or submenus redraw it.
 * Attaching and detaching claim and give up the window's key menu bar, whereas the static
 * InvokeShortcut looks through all the bars in the window's view tree.
 */
#include <MenuBar.h>

#include <MenuLook.h>
#include <MenuTracker.h>
#include <Window.h>

#include <vector>

namespace {

// Visits a view before its children, so bars come out in tree order. InvokeShortcut relies on that
// order when two bars hold the same shortcut: the first one wins.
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
    // Without either field the key is 0, which FindShortcut never matches.
    return message->FindString("bytes", &bytes) == B_OK ? bytes[0] : 0;
}

int32 FirstOpenable(const BMenu* menu) {
    for (int32 index = 0; BMenuItem* item = menu->ItemAt(index); index++) {
        if (item->Submenu() != nullptr && item->IsEnabled())
            return index;
    }
    return -1;
}

} // namespace

BMenuBar::BMenuBar(BRect frame, const char* name, uint32 resizing_mode, menu_layout layout,
                   bool resize_to_fit)
    : BMenu(frame, name, resizing_mode, B_WILL_DRAW | B_FRAME_EVENTS, layout) {
    SetHost(this);
    // A view's height is one less than the rows it covers: for items 20 high the bar is resized to
    // 19, and RowHeight gives back 20.
    if (resize_to_fit)
        ResizeTo(frame.Width(), MenuLook::ItemHeight() - 1);
    // Repeats the base constructor's layout, now with this class's RowHeight and the final size.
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
    // The bar itself may live on and be attached again, but a menu opened from it must not outlast
    // its place in the window.
    MenuTracker::MenuGone(this);
    if (Window()->KeyMenuBar() == this)
        Window()->SetKeyMenuBar(nullptr);
}

void BMenuBar::Draw(BRect) {
    for (int32 index = 0; BMenuItem* item = ItemAt(index); index++)
        MenuLook::DrawEntry(this, MenuLook::EntryOf(*item), index == open_index, B_ITEMS_IN_ROW);
    MenuLook::DrawBevel(this, Bounds());
}

void BMenuBar::MouseDown(BPoint where) {
    int32 index = IndexAt(where);
    BMenuItem* item = ItemAt(index);
    // A click outside the titles gives index -1 and so a null item.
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
    BMenuBar* key_bar = window->KeyMenuBar();
    // Command+Escape is tried before the shortcuts. If the key menu bar has nothing to open, the
    // key goes on to the search below.
    if (key == B_ESCAPE && key_bar != nullptr && FirstOpenable(key_bar) >= 0) {
        MenuTracker::OpenBarMenu(key_bar, FirstOpenable(key_bar), true);
        return true;
    }
    for (BMenuBar* bar : BarsOf(window)) {
        BMenuItem* item = bar->FindShortcut(key, uint32(key_modifiers));
        if (item == nullptr)
            continue;
        if (item->IsEnabled())
            item->Invoke();
        // A disabled match ends the search too, so a later bar with the same shortcut does not get
        // the key.
        return true;
    }
    return false;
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
