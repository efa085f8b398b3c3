#include <MenuItem.h>

#include <InterfaceDefs.h>
#include <Menu.h>

#include <OS.h>

namespace {

uint32 WithCommand(char shortcut, uint32 modifiers) {
    return shortcut != 0 ? modifiers | B_COMMAND_KEY : 0;
}

} // namespace

BMenuItem::BMenuItem(const char* new_label, BMessage* message, char new_shortcut,
                     uint32 new_modifiers)
    : BInvoker(message, nullptr), label(new_label != nullptr ? new_label : ""),
      shortcut(new_shortcut), modifiers(WithCommand(new_shortcut, new_modifiers)) {}

BMenuItem::BMenuItem(BMenu* new_submenu, BMessage* message)
    : BInvoker(message, nullptr), submenu(new_submenu) {
    if (submenu == nullptr)
        return;
    submenu->superitem = this;
    label = submenu->Name() != nullptr ? submenu->Name() : "";
}

BMenuItem::~BMenuItem() {
    if (menu != nullptr)
        menu->RemoveItem(this);
    delete submenu;
}

void BMenuItem::Changed() {
    if (menu != nullptr)
        menu->ItemsChanged();
}

void BMenuItem::SetLabel(const char* new_label) {
    label = new_label != nullptr ? new_label : "";
    Changed();
}

void BMenuItem::SetEnabled(bool enable) {
    if (submenu != nullptr) {
        submenu->SetEnabled(enable);
        return;
    }
    if (enable == enabled)
        return;
    enabled = enable;
    Changed();
}

bool BMenuItem::IsEnabled() const {
    if (submenu != nullptr)
        return submenu->IsEnabled();
    return enabled && (menu == nullptr || menu->IsEnabled());
}

// Marking an item that is marked already still unmarks the others of a radio-mode menu.
void BMenuItem::SetMarked(bool mark) {
    marked = mark;
    if (menu != nullptr)
        menu->ItemMarked(this);
}

void BMenuItem::SetShortcut(char new_shortcut, uint32 new_modifiers) {
    shortcut = new_shortcut;
    modifiers = WithCommand(new_shortcut, new_modifiers);
    Changed();
}

char BMenuItem::Shortcut(uint32* shortcut_modifiers) const {
    if (shortcut_modifiers != nullptr)
        *shortcut_modifiers = modifiers;
    return shortcut;
}

uint32 BMenuItem::Mnemonic(size_t* offset, size_t* length) const {
    if (offset != nullptr)
        *offset = mnemonic.offset;
    if (length != nullptr)
        *length = mnemonic.length;
    return mnemonic.letter;
}

status_t BMenuItem::Invoke(BMessage* message) {
    BMessage* original = message != nullptr ? message : Message();
    if (original == nullptr)
        return B_BAD_VALUE;
    BMessage copy(*original);
    copy.AddInt32("index", menu != nullptr ? menu->IndexOf(this) : -1);
    if (Messenger().IsValid() || menu == nullptr)
        return BInvoker::Invoke(&copy);
    // Without a target of its own the item reports to the window the menu is shown from.
    copy.AddInt64("when", system_time());
    copy.AddPointer("source", this);
    return menu->DefaultTarget().SendMessage(&copy);
}
