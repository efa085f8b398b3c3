/*
 * Translates SDL's view of a key into the platform's, from fixed tables and without any state of
 * its own. Describe looks up the physical key by scancode and takes the character from the table,
 * or from the keyboard layout where the table leaves it open; the kind it returns decides how
 * SdlEventTranslator sends the key. Modifiers and IsCommand read SDL's modifier bits, the first to
 * convert them, the second to tell shortcuts from typing. Utf8 and FirstCodePoint convert between
 * a code point and the bytes of a key message.
 */
#include <SdlKeyboard.h>

#include <InterfaceDefs.h>

#include <algorithm>
#include <iterator>

namespace {

// Values of a table entry's character besides real characters.
constexpr int32 kLayoutCharacter = 0; // the keyboard layout decides
// Negative, so that it cannot be taken for a character.
constexpr int32 kModifierKey = -1;

// One physical key. Scancodes name places, not letters, so on a French layout the key right of Tab
// is found as SDL_SCANCODE_Q and keeps number 0x27, while the layout makes its character "a".
struct KeyEntry {
    SDL_Scancode scancode;
    int32 number;
    // One of the two special values above, or a fixed character that does not depend on the
    // layout.
    int32 character;
    // For keypad keys: what they type while Num Lock is off; 0 when that is the same.
    int32 without_num_lock = 0;
};

// The platform's key numbers follow the keys' places on a PC keyboard, row by row.
constexpr KeyEntry kKeys[] = {
    {SDL_SCANCODE_ESCAPE, 0x01, B_ESCAPE},
    {SDL_SCANCODE_F1, B_F1_KEY, B_FUNCTION_KEY},
    {SDL_SCANCODE_F2, B_F2_KEY, B_FUNCTION_KEY},
    {SDL_SCANCODE_F3, B_F3_KEY, B_FUNCTION_KEY},
    {SDL_SCANCODE_F4, B_F4_KEY, B_FUNCTION_KEY},
    {SDL_SCANCODE_F5, B_F5_KEY, B_FUNCTION_KEY},
    {SDL_SCANCODE_F6, B_F6_KEY, B_FUNCTION_KEY},
    {SDL_SCANCODE_F7, B_F7_KEY, B_FUNCTION_KEY},
    {SDL_SCANCODE_F8, B_F8_KEY, B_FUNCTION_KEY},
    {SDL_SCANCODE_F9, B_F9_KEY, B_FUNCTION_KEY},
    {SDL_SCANCODE_F10, B_F10_KEY, B_FUNCTION_KEY},
    {SDL_SCANCODE_F11, B_F11_KEY, B_FUNCTION_KEY},
    {SDL_SCANCODE_F12, B_F12_KEY, B_FUNCTION_KEY},
    {SDL_SCANCODE_PRINTSCREEN, 0x0e, B_FUNCTION_KEY},
    {SDL_SCANCODE_SCROLLLOCK, 0x0f, kModifierKey},
    {SDL_SCANCODE_PAUSE, 0x10, B_FUNCTION_KEY},

    {SDL_SCANCODE_GRAVE, 0x11, kLayoutCharacter},
    {SDL_SCANCODE_1, 0x12, kLayoutCharacter},
    {SDL_SCANCODE_2, 0x13, kLayoutCharacter},
    {SDL_SCANCODE_3, 0x14, kLayoutCharacter},
    {SDL_SCANCODE_4, 0x15, kLayoutCharacter},
    {SDL_SCANCODE_5, 0x16, kLayoutCharacter},
    {SDL_SCANCODE_6, 0x17, kLayoutCharacter},
    {SDL_SCANCODE_7, 0x18, kLayoutCharacter},
    {SDL_SCANCODE_8, 0x19, kLayoutCharacter},
    {SDL_SCANCODE_9, 0x1a, kLayoutCharacter},
    {SDL_SCANCODE_0, 0x1b, kLayoutCharacter},
    {SDL_SCANCODE_MINUS, 0x1c, kLayoutCharacter},
    {SDL_SCANCODE_EQUALS, 0x1d, kLayoutCharacter},
    {SDL_SCANCODE_BACKSPACE, 0x1e, B_BACKSPACE},
    {SDL_SCANCODE_INSERT, 0x1f, B_INSERT},
    {SDL_SCANCODE_HOME, 0x20, B_HOME},
    {SDL_SCANCODE_PAGEUP, 0x21, B_PAGE_UP},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x22, kModifierKey},
    {SDL_SCANCODE_KP_DIVIDE, 0x23, '/'},
    {SDL_SCANCODE_KP_MULTIPLY, 0x24, '*'},
    {SDL_SCANCODE_KP_MINUS, 0x25, '-'},

    {SDL_SCANCODE_TAB, 0x26, B_TAB},
    {SDL_SCANCODE_Q, 0x27, kLayoutCharacter},
    {SDL_SCANCODE_W, 0x28, kLayoutCharacter},
    {SDL_SCANCODE_E, 0x29, kLayoutCharacter},
    {SDL_SCANCODE_R, 0x2a, kLayoutCharacter},
    {SDL_SCANCODE_T, 0x2b, kLayoutCharacter},
    {SDL_SCANCODE_Y, 0x2c, kLayoutCharacter},
    {SDL_SCANCODE_U, 0x2d, kLayoutCharacter},
    {SDL_SCANCODE_I, 0x2e, kLayoutCharacter},
    {SDL_SCANCODE_O, 0x2f, kLayoutCharacter},
    {SDL_SCANCODE_P, 0x30, kLayoutCharacter},
    {SDL_SCANCODE_LEFTBRACKET, 0x31, kLayoutCharacter},
    {SDL_SCANCODE_RIGHTBRACKET, 0x32, kLayoutCharacter},
    {SDL_SCANCODE_BACKSLASH, 0x33, kLayoutCharacter},
    {SDL_SCANCODE_DELETE, 0x34, B_DELETE},
    {SDL_SCANCODE_END, 0x35, B_END},
    {SDL_SCANCODE_PAGEDOWN, 0x36, B_PAGE_DOWN},
    {SDL_SCANCODE_KP_7, 0x37, '7', B_HOME},
    {SDL_SCANCODE_KP_8, 0x38, '8', B_UP_ARROW},
    {SDL_SCANCODE_KP_9, 0x39, '9', B_PAGE_UP},
    {SDL_SCANCODE_KP_PLUS, 0x3a, '+'},

    {SDL_SCANCODE_CAPSLOCK, 0x3b, kModifierKey},
    {SDL_SCANCODE_A, 0x3c, kLayoutCharacter},
    {SDL_SCANCODE_S, 0x3d, kLayoutCharacter},
    {SDL_SCANCODE_D, 0x3e, kLayoutCharacter},
    {SDL_SCANCODE_F, 0x3f, kLayoutCharacter},
    {SDL_SCANCODE_G, 0x40, kLayoutCharacter},
    {SDL_SCANCODE_H, 0x41, kLayoutCharacter},
    {SDL_SCANCODE_J, 0x42, kLayoutCharacter},
    {SDL_SCANCODE_K, 0x43, kLayoutCharacter},
    {SDL_SCANCODE_L, 0x44, kLayoutCharacter},
    {SDL_SCANCODE_SEMICOLON, 0x45, kLayoutCharacter},
    {SDL_SCANCODE_APOSTROPHE, 0x46, kLayoutCharacter},
    {SDL_SCANCODE_RETURN, 0x47, B_RETURN},
    {SDL_SCANCODE_KP_4, 0x48, '4', B_LEFT_ARROW},
    {SDL_SCANCODE_KP_5, 0x49, '5'},
    {SDL_SCANCODE_KP_6, 0x4a, '6', B_RIGHT_ARROW},

    {SDL_SCANCODE_LSHIFT, 0x4b, kModifierKey},
    {SDL_SCANCODE_Z, 0x4c, kLayoutCharacter},
    {SDL_SCANCODE_X, 0x4d, kLayoutCharacter},
    {SDL_SCANCODE_C, 0x4e, kLayoutCharacter},
    {SDL_SCANCODE_V, 0x4f, kLayoutCharacter},
    {SDL_SCANCODE_B, 0x50, kLayoutCharacter},
    {SDL_SCANCODE_N, 0x51, kLayoutCharacter},
    {SDL_SCANCODE_M, 0x52, kLayoutCharacter},
    {SDL_SCANCODE_COMMA, 0x53, kLayoutCharacter},
    {SDL_SCANCODE_PERIOD, 0x54, kLayoutCharacter},
    {SDL_SCANCODE_SLASH, 0x55, kLayoutCharacter},
    {SDL_SCANCODE_RSHIFT, 0x56, kModifierKey},
    {SDL_SCANCODE_UP, 0x57, B_UP_ARROW},
    {SDL_SCANCODE_KP_1, 0x58, '1', B_END},
    {SDL_SCANCODE_KP_2, 0x59, '2', B_DOWN_ARROW},
    {SDL_SCANCODE_KP_3, 0x5a, '3', B_PAGE_DOWN},
    {SDL_SCANCODE_KP_ENTER, 0x5b, B_ENTER},

    {SDL_SCANCODE_LCTRL, 0x5c, kModifierKey},
    {SDL_SCANCODE_LALT, 0x5d, kModifierKey},
    {SDL_SCANCODE_SPACE, 0x5e, B_SPACE},
    {SDL_SCANCODE_RALT, 0x5f, kModifierKey},
    {SDL_SCANCODE_RCTRL, 0x60, kModifierKey},
    {SDL_SCANCODE_LEFT, 0x61, B_LEFT_ARROW},
    {SDL_SCANCODE_DOWN, 0x62, B_DOWN_ARROW},
    {SDL_SCANCODE_RIGHT, 0x63, B_RIGHT_ARROW},
    {SDL_SCANCODE_KP_0, 0x64, '0', B_INSERT},
    {SDL_SCANCODE_KP_PERIOD, 0x65, '.', B_DELETE},
    {SDL_SCANCODE_LGUI, 0x66, kModifierKey},
    {SDL_SCANCODE_RGUI, 0x67, kModifierKey},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x69, kLayoutCharacter},
};

// One SDL modifier bit and all the platform bits it stands for.
struct ModifierBits {
    uint16 sdl;
    uint32 platform;
};

// Each key with two sides sets a general bit and one for its side, so code that does not care
// about the side can test B_SHIFT_KEY alone. Ctrl acts as the platform's Command, Alt as its
// Control and Super as its Option.
constexpr ModifierBits kModifierBits[] = {
    {KMOD_LSHIFT, B_SHIFT_KEY | B_LEFT_SHIFT_KEY},
    {KMOD_RSHIFT, B_SHIFT_KEY | B_RIGHT_SHIFT_KEY},
    {KMOD_LCTRL, B_COMMAND_KEY | B_LEFT_COMMAND_KEY},
    {KMOD_RCTRL, B_COMMAND_KEY | B_RIGHT_COMMAND_KEY},
    {KMOD_LALT, B_CONTROL_KEY | B_LEFT_CONTROL_KEY},
    {KMOD_RALT, B_CONTROL_KEY | B_RIGHT_CONTROL_KEY},
    {KMOD_LGUI, B_OPTION_KEY | B_LEFT_OPTION_KEY},
    {KMOD_RGUI, B_OPTION_KEY | B_RIGHT_OPTION_KEY},
    {KMOD_CAPS, B_CAPS_LOCK},
    {KMOD_NUM, B_NUM_LOCK},
    {KMOD_SCROLL, B_SCROLL_LOCK},
};

// Returns null for a scancode that is not in the table. Otherwise the pointer leads into the
// constant table and stays valid.
const KeyEntry* FindKey(SDL_Scancode scancode) {
    const auto entry =
        std::find_if(std::begin(kKeys), std::end(kKeys),
                     [scancode](const KeyEntry& key) { return key.scancode == scancode; });
    return entry == std::end(kKeys) ? nullptr : entry;
}

// SDL's key codes are Unicode code points, except that keys without a character carry their
// scancode with SDLK_SCANCODE_MASK set. Those are refused, as are control characters and Delete.
bool IsCharacter(SDL_Keycode keycode) {
    return keycode >= ' ' && keycode != SDLK_DELETE && (keycode & SDLK_SCANCODE_MASK) == 0;
}

} // namespace

// Decides in order: modifier key, key with a fixed character, key whose character the layout
// gives. Only the last kind can turn out to be Unknown.
SdlKeyboard::Key SdlKeyboard::Describe(const SDL_Keysym& keysym) {
    const KeyEntry* entry = FindKey(keysym.scancode);
    const int32 number = entry != nullptr ? entry->number : 0;
    // A key missing from the table is treated as a layout key with number 0, so it can still type
    // if the layout gives it a character.
    const int32 character = entry != nullptr ? entry->character : kLayoutCharacter;
    if (character == kModifierKey)
        return {number, 0, KeyKind::Modifier};
    if (character != kLayoutCharacter) {
        // Here entry is not null, since a missing one has the layout's value. With Num Lock off,
        // keypad 7 gives B_HOME, and with it on '7'; keypad 5 has no second meaning and gives '5'
        // both times.
        const bool navigation = entry->without_num_lock != 0 && (keysym.mod & KMOD_NUM) == 0;
        return {number, navigation ? entry->without_num_lock : character, KeyKind::Code};
    }
    if (!IsCharacter(keysym.sym))
        return {number, 0, KeyKind::Unknown};
    // The key code ignores Shift, so Shift+1 gives '1' here; the "!" comes later with SDL's text
    // event.
    return {number, int32(keysym.sym), KeyKind::Character};
}

// Bits that are not in the table are ignored. Left Shift with Caps Lock gives B_SHIFT_KEY |
// B_LEFT_SHIFT_KEY | B_CAPS_LOCK.
uint32 SdlKeyboard::Modifiers(uint16 sdl_modifiers) {
    uint32 modifiers = 0;
    for (const ModifierBits& bits : kModifierBits) {
        if ((sdl_modifiers & bits.sdl) != 0)
            modifiers |= bits.platform;
    }
    return modifiers;
}

// The right Alt key is left out because many layouts use it as AltGr to type characters, such as
// "@" on a German keyboard. Counted as a command, such a key would be sent at once with its
// unmodified character and its text dropped.
bool SdlKeyboard::IsCommand(uint16 sdl_modifiers) {
    return (sdl_modifiers & (KMOD_CTRL | KMOD_LALT | KMOD_GUI)) != 0;
}

std::string SdlKeyboard::Utf8(int32 code_point) {
    std::string text;
    // As an unsigned number a negative code point is huge, falls past the last branch and gives an
    // empty string, as does anything from 0x110000 up.
    const uint32 value = uint32(code_point);
    if (value < 0x80) {
        text += char(value);
    } else if (value < 0x800) {
        // The lead byte tells the length and holds the top bits; each later byte holds six more.
        // For 0xE9 the bytes are 0xC3 and 0xA9.
        text += char(0xc0 | (value >> 6));
        text += char(0x80 | (value & 0x3f));
    } else if (value < 0x10000) {
        // Three bytes: 0x20AC, the euro sign, becomes 0xE2 0x82 0xAC.
        text += char(0xe0 | (value >> 12));
        text += char(0x80 | ((value >> 6) & 0x3f));
        text += char(0x80 | (value & 0x3f));
    } else if (value < 0x110000) {
        text += char(0xf0 | (value >> 18));
        text += char(0x80 | ((value >> 12) & 0x3f));
        text += char(0x80 | ((value >> 6) & 0x3f));
        text += char(0x80 | (value & 0x3f));
    }
    return text;
}

// Decodes the first character of a null-terminated string, which must not be null itself. An empty
// string gives 0, and so does a sequence that starts in the middle of a character or breaks off.
int32 SdlKeyboard::FirstCodePoint(const char* text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    if (bytes[0] < 0x80)
        return bytes[0];
    if (bytes[0] < 0xc0)
        return 0;
    // The number of bytes after the lead byte, which also sets the mask below: 0x1f for one, 0x0f
    // for two, 0x07 for three.
    const int32 extra = bytes[0] >= 0xf0 ? 3 : bytes[0] >= 0xe0 ? 2 : 1;
    int32 code_point = bytes[0] & (0x3f >> extra);
    for (int32 index = 1; index <= extra; index++) {
        // The terminating zero fails this test too, so a cut-off sequence is never read past its
        // end.
        if ((bytes[index] & 0xc0) != 0x80)
            return 0;
        // For 0xC3 0xA9 the lead byte leaves 3, and 3 shifted by six bits plus 0x29 gives 0xE9.
        code_point = (code_point << 6) | (bytes[index] & 0x3f);
    }
    return code_point;
}
