#pragma once

#include <Control.h>

#include <string>
#include <vector>

// A field that shows a keyboard shortcut as key caps and takes the next key the user presses as
// its new shortcut. In menu mode only Command shortcuts of printable keys are taken, as menu
// items need them.
//
// The key caps are drawn by the static helpers below, which the key-binding list shares. The
// modifiers and the keys carry the names the menus give them, in the menus' order, so that a
// shortcut reads the same in the list as in the menu.
class KeyControl : public BControl {
public:
    static constexpr char kFirstBareKey = 33;
    static constexpr char kLastBareKey = 96;
    // Modifier caps stand this far apart, and the key this far after the last of them.
    static constexpr float kCapGap = 2;
    static constexpr float kKeyAfterModifiers = 4;

    KeyControl(BRect frame, const char* label, char key, int32 mod, bool menu_mode,
               uint32 resizing_mode, uint32 flags);

    char GetKey() const { return key; }
    int32 GetMod() const { return mod; }
    bool MenuMode() const { return menu_mode; }
    void SetDivider(float x);
    float Divider() const { return divider; }
    void SetBinding(char new_key, int32 new_mod);

    void Draw(BRect update_rect) override;
    void KeyDown(const char* bytes, int32 count) override;
    void MouseDown(BPoint where) override;

    // The name on a key's cap; empty for no key and for keys shown as their bare character.
    static std::string CapName(char code);
    // The texts of a shortcut from left to right: the modifiers' names, then the key's cap name
    // or bare character. Empty for no key, as a menu item without a key shows no shortcut.
    static std::vector<std::string> CapTexts(char code, int32 modifiers);
    // How wide a shortcut is drawn in the view's font.
    static float ShortcutWidth(const BView* view, char code, int32 modifiers);
    // The widest shortcut a control can hold: every modifier and the widest key name.
    static float WidestShortcut(const BView* view);
    // How wide the key field must be for a shortcut of this width.
    static float FieldWidth(float shortcut_width);
    // Draws a shortcut from `left`, its caps spanning `top` to `bottom`; the low colour becomes
    // `background` again afterwards.
    static void DrawShortcut(BView* view, float left, float top, float bottom, float baseline,
                             char code, int32 modifiers, rgb_color background);

private:
    // A cap of a shortcut, or its key's bare character, with the columns it takes.
    struct Part {
        std::string text;
        float left;
        float right;
        bool cap;
    };

    static std::vector<Part> LayOut(const BView* view, float left, char code, int32 modifiers);
    static void DrawCap(BView* view, BRect rect, const char* name, float baseline,
                        rgb_color background);
    // The shortcut a key message makes; false when this control does not take it.
    bool ShortcutOf(const BMessage* message, char* code, int32* modifiers) const;
    float Baseline(BRect rect) const;

    char key;
    int32 mod;
    bool menu_mode;
    float divider = 0;
};
