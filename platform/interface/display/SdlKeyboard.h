#pragma once

#include <SupportDefs.h>

#include <SDL_keyboard.h>

#include <string>

// The keyboard as the platform describes it: key numbers by the key's place on the keyboard
// (F1–F12 are 2–13), the platform's characters for keys that type no text, and the platform's
// modifier bits. Ctrl is the Command key, Alt the Control key and Super the Option key.
class SdlKeyboard {
public:
    enum class KeyKind {
        Character, // types text of the keyboard layout; raw_char is its unmodified character
        Code,      // types one fixed code of the platform (arrows, F-keys, Return, Space)
        Modifier,  // Shift, Ctrl, Alt, Super and the lock keys
        Unknown,   // neither: the display ignores it
    };

    struct Key {
        int32 number = 0;
        int32 raw_char = 0;
        KeyKind kind = KeyKind::Unknown;
    };

    static Key Describe(const SDL_Keysym& keysym);
    static uint32 Modifiers(uint16 sdl_modifiers);
    // Ctrl, the left Alt and Super turn a key into a command that types no text. The right Alt
    // is left out because on many layouts it is AltGr, which types characters.
    static bool IsCommand(uint16 sdl_modifiers);

    static std::string Utf8(int32 code_point);
    // The first character of UTF-8 text, or 0 when there is none.
    static int32 FirstCodePoint(const char* text);
};
