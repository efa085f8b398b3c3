/*
 * Draws copies of a menu's entries, so painting never reads the menu itself; new entries repaint
 * the whole view, a new selection only the items it touches.
 */
#include <MenuView.h>

#include <Menu.h>
#include <MenuLook.h>

MenuView::MenuView(BRect frame) : BView(frame, "menu view", B_FOLLOW_ALL, B_WILL_DRAW) {
    SetViewColor(ui_color(B_MENU_BACKGROUND_COLOR));
    SetLowColor(ViewColor());
}

void MenuView::Draw(BRect) {
    for (size_t index = 0; index < entries.size(); index++)
        MenuLook::DrawEntry(this, entries[index], int32(index) == selected, B_ITEMS_IN_COLUMN);
    MenuLook::DrawBevel(this, Bounds());
}

void MenuView::SetEntries(std::vector<MenuEntry> new_entries, int32 new_selected) {
    entries = std::move(new_entries);
    selected = new_selected;
    Invalidate();
}

void MenuView::SetSelected(int32 index) {
    if (index == selected)
        return;
    // Both items need repainting; going from 2 to -1 redraws item 2 alone, since InvalidateEntry
    // skips indices outside the list.
    InvalidateEntry(selected);
    selected = index;
    InvalidateEntry(selected);
}

void MenuView::InvalidateEntry(int32 index) {
    if (index >= 0 && index < int32(entries.size()))
        Invalidate(entries[size_t(index)].frame);
}
