#pragma once

#include <Menu.h>

class BWindow;

// The row of menu titles along the top of a window. Clicking a title opens its menu below it;
// with a menu open, moving onto another title opens that one's instead. Command-key shortcuts
// of the items of every menu bar in a window work whether the window has a key menu bar or not;
// only the key menu bar opens from the keyboard, and only its titles show their underlined
// letters: F10 (or Command+Escape) opens its first menu, Alt with a title's letter that menu.
class BMenuBar : public BMenu {
public:
    // With `resize_to_fit` the bar is one row of items high.
    BMenuBar(BRect frame, const char* name,
             uint32 resizing_mode = B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
             menu_layout layout = B_ITEMS_IN_ROW, bool resize_to_fit = true);
    ~BMenuBar() override;

    void AttachedToWindow() override;
    void DetachedFromWindow() override;
    void Draw(BRect update_rect) override;
    void MouseDown(BPoint where) override;
    void FrameResized(float new_width, float new_height) override;

    // For the window's key handling: true when a Command-key press belongs to a menu bar of
    // the window. An enabled item with that shortcut is invoked; a disabled one takes the key
    // and does nothing.
    static bool InvokeShortcut(BWindow* window, BMessage* key_message);
    // For the window's key handling: true when a key opens the window's key menu bar. F10 and
    // Alt with a letter are left to the window when a shortcut of its menus uses them.
    static bool OpenFromKeyboard(BWindow* window, BMessage* key_message);

protected:
    float RowHeight() const override;

private:
    friend class MenuTracker;

    // The title whose menu is open, lit; −1 for none.
    void SetOpenIndex(int32 index);

    int32 open_index = -1;
};
