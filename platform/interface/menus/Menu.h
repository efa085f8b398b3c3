#pragma once

#include <InterfaceDefs.h>
#include <MenuItem.h>
#include <Messenger.h>
#include <View.h>

#include <functional>
#include <vector>

enum menu_layout {
    B_ITEMS_IN_ROW = 0,
    B_ITEMS_IN_COLUMN,
    B_ITEMS_IN_MATRIX,
};

class BHandler;
class MenuTracker;

// A list of items shown one below the other (or side by side in a menu bar) and opened in a
// borderless window of its own. The menu owns its items. Menus belong to the window they are
// shown from: change them under that window's lock; an open menu shows every change at once.
class BMenu : public BView {
public:
    // The modifiers a shortcut is made of; lock keys and the sides of a modifier do not count.
    static constexpr uint32 kShortcutModifiers =
        B_SHIFT_KEY | B_COMMAND_KEY | B_CONTROL_KEY | B_OPTION_KEY;

    // Matrix layouts are shown as columns.
    explicit BMenu(const char* name, menu_layout layout = B_ITEMS_IN_COLUMN);
    ~BMenu() override;

    bool AddItem(BMenuItem* item);
    bool AddItem(BMenuItem* item, int32 index);
    bool AddItem(BMenu* submenu);
    bool AddItem(BMenu* submenu, int32 index);
    bool AddSeparatorItem();
    // The removed items are the caller's.
    BMenuItem* RemoveItem(int32 index);
    bool RemoveItem(BMenuItem* item);
    bool RemoveItems(int32 index, int32 count, bool delete_items = false);

    int32 CountItems() const { return int32(items.size()); }
    BMenuItem* ItemAt(int32 index) const;
    int32 IndexOf(const BMenuItem* item) const;
    int32 IndexOf(const BMenu* submenu) const;
    // Both search the submenus too.
    BMenuItem* FindItem(const char* label) const;
    BMenuItem* FindItem(uint32 command) const;
    BMenuItem* FindMarked() const;

    // Radio mode: one item at most is marked, and choosing an item marks it.
    virtual void SetRadioMode(bool on);
    bool IsRadioMode() const { return radio_mode; }
    // The item that opens this menu is labelled with the marked item's label.
    virtual void SetLabelFromMarked(bool on);
    bool IsLabelFromMarked() const { return label_from_marked; }
    // A disabled menu cannot be opened and none of its items can be chosen.
    virtual void SetEnabled(bool enabled);
    bool IsEnabled() const;

    // For every item, those of the submenus included.
    virtual status_t SetTargetForItems(BHandler* target);
    virtual status_t SetTargetForItems(BMessenger messenger);

    BMenuItem* Superitem() const { return superitem; }
    BMenu* Supermenu() const;
    menu_layout Layout() const { return layout; }

    void GetPreferredSize(float* width, float* height) override;

    // The first item of this menu or its submenus whose shortcut is `key` with exactly these
    // modifiers, letters in either case, enabled or not; null when there is none.
    BMenuItem* FindShortcut(char key, uint32 modifiers) const;
    // The first item of this menu or its submenus whose shortcut is `key`, letters in either
    // case, with modifiers that include `held`.
    BMenuItem* FindShortcutKey(char key, uint32 held) const;
    // The item whose label has `letter` underlined (its mnemonic), or −1. Each item underlines
    // the first letter of its label that no item before it has, in either case.
    int32 IndexOfMnemonic(uint32 letter) const;
    // The letter a key message types, in lower case, as mnemonics are matched; 0 for a key that
    // types no letter.
    static uint32 LetterOf(const BMessage* key_message);
    // The item under a point of the menu's coordinates, or −1: by row in a column, by column in
    // a row.
    int32 IndexAt(BPoint point) const;
    // Where items without a target of their own send their message: the window the menu is shown
    // from.
    BMessenger DefaultTarget() const;

protected:
    // A menu that is a view of a window itself, as a menu bar is.
    BMenu(BRect frame, const char* name, uint32 resizing_mode, uint32 flags, menu_layout layout);

    // The view that shows this menu's items in place: a menu bar shows itself, a menu field its
    // menu's marked label. It is redrawn when the items change.
    void SetHost(BView* view) { host = view; }
    // Lays the items out again and tells whoever shows them; called after every change.
    virtual void ItemsChanged();
    // The height a laid-out row of items takes.
    virtual float RowHeight() const;

private:
    friend class BMenuItem;
    friend class BMenuField;
    friend class MenuTracker;

    void LayoutItems();
    void ChooseMnemonics();
    void ItemMarked(BMenuItem* item);
    void UpdateSuperitemLabel();
    BMenuItem* FindItemWhere(const std::function<bool(const BMenuItem&)>& matches) const;
    const BMenu* Root() const;
    // Only the pop-up menu that is open knows the window it was opened from.
    void SetCaller(BMessenger messenger) { caller = messenger; }

    std::vector<BMenuItem*> items;
    menu_layout layout;
    bool radio_mode = false;
    bool label_from_marked = false;
    bool enabled = true;
    BMenuItem* superitem = nullptr;
    BView* host = nullptr;
    BMessenger caller;
    MenuTracker* shown_by = nullptr; // the chain whose window shows the menu
    float preferred_width = 0;
    float preferred_height = 0;
};
