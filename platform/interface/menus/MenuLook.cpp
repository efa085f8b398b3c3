#include <MenuLook.h>

#include <Font.h>
#include <InterfaceDefs.h>
#include <MenuItem.h>
#include <SeparatorItem.h>
#include <View.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTextPadding = 4;
constexpr float kSeparatorHeight = 9;
constexpr float kTitlePadding = 10;
constexpr float kLabelLeft = 20;
constexpr float kRightPadding = 10;
constexpr float kShortcutGap = 20;
constexpr float kArrowWidth = 10;
constexpr float kMarkLeft = 6;

float TextHeight() {
    font_height height;
    be_plain_font->GetHeight(&height);
    return std::ceil(height.ascent + height.descent);
}

float TextWidth(const std::string& text) {
    return std::ceil(be_plain_font->StringWidth(text.c_str()));
}

struct ModifierName {
    uint32 modifier;
    const char* name;
};

// Ctrl is the Command key, Alt the Control key and Super the Option key.
constexpr ModifierName kModifierNames[] = {
    {B_COMMAND_KEY, "Ctrl"},
    {B_CONTROL_KEY, "Alt"},
    {B_SHIFT_KEY, "Shift"},
    {B_OPTION_KEY, "Super"},
};

struct NamedKey {
    char key;
    const char* name;
};

constexpr NamedKey kKeyNames[] = {
    {B_SPACE, "Space"},       {B_BACKSPACE, "Backspace"}, {B_RETURN, "Enter"},
    {B_TAB, "Tab"},           {B_ESCAPE, "Esc"},          {B_DELETE, "Del"},
    {B_INSERT, "Ins"},        {B_HOME, "Home"},           {B_END, "End"},
    {B_PAGE_UP, "PgUp"},      {B_PAGE_DOWN, "PgDn"},      {B_LEFT_ARROW, "Left"},
    {B_RIGHT_ARROW, "Right"}, {B_UP_ARROW, "Up"},         {B_DOWN_ARROW, "Down"},
};

// F1 to F12 as shortcut characters: their key numbers plus the menus' offset.
constexpr char kFirstFunctionKey = B_F1_KEY + BMenuItem::kFunctionKeyOffset;
constexpr char kLastFunctionKey = B_F12_KEY + BMenuItem::kFunctionKeyOffset;

std::string KeyText(char key) {
    std::string name = MenuLook::KeyName(key);
    if (!name.empty())
        return name;
    if (key >= 'a' && key <= 'z')
        key = char(key - 'a' + 'A');
    return uint8(key) > B_SPACE ? std::string(1, key) : std::string();
}

rgb_color TextColor(const MenuEntry& entry, bool lit) {
    if (!entry.enabled)
        return tint_color(ui_color(B_MENU_BACKGROUND_COLOR), B_DISABLED_LABEL_TINT);
    return ui_color(lit ? B_MENU_SELECTED_ITEM_TEXT_COLOR : B_MENU_ITEM_TEXT_COLOR);
}

void DrawSeparator(BView* view, BRect frame) {
    rgb_color background = ui_color(B_MENU_BACKGROUND_COLOR);
    float middle = frame.top + std::floor(frame.Height() / 2);
    view->SetHighColor(tint_color(background, B_DARKEN_2_TINT));
    view->StrokeLine(BPoint(frame.left + 1, middle), BPoint(frame.right - 1, middle));
    view->SetHighColor(tint_color(background, B_LIGHTEN_MAX_TINT));
    view->StrokeLine(BPoint(frame.left + 1, middle + 1), BPoint(frame.right - 1, middle + 1));
}

void DrawCheckMark(BView* view, BRect frame) {
    float middle = frame.top + std::floor(frame.Height() / 2);
    float left = frame.left + kMarkLeft;
    for (float thickness = 0; thickness < 2; thickness++) {
        BPoint bend(left + 3, middle + 3 - thickness);
        view->StrokeLine(BPoint(left, middle - thickness), bend);
        view->StrokeLine(bend, BPoint(left + 8, middle - 5 - thickness));
    }
}

// The label with its mnemonic underlined just below the baseline, under the letter's own width.
void DrawLabel(BView* view, const MenuEntry& entry, BPoint where) {
    view->DrawString(entry.label.c_str(), where);
    if (entry.mnemonic_length == 0)
        return;
    std::string before = entry.label.substr(0, entry.mnemonic_offset);
    std::string letter = entry.label.substr(entry.mnemonic_offset, entry.mnemonic_length);
    float left = where.x + std::round(be_plain_font->StringWidth(before.c_str()));
    float width = std::round(be_plain_font->StringWidth(letter.c_str()));
    view->StrokeLine(BPoint(left, where.y + 1),
                     BPoint(left + std::max(width, 1.0f) - 1, where.y + 1));
}

void DrawSubmenuArrow(BView* view, BRect frame) {
    float middle = frame.top + std::floor(frame.Height() / 2);
    float right = frame.right - kRightPadding + kArrowWidth / 2;
    view->FillTriangle(BPoint(right - 4, middle - 4), BPoint(right, middle),
                       BPoint(right - 4, middle + 4));
}

} // namespace

float MenuLook::ItemHeight() {
    return TextHeight() + kTextPadding;
}

float MenuLook::SeparatorHeight() {
    return kSeparatorHeight;
}

float MenuLook::TitleWidth(const char* label) {
    return TextWidth(label != nullptr ? label : "") + 2 * kTitlePadding;
}

float MenuLook::ColumnItemWidth(const MenuEntry& entry) {
    float width = kLabelLeft + TextWidth(entry.label) + kRightPadding;
    if (!entry.shortcut.empty())
        width += kShortcutGap + TextWidth(entry.shortcut);
    if (entry.submenu)
        width += kArrowWidth;
    return width;
}

bool MenuLook::IsSeparator(const BMenuItem& item) {
    return dynamic_cast<const BSeparatorItem*>(&item) != nullptr;
}

MenuEntry MenuLook::EntryOf(const BMenuItem& item) {
    MenuEntry entry;
    entry.separator = IsSeparator(item);
    entry.label = item.Label();
    uint32 modifiers = 0;
    char key = item.Shortcut(&modifiers);
    entry.shortcut = ShortcutText(key, modifiers);
    item.Mnemonic(&entry.mnemonic_offset, &entry.mnemonic_length);
    entry.frame = item.Frame();
    entry.enabled = item.IsEnabled();
    entry.marked = item.IsMarked();
    entry.submenu = item.Submenu() != nullptr;
    return entry;
}

std::string MenuLook::ShortcutText(char key, uint32 modifiers) {
    std::string key_text = key != 0 ? KeyText(key) : std::string();
    if (key_text.empty())
        return key_text;
    std::string text;
    for (const std::string& name : ModifierNames(modifiers))
        text += name + "+";
    return text + key_text;
}

std::string MenuLook::KeyName(char key) {
    if (key >= kFirstFunctionKey && key <= kLastFunctionKey)
        return "F" + std::to_string(key - kFirstFunctionKey + 1);
    for (const NamedKey& named : kKeyNames) {
        if (named.key == key)
            return named.name;
    }
    return "";
}

std::vector<std::string> MenuLook::ModifierNames(uint32 modifiers) {
    std::vector<std::string> names;
    for (const ModifierName& named : kModifierNames) {
        if (modifiers & named.modifier)
            names.push_back(named.name);
    }
    return names;
}

float MenuLook::Baseline(BRect rect) {
    font_height height;
    be_plain_font->GetHeight(&height);
    return rect.top + std::floor((rect.Height() + 1 - height.ascent - height.descent) / 2) +
           height.ascent - 1;
}

void MenuLook::DrawEntry(BView* view, const MenuEntry& entry, bool highlighted,
                         menu_layout layout) {
    if (entry.separator) {
        DrawSeparator(view, entry.frame);
        return;
    }
    bool lit = highlighted && entry.enabled;
    rgb_color fill = ui_color(lit ? B_MENU_SELECTED_BACKGROUND_COLOR : B_MENU_BACKGROUND_COLOR);
    view->SetHighColor(fill);
    view->FillRect(entry.frame);
    view->SetLowColor(fill);
    view->SetHighColor(TextColor(entry, lit));
    float baseline = Baseline(entry.frame);
    if (layout == B_ITEMS_IN_ROW) {
        DrawLabel(view, entry, BPoint(entry.frame.left + kTitlePadding, baseline));
        return;
    }
    if (entry.marked)
        DrawCheckMark(view, entry.frame);
    DrawLabel(view, entry, BPoint(entry.frame.left + kLabelLeft, baseline));
    float right = entry.frame.right - kRightPadding;
    if (entry.submenu) {
        DrawSubmenuArrow(view, entry.frame);
        right -= kArrowWidth;
    }
    if (!entry.shortcut.empty())
        view->DrawString(entry.shortcut.c_str(),
                         BPoint(right - TextWidth(entry.shortcut) + 1, baseline));
}

void MenuLook::DrawBevel(BView* view, BRect rect) {
    rgb_color background = ui_color(B_MENU_BACKGROUND_COLOR);
    view->SetHighColor(tint_color(background, B_LIGHTEN_MAX_TINT));
    view->StrokeLine(rect.LeftBottom(), rect.LeftTop());
    view->StrokeLine(rect.RightTop());
    view->SetHighColor(tint_color(background, B_DARKEN_4_TINT));
    view->StrokeLine(BPoint(rect.left + 1, rect.bottom), rect.RightBottom());
    view->StrokeLine(BPoint(rect.right, rect.top + 1));
}
