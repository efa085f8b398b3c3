/*
 * Turns positions of the key-binding table into list lines and draws them. ForBinding reads a
 * record through ReadBinding and builds a heading or a command line, and DrawItem draws it
 * accordingly. A command line calls DrawShortcut twice, for the primary and the alternate
 * shortcut, and leaves the caps to KeyControl's static helpers. The keys and modifiers are copies
 * taken when the line is built, so a later change of the table does not reach an existing line by
 * itself.
 */
#include "settings/KeyItem.h"

#include "keys/Shortcut.h"
#include "lang/ZuLanguageClass.h"
#include "settings/KeyControl.h"

#include <View.h>

#include <memory>

namespace {

const rgb_color kSelectedBackground = make_color(150, 190, 230);
const rgb_color kBackground = make_color(255, 255, 255);
const rgb_color kBottomLine = make_color(240, 240, 240);
const rgb_color kText = make_color(0, 0, 0);
constexpr float kTextInset = 5;
// The alternate shortcut starts this far left of the line's right edge.
constexpr float kAlternateFromRight = 32;
// Modifier caps are this much wider than the font size.
constexpr float kModifierExtra = 2;

} // namespace

KeyItem::KeyItem(const char* label, char key, int32 mod, char key_alt, int32 mod_alt,
                 int32 binding_index)
    : StringItem(label), key(key), key_alt(key_alt), mod(mod), mod_alt(mod_alt),
      binding_index(binding_index) {}

bool KeyItem::ReadBinding(int32 index, std::string* id, KeyBinding* binding) {
    // GetID hands over an array, which is freed on return, so its text is copied into id. The
    // caller must keep id unchanged while it uses the binding, whose identifier lives there.
    std::unique_ptr<char[]> stored_id(KeyBind.GetID(index));
    if (stored_id == nullptr)
        return false;
    *id = stored_id.get();
    const char* name = id->c_str();
    *binding = KeyBinding{name,
                          KeyBind.GetKey(name),
                          KeyBind.GetMod(name),
                          KeyBind.GetKeyAlt(name),
                          KeyBind.GetModAlt(name),
                          KeyBind.GetMessage(name),
                          KeyBind.IsMenuItem(name)};
    return true;
}

KeyItem* KeyItem::ForBinding(int32 index) {
    std::string id;
    KeyBinding binding;
    if (!ReadBinding(index, &id, &binding))
        return nullptr;
    const char* label = Language.get(binding.id);
    // A heading keeps no table position, so GetID returns -1 for it.
    if (binding.message == Shortcut::kSectionCode)
        return new KeyItem(label, 0, 0, 0, 0, kHeading);
    return new KeyItem(label, binding.key, binding.mod, binding.key_alt, binding.mod_alt, index);
}

void KeyItem::DrawItem(BView* owner, BRect frame, bool complete) {
    if (IsHeading())
        DrawHeading(owner, frame);
    else
        DrawBinding(owner, frame, complete);
}

void KeyItem::DrawHeading(BView* owner, BRect frame) {
    owner->SetLowColor(IsSelected() ? kSelectedBackground : kBackground);
    owner->FillRect(frame, B_SOLID_LOW);
    owner->SetHighColor(kText);
    // The size is read before the bold font is set, and the owner's font is put back at the end
    // because other lines draw with it too.
    BFont owner_font;
    owner->GetFont(&owner_font);
    owner->SetFont(be_bold_font);
    owner->DrawString(Label(), BPoint(frame.left + kTextInset, frame.top + owner_font.Size()));
    owner->SetFont(&owner_font);
}

void KeyItem::DrawBinding(BView* owner, BRect frame, bool complete) {
    StringItem::DrawItem(owner, frame, complete);
    owner->SetHighColor(kBottomLine);
    owner->StrokeLine(frame.LeftBottom(), frame.RightBottom());
    BFont font;
    owner->GetFont(&font);
    float size = font.Size();
    float width = frame.right - frame.left;
    // Three caps with their gaps fit between the middle and the key. For a line from 0 to 400 at
    // size 12, the key starts at 200 + 3 * 16 = 248, and three caps of 14 start at 199, 215 and
    // 231.
    DrawShortcut(owner, frame, frame.left + 0.5f * width + 3 * (size + 4), key, mod, false);
    DrawShortcut(owner, frame, frame.right - kAlternateFromRight, key_alt, mod_alt, true);
}

void KeyItem::DrawShortcut(BView* owner, BRect frame, float x, char shortcut_key, int32 modifiers,
                           bool alternate) {
    rgb_color background = IsSelected() ? kSelectedBackground : kBackground;
    BFont font;
    owner->GetFont(&font);
    float size = font.Size();
    float baseline = frame.top + size;
    float top = frame.top + 1;
    float bottom = frame.bottom - 1;
    float cap_width = size + kModifierExtra;
    std::string letters = KeyControl::ModifierLetters(modifiers);
    float right = x - KeyControl::kKeyAfterModifiers;
    // Drawn from the last letter back, so the caps end 4 left of the key however many there are,
    // and still read in order.
    for (auto letter = letters.rbegin(); letter != letters.rend(); ++letter) {
        const char name[] = {*letter, '\0'};
        KeyControl::DrawCap(owner, BRect(right - cap_width + 1, top, right, bottom), name, baseline,
                            background);
        right -= cap_width + KeyControl::kCapGap;
    }
    KeyControl::DrawKey(owner, x, top, bottom, baseline, shortcut_key,
                        alternate ? KeyControl::SpaceName::kOneBlank
                                  : KeyControl::SpaceName::kThreeBlanks,
                        background);
}
