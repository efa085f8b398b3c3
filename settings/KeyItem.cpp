/*
 * Builds and draws the rows of the key-binding list: a label with two shortcuts to its right, or a
 * bold heading. ForBinding reads an entry of KeyBind and hands the item its keys, which are then
 * measured and drawn through KeyControl. The two column values are distances back from the owner's
 * right edge and must be in place before a binding is drawn, since they also limit the label's
 * room.
 */
#include "settings/KeyItem.h"

#include "keys/Shortcut.h"
#include "lang/ZuLanguageClass.h"
#include "settings/KeyControl.h"

#include <TextBuffer.h>
#include <View.h>

#include <cmath>
#include <memory>

namespace {

const rgb_color kSelectedBackground = make_color(150, 190, 230);
const rgb_color kBackground = make_color(255, 255, 255);
const rgb_color kBottomLine = make_color(240, 240, 240);
const rgb_color kText = make_color(0, 0, 0);
constexpr float kTextInset = 5;
// A label ends at least this far left of the primary column.
constexpr float kLabelGap = 8;
const char kEllipsis[] = "\u2026";

// The text, or its longest beginning that fits the room with an ellipsis after it.
std::string FittedText(const BView* view, const std::string& text, float room) {
    if (view->StringWidth(text.c_str()) <= room)
        return text;
    // Passing `end` - 1 makes sure each round drops a character: "abé" has 4 bytes, so `end` goes
    // from 4 to 2, then 1, then 0. At 0 the ellipsis is tried alone.
    for (size_t end = text.size(); end > 0;) {
        // The start of the character before `end`.
        end = size_t(TextBuffer::WholeCharacters(text.c_str(), int32(text.size()), int32(end) - 1));
        std::string shortened = text.substr(0, end) + kEllipsis;
        if (view->StringWidth(shortened.c_str()) <= room)
            return shortened;
    }
    return "";
}

} // namespace

KeyItem::KeyItem(const char* label, char key, int32 mod, char key_alt, int32 mod_alt,
                 int32 binding_index)
    : StringItem(label), key(key), key_alt(key_alt), mod(mod), mod_alt(mod_alt),
      binding_index(binding_index) {}

// `name` points into *id, so the caller must keep that string unchanged while it uses the binding.
// When the index has no ID, neither output is touched.
bool KeyItem::ReadBinding(int32 index, std::string* id, KeyBinding* binding) {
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

// Gives a new item, or null when the index has no binding. A heading gets key 0 for both
// shortcuts, so their widths come out as 0.
KeyItem* KeyItem::ForBinding(int32 index) {
    std::string id;
    KeyBinding binding;
    if (!ReadBinding(index, &id, &binding))
        return nullptr;
    const char* label = Language.get(binding.id);
    if (binding.message == Shortcut::kSectionCode)
        return new KeyItem(label, 0, 0, 0, 0, kHeading);
    return new KeyItem(label, binding.key, binding.mod, binding.key_alt, binding.mod_alt, index);
}

float KeyItem::PrimaryWidth(const BView* owner) const {
    return KeyControl::ShortcutWidth(owner, key, mod);
}

float KeyItem::AlternateWidth(const BView* owner) const {
    return KeyControl::ShortcutWidth(owner, key_alt, mod_alt);
}

float KeyItem::WholeLabelWidth(const BView* owner) const {
    return kTextInset + std::ceil(owner->StringWidth(Label())) + kLabelGap;
}

std::string KeyItem::ShownLabel(const BView* owner, BRect frame) const {
    // With the owner's right edge at 400, the primary column 150 from it and the frame at 0, the
    // room is 400 - 150 - 8 - 5 = 237.
    float room = owner->Bounds().right - columns.primary - kLabelGap - (frame.left + kTextInset);
    return FittedText(owner, Label(), room);
}

void KeyItem::DrawItem(BView* owner, BRect frame, bool) {
    if (IsHeading())
        DrawHeading(owner, frame);
    else
        DrawBinding(owner, frame);
}

rgb_color KeyItem::Background() const {
    return IsSelected() ? kSelectedBackground : kBackground;
}

void KeyItem::DrawHeading(BView* owner, BRect frame) {
    owner->SetLowColor(Background());
    owner->FillRect(frame, B_SOLID_LOW);
    owner->SetHighColor(kText);
    // The view's font is shared with the other rows, so it is put back afterwards. The baseline
    // uses the size of that font, not the bold one, which keeps headings level with bindings.
    BFont owner_font;
    owner->GetFont(&owner_font);
    owner->SetFont(be_bold_font);
    owner->DrawString(Label(), BPoint(frame.left + kTextInset, frame.top + owner_font.Size()));
    owner->SetFont(&owner_font);
}

void KeyItem::DrawBinding(BView* owner, BRect frame) {
    rgb_color background = Background();
    owner->SetLowColor(background);
    owner->FillRect(frame, B_SOLID_LOW);
    owner->SetHighColor(kText);
    BFont font;
    owner->GetFont(&font);
    float baseline = frame.top + font.Size();
    owner->DrawString(ShownLabel(owner, frame).c_str(), BPoint(frame.left + kTextInset, baseline));
    owner->SetHighColor(kBottomLine);
    owner->StrokeLine(frame.LeftBottom(), frame.RightBottom());
    float right = owner->Bounds().right;
    // The caps keep clear of the line at the frame's bottom: in a frame from 0 to 19 they span 1
    // to 18.
    float top = frame.top + 1;
    float bottom = frame.bottom - 1;
    // The low colour is still the row's background here, as a bare key needs. An item without an
    // alternate key has code 0 there, and nothing is drawn for it.
    KeyControl::DrawShortcut(owner, right - columns.primary, top, bottom, baseline, key, mod,
                             background);
    KeyControl::DrawShortcut(owner, right - columns.alternate, top, bottom, baseline, key_alt,
                             mod_alt, background);
}
