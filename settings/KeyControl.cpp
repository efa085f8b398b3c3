/*
 * Shows one shortcut as key caps and replaces it with a key pressed while the view has the focus.
 * A key press goes through KeyDown to ShortcutOf, which filters it; the accepted pair lands in key
 * and mod, and Invalidate brings on Draw. Draw paints a cap for each letter from ModifierLetters,
 * then hands the key to DrawKey, which asks CapName whether it needs a cap. The static helpers
 * keep no state but change the colours of the view they draw on.
 */
#include "settings/KeyControl.h"

#include "keys/Shortcut.h"

#include <InterfaceDefs.h>
#include <Message.h>
#include <Window.h>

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
// Modifier caps of the field are this much wider than the font size.
constexpr float kFieldModifierExtra = 6;

// Menu items take Command shortcuts of these keys only.
constexpr char kFirstMenuKey = 32;
constexpr char kLastMenuKey = 121;
// In menu mode Command is always added to these.
constexpr int32 kMenuModifierMask = B_SHIFT_KEY | B_CONTROL_KEY | B_OPTION_KEY;
// Function keys F1 to F12 have the codes 14 to 25.
constexpr unsigned char kFirstFunctionCode = 14;
constexpr unsigned char kLastFunctionCode = 25;

struct ModifierLetter {
    int32 mask;
    char letter;
};

const ModifierLetter kModifierLetters[] = {
    {B_COMMAND_KEY, 'A'},
    {B_OPTION_KEY, 'O'},
    {B_CONTROL_KEY, 'C'},
    {B_SHIFT_KEY, 'S'},
};

const char* NamedKey(unsigned char code) {
    static const char* const kFunctionNames[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                 "F7", "F8", "F9", "F10", "F11", "F12"};
    // Code 16 gives index 16 - 14 = 2, which is F3.
    if (code >= kFirstFunctionCode && code <= kLastFunctionCode)
        return kFunctionNames[code - kFirstFunctionCode];
    switch (code) {
    case B_HOME:
        return "Home";
    case B_END:
        return "End";
    case B_INSERT:
        return "Ins";
    case B_BACKSPACE:
        return "BS ";
    case B_TAB:
        return "Tab";
    case B_RETURN:
        return "Return";
    case B_PAGE_UP:
        return "PgUp";
    case B_PAGE_DOWN:
        return "PgDown";
    case B_ESCAPE:
        return "Esc";
    case B_LEFT_ARROW:
        return "Left";
    case B_RIGHT_ARROW:
        return "Right";
    case B_UP_ARROW:
        return "Up";
    case B_DOWN_ARROW:
        return "Down";
    case B_DELETE:
        return "Del";
    default:
        return "???";
    }
}

} // namespace

// The shortcut is stored as given; Command is added in menu mode by SetBinding and ShortcutOf, not
// here. Until SetDivider is called the divider is 0 and the field covers the label.
KeyControl::KeyControl(BRect frame, const char* label, char key, int32 mod, bool menu_mode,
                       uint32 resizing_mode, uint32 flags)
    : BControl(frame, nullptr, label, nullptr, resizing_mode, flags), key(key), mod(mod),
      menu_mode(menu_mode) {}

void KeyControl::SetDivider(float x) {
    divider = x;
    Invalidate();
}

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
    SetLowColor(kFieldBackground);

    BRect cap = field.InsetByCopy(1 + kFieldInset, 1 + kFieldInset);
    float baseline = Baseline(cap);
    BFont font;
    GetFont(&font);
    float cap_width = font.Size() + kFieldModifierExtra;
    std::string letters = ModifierLetters(mod);
    float key_left = cap.left;
    for (char letter : letters) {
        const char name[] = {letter, '\0'};
        DrawCap(this, BRect(key_left, cap.top, key_left + cap_width - 1, cap.bottom), name,
                baseline, kFieldBackground);
        key_left += cap_width + kCapGap;
    }
    // The loop leaves key_left one cap gap past the last cap; that gap is swapped for the wider
    // one. At font size 12, one cap from 103 ends at 120, key_left goes from 123 to 125, and the
    // text starts at 127, which leaves room for a named cap's margin.
    if (!letters.empty())
        key_left += kKeyAfterModifiers - kCapGap;
    DrawKey(this, key_left + kCapMargin, cap.top, cap.bottom, baseline, key,
            SpaceName::kThreeBlanks, kFieldBackground);
}

// The text is centred between the cap's top and bottom.
float KeyControl::Baseline(BRect rect) const {
    font_height metrics;
    GetFontHeight(&metrics);
    // With top 3, bottom 21, ascent 11 and descent 3 this gives 16: the text then reaches from 5
    // to 19, around the middle at 12. Rounding down keeps the baseline on a whole pixel.
    return std::floor((rect.top + rect.bottom + metrics.ascent - metrics.descent) / 2);
}

void KeyControl::KeyDown(const char*, int32 count) {
    // ShortcutOf can fill these and still return false, so the members change only once it has
    // accepted the key.
    char code;
    int32 modifiers;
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
    // Outside menu mode the key is taken whatever its code. In menu mode Escape, code 27, fails
    // the range test below, while 'A', code 65, passes and gets Command even if it was not held.
    if (!menu_mode)
        return true;
    *modifiers = (message_modifiers & kMenuModifierMask) | B_COMMAND_KEY;
    return *code >= kFirstMenuKey && *code <= kLastMenuKey;
}

void KeyControl::MouseDown(BPoint) {
    MakeFocus(true);
}

std::string KeyControl::CapName(char code, SpaceName space) {
    if (code == 0 || (code >= kFirstBareKey && code <= kLastBareKey))
        return "";
    if (code == B_SPACE)
        return space == SpaceName::kThreeBlanks ? "   " : " ";
    return NamedKey(static_cast<unsigned char>(code));
}

std::string KeyControl::ModifierLetters(int32 modifiers) {
    std::string letters;
    for (const ModifierLetter& modifier : kModifierLetters) {
        if (modifiers & modifier.mask)
            letters += modifier.letter;
    }
    return letters;
}

void KeyControl::DrawCap(BView* view, BRect rect, const char* name, float baseline,
                         rgb_color background) {
    view->SetHighColor(kCapLight);
    // A StrokeLine with one point goes on from where the last line ended, so the four strokes must
    // keep this order.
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
    // For a cap from 10 to 27 and a name 8 wide this is 18.5 - 4 + 1 = 15.5, rounded down to 15,
    // which leaves 5 pixels on either side.
    view->DrawString(name, BPoint(std::floor(middle - view->StringWidth(name) / 2 + 1), baseline));
    view->SetLowColor(background);
}

void KeyControl::DrawKey(BView* view, float x, float top, float bottom, float baseline, char code,
                         SpaceName space, rgb_color background) {
    if (code == 0)
        return;
    std::string name = CapName(code, space);
    if (name.empty()) {
        const char bare[] = {code, '\0'};
        // No low colour is set for a bare character: it is drawn with the one the caller or the
        // last DrawCap left.
        view->SetHighColor(kBlack);
        view->DrawString(bare, BPoint(x, baseline));
        return;
    }
    float left = x - kCapMargin;
    float width = view->StringWidth(name.c_str()) + 2 * kCapMargin;
    DrawCap(view, BRect(left, top, left + width - 1, bottom), name.c_str(), baseline, background);
}
