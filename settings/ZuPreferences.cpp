#include "settings/ZuPreferences.h"

#include <File.h>
#include <FindDirectory.h>
#include <OS.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr uint32 kSettingsCode = 'pref';
constexpr const char* kColorSuffixes[] = {"R", "G", "B", "A"};
// Far beyond any settings file; a larger file is read only this far.
constexpr off_t kMaxFileSize = 1024 * 1024;
// Copies of damaged files beyond this many are not made: something keeps damaging the file.
constexpr int kMaxDamagedCopies = 100;

std::string DamagedCopyName(const char* path, int number) {
    std::string name = std::string(path) + ".damaged";
    return number == 1 ? name : name + "-" + std::to_string(number);
}

} // namespace

ZuPreferences::ZuPreferences(const char* name) : BMessage(kSettingsCode) {
    status = find_directory(B_USER_SETTINGS_DIRECTORY, &path, false);
    if (status != B_OK) {
        debugger("cant find_directory for B_USER_SETTINGS_DIRECTORY - thats bad");
        return;
    }
    status = path.Append(name);
    if (status == B_OK)
        Read();
    what = kSettingsCode;
}

// A file that exists but is no whole message is damaged: what still reads is kept.
void ZuPreferences::Read() {
    BFile file(path.Path(), B_READ_ONLY);
    off_t size = 0;
    status = file.InitCheck();
    if (status == B_OK)
        status = file.GetSize(&size);
    if (status != B_OK)
        return;
    read_bytes.resize(size_t(std::min(size, kMaxFileSize)));
    const ssize_t read = file.Read(read_bytes.data(), read_bytes.size());
    if (read < 0) {
        status = status_t(read);
        return;
    }
    read_bytes.resize(size_t(read));
    status = UnflattenSalvaging(read_bytes.data(), read_bytes.size());
    if (status != B_OK)
        MarkDamaged();
}

void ZuPreferences::MarkDamaged() {
    if (damaged)
        return;
    damaged = true;
    KeepDamagedCopy();
}

// The copy is made under the first name no file has, so that an earlier copy stays as evidence
// and two instances reading the same damaged file never write into one copy.
void ZuPreferences::KeepDamagedCopy() {
    for (int number = 1; number <= kMaxDamagedCopies; number++) {
        const std::string name = DamagedCopyName(path.Path(), number);
        BFile copy(name.c_str(), B_WRITE_ONLY | B_CREATE_FILE | B_FAIL_IF_EXISTS);
        if (copy.InitCheck() == B_FILE_EXISTS)
            continue;
        if (copy.InitCheck() != B_OK)
            return;
        const bool written =
            copy.Write(read_bytes.data(), read_bytes.size()) == ssize_t(read_bytes.size()) &&
            copy.Sync() == B_OK;
        if (written)
            damaged_copy = name;
        else
            remove(name.c_str());
        return;
    }
}

ZuPreferences::~ZuPreferences() {
    Write();
}

// The message goes to a new file beside the old one, which then replaces it: a full disk or a
// crash while writing leaves the previous settings whole instead of half overwritten.
void ZuPreferences::Write() {
    // The path is tested here, not status: status also holds an error when there was no file to
    // read, and those settings must still be saved.
    if (path.InitCheck() != B_OK)
        return;
    std::string new_path = std::string(path.Path()) + ".new";
    BFile file(new_path.c_str(), B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
    if (file.InitCheck() != B_OK)
        return;
    // The data has to be on the disk before the rename makes it the current file, hence the Sync.
    bool written = Flatten(&file) == B_OK && file.Sync() == B_OK;
    file.Unset();
    // rename replaces the old file in one step, which works because both names are in the same
    // folder. After a failure the new file is removed and the old one stays.
    if (!written || rename(new_path.c_str(), path.Path()) != 0)
        remove(new_path.c_str());
}

// Whether the key has a field of the type at index 0 that a setter can replace. A field of the
// same name but another type (from a damaged file) is dropped, or the key could never be stored;
// one of the type without values (from a damaged file too) gets its first value added.
bool ZuPreferences::HasReplaceableField(const char* key, type_code type) {
    type_code stored_type = 0;
    int32 count = 0;
    if (GetInfo(key, &stored_type, &count) != B_OK)
        return false;
    if (stored_type == type)
        return count > 0;
    RemoveName(key);
    return false;
}

// A value replaces the stored one of its key when the field has that type, and is added
// otherwise: every type gets the same setter from this table.
#define VEXO_SETTINGS_TYPES(X)                                                                     \
    X(Bool, bool, B_BOOL_TYPE)                                                                     \
    X(Int8, int8, B_INT8_TYPE)                                                                     \
    X(Int16, int16, B_INT16_TYPE)                                                                  \
    X(Int32, int32, B_INT32_TYPE)                                                                  \
    X(Int64, int64, B_INT64_TYPE)                                                                  \
    X(Float, float, B_FLOAT_TYPE)                                                                  \
    X(Double, double, B_DOUBLE_TYPE)                                                               \
    X(String, const char*, B_STRING_TYPE)                                                          \
    X(Point, BPoint, B_POINT_TYPE)                                                                 \
    X(Rect, BRect, B_RECT_TYPE)                                                                    \
    X(Message, const BMessage*, B_MESSAGE_TYPE)

#define VEXO_SETTINGS_SETTER(Name, Type, code)                                                     \
    status_t ZuPreferences::Set##Name(const char* key, Type value) {                               \
        return HasReplaceableField(key, code) ? Replace##Name(key, 0, value)                       \
                                              : Add##Name(key, value);                             \
    }

VEXO_SETTINGS_TYPES(VEXO_SETTINGS_SETTER)

#undef VEXO_SETTINGS_SETTER
#undef VEXO_SETTINGS_TYPES

status_t ZuPreferences::SetFlat(const char* key, BFlattenable* value) {
    // The type code is read from the object itself, so null has to be turned away first.
    if (value == nullptr)
        return B_BAD_VALUE;
    return HasReplaceableField(key, value->TypeCode()) ? ReplaceFlat(key, 0, value)
                                                       : AddFlat(key, value);
}

status_t ZuPreferences::SetColor(const char* key, rgb_color color) {
    const uint8 components[] = {color.red, color.green, color.blue, color.alpha};
    // A component above 127 becomes negative as an int8 and is restored by the cast in FindColor:
    // 200 is stored as -56 and read as 200.
    for (int index = 0; index < 4; index++)
        SetInt8((std::string(key) + kColorSuffixes[index]).c_str(), int8(components[index]));
    return B_OK;
}

// Fails at the first component that is missing or of another type; those before it have by then
// been stored in color.
status_t ZuPreferences::FindColor(const char* key, rgb_color* color) const {
    uint8* components[] = {&color->red, &color->green, &color->blue, &color->alpha};
    for (int index = 0; index < 4; index++) {
        int8 component = 0;
        if (FindInt8((std::string(key) + kColorSuffixes[index]).c_str(), &component) != B_OK)
            return B_ERROR;
        *components[index] = uint8(component);
    }
    return B_OK;
}

bool ZuPreferences::HasColor(const char* key) const {
    return HasData((std::string(key) + kColorSuffixes[0]).c_str(), B_ANY_TYPE);
}
