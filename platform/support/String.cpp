/*
 * Implements an editable byte string on top of std::string, with calls that accept null text.
 * Construction and assignment from C text go through SetTo, and the number operators format their
 * value and pass it to Append. Edits return the string itself so that they can be chained.
 * Searches answer with a byte offset, or B_ERROR (-1) when nothing is found.
 */
#include <String.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

BString::BString(const char* text) {
    SetTo(text);
}

BString::BString(const char* text, int32 max_length) {
    SetTo(text, max_length);
}

BString& BString::operator=(const char* new_text) {
    return SetTo(new_text);
}

BString& BString::operator=(char character) {
    text.assign(1, character);
    return *this;
}

char BString::ByteAt(int32 index) const {
    // An index outside the text gives 0, which can't be told from a NUL byte stored in it.
    return index >= 0 && index < Length() ? text[size_t(index)] : 0;
}

BString& BString::SetTo(const char* new_text) {
    if (new_text == nullptr)
        text.clear();
    else
        text.assign(new_text);
    return *this;
}

BString& BString::SetTo(const char* new_text, int32 max_length) {
    text.clear();
    return Append(new_text, max_length);
}

BString& BString::SetToFormat(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list copy;
    // The first vsnprintf, which only measures, uses up its argument list, so it works on a copy
    // and leaves the original for the real formatting.
    va_copy(copy, arguments);
    int length = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0) {
        text.clear();
    } else {
        // vsnprintf also writes a terminator, so the text is made one byte longer and cut back
        // afterwards: "abc" needs 4 bytes and ends with length 3.
        text.assign(size_t(length) + 1, '\0');
        vsnprintf(text.data(), text.size(), format, arguments);
        text.resize(size_t(length));
    }
    va_end(arguments);
    return *this;
}

BString& BString::Adopt(BString& from) {
    text = std::move(from.text);
    // A moved-from std::string has unspecified contents, so the source is emptied explicitly.
    from.text.clear();
    return *this;
}

BString& BString::Append(const char* more) {
    if (more != nullptr)
        text.append(more);
    return *this;
}

BString& BString::Append(const char* more, int32 length) {
    // The length is an upper limit and copying stops at an earlier NUL. The source needs no
    // terminator if it holds at least that many bytes.
    if (more != nullptr && length > 0)
        text.append(more, strnlen(more, size_t(length)));
    return *this;
}

BString& BString::Append(char character, int32 count) {
    if (count > 0)
        text.append(size_t(count), character);
    return *this;
}

BString& BString::Prepend(const char* more) {
    return Insert(more, 0);
}

BString& BString::Insert(const char* more, int32 position) {
    // A position equal to the length appends; one outside the text leaves the string unchanged.
    if (more != nullptr && position >= 0 && position <= Length())
        text.insert(size_t(position), more);
    return *this;
}

BString& BString::operator<<(int32 value) {
    return Append(std::to_string(value).c_str());
}

BString& BString::operator<<(int64 value) {
    return Append(std::to_string(value).c_str());
}

BString& BString::operator<<(float value) {
    char formatted[64];
    // The largest float has 39 digits before the point, so with sign, point, two decimals and
    // terminator it takes 44 of the 64 bytes.
    snprintf(formatted, sizeof(formatted), "%.2f", double(value));
    return Append(formatted);
}

BString& BString::Truncate(int32 new_length) {
    // Can only shorten; a longer length is ignored rather than padded.
    if (new_length >= 0 && new_length < Length())
        text.resize(size_t(new_length));
    return *this;
}

BString& BString::Remove(int32 from, int32 length) {
    // erase clips a length that runs past the end, so removing 10 bytes at 3 from "hello" leaves
    // "hel".
    if (from >= 0 && length > 0 && from < Length())
        text.erase(size_t(from), size_t(length));
    return *this;
}

BString& BString::RemoveAll(const char* pattern) {
    return ReplaceAll(pattern, "");
}

BString& BString::ReplaceAll(const char* pattern, const char* replacement) {
    // An empty pattern matches at every position, so the loop below would never end.
    if (pattern == nullptr || *pattern == '\0')
        return *this;
    const std::string with = replacement != nullptr ? replacement : "";
    const size_t pattern_length = strlen(pattern);
    // The search resumes after the inserted text, so replacing "a" with "aa" ends. Matches formed
    // by a replacement are not picked up: removing "ab" from "aabb" leaves "ab".
    for (size_t position = text.find(pattern); position != std::string::npos;
         position = text.find(pattern, position + with.size())) {
        text.replace(position, pattern_length, with);
    }
    return *this;
}

BString& BString::ToLower() {
    // The cast to uint8 is needed because tolower is undefined for negative values other than EOF,
    // and char may be signed. Bytes are converted singly, so multibyte characters are not treated
    // as units.
    for (char& character : text)
        character = char(tolower(uint8(character)));
    return *this;
}

BString& BString::ToUpper() {
    for (char& character : text)
        character = char(toupper(uint8(character)));
    return *this;
}

BString& BString::CopyInto(BString& into, int32 from, int32 length) const {
    // A start equal to the length is valid and gives an empty result, while bad arguments clear
    // the target.
    if (from >= 0 && from <= Length() && length >= 0)
        into.text = text.substr(size_t(from), size_t(length));
    else
        into.text.clear();
    return into;
}

void BString::CopyInto(char* into, int32 from, int32 length) const {
    if (into == nullptr || from < 0 || from > Length() || length < 0)
        return;
    // Copies at most length bytes and adds no terminator; the caller must supply one if it needs a
    // C string.
    text.copy(into, size_t(length), size_t(from));
}

int32 BString::FindFirst(const char* pattern, int32 from) const {
    if (pattern == nullptr || from < 0)
        return B_ERROR;
    // A start past the end finds nothing, so no upper check is needed.
    size_t position = text.find(pattern, size_t(from));
    return position == std::string::npos ? B_ERROR : int32(position);
}

int32 BString::FindFirst(char character, int32 from) const {
    if (from < 0)
        return B_ERROR;
    size_t position = text.find(character, size_t(from));
    return position == std::string::npos ? B_ERROR : int32(position);
}

int32 BString::FindLast(const char* pattern) const {
    if (pattern == nullptr)
        return B_ERROR;
    size_t position = text.rfind(pattern);
    return position == std::string::npos ? B_ERROR : int32(position);
}

int32 BString::FindLast(char character) const {
    size_t position = text.rfind(character);
    return position == std::string::npos ? B_ERROR : int32(position);
}

int BString::Compare(const char* other) const {
    // Null compares as an empty string, and the comparison ends at the first NUL byte.
    return strcmp(text.c_str(), other != nullptr ? other : "");
}

int BString::ICompare(const char* other) const {
    return strcasecmp(text.c_str(), other != nullptr ? other : "");
}
