/*
 * Wraps std::string in an interface with int32 offsets and lengths. The short operators are inline
 * and forward to Append, ByteAt or Compare, which keeps the handling of null text and bad indexes
 * in one place. Comparison with another BString goes straight to std::string instead.
 */
#pragma once

#include <SupportDefs.h>

#include <string>

// A byte string that is always NUL-terminated. Lengths and offsets count bytes.
class BString {
public:
    BString() = default;
    // Not explicit, so a C string can be passed where a BString is expected; null gives an empty
    // string.
    BString(const char* text);
    BString(const char* text, int32 max_length);
    BString(const BString& other) = default;
    BString(BString&& other) noexcept = default;
    ~BString() = default;

    BString& operator=(const BString& other) = default;
    BString& operator=(BString&& other) noexcept = default;
    BString& operator=(const char* text);
    BString& operator=(char character);

    // The pointer is valid only until the string is next changed or destroyed.
    const char* String() const { return text.c_str(); }
    int32 Length() const { return int32(text.size()); }
    bool IsEmpty() const { return text.empty(); }
    char ByteAt(int32 index) const;
    // Returns a copy of the byte, so it can't be used to change the text.
    char operator[](int32 index) const { return ByteAt(index); }

    BString& SetTo(const char* text);
    BString& SetTo(const char* text, int32 max_length);
    // The format is argument 2 because the hidden this pointer counts as argument 1; the compiler
    // then checks the values against the format.
    BString& SetToFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Takes over the other string's text and leaves that string empty.
    BString& Adopt(BString& from);

    BString& Append(const char* text);
    BString& Append(const char* text, int32 length);
    BString& Append(char character, int32 count);
    BString& Prepend(const char* text);
    BString& Insert(const char* text, int32 position);
    BString& operator+=(const char* text) { return Append(text); }
    BString& operator+=(const BString& other) { return Append(other.String(), other.Length()); }
    BString& operator+=(char character) { return Append(character, 1); }
    BString& operator<<(const char* text) { return Append(text); }
    BString& operator<<(const BString& other) { return *this += other; }
    // A char is added as itself and an int32 as digits: 'A' adds "A", while int32(65) adds "65".
    BString& operator<<(char character) { return Append(character, 1); }
    BString& operator<<(int32 value);
    BString& operator<<(int64 value);
    BString& operator<<(float value);

    BString& Truncate(int32 new_length);
    BString& Remove(int32 from, int32 length);
    BString& RemoveAll(const char* pattern);
    BString& ReplaceAll(const char* pattern, const char* replacement);
    BString& ToLower();
    BString& ToUpper();
    BString& CopyInto(BString& into, int32 from, int32 length) const;
    // The buffer must have room for length bytes, plus one if the caller adds a terminator.
    void CopyInto(char* into, int32 from, int32 length) const;

    // The search includes the byte at from, so to find the next match pass the last result plus 1.
    int32 FindFirst(const char* pattern, int32 from = 0) const;
    int32 FindFirst(char character, int32 from = 0) const;
    int32 FindLast(const char* pattern) const;
    int32 FindLast(char character) const;

    int Compare(const char* other) const;
    int ICompare(const char* other) const;
    bool operator==(const char* other) const { return Compare(other) == 0; }
    bool operator!=(const char* other) const { return Compare(other) != 0; }
    bool operator<(const char* other) const { return Compare(other) < 0; }
    // Compares the full length, including any NUL bytes, whereas the const char* forms stop at the
    // first one.
    bool operator==(const BString& other) const { return text == other.text; }
    bool operator!=(const BString& other) const { return text != other.text; }
    bool operator<(const BString& other) const { return text < other.text; }

private:
    std::string text;
};
