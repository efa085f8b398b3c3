#pragma once

#include <SupportDefs.h>

#include <string>

// The bytes of a text view's text, UTF-8, and the steps between its characters. A byte that
// does not belong to a well-formed character is a character of its own, as fonts count it, so
// that moving and deleting never leave half a character behind.
class TextBuffer {
public:
    const char* Text() const { return bytes.c_str(); }
    int32 Length() const { return int32(bytes.size()); }
    char ByteAt(int32 offset) const { return bytes[size_t(offset)]; }

    // Offsets are clamped into the text.
    void Insert(int32 offset, const char* text, int32 length);
    void Remove(int32 from, int32 to);

    // The start of the next and of the previous character, within 0 … Length().
    int32 Next(int32 offset) const;
    int32 Previous(int32 offset) const;
    // The start of the character that holds the byte at offset, within 0 … Length().
    int32 Snap(int32 offset) const;
    // The code point of the character at offset; U+FFFD for a malformed one.
    uint32 CharacterAt(int32 offset) const;
    // The word, the run of spaces or the single other character around offset (the character
    // before it at the end of the text).
    void FindWord(int32 offset, int32* from, int32* to) const;

    // The number of leading bytes of text that hold whole characters and no more than
    // max_bytes; text stops at its first null byte.
    static int32 WholeCharacters(const char* text, int32 length, int32 max_bytes);
    // The code point of the first character of text (U+FFFD for a malformed one) and its size
    // in bytes; 0 and 0 for empty text.
    static uint32 DecodeCharacter(const char* text, int32 length, int32* size);

private:
    enum class Kind { Word, Space, Other };
    Kind KindAt(int32 offset) const;

    std::string bytes;
};
