#pragma once

#include <Menu.h>
#include <MenuEntry.h>

#include <string>
#include <vector>

class BView;

// The classic look of menus, shared by the menu bar, the windows of open menus and the menu
// field: the panel grey, bevelled edges and the plain font; the item under the pointer is lit.
class MenuLook {
public:
    // The bevel around an open menu.
    static constexpr float kBorder = 1;

    // Items of columns and rows; a menu bar is one row high.
    static float ItemHeight();
    static float SeparatorHeight();
    // A title in a row: its label with padding on both sides.
    static float TitleWidth(const char* label);
    // What one item needs of a column's width, borders excluded.
    static float ColumnItemWidth(const MenuEntry& entry);

    static bool IsSeparator(const BMenuItem& item);
    static MenuEntry EntryOf(const BMenuItem& item);
    // The modifiers by name, then the key: "Ctrl+Shift+S". Empty for no key.
    static std::string ShortcutText(char key, uint32 modifiers);
    // The names of the modifiers in the mask, in the order a shortcut shows them.
    static std::vector<std::string> ModifierNames(uint32 modifiers);
    // The name a shortcut shows for a key that is not shown as its character ("PgDn", "F5");
    // empty for the others.
    static std::string KeyName(char key);

    static void DrawEntry(BView* view, const MenuEntry& entry, bool highlighted,
                          menu_layout layout);
    // The rectangle's edges, lit on the top and left and shaded on the bottom and right.
    static void DrawBevel(BView* view, BRect rect);
    // The baseline that centres a line of the plain font in `rect`.
    static float Baseline(BRect rect);
};
