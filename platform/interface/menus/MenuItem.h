#pragma once

#include <Invoker.h>
#include <Rect.h>

#include <string>

class BMenu;

// One entry of a menu: a label with an optional keyboard shortcut, or a submenu. Choosing it
// sends its message to its target, or to the window of the menu's owner when it has none.
// Marking and enabling from code are silent.
class BMenuItem : public BInvoker {
public:
    // A function key as a shortcut: F1 to F12 are the characters 14 to 25, their key numbers
    // (B_F1_KEY to B_F12_KEY) plus this offset.
    static constexpr char kFunctionKeyOffset = 12;

    // The shortcut always includes the Command key; a key of 0 gives no shortcut.
    BMenuItem(const char* label, BMessage* message, char shortcut = 0, uint32 modifiers = 0);
    // An item that opens `submenu`, labelled with the submenu's name; the item owns it.
    explicit BMenuItem(BMenu* submenu, BMessage* message = nullptr);
    // An item still in a menu leaves it first.
    ~BMenuItem() override;

    virtual void SetLabel(const char* label);
    const char* Label() const { return label.c_str(); }
    // An item with a submenu is enabled with its submenu; any other needs its menu enabled too.
    virtual void SetEnabled(bool enabled);
    bool IsEnabled() const;
    // In a radio-mode menu marking one item unmarks the others.
    virtual void SetMarked(bool marked);
    bool IsMarked() const { return marked; }
    virtual void SetShortcut(char shortcut, uint32 modifiers);
    char Shortcut(uint32* modifiers = nullptr) const;
    // The letter its menu underlines in the label, in lower case, or 0; with where it stands in
    // the label, in bytes.
    uint32 Mnemonic(size_t* offset = nullptr, size_t* length = nullptr) const;

    BMenu* Submenu() const { return submenu; }
    BMenu* Menu() const { return menu; }
    // In the menu's coordinates, as laid out for showing.
    BRect Frame() const { return frame; }

    // Adds "index", the item's place in its menu, to what BInvoker sends.
    status_t Invoke(BMessage* message = nullptr) override;

private:
    friend class BMenu;

    void Changed();

    struct Underline {
        uint32 letter = 0;
        size_t offset = 0;
        size_t length = 0;
    };

    std::string label;
    char shortcut = 0;
    uint32 modifiers = 0;
    BMenu* submenu = nullptr;
    BMenu* menu = nullptr;
    BRect frame;
    Underline mnemonic; // chosen by the menu
    bool enabled = true;
    bool marked = false;
};
