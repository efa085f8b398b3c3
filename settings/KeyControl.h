#pragma once

#include <Control.h>

#include <string>

// A field that shows a keyboard shortcut as key caps and takes the next key the user presses as
// its new shortcut. In menu mode only Command shortcuts of printable keys are taken, as menu
// items need them.
//
// The key caps are drawn by the static helpers below, which the key-binding list shares.
class KeyControl : public BControl {
public:
    // How Space is named: three blanks on its own, one where space is short.
    enum class SpaceName { kThreeBlanks, kOneBlank };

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
    static std::string CapName(char code, SpaceName space);
    // One letter per modifier of the mask, in the order Command, Option, Control, Shift.
    static std::string ModifierLetters(int32 modifiers);
    // A cap over `rect` with its name centred on the baseline; the low colour becomes
    // `background` again afterwards.
    static void DrawCap(BView* view, BRect rect, const char* name, float baseline,
                        rgb_color background);
    // A key whose text starts at `x`: a bare character, or a named cap from x − 2 spanning
    // `top` to `bottom`.
    static void DrawKey(BView* view, float x, float top, float bottom, float baseline, char code,
                        SpaceName space, rgb_color background);

private:
    // The shortcut a key message makes; false when this control does not take it.
    bool ShortcutOf(const BMessage* message, char* code, int32* modifiers) const;
    float Baseline(BRect rect) const;

    char key;
    int32 mod;
    bool menu_mode;
    float divider = 0;
};
