#include <Menu.h>

#include <MenuLook.h>
#include <MenuTracker.h>
#include <SeparatorItem.h>
#include <TextBuffer.h>
#include <Window.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr float kMinimumColumnWidth = 20;

char UpperCase(char key) {
    return key >= 'a' && key <= 'z' ? char(key - 'a' + 'A') : key;
}

bool HasShortcutKey(const BMenuItem& item, char key) {
    char item_key = item.Shortcut();
    return key != 0 && item_key != 0 && UpperCase(item_key) == UpperCase(key);
}

// The letters of the Latin-1 range, in lower case; 0 for any other character.
uint32 LowerCaseLetter(uint32 character) {
    bool upper = (character >= 'A' && character <= 'Z') ||
                 (character >= 0xc0 && character <= 0xde && character != 0xd7);
    if (upper)
        return character + 0x20;
    bool lower = (character >= 'a' && character <= 'z') ||
                 (character >= 0xdf && character <= 0xff && character != 0xf7);
    return lower ? character : 0;
}

} // namespace

BMenu::BMenu(const char* name, menu_layout layout)
    : BMenu(BRect(0, 0, 0, 0), name, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW, layout) {}

BMenu::BMenu(BRect frame, const char* name, uint32 resizing_mode, uint32 flags, menu_layout layout)
    : BView(frame, name, resizing_mode, flags), layout(layout) {
    SetViewColor(ui_color(B_MENU_BACKGROUND_COLOR));
    SetLowColor(ViewColor());
    LayoutItems();
}

BMenu::~BMenu() {
    MenuTracker::MenuGone(this);
    for (BMenuItem* item : items) {
        item->menu = nullptr;
        delete item;
    }
}

bool BMenu::AddItem(BMenuItem* item) {
    return AddItem(item, CountItems());
}

bool BMenu::AddItem(BMenuItem* item, int32 index) {
    if (item == nullptr || item->menu != nullptr || index < 0 || index > CountItems())
        return false;
    items.insert(items.begin() + index, item);
    item->menu = this;
    if (item->IsMarked())
        ItemMarked(item);
    else
        ItemsChanged();
    return true;
}

bool BMenu::AddItem(BMenu* submenu) {
    return AddItem(submenu, CountItems());
}

bool BMenu::AddItem(BMenu* submenu, int32 index) {
    if (submenu == nullptr || submenu->superitem != nullptr)
        return false;
    auto* item = new BMenuItem(submenu);
    if (AddItem(item, index))
        return true;
    delete item;
    return false;
}

bool BMenu::AddSeparatorItem() {
    return AddItem(new BSeparatorItem);
}

BMenuItem* BMenu::RemoveItem(int32 index) {
    BMenuItem* item = ItemAt(index);
    if (item == nullptr)
        return nullptr;
    items.erase(items.begin() + index);
    item->menu = nullptr;
    item->mnemonic = {};
    ItemsChanged();
    return item;
}

bool BMenu::RemoveItem(BMenuItem* item) {
    return RemoveItem(IndexOf(item)) != nullptr;
}

bool BMenu::RemoveItems(int32 index, int32 count, bool delete_items) {
    if (index < 0 || count < 0 || index + count > CountItems())
        return false;
    for (int32 removed = 0; removed < count; removed++) {
        BMenuItem* item = RemoveItem(index);
        if (delete_items)
            delete item;
    }
    return true;
}

BMenuItem* BMenu::ItemAt(int32 index) const {
    return index >= 0 && index < CountItems() ? items[size_t(index)] : nullptr;
}

int32 BMenu::IndexOf(const BMenuItem* item) const {
    auto found = std::find(items.begin(), items.end(), item);
    return found != items.end() ? int32(found - items.begin()) : -1;
}

int32 BMenu::IndexOf(const BMenu* submenu) const {
    auto found = std::find_if(items.begin(), items.end(), [submenu](const BMenuItem* item) {
        return submenu != nullptr && item->Submenu() == submenu;
    });
    return found != items.end() ? int32(found - items.begin()) : -1;
}

BMenuItem* BMenu::FindItemWhere(const std::function<bool(const BMenuItem&)>& matches) const {
    for (BMenuItem* item : items) {
        if (matches(*item))
            return item;
        if (item->Submenu() == nullptr)
            continue;
        if (BMenuItem* found = item->Submenu()->FindItemWhere(matches))
            return found;
    }
    return nullptr;
}

BMenuItem* BMenu::FindItem(const char* label) const {
    if (label == nullptr)
        return nullptr;
    return FindItemWhere(
        [label](const BMenuItem& item) { return std::strcmp(item.Label(), label) == 0; });
}

BMenuItem* BMenu::FindItem(uint32 command) const {
    return FindItemWhere([command](const BMenuItem& item) {
        return item.Message() != nullptr && item.Command() == command;
    });
}

BMenuItem* BMenu::FindShortcut(char key, uint32 modifiers) const {
    return FindItemWhere([key, modifiers](const BMenuItem& item) {
        uint32 item_modifiers = 0;
        item.Shortcut(&item_modifiers);
        return HasShortcutKey(item, key) &&
               (item_modifiers & kShortcutModifiers) == (modifiers & kShortcutModifiers);
    });
}

BMenuItem* BMenu::FindShortcutKey(char key, uint32 held) const {
    return FindItemWhere([key, held](const BMenuItem& item) {
        uint32 item_modifiers = 0;
        item.Shortcut(&item_modifiers);
        return HasShortcutKey(item, key) && (item_modifiers & held) == held;
    });
}

int32 BMenu::IndexOfMnemonic(uint32 letter) const {
    auto found = std::find_if(items.begin(), items.end(), [letter](const BMenuItem* item) {
        return letter != 0 && item->Mnemonic() == letter;
    });
    return found != items.end() ? int32(found - items.begin()) : -1;
}

uint32 BMenu::LetterOf(const BMessage* message) {
    const char* bytes = nullptr;
    int32 raw_char = 0;
    int32 size = 0;
    if (message->FindString("bytes", &bytes) == B_OK && bytes[0] != '\0')
        return LowerCaseLetter(TextBuffer::DecodeCharacter(bytes, int32(strlen(bytes)), &size));
    message->FindInt32("raw_char", &raw_char);
    return raw_char > 0 ? LowerCaseLetter(uint32(raw_char)) : 0;
}

BMenuItem* BMenu::FindMarked() const {
    auto found = std::find_if(items.begin(), items.end(),
                              [](const BMenuItem* item) { return item->IsMarked(); });
    return found != items.end() ? *found : nullptr;
}

void BMenu::SetRadioMode(bool on) {
    radio_mode = on;
}

void BMenu::SetLabelFromMarked(bool on) {
    label_from_marked = on;
    UpdateSuperitemLabel();
}

void BMenu::SetEnabled(bool enable) {
    if (enable == enabled)
        return;
    enabled = enable;
    ItemsChanged();
}

bool BMenu::IsEnabled() const {
    return enabled && (Supermenu() == nullptr || Supermenu()->IsEnabled());
}

status_t BMenu::SetTargetForItems(BHandler* target) {
    status_t result = B_OK;
    BMessenger messenger(target, nullptr, &result);
    if (result != B_OK)
        return result;
    return SetTargetForItems(messenger);
}

status_t BMenu::SetTargetForItems(BMessenger messenger) {
    for (BMenuItem* item : items) {
        item->SetTarget(messenger);
        if (item->Submenu() != nullptr)
            item->Submenu()->SetTargetForItems(messenger);
    }
    return B_OK;
}

BMenu* BMenu::Supermenu() const {
    return superitem != nullptr ? superitem->Menu() : nullptr;
}

const BMenu* BMenu::Root() const {
    const BMenu* menu = this;
    while (menu->Supermenu() != nullptr)
        menu = menu->Supermenu();
    return menu;
}

BMessenger BMenu::DefaultTarget() const {
    const BMenu* root = Root();
    if (root->host != nullptr && root->host->Window() != nullptr)
        return BMessenger(root->host->Window());
    return root->caller;
}

void BMenu::GetPreferredSize(float* width, float* height) {
    if (width != nullptr)
        *width = preferred_width;
    if (height != nullptr)
        *height = preferred_height;
}

int32 BMenu::IndexAt(BPoint point) const {
    for (int32 index = 0; index < CountItems(); index++) {
        BRect frame = items[size_t(index)]->Frame();
        bool inside = layout == B_ITEMS_IN_ROW ? point.x >= frame.left && point.x <= frame.right
                                               : point.y >= frame.top && point.y <= frame.bottom;
        if (inside)
            return index;
    }
    return -1;
}

void BMenu::ItemMarked(BMenuItem* item) {
    if (item->IsMarked() && radio_mode) {
        for (BMenuItem* other : items) {
            if (other != item)
                other->marked = false;
        }
    }
    UpdateSuperitemLabel();
    ItemsChanged();
}

void BMenu::UpdateSuperitemLabel() {
    if (!label_from_marked || superitem == nullptr)
        return;
    BMenuItem* marked = FindMarked();
    superitem->SetLabel(marked != nullptr ? marked->Label() : Name());
}

void BMenu::ItemsChanged() {
    LayoutItems();
    const BMenu* root = Root();
    if (root->host != nullptr)
        root->host->Invalidate();
    MenuTracker::MenuChanged(this);
}

float BMenu::RowHeight() const {
    return MenuLook::ItemHeight();
}

void BMenu::LayoutItems() {
    ChooseMnemonics();
    if (layout == B_ITEMS_IN_ROW) {
        const float border = MenuLook::kBorder;
        float height = RowHeight();
        float x = border;
        for (BMenuItem* item : items) {
            float width = MenuLook::TitleWidth(item->Label());
            item->frame = BRect(x, border, x + width - 1, height - 1 - border);
            x += width;
        }
        preferred_width = x + border - 1;
        preferred_height = height - 1;
        return;
    }
    float content_width = kMinimumColumnWidth;
    for (BMenuItem* item : items)
        content_width =
            std::max(content_width, MenuLook::ColumnItemWidth(MenuLook::EntryOf(*item)));
    const float border = MenuLook::kBorder;
    float right = border + content_width - 1;
    float y = border;
    for (BMenuItem* item : items) {
        float height =
            MenuLook::IsSeparator(*item) ? MenuLook::SeparatorHeight() : MenuLook::ItemHeight();
        item->frame = BRect(border, y, right, y + height - 1);
        y += height;
    }
    preferred_width = right + border;
    preferred_height = y + border - 1;
}

// Every item underlines the first letter of its label that no item before it has taken, so
// that the letters follow the labels of any language.
void BMenu::ChooseMnemonics() {
    std::vector<uint32> taken;
    for (BMenuItem* item : items) {
        item->mnemonic = {};
        const std::string& label = item->label;
        for (size_t offset = 0; offset < label.size();) {
            int32 length = 0;
            const uint32 letter = LowerCaseLetter(TextBuffer::DecodeCharacter(
                label.c_str() + offset, int32(label.size() - offset), &length));
            if (letter != 0 && std::find(taken.begin(), taken.end(), letter) == taken.end()) {
                item->mnemonic = {letter, offset, size_t(length)};
                taken.push_back(letter);
                break;
            }
            offset += size_t(std::max(length, int32(1)));
        }
    }
}
