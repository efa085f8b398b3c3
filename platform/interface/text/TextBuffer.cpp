/*
 * Edits a UTF-8 byte string and steps through it by character. The steps rest on DecodeCharacter,
 * which lets the font engine decide how many bytes a character takes, so editing and text drawing
 * share the same boundaries. Next decodes forwards; Previous and Snap walk back over continuation
 * bytes and then check the guess with Next. FindWord combines these steps with KindAt to grow a
 * range in both directions.
 */
#include <TextBuffer.h>

#include <FontEngine.h>

#include <algorithm>
#include <cstring>

namespace {

// UTF-8 characters are at most four bytes long.
constexpr int32 kLongestCharacter = 4;

bool IsContinuation(char byte) {
    // Continuation bytes have the bit pattern 10xxxxxx, 0x80 to 0xBF.
    return (uint8(byte) & 0xC0) == 0x80;
}

} // namespace

void TextBuffer::Insert(int32 offset, const char* text, int32 length) {
    if (text == nullptr || length <= 0)
        return;
    offset = std::clamp(offset, int32(0), Length());
    bytes.insert(size_t(offset), text, size_t(length));
}

void TextBuffer::Remove(int32 from, int32 to) {
    from = std::clamp(from, int32(0), Length());
    // With from as the lower bound a reversed range becomes empty: from 5 and to 3 remove nothing.
    to = std::clamp(to, from, Length());
    bytes.erase(size_t(from), size_t(to - from));
}

int32 TextBuffer::Next(int32 offset) const {
    if (offset >= Length())
        return Length();
    offset = std::max(offset, int32(0));
    int32 size = 0;
    DecodeCharacter(Text() + offset, Length() - offset, &size);
    return offset + size;
}

// The character before offset starts at the nearest lead byte behind it, when the character
// that lead byte begins ends exactly at offset; otherwise the byte before offset stands alone.
int32 TextBuffer::Previous(int32 offset) const {
    offset = std::min(offset, Length());
    if (offset <= 0)
        return 0;
    int32 start = offset - 1;
    while (start > 0 && offset - start < kLongestCharacter && IsContinuation(ByteAt(start)))
        start--;
    // For the bytes C3 A9 and offset 2, start reaches 0 and Next(0) is 2, so 0 is returned. For 61
    // A9 it also reaches 0, but Next(0) is 1, so the stray A9 is stepped over alone.
    return Next(start) == offset ? start : offset - 1;
}

int32 TextBuffer::Snap(int32 offset) const {
    if (offset <= 0)
        return 0;
    if (offset >= Length())
        return Length();
    int32 start = offset;
    // The byte at offset may itself be the fourth of a character, so three steps back are enough
    // to reach its lead byte.
    while (start > 0 && offset - start < kLongestCharacter - 1 && IsContinuation(ByteAt(start)))
        start--;
    // The lead byte counts only if its character reaches past offset; otherwise the byte at offset
    // is a stray one and stands alone.
    return Next(start) > offset ? start : offset;
}

uint32 TextBuffer::CharacterAt(int32 offset) const {
    if (offset < 0 || offset >= Length())
        return 0;
    int32 size = 0;
    return DecodeCharacter(Text() + offset, Length() - offset, &size);
}

TextBuffer::Kind TextBuffer::KindAt(int32 offset) const {
    uint32 character = CharacterAt(offset);
    if (character == ' ' || character == '\t')
        return Kind::Space;
    // Letters and digits of every script beyond ASCII count as word characters.
    bool word = character >= 0x80 || character == '_' || (character >= '0' && character <= '9') ||
                ((character | 0x20) >= 'a' && (character | 0x20) <= 'z');
    // A malformed byte decodes to U+FFFD and so counts as a word character; a newline falls under
    // Other.
    return word ? Kind::Word : Kind::Other;
}

void TextBuffer::FindWord(int32 offset, int32* from, int32* to) const {
    int32 start = Snap(offset);
    // In empty text start stays 0 and Next(0) is 0 too, which leads to the empty range below.
    if (start == Length())
        start = Previous(start);
    int32 end = Next(start);
    if (start < end && CharacterAt(start) != '\n') {
        Kind kind = KindAt(start);
        // Other characters are not grouped: in "a--b" each hyphen is a range of its own.
        if (kind != Kind::Other) {
            while (start > 0 && KindAt(Previous(start)) == kind)
                start = Previous(start);
            while (end < Length() && KindAt(end) == kind)
                end = Next(end);
        }
    } else {
        end = start;
    }
    if (from != nullptr)
        *from = start;
    if (to != nullptr)
        *to = end;
}

int32 TextBuffer::WholeCharacters(const char* text, int32 length, int32 max_bytes) {
    if (text == nullptr || length <= 0 || max_bytes <= 0)
        return 0;
    length = int32(strnlen(text, size_t(length)));
    int32 whole = 0;
    while (whole < length) {
        int32 size = 0;
        DecodeCharacter(text + whole, length - whole, &size);
        // A character that would cross the limit is left out whole: "a" followed by a two-byte
        // character, with max_bytes 2, gives 1.
        if (whole + size > max_bytes)
            break;
        whole += size;
    }
    return whole;
}

uint32 TextBuffer::DecodeCharacter(const char* text, int32 length, int32* size) {
    *size = 0;
    if (text == nullptr || length <= 0)
        return 0;
    const char* after = text;
    uint32 character = FontEngine::NextCharacter(after, text + length);
    *size = int32(after - text);
    return character;
}
