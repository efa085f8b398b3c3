/*
 * Looks up the interface texts by key in language files whose lines read KEY = "text". SetName
 * picks a language and calls LoadLang, which reads the file through ReadTable, ReadLine and
 * ReadEntry into new tables and swaps them in under table_lock. After that, get searches the
 * chosen language, then English, and TextWith fills the places in what get returns. Install
 * appends entries to the file in the escaped form that ReadEntry decodes. Until the first load,
 * get finds just the texts added with set.
 */
#include "lang/ZuLanguageClass.h"

#include "common/ExecutableFolder.h"
#include "common/StaticOrder.h"

#include <mutex>

ZuLanguageClass Language __attribute__((init_priority(VEXO_ORDER_LANGUAGE)));

namespace {

constexpr const char* kSeparator = " = ";
// Must equal the length of kSeparator, because ReadEntry skips this many characters to reach the
// opening quote.
constexpr size_t kSeparatorLength = 3;
// The language whose texts stand in for those another language lacks.
constexpr const char* kFallbackLanguage = "English";
constexpr int32 kReadChunk = 4096;
// Far beyond any real line or file: a damaged file cannot make the editor read without end.
constexpr int32 kMaxLineLength = 64 * 1024;
constexpr off_t kMaxFileSize = 16 * 1024 * 1024;

// Decodes \n, \t, \\ and \" in one left-to-right pass; any other backslash stays as it is.
std::string DecodeEscapes(const char* raw, size_t length) {
    std::string text;
    text.reserve(length);
    for (size_t index = 0; index < length; index++) {
        char character = raw[index];
        // A backslash that ends the text has no partner and is copied as it is. The single pass
        // matters: an escaped backslash followed by n gives a backslash and an n, not a line feed.
        if (character == '\\' && index + 1 < length) {
            char next = raw[index + 1];
            char decoded = next == 'n'    ? '\n'
                           : next == 't'  ? '\t'
                           : next == '\\' ? '\\'
                           : next == '"'  ? '"'
                                          : 0;
            if (decoded != 0) {
                text += decoded;
                index++;
                continue;
            }
        }
        text += character;
    }
    return text;
}

// The reverse of DecodeEscapes. Escaping line feeds keeps an entry on one line of the file, which
// is the unit ReadLine returns.
std::string EncodeEscapes(const char* text) {
    std::string encoded;
    for (const char* character = text; *character != '\0'; character++) {
        switch (*character) {
        case '\\':
            encoded += "\\\\";
            break;
        case '\n':
            encoded += "\\n";
            break;
        case '\t':
            encoded += "\\t";
            break;
        case '"':
            encoded += "\\\"";
            break;
        default:
            encoded += *character;
        }
    }
    return encoded;
}

} // namespace

ZuLanguageClass::ZuLanguageClass() = default;

ZuLanguageClass::ZuLanguageClass(const char* folder)
    : language_folder(folder), folder_given(true) {}

// Besides returning the text, each call overwrites status: B_OK when either table has the key,
// B_ERROR otherwise. A key found in neither table is returned as the caller's own pointer, so it
// lives no longer than the caller's string.
const char* ZuLanguageClass::get(const char* key) {
    if (key == nullptr) {
        status = B_ERROR;
        return key;
    }
    std::shared_lock lock(table_lock);
    for (const TextTable* table : {&texts, &fallback_texts}) {
        auto found = table->find(key);
        if (found != table->end()) {
            status = B_OK;
            return found->second;
        }
    }
    status = B_ERROR;
    return key;
}

std::string ZuLanguageClass::TextWith(const char* key, const std::vector<const char*>& values) {
    std::string text = get(key);
    size_t place = 0;
    for (const char* value : values) {
        place = text.find("%s", place);
        if (place == std::string::npos)
            break;
        text.replace(place, 2, value);
        // Continues after the inserted value, so a "%s" inside a value is not filled: "%s in %s"
        // with "50%s" and "b" gives "50%s in b". Surplus values are dropped and surplus places
        // stay.
        place += strlen(value);
    }
    return text;
}

// Ignores the English fallback, so Install still adds a key to the chosen language when just
// English has it.
bool ZuLanguageClass::HasText(const char* key) {
    std::shared_lock lock(table_lock);
    return texts.count(key) != 0;
}

void ZuLanguageClass::set(const char* key, const char* text) {
    if (key == nullptr || text == nullptr)
        return;
    // The map holds bare pointers, so key and text are copied into lasting storage first. For a
    // key already present, insert_or_assign keeps the old key pointer and replaces the text.
    const char* stored_key = StoreText(key);
    const char* stored_text = StoreText(text);
    std::unique_lock lock(table_lock);
    texts.insert_or_assign(stored_key, stored_text);
}

// A deque does not move its elements when it grows at the end, so earlier c_str() pointers stay
// valid; a vector would break them. Replaced texts are kept too, so storage grows with every
// reload.
const char* ZuLanguageClass::StoreText(const std::string& text) {
    std::lock_guard lock(storage_lock);
    return stored_texts.emplace_back(text).c_str();
}

const char* ZuLanguageClass::Name() {
    return language_name.String();
}

void ZuLanguageClass::SetName(const char* name) {
    language_name.SetTo(name);
    LoadLang();
}

// Reports the latest load or lookup, whichever came last. To learn how a load went, ask before the
// next get.
status_t ZuLanguageClass::InitCheck() {
    return status;
}

// An empty name passes; LanguageFile then yields the folder itself.
bool ZuLanguageClass::IsPlainFileName(const char* name) {
    return name != nullptr && strchr(name, '/') == nullptr && strcmp(name, ".") != 0 &&
           strcmp(name, "..") != 0;
}

status_t ZuLanguageClass::GetLanguageFolder(BPath* folder) {
    if (folder == nullptr)
        return B_BAD_VALUE;
    if (folder_given) {
        *folder = language_folder;
        return folder->InitCheck();
    }
    status_t result = ExecutableFolder(folder);
    if (result != B_OK)
        return result;
    return folder->Append("Languages");
}

// Loaded texts stay as they are until LoadLang or SetName runs again.
void ZuLanguageClass::SetLanguageFolder(const char* folder) {
    folder_given = folder != nullptr;
    if (folder_given)
        language_folder.SetTo(folder);
    else
        language_folder.Unset();
}

// The path of the current language's file; an empty name leaves the folder itself.
status_t ZuLanguageClass::LanguageFile(BPath* path) {
    return LanguageFile(language_name.String(), path);
}

status_t ZuLanguageClass::LanguageFile(const char* name, BPath* path) {
    if (!IsPlainFileName(name))
        return B_BAD_VALUE;
    status_t result = GetLanguageFolder(path);
    if (result == B_OK && !folder_given)
        language_folder = *path;
    if (result == B_OK && name[0] != '\0')
        result = path->Append(name);
    return result;
}

// The chosen language's status is the load's outcome; a damaged English file only leaves the
// keys it lacks without a fallback text.
void ZuLanguageClass::LoadLang() {
    {
        // From here until the swap below, lookups find no text and return the key. The lock is
        // released while the files are read, so readers are not held up by the disk.
        std::unique_lock lock(table_lock);
        texts.clear();
        fallback_texts.clear();
    }
    TextTable table;
    TextTable fallback_table;
    status_t result = ReadTable(language_name.String(), table);
    // With English chosen, the fallback table stays empty, since it would repeat the same file.
    if (language_name != kFallbackLanguage)
        ReadTable(kFallbackLanguage, fallback_table);
    std::unique_lock lock(table_lock);
    status = result;
    texts.swap(table);
    fallback_texts.swap(fallback_table);
}

// Reads the entries of the named language's file into the table: B_OK when every line was an
// entry or a comment, B_ERROR when a line was malformed, or the error that kept the file shut.
status_t ZuLanguageClass::ReadTable(const char* name, TextTable& table) {
    BPath path;
    status_t result = LanguageFile(name, &path);
    if (result != B_OK)
        return result;
    BFile file(path.Path(), B_READ_ONLY);
    result = file.InitCheck();
    off_t file_size = 0;
    if (result == B_OK && file.GetSize(&file_size) == B_OK && file_size > kMaxFileSize)
        result = B_ERROR;
    if (result != B_OK)
        return result;

    for (;;) {
        bool too_long = false;
        BString line = ReadLine(&file, &too_long);
        // ReadLine returns an empty string at the end of the file and for a blank line alike, so a
        // blank line also ends the reading.
        if (line.IsEmpty())
            return result;
        // A bad line changes the result but does not stop the loop; the sound entries around it
        // are still stored.
        if (too_long || !ReadEntry(line, table))
            result = B_ERROR;
    }
}

// One line of a language file: an entry `KEY = "text"`, a comment starting with "//" or a
// malformed line, for which the result is false.
bool ZuLanguageClass::ReadEntry(const BString& line, TextTable& table) {
    const std::string whole(line.String(), size_t(line.Length()));
    size_t separator = whole.find(kSeparator);
    if (separator == std::string::npos)
        return whole.compare(0, 2, "//") == 0;

    std::string key = whole.substr(0, separator);
    std::string remainder = whole.substr(separator + kSeparatorLength);
    // Searching from the end lets the text hold quotes and lets a comment follow it. For OK =
    // "Yes" // short, the key is OK, the closing quote is at 4 and the text is the 3 characters
    // between. A quote inside the trailing comment would be taken as the closing one.
    size_t closing_quote = remainder.rfind('"');
    // A text needs its opening and its closing quote.
    if (remainder.empty() || remainder[0] != '"' || closing_quote == 0)
        return false;
    std::string text = DecodeEscapes(remainder.data() + 1, closing_quote - 1);
    // When a key occurs twice in a file, the later line wins.
    table.insert_or_assign(StoreText(key), StoreText(text));
    return true;
}

BString ZuLanguageClass::ReadLine(BFile* file) {
    bool too_long = false;
    return ReadLine(file, &too_long);
}

// Reads ahead in chunks and moves the file position to just after the line's line feed.
BString ZuLanguageClass::ReadLine(BFile* file, bool* too_long) {
    BString line;
    char chunk[kReadChunk];
    for (;;) {
        // The start is kept because a read usually runs past the line. With start 100 and the line
        // feed at offset 9, used is 9 and the seek goes to 110, the first byte of the next line.
        off_t start = file->Position();
        ssize_t count = file->Read(chunk, sizeof(chunk));
        // Also returns a last line that has no line feed.
        if (count <= 0)
            return line;
        const char* line_feed = static_cast<const char*>(memchr(chunk, '\n', size_t(count)));
        int32 used = line_feed != nullptr ? int32(line_feed - chunk) : int32(count);
        int32 room = kMaxLineLength - line.Length();
        if (used > room)
            *too_long = true;
        // Characters beyond the limit are dropped, but reading goes on to the line feed, so the
        // next call starts on a new line and not in the rest of this one.
        line.Append(chunk, min_c(used, room));
        if (line_feed != nullptr) {
            file->Seek(start + used + 1, SEEK_SET);
            return line;
        }
    }
}

// Writes to the file alone: get finds the new text after the next load, or once set adds it.
status_t ZuLanguageClass::Install(const char* key, const char* text, const char* comment) {
    if (language_name == "UN_SET")
        return B_ERROR;
    // A separator or line feed within the key would make ReadEntry split the line at the wrong
    // place.
    if (key == nullptr || text == nullptr || key[0] == '\0' || strstr(key, kSeparator) != nullptr ||
        strchr(key, '\n') != nullptr)
        return B_BAD_VALUE;
    if (HasText(key))
        return B_OK;

    std::string entry = std::string(key) + kSeparator + "\"" + EncodeEscapes(text) + "\"";
    if (comment != nullptr) {
        std::string one_line_comment(comment);
        // A line feed in the comment would start a new, malformed line in the file.
        for (char& character : one_line_comment) {
            if (character == '\n')
                character = ' ';
        }
        entry += " // " + one_line_comment;
    }
    entry += "\n";

    BPath path;
    status_t result = LanguageFile(&path);
    if (result != B_OK)
        return result;
    // Opening at the end keeps the existing entries; a missing file is created.
    BFile file(path.Path(), B_WRITE_ONLY | B_CREATE_FILE | B_OPEN_AT_END);
    if (file.InitCheck() != B_OK)
        return file.InitCheck();
    ssize_t written = file.Write(entry.data(), entry.size());
    return written == ssize_t(entry.size()) ? B_OK : B_IO_ERROR;
}

status_t ZuLanguageClass::InstallFromFile(const char*) {
    return B_ERROR;
}
