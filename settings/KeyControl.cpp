/*
 * Lays out and paints keyboard shortcuts as rows of key caps, and lets a focused control swap its
 * shortcut for the next key pressed. CapTexts turns a key and its modifiers into texts and LayOut
 * gives them columns; measuring and drawing both go through LayOut, so a measured width is the
 * width drawn. A key press runs through ShortcutOf into `key` and `mod`, and the invalidation that
 * follows makes Draw show them. The divider starts at 0, so it has to be set for the field to
 * leave the label uncovered.
 */
#include "settings/KeyControl.h"

#include "keys/Shortcut.h"

#include <InterfaceDefs.h>
#include <MenuLook.h>
#include <Message.h>
#include <Window.h>

#include <algorithm>
#include <cmath>

namespace {

const rgb_color kCapLight = make_color(240, 240, 240);
const rgb_color kCapShade = make_color(128, 128, 128);
const rgb_color kCapFace = make_color(192, 192, 192);
const rgb_color kBlack = make_color(0, 0, 0);
const rgb_color kFieldBackground = make_color(255, 255, 255);

// A named cap reaches this far on either side of its name.
constexpr float kCapMargin = 2;
// Caps inside the key field keep this distance from its frame.
constexpr float kFieldInset = 2;
constexpr int32 kAllModifiers = B_SHIFT_KEY | B_COMMAND_KEY | B_CONTROL_KEY | B_OPTION_KEY;
constexpr int kLastKeyCode = 127;

// Menu items take Command shortcuts of these keys only.
constexpr char kFirstMenuKey = 32;
constexpr char kLastMenuKey = 121;
// In menu mode Command is always added to these.
constexpr int32 kMenuModifierMask = B_SHIFT_KEY | B_CONTROL_KEY | B_OPTION_KEY;
} // namespace

KeyControl::KeyControl(BRect frame, const char* label, char key, int32 mod, bool menu_mode,
                       uint32 resizing_mode, uint32 flags)
    : BControl(frame, nullptr, label, nullptr, resizing_mode, flags), key(key), mod(mod),
      menu_mode(menu_mode) {}

void KeyControl::SetDivider(float x) {
    divider = x;
    Invalidate();
}

// Command is added here in menu mode just as ShortcutOf adds it to a typed key, so both ways in
// leave the same kind of shortcut.
void KeyControl::SetBinding(char new_key, int32 new_mod) {
    key = new_key;
    mod = menu_mode ? new_mod | B_COMMAND_KEY : new_mod;
    Invalidate();
}

void KeyControl::Draw(BRect) {
    BRect bounds = Bounds();
    font_height metrics;
    GetFontHeight(&metrics);
    SetHighColor(kBlack);
    SetLowColor(ViewColor());
    DrawString(Label(), BPoint(2, bounds.bottom - std::ceil(metrics.descent)));

    BRect field(divider, bounds.top, bounds.right, bounds.bottom);
    SetHighColor(IsFocus() ? ui_color(B_KEYBOARD_NAVIGATION_COLOR) : kBlack);
    StrokeRect(field);
    SetHighColor(kFieldBackground);
    FillRect(field.InsetByCopy(1, 1));
    // DrawShortcut draws a bare key without setting the low colour, so it must already match the
    // field.
    SetLowColor(kFieldBackground);

    BRect cap = field.InsetByCopy(1 + kFieldInset, 1 + kFieldInset);
    DrawShortcut(this, cap.left, cap.top, cap.bottom, Baseline(cap), key, mod, kFieldBackground);
}

// The text is centred between the cap's top and bottom.
float KeyControl::Baseline(BRect rect) const {
    font_height metrics;
    GetFontHeight(&metrics);
    // The text reaches from baseline - ascent to baseline + descent. With top 3, bottom 17, ascent
    // 10 and descent 3 this gives (20 + 7) / 2 = 13.5, floored to 13.
    return std::floor((rect.top + rect.bottom + metrics.ascent - metrics.descent) / 2);
}

void KeyControl::KeyDown(const char*, int32 count) {
    char code;
    int32 modifiers;
    // The modifiers come from the window's current message, as the bytes do not carry them.
    // ShortcutOf may fill its results and still refuse the key, so they go to locals and the old
    // shortcut survives.
    if (count != 1 || Window() == nullptr ||
        !ShortcutOf(Window()->CurrentMessage(), &code, &modifiers))
        return;
    key = code;
    mod = modifiers;
    Invalidate();
}

bool KeyControl::ShortcutOf(const BMessage* message, char* code, int32* modifiers) const {
    if (message == nullptr)
        return false;
    int32 message_modifiers = 0;
    *code = Shortcut::KeyOf(message, &message_modifiers);
    *modifiers = message_modifiers & Shortcut::kModifierMask;
    if (!menu_mode)
        return true;
    *modifiers = (message_modifiers & kMenuModifierMask) | B_COMMAND_KEY;
    return *code >= kFirstMenuKey && *code <= kLastMenuKey;
}

void KeyControl::MouseDown(BPoint) {
    MakeFocus(true);
}

// A key the menus have no name for shows as "???".
std::string KeyControl::CapName(char code) {
    // The empty result has two meanings, so CapTexts deals with code 0 first and can then read it
    // as a bare character.
    if (code == 0 || (code >= kFirstBareKey && code <= kLastBareKey))
        return "";
    std::string name = MenuLook::KeyName(code);
    return name.empty() ? "???" : name;
}

std::vector<std::string> KeyControl::CapTexts(char code, int32 modifiers) {
    if (code == 0)
        return {};
    std::vector<std::string> texts = MenuLook::ModifierNames(uint32(modifiers));
    std::string name = CapName(code);
    texts.push_back(name.empty() ? std::string(1, code) : name);
    return texts;
}

// Every text takes its measured width and 2 pixels on either side, whether it is drawn on a cap
// or bare.
std::vector<KeyControl::Part> KeyControl::LayOut(const BView* view, float left, char code,
                                                 int32 modifiers) {
    // The key's extra gap applies only when a modifier precedes it. From left 0, a modifier
    // measuring 20 takes columns 0 to 23 and moves left to 26; the key adds 4 - 2 and starts at
    // 28, leaving 4 free columns.
    std::vector<Part> parts;
    std::vector<std::string> texts = CapTexts(code, modifiers);
    for (size_t index = 0; index < texts.size(); index++) {
        bool last = index + 1 == texts.size();
        if (last && index > 0)
            left += kKeyAfterModifiers - kCapGap;
        float width = std::ceil(view->StringWidth(texts[index].c_str())) + 2 * kCapMargin;
        // Modifiers always get a cap; only the key, which comes last, can be bare.
        bool cap = !last || !CapName(code).empty();
        parts.push_back(Part{texts[index], left, left + width - 1, cap});
        left += width + kCapGap;
    }
    return parts;
}

float KeyControl::ShortcutWidth(const BView* view, char code, int32 modifiers) {
    std::vector<Part> parts = LayOut(view, 0, code, modifiers);
    // `right` is the last column taken, counted from 0, hence the 1 added.
    return parts.empty() ? 0 : parts.back().right + 1;
}

float KeyControl::WidestShortcut(const BView* view) {
    float widest = 0;
    // The counter is an int because a signed char can never exceed 127, so the loop would not end.
    for (int code = 1; code <= kLastKeyCode; code++)
        widest = std::max(widest, ShortcutWidth(view, char(code), kAllModifiers));
    return widest;
}

float KeyControl::FieldWidth(float shortcut_width) {
    // Mirrors the insets in Draw: one pixel of frame and two of space on both sides, so a shortcut
    // 40 wide needs 46.
    return shortcut_width + 2 * (1 + kFieldInset);
}

void KeyControl::DrawShortcut(BView* view, float left, float top, float bottom, float baseline,
                              char code, int32 modifiers, rgb_color background) {
    for (const Part& part : LayOut(view, left, code, modifiers)) {
        if (part.cap) {
            DrawCap(view, BRect(part.left, top, part.right, bottom), part.text.c_str(), baseline,
                    background);
        } else {
            view->SetHighColor(kBlack);
            view->DrawString(part.text.c_str(), BPoint(part.left + kCapMargin, baseline));
        }
    }
}

void KeyControl::DrawCap(BView* view, BRect rect, const char* name, float baseline,
                         rgb_color background) {
    // The one-argument StrokeLine goes on from where the last line ended, so these calls must stay
    // in order. The shaded lines come second and take over the two corners they share with the lit
    // ones.
    view->SetHighColor(kCapLight);
    view->StrokeLine(rect.LeftBottom(), rect.LeftTop());
    view->StrokeLine(rect.RightTop());
    view->SetHighColor(kCapShade);
    view->StrokeLine(rect.RightBottom());
    view->StrokeLine(rect.LeftBottom());
    view->SetHighColor(kCapFace);
    view->FillRect(rect.InsetByCopy(1, 1));
    view->SetLowColor(kCapFace);
    view->SetHighColor(kBlack);
    float middle = (rect.left + rect.right) / 2;
    // For a cap over columns 0 to 23 and a name 20 wide, 11.5 - 10 + 1 floors to 2, which is the
    // cap's margin.
    view->DrawString(name, BPoint(std::floor(middle - view->StringWidth(name) / 2 + 1), baseline));
    view->SetLowColor(background);
}
