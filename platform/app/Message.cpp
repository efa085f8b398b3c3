/*
 * Holds a message as a `what` code and an ordered list of named fields, where a field has one type
 * and a list of values kept as bytes. Typed Add, Find and Replace calls convert values and end in
 * AddItem, FindItem and ReplaceItem, which check type, index and size. FlattenInto writes the flat
 * form that UnflattenFrom reads back through ReadField, and a nested message is stored as such a
 * flat form inside a value. Strict reading replaces the contents only after the whole input has
 * proved sound, while UnflattenSalvaging keeps what it can find in damaged input.
 */
#include <Message.h>

#include <ByteOrder.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint8 kMagic[4] = {'V', 'X', 'M', 'S'};
constexpr uint32 kFormatVersion = 1;
constexpr size_t kHeaderSize = 20;     // magic, version, total size, what, field count
constexpr size_t kSizePrefixSize = 12; // what a stream reader needs to know the total size
// ReadSizePrefix refuses a larger declared size before the stream reader allocates room for it,
// and salvaging looks at no more bytes than this.
constexpr size_t kMaxFlattenedSize = 64 * 1024 * 1024;
// The outermost message has depth 0 and a depth above 16 is refused, so up to 16 further levels
// may lie inside it. This bounds the recursion between ReadField and UnflattenFrom.
constexpr int kMaxNesting = 16;

// The size every value of a fixed-size type must have, or 0 for types of any size.
size_t FixedSizeOf(type_code type) {
    // For the types stored through AddValue, these sizes must equal the sizeof of the C++ type,
    // because AddItem refuses a value of another size.
    switch (type) {
    case B_BOOL_TYPE:
    case B_INT8_TYPE:
    case B_UINT8_TYPE:
    case B_CHAR_TYPE:
        return 1;
    case B_INT16_TYPE:
    case B_UINT16_TYPE:
        return 2;
    case B_INT32_TYPE:
    case B_UINT32_TYPE:
    case B_FLOAT_TYPE:
    case B_RGB_COLOR_TYPE:
        return 4;
    case B_INT64_TYPE:
    case B_UINT64_TYPE:
    case B_DOUBLE_TYPE:
    case B_POINT_TYPE:
    // AddPointer stores the pointer's own bytes, so this size fits a process with 64-bit pointers.
    case B_POINTER_TYPE:
        return 8;
    case B_RECT_TYPE:
        return 16;
    default:
        return 0;
    }
}

bool IsTextType(type_code type) {
    // Refs are stored as path text, so both types are later read as C strings. AddData,
    // ReplaceData and ReadField therefore insist on a final zero byte.
    return type == B_STRING_TYPE || type == B_REF_TYPE;
}

bool ValidName(const char* name) {
    // The flat form keeps the name's length in one byte, so B_FIELD_NAME_LENGTH must not exceed
    // 255. An empty name would count as damage when read back.
    return name != nullptr && name[0] != '\0' && strlen(name) <= B_FIELD_NAME_LENGTH;
}

// Copies the value as it lies in memory, so T must be trivially copyable. The bytes keep the
// host's order; only the numbers around the values are written explicitly as little-endian.
template <typename T> std::vector<uint8> BytesOf(const T& value) {
    std::vector<uint8> bytes(sizeof(T));
    memcpy(bytes.data(), &value, sizeof(T));
    return bytes;
}

std::vector<uint8> TextItem(const char* text) {
    const char* source = text != nullptr ? text : "";
    // The terminator is part of the item: "abc" takes 4 bytes, and null is stored like empty text,
    // as a single zero byte.
    return std::vector<uint8>(source, source + strlen(source) + 1);
}

std::vector<uint8> RefItem(const entry_ref* ref) {
    char path[PATH_MAX + NAME_MAX + 2];
    // A ref that yields no path is stored as empty text; the caller sees no error from here.
    if (ref == nullptr || ref->get_path(path, sizeof(path)) != B_OK)
        path[0] = '\0';
    return TextItem(path);
}

std::vector<uint8> FlatItem(const BFlattenable* object) {
    ssize_t size = object->FlattenedSize();
    // A size of zero or less, or a failed Flatten, gives an empty item. AddItem and ReplaceItem
    // then refuse it only when the type has a fixed size.
    std::vector<uint8> bytes(size > 0 ? size_t(size) : 0);
    if (object->Flatten(bytes.data(), ssize_t(bytes.size())) != B_OK)
        bytes.clear();
    return bytes;
}

void AppendUInt32(std::vector<uint8>& bytes, uint32 value) {
    uint8 encoded[4];
    WriteLittleEndian(encoded, B_HOST_TO_LENDIAN_INT32(value));
    bytes.insert(bytes.end(), encoded, encoded + 4);
}

// Reads the parts of a flattened message in order, refusing to read past its end.
class ByteReader {
public:
    // The bytes are borrowed and must outlive the reader. A failed read leaves the position where
    // it was, so the position never passes the size and Remaining cannot wrap around.
    ByteReader(const uint8* bytes, size_t size) : bytes(bytes), size(size) {}

    bool ReadUInt32(uint32* value) {
        if (Remaining() < 4)
            return false;
        *value = B_LENDIAN_TO_HOST_INT32(ReadLittleEndian<uint32>(bytes + position));
        position += 4;
        return true;
    }
    bool ReadUInt8(uint8* value) {
        if (Remaining() < 1)
            return false;
        *value = bytes[position++];
        return true;
    }
    bool ReadBytes(size_t count, const uint8** start) {
        // Comparing with what remains, instead of adding count to the position, keeps a huge count
        // from overflowing.
        if (Remaining() < count)
            return false;
        *start = bytes + position;
        position += count;
        return true;
    }
    size_t Remaining() const { return size - position; }

private:
    const uint8* bytes;
    size_t size;
    size_t position = 0;
};

uint32 ReadUInt32At(const uint8* bytes) {
    return B_LENDIAN_TO_HOST_INT32(ReadLittleEndian<uint32>(bytes));
}

// Needs 12 readable bytes. The size may be written even when the answer is false, so it counts
// only after true.
bool ReadSizePrefix(const uint8* bytes, uint32* total_size) {
    if (memcmp(bytes, kMagic, 4) != 0)
        return false;
    uint32 version = ReadUInt32At(bytes + 4);
    *total_size = ReadUInt32At(bytes + 8);
    // The lower bound of 20 also lets the stream reader subtract the 12 prefix bytes without
    // wrapping.
    return version == kFormatVersion && *total_size >= kHeaderSize &&
           *total_size <= kMaxFlattenedSize;
}

// Text without control characters, as the names of this layer's fields are.
bool IsPrintable(const uint8* text, size_t length) {
    for (size_t index = 0; index < length; index++) {
        // Bytes from 0x80 up pass, so names in UTF-8 are accepted.
        if (text[index] < 0x20 || text[index] == 0x7F)
            return false;
    }
    return true;
}

// A type code of four printable ASCII characters, as every type this layer writes has.
bool IsPrintableCode(uint32 type) {
    for (int shift = 0; shift < 32; shift += 8) {
        // Looks at the four bytes from lowest to highest, with shifts of 0, 8, 16 and 24. Unlike
        // in names, bytes above 0x7E are refused.
        const uint32 character = (type >> shift) & 0xFF;
        if (character < 0x20 || character > 0x7E)
            return false;
    }
    return true;
}

// Being a template, it can take the message's nested Field type without naming it.
template <typename Field>
bool HasFieldNamed(const std::vector<Field>& fields, const std::string& name) {
    for (const Field& field : fields) {
        if (field.name == name)
            return true;
    }
    return false;
}

} // namespace

BMessage::BMessage() = default;

BMessage::BMessage(uint32 what) : what(what) {}

BMessage::BMessage(const BMessage& other) = default;

BMessage::~BMessage() = default;

BMessage& BMessage::operator=(const BMessage& other) = default;

BPoint BMessage::DropPoint(BPoint* offset) const {
    if (offset != nullptr)
        *offset = drop_offset;
    BPoint point;
    // FindPoint leaves the point as constructed when the message has no such field, and that is
    // what the caller then gets.
    FindPoint("_drop_point_", &point);
    return point;
}

void BMessage::MarkDropped(BPoint screen_point, BPoint offset) {
    // Replacing fails when the field is missing or has another type. Removing the name first
    // clears a field of the wrong type, which would make AddPoint fail as well.
    if (ReplacePoint("_drop_point_", screen_point) != B_OK) {
        RemoveName("_drop_point_");
        AddPoint("_drop_point_", screen_point);
    }
    // The flag and the offset are not fields, so flattening leaves them out; the drop point itself
    // does travel with the message.
    dropped = true;
    drop_offset = offset;
}

BMessage::Field* BMessage::FindField(const char* name) {
    return const_cast<Field*>(static_cast<const BMessage*>(this)->FindField(name));
}

const BMessage::Field* BMessage::FindField(const char* name) const {
    if (name == nullptr)
        return nullptr;
    // A linear search in the order the fields were added. The pointer returned is good until the
    // list of fields changes.
    for (const Field& field : fields) {
        if (field.name == name)
            return &field;
    }
    return nullptr;
}

const BMessage::Item* BMessage::FindItem(const char* name, type_code type, int32 index,
                                         status_t* status) const {
    // The status is set on every path, so callers may pass an uninitialised one. A missing field
    // is told apart from a wrong type and from an index out of range, in that order.
    const Field* field = FindField(name);
    if (field == nullptr) {
        *status = name == nullptr ? B_BAD_VALUE : B_NAME_NOT_FOUND;
        return nullptr;
    }
    if (type != B_ANY_TYPE && field->type != type) {
        *status = B_BAD_TYPE;
        return nullptr;
    }
    if (index < 0 || size_t(index) >= field->items.size()) {
        *status = B_BAD_INDEX;
        return nullptr;
    }
    *status = B_OK;
    return &field->items[size_t(index)];
}

BMessage::Item* BMessage::FindItem(const char* name, type_code type, int32 index,
                                   status_t* status) {
    return const_cast<Item*>(
        static_cast<const BMessage*>(this)->FindItem(name, type, index, status));
}

status_t BMessage::AddItem(const char* name, type_code type, Item item, bool is_fixed_size) {
    if (!ValidName(name) || type == B_ANY_TYPE)
        return B_BAD_VALUE;
    // Size and name are checked before a field is created, so a refused value leaves no empty
    // field behind.
    size_t fixed_size = FixedSizeOf(type);
    if (fixed_size != 0 && item.size() != fixed_size)
        return B_BAD_VALUE;
    Field* field = FindField(name);
    if (field == nullptr) {
        // The first value fixes the field's type and its fixed-size flag; the flag passed with
        // later values is ignored. Adding two int32 values as "x" gives indexes 0 and 1, and a
        // float added as "x" then gets B_BAD_TYPE.
        fields.push_back(Field{name, type, is_fixed_size, {}});
        field = &fields.back();
    } else if (field->type != type) {
        return B_BAD_TYPE;
    }
    field->items.push_back(std::move(item));
    return B_OK;
}

status_t BMessage::ReplaceItem(const char* name, type_code type, int32 index, Item item) {
    status_t status;
    // The value must already exist: replacing neither adds a field nor extends one, and it leaves
    // the fixed-size flag alone.
    Item* existing = FindItem(name, type, index, &status);
    if (existing == nullptr)
        return status;
    size_t fixed_size = FixedSizeOf(type);
    if (fixed_size != 0 && item.size() != fixed_size)
        return B_BAD_VALUE;
    *existing = std::move(item);
    return B_OK;
}

template <typename T>
status_t BMessage::AddValue(const char* name, type_code type, const T& value) {
    return AddItem(name, type, BytesOf(value), true);
}

template <typename T>
status_t BMessage::FindValue(const char* name, type_code type, int32 index, T* value) const {
    if (value == nullptr)
        return B_BAD_VALUE;
    status_t status;
    const Item* item = FindItem(name, type, index, &status);
    if (item == nullptr)
        return status;
    // Guards the copy below, which takes sizeof(T) bytes whatever the item holds. On failure the
    // caller's value stays untouched.
    if (item->size() != sizeof(T))
        return B_BAD_DATA;
    memcpy(value, item->data(), sizeof(T));
    return B_OK;
}

template <typename T>
status_t BMessage::ReplaceValue(const char* name, type_code type, int32 index, const T& value) {
    return ReplaceItem(name, type, index, BytesOf(value));
}

status_t BMessage::GetInfo(type_code type, int32 index, char** name_found, type_code* type_found,
                           int32* count_found) const {
    return GetInfo(type, index, const_cast<const char**>(name_found), type_found, count_found);
}

status_t BMessage::GetInfo(type_code type, int32 index, const char** name_found,
                           type_code* type_found, int32* count_found) const {
    if (index < 0)
        return B_BAD_INDEX;
    // Counts only fields of the wanted type. With a (int32), b (string) and c (int32), index 1 for
    // B_INT32_TYPE passes a as number 0, skips b and finds c.
    int32 seen = 0;
    for (const Field& field : fields) {
        if (type != B_ANY_TYPE && field.type != type)
            continue;
        if (seen++ != index)
            continue;
        // The name points into the message, so it must not be used after that field is renamed or
        // removed.
        if (name_found != nullptr)
            *name_found = field.name.c_str();
        if (type_found != nullptr)
            *type_found = field.type;
        if (count_found != nullptr)
            *count_found = int32(field.items.size());
        return B_OK;
    }
    // Nothing of that type at all gives B_BAD_TYPE, which an empty message also gives for
    // B_ANY_TYPE; otherwise the index was too high.
    return seen == 0 ? B_BAD_TYPE : B_BAD_INDEX;
}

status_t BMessage::GetInfo(const char* name, type_code* type_found, int32* count_found) const {
    const Field* field = FindField(name);
    if (field == nullptr)
        return name == nullptr ? B_BAD_VALUE : B_NAME_NOT_FOUND;
    if (type_found != nullptr)
        *type_found = field->type;
    if (count_found != nullptr)
        *count_found = int32(field->items.size());
    return B_OK;
}

status_t BMessage::GetInfo(const char* name, type_code* type_found, bool* fixed_size) const {
    const Field* field = FindField(name);
    if (field == nullptr)
        return name == nullptr ? B_BAD_VALUE : B_NAME_NOT_FOUND;
    if (type_found != nullptr)
        *type_found = field->type;
    if (fixed_size != nullptr)
        *fixed_size = field->fixed_size;
    return B_OK;
}

int32 BMessage::CountNames(type_code type) const {
    int32 count = 0;
    for (const Field& field : fields)
        count += type == B_ANY_TYPE || field.type == type;
    return count;
}

bool BMessage::HasData(const char* name, type_code type, int32 index) const {
    // The reason for a failure is dropped here; a caller that needs it must use a Find method.
    status_t status;
    return FindItem(name, type, index, &status) != nullptr;
}

status_t BMessage::Rename(const char* old_name, const char* new_name) {
    if (!ValidName(new_name))
        return B_BAD_VALUE;
    Field* field = FindField(old_name);
    if (field == nullptr)
        return B_NAME_NOT_FOUND;
    // Renaming a field to its present name is allowed. A null old name has already failed in
    // FindField, so strcmp does not see it.
    if (FindField(new_name) != nullptr && strcmp(old_name, new_name) != 0)
        return B_NAME_IN_USE;
    field->name = new_name;
    return B_OK;
}

status_t BMessage::MakeEmpty() {
    // Only the fields go; `what` and the drop mark stay.
    fields.clear();
    return B_OK;
}

void BMessage::PrintToStream() const {
    printf("BMessage('%c%c%c%c') {\n", char(what >> 24), char(what >> 16), char(what >> 8),
           char(what));
    for (const Field& field : fields) {
        printf("    %s, type '%c%c%c%c', %zu item(s)\n", field.name.c_str(), char(field.type >> 24),
               char(field.type >> 16), char(field.type >> 8), char(field.type), field.items.size());
    }
    printf("}\n");
}

// Flattening.

void BMessage::FlattenInto(std::vector<uint8>& bytes) const {
    // The output is appended, so the message may begin anywhere in the vector, and both the total
    // size and the place to patch it are counted from this start.
    size_t start = bytes.size();
    bytes.insert(bytes.end(), kMagic, kMagic + 4);
    AppendUInt32(bytes, kFormatVersion);
    AppendUInt32(bytes, 0); // total size, filled in below
    AppendUInt32(bytes, what);
    AppendUInt32(bytes, uint32(fields.size()));
    for (const Field& field : fields) {
        // One byte is enough because ValidName limits names that are added and ReadField takes the
        // length from one byte.
        bytes.push_back(uint8(field.name.size()));
        bytes.insert(bytes.end(), field.name.begin(), field.name.end());
        AppendUInt32(bytes, field.type);
        bytes.push_back(field.fixed_size ? 1 : 0);
        AppendUInt32(bytes, uint32(field.items.size()));
        for (const Item& item : field.items) {
            AppendUInt32(bytes, uint32(item.size()));
            bytes.insert(bytes.end(), item.begin(), item.end());
        }
    }
    // The total size sits 8 bytes into the header, after magic and version, and is known only now.
    WriteLittleEndian(bytes.data() + start + 8,
                      B_HOST_TO_LENDIAN_INT32(uint32(bytes.size() - start)));
}

ssize_t BMessage::FlattenedSize() const {
    size_t size = kHeaderSize;
    for (const Field& field : fields) {
        // Name length, name, type, fixed-size flag and item count. This must match FlattenInto
        // byte for byte, since Flatten checks the caller's buffer against it. One int32 field
        // named "x" gives 20 + (1 + 1 + 4 + 1 + 4) + (4 + 4) = 39 bytes.
        size += 1 + field.name.size() + 4 + 1 + 4;
        for (const Item& item : field.items)
            size += 4 + item.size();
    }
    return ssize_t(size);
}

status_t BMessage::Flatten(char* buffer, ssize_t size) const {
    if (buffer == nullptr || size < FlattenedSize())
        return B_BAD_VALUE;
    std::vector<uint8> bytes;
    FlattenInto(bytes);
    memcpy(buffer, bytes.data(), bytes.size());
    return B_OK;
}

status_t BMessage::Flatten(BDataIO* stream, ssize_t* size) const {
    if (stream == nullptr)
        return B_BAD_VALUE;
    std::vector<uint8> bytes;
    FlattenInto(bytes);
    // A single Write call has to take everything: a short write becomes B_IO_ERROR and is not
    // continued. `size` receives the raw result, which is negative when the stream reports an
    // error.
    ssize_t written = stream->Write(bytes.data(), bytes.size());
    if (size != nullptr)
        *size = written;
    if (written < 0)
        return status_t(written);
    return size_t(written) == bytes.size() ? B_OK : B_IO_ERROR;
}

// Reads the field that begins at `*position`, no further than `end`. A whole field moves
// `*position` past it. A damaged one gives false, with the values before the damaged value in
// `field` (none when the field's header is damaged) and `*position` after the last of them.
bool BMessage::ReadField(const uint8* bytes, size_t end, size_t* position, int depth,
                         FieldCheck check, Field* field) {
    // The reader covers the bytes from the position to `end`, so `end - reader.Remaining()` below
    // gives an offset in the whole message. With end 100 and position 20, reading 11 bytes leaves
    // 69, and 100 - 69 is 31.
    ByteReader reader(bytes + *position, end - *position);
    uint8 name_length = 0;
    const uint8* name = nullptr;
    uint32 type = 0;
    uint8 fixed_size = 0;
    uint32 item_count = 0;
    // Each item needs at least 4 bytes for its size, so with 10 bytes left a count above 2 is
    // refused. This keeps a damaged count from reserving a huge amount of memory. A zero byte
    // inside the name is refused because lookups by C string could not match it.
    if (!reader.ReadUInt8(&name_length) || name_length == 0 ||
        !reader.ReadBytes(name_length, &name) || memchr(name, 0, name_length) != nullptr ||
        !reader.ReadUInt32(&type) || !reader.ReadUInt8(&fixed_size) ||
        !reader.ReadUInt32(&item_count) || item_count > reader.Remaining() / 4)
        return false;
    // Stricter tests for fields found by searching, where random bytes could otherwise pass as a
    // header. In strict reading such names and types are accepted.
    if (check == PLAUSIBLE_FIELD &&
        (!IsPrintable(name, name_length) || !IsPrintableCode(type) || fixed_size > 1))
        return false;

    *field = Field{
        std::string(reinterpret_cast<const char*>(name), name_length), type, fixed_size != 0, {}};
    field->items.reserve(item_count);
    const size_t expected_size = FixedSizeOf(type);
    for (uint32 item_index = 0; item_index < item_count; item_index++) {
        uint32 item_size = 0;
        const uint8* item = nullptr;
        // Checks what the Find methods rely on: exact sizes for fixed types, a final zero for
        // text, and a nested message that parses. The nested message is parsed into a temporary
        // and discarded; its bytes are stored, and FindMessage parses them again.
        if (!reader.ReadUInt32(&item_size) || !reader.ReadBytes(item_size, &item) ||
            (expected_size != 0 && item_size != expected_size) ||
            (IsTextType(type) && (item_size == 0 || item[item_size - 1] != 0)) ||
            (type == B_MESSAGE_TYPE &&
             BMessage().UnflattenFrom(item, item_size, depth + 1) != B_OK))
            return false;
        // The position moves on with each accepted item, so a later damaged one leaves it just
        // behind the last good value, where salvaging resumes.
        field->items.emplace_back(item, item + item_size);
        *position = end - reader.Remaining();
    }
    *position = end - reader.Remaining();
    return true;
}

status_t BMessage::UnflattenFrom(const uint8* bytes, size_t size, int depth) {
    uint32 total_size = 0;
    // The size is tested before the prefix is read, as the header needs 20 bytes. Bytes beyond the
    // declared total are allowed and ignored.
    if (depth > kMaxNesting || size < kHeaderSize || !ReadSizePrefix(bytes, &total_size) ||
        total_size > size)
        return B_BAD_DATA;

    const uint32 new_what = ReadUInt32At(bytes + kSizePrefixSize);
    const uint32 field_count = ReadUInt32At(bytes + kSizePrefixSize + 4);
    // Fields are gathered apart, so a failure halfway leaves this message as it was. No room is
    // reserved for field_count, which nothing has confirmed yet.
    std::vector<Field> new_fields;
    size_t position = kHeaderSize;
    for (uint32 field_index = 0; field_index < field_count; field_index++) {
        Field field;
        // Two fields of one name count as damage, since lookup by name would reach only the first.
        if (!ReadField(bytes, total_size, &position, depth, ANY_FIELD, &field) ||
            HasFieldNamed(new_fields, field.name))
            return B_BAD_DATA;
        new_fields.push_back(std::move(field));
    }
    // The announced fields must fill the declared size exactly; left-over bytes inside it are
    // damage.
    if (position != total_size)
        return B_BAD_DATA;
    what = new_what;
    fields = std::move(new_fields);
    return B_OK;
}

// Whether a field found by searching ends where the message ends or the next field begins, which
// a chance run of bytes that only looks like a field seldom does.
bool BMessage::EndsInStep(const uint8* bytes, size_t end, size_t position, size_t total_size) {
    // The position is a copy, so trying the next field does not move the caller's place. That next
    // field has to be whole and plausible itself.
    if (position == end || position == total_size)
        return true;
    Field next;
    return ReadField(bytes, end, &position, 0, PLAUSIBLE_FIELD, &next);
}

// After a damaged stretch the fields are searched for byte by byte: the header's size and count
// may be the damage, so the search goes on to the end of the bytes, unless it reaches the end
// the header gives with as many fields as it gives, where old bytes may follow.
status_t BMessage::UnflattenSalvaging(const char* flat_buffer, size_t size) {
    if (flat_buffer == nullptr)
        return B_BAD_VALUE;
    // B_OK means the input was intact. Every salvage below ends in B_BAD_DATA even when fields
    // were recovered, so the caller has to look at the message to see what was saved.
    if (Unflatten(flat_buffer, size) == B_OK)
        return B_OK;
    fields.clear();
    const uint8* bytes = reinterpret_cast<const uint8*>(flat_buffer);
    const size_t end = std::min(size, kMaxFlattenedSize);
    if (end < kHeaderSize)
        return B_BAD_DATA;
    // Neither the magic nor these numbers are checked here. Size and count serve only as hints for
    // where to stop, and `what` is taken as it stands.
    const uint32 total_size = ReadUInt32At(bytes + 8);
    const uint32 field_count = ReadUInt32At(bytes + kSizePrefixSize + 4);
    what = ReadUInt32At(bytes + kSizePrefixSize);

    size_t position = kHeaderSize;
    // True while the position directly follows the header or a whole field, so a field is expected
    // exactly there. After damage it turns false and the stricter search begins.
    bool in_step = true;
    while (position < end && !(fields.size() == field_count && position == total_size)) {
        Field field;
        size_t next = position;
        bool whole = ReadField(bytes, end, &next, 0, in_step ? ANY_FIELD : PLAUSIBLE_FIELD, &field);
        // A searched field that does not end in step is treated as chance: its values are dropped
        // and `next` is reset, so the search resumes one byte further on.
        if (whole && !in_step && !EndsInStep(bytes, end, next, total_size)) {
            whole = false;
            field.items.clear();
            next = position;
        }
        // Only a field read in step may be kept in part: one found by searching must prove
        // itself whole.
        const bool keep = whole || (in_step && !field.items.empty());
        // The first field of a name wins; a later one is passed over without being stored.
        if (keep && !HasFieldNamed(fields, field.name))
            fields.push_back(std::move(field));
        in_step = whole;
        // Ensures progress. Damage at 40 with no value read moves on to 41, while a field whose
        // good values end at 70 resumes at 70. A partly kept field also ends the step, as its
        // remaining bytes are damaged.
        position = next > position ? next : position + 1;
    }
    return B_BAD_DATA;
}

status_t BMessage::Unflatten(const char* flat_buffer, size_t size) {
    if (flat_buffer == nullptr)
        return B_BAD_VALUE;
    return UnflattenFrom(reinterpret_cast<const uint8*>(flat_buffer), size, 0);
}

// No length is given, so the buffer must hold at least the 12 prefix bytes and as many bytes as
// they declare. Null gives B_BAD_DATA here, not B_BAD_VALUE as in the overload with a size.
status_t BMessage::Unflatten(const char* flat_buffer) {
    uint32 total_size = 0;
    if (flat_buffer == nullptr ||
        !ReadSizePrefix(reinterpret_cast<const uint8*>(flat_buffer), &total_size))
        return B_BAD_DATA;
    return Unflatten(flat_buffer, total_size);
}

status_t BMessage::Unflatten(BDataIO* stream) {
    if (stream == nullptr)
        return B_BAD_VALUE;
    std::vector<uint8> bytes(kSizePrefixSize);
    uint32 total_size = 0;
    // Just the prefix is read first, then exactly the rest, so a successful read leaves the stream
    // right behind this message. A short read is a failure and is not retried, and the stream
    // stays advanced.
    if (stream->Read(bytes.data(), kSizePrefixSize) != ssize_t(kSizePrefixSize) ||
        !ReadSizePrefix(bytes.data(), &total_size))
        return B_BAD_DATA;
    // Growing the vector keeps the 12 bytes already read; the remainder goes in behind them.
    bytes.resize(total_size);
    size_t rest = total_size - kSizePrefixSize;
    if (stream->Read(bytes.data() + kSizePrefixSize, rest) != ssize_t(rest))
        return B_BAD_DATA;
    return UnflattenFrom(bytes.data(), bytes.size(), 0);
}

// Adding.

status_t BMessage::AddData(const char* name, type_code type, const void* data, ssize_t size,
                           bool is_fixed_size, int32 /*count*/) {
    // Null data is refused even with size 0.
    if (data == nullptr || size < 0)
        return B_BAD_VALUE;
    const uint8* bytes = static_cast<const uint8*>(data);
    if (IsTextType(type) && (size == 0 || bytes[size - 1] != 0))
        return B_BAD_VALUE;
    return AddItem(name, type, Item(bytes, bytes + size), is_fixed_size);
}

status_t BMessage::AddBool(const char* name, bool value) {
    // Stored as one byte of 0 or 1, whatever size the compiler gives bool, to match the fixed size
    // of B_BOOL_TYPE.
    return AddValue(name, B_BOOL_TYPE, uint8(value ? 1 : 0));
}
// The plain types, each stored as its bytes under its type code: every one gets the same Add,
// Find and Replace from this table.
#define VEXO_PLAIN_MESSAGE_TYPES(X)                                                                \
    X(Int8, int8, B_INT8_TYPE)                                                                     \
    X(Int16, int16, B_INT16_TYPE)                                                                  \
    X(Int32, int32, B_INT32_TYPE)                                                                  \
    X(UInt32, uint32, B_UINT32_TYPE)                                                               \
    X(Int64, int64, B_INT64_TYPE)                                                                  \
    X(Float, float, B_FLOAT_TYPE)                                                                  \
    X(Double, double, B_DOUBLE_TYPE)                                                               \
    X(Point, BPoint, B_POINT_TYPE)                                                                 \
    X(Rect, BRect, B_RECT_TYPE)

// X(Int32, int32, B_INT32_TYPE) yields AddInt32, two forms of FindInt32 and two of ReplaceInt32,
// where the forms without an index use 0. A new row needs matching declarations in the class, and
// a size in FixedSizeOf that equals sizeof of its type.
#define VEXO_PLAIN_MESSAGE_ACCESSORS(Name, Type, code)                                             \
    status_t BMessage::Add##Name(const char* name, Type value) {                                   \
        return AddValue(name, code, value);                                                        \
    }                                                                                              \
    status_t BMessage::Find##Name(const char* name, Type* value) const {                           \
        return Find##Name(name, 0, value);                                                         \
    }                                                                                              \
    status_t BMessage::Find##Name(const char* name, int32 index, Type* value) const {              \
        return FindValue(name, code, index, value);                                                \
    }                                                                                              \
    status_t BMessage::Replace##Name(const char* name, Type value) {                               \
        return Replace##Name(name, 0, value);                                                      \
    }                                                                                              \
    status_t BMessage::Replace##Name(const char* name, int32 index, Type value) {                  \
        return ReplaceValue(name, code, index, value);                                             \
    }

// Nine rows with five methods each expand to 45 definitions here.
VEXO_PLAIN_MESSAGE_TYPES(VEXO_PLAIN_MESSAGE_ACCESSORS)

#undef VEXO_PLAIN_MESSAGE_ACCESSORS
#undef VEXO_PLAIN_MESSAGE_TYPES

status_t BMessage::AddString(const char* name, const char* value) {
    // TextItem would turn null into empty text, so null has to be refused before it.
    if (value == nullptr)
        return B_BAD_VALUE;
    return AddItem(name, B_STRING_TYPE, TextItem(value), false);
}
status_t BMessage::AddString(const char* name, const BString& value) {
    return AddString(name, value.String());
}
status_t BMessage::AddRef(const char* name, const entry_ref* ref) {
    if (ref == nullptr)
        return B_BAD_VALUE;
    return AddItem(name, B_REF_TYPE, RefItem(ref), false);
}
status_t BMessage::AddPointer(const char* name, const void* pointer) {
    // Stores the address alone: nothing is copied or owned, and it has meaning only in the process
    // that added it.
    return AddValue(name, B_POINTER_TYPE, pointer);
}
status_t BMessage::AddMessage(const char* name, const BMessage* message) {
    if (message == nullptr)
        return B_BAD_VALUE;
    Item bytes;
    // The message is stored as a flat copy of its `what` and fields, so later changes to the
    // original do not show in it.
    message->FlattenInto(bytes);
    return AddItem(name, B_MESSAGE_TYPE, std::move(bytes), false);
}
status_t BMessage::AddFlat(const char* name, const BFlattenable* object, int32 /*count*/) {
    if (object == nullptr)
        return B_BAD_VALUE;
    return AddItem(name, object->TypeCode(), FlatItem(object), object->IsFixedSize());
}

// Removing.

status_t BMessage::RemoveData(const char* name, int32 index) {
    Field* field = FindField(name);
    if (field == nullptr)
        return name == nullptr ? B_BAD_VALUE : B_NAME_NOT_FOUND;
    if (index < 0 || size_t(index) >= field->items.size())
        return B_BAD_INDEX;
    // Later values move down by one: after index 0 is removed, the former index 1 is found at 0. A
    // loop that removes several should go from the highest index down.
    field->items.erase(field->items.begin() + index);
    // A field that loses its last value goes too, which frees its name for another type.
    if (field->items.empty())
        return RemoveName(name);
    return B_OK;
}

status_t BMessage::RemoveName(const char* name) {
    for (auto field = fields.begin(); field != fields.end(); ++field) {
        // Null is tested first because comparing a std::string with a null pointer is undefined.
        if (name != nullptr && field->name == name) {
            fields.erase(field);
            return B_OK;
        }
    }
    return name == nullptr ? B_BAD_VALUE : B_NAME_NOT_FOUND;
}

// Finding.

status_t BMessage::FindData(const char* name, type_code type, const void** data,
                            ssize_t* size) const {
    return FindData(name, type, 0, data, size);
}

status_t BMessage::FindData(const char* name, type_code type, int32 index, const void** data,
                            ssize_t* size) const {
    if (data == nullptr)
        return B_BAD_VALUE;
    status_t status;
    const Item* item = FindItem(name, type, index, &status);
    if (item == nullptr)
        return status;
    *data = item->data();
    if (size != nullptr)
        *size = ssize_t(item->size());
    return B_OK;
}

status_t BMessage::FindBool(const char* name, bool* value) const {
    return FindBool(name, 0, value);
}
status_t BMessage::FindBool(const char* name, int32 index, bool* value) const {
    uint8 stored = 0;
    // Passing null on lets FindValue report B_BAD_VALUE, so the write below happens only with a
    // real pointer. Reading into a uint8 avoids copying a byte other than 0 or 1 into a bool; any
    // non-zero byte counts as true.
    status_t status = FindValue(name, B_BOOL_TYPE, index, value != nullptr ? &stored : nullptr);
    if (status == B_OK)
        *value = stored != 0;
    return status;
}
status_t BMessage::FindString(const char* name, const char** value) const {
    return FindString(name, 0, value);
}
status_t BMessage::FindString(const char* name, int32 index, const char** value) const {
    if (value == nullptr)
        return B_BAD_VALUE;
    status_t status;
    const Item* item = FindItem(name, B_STRING_TYPE, index, &status);
    // The text belongs to the message. It can be handed out as a C string because every way of
    // storing this type requires or adds the final zero.
    if (item != nullptr)
        *value = reinterpret_cast<const char*>(item->data());
    return status;
}
status_t BMessage::FindString(const char* name, BString* value) const {
    return FindString(name, 0, value);
}
status_t BMessage::FindString(const char* name, int32 index, BString* value) const {
    const char* text = nullptr;
    status_t status = FindString(name, index, &text);
    if (status == B_OK && value != nullptr)
        value->SetTo(text);
    // Null wins over the lookup's own result, so even a missing name then gives B_BAD_VALUE.
    return value == nullptr ? B_BAD_VALUE : status;
}
status_t BMessage::FindRef(const char* name, entry_ref* ref) const {
    return FindRef(name, 0, ref);
}
status_t BMessage::FindRef(const char* name, int32 index, entry_ref* ref) const {
    if (ref == nullptr)
        return B_BAD_VALUE;
    status_t status;
    const Item* item = FindItem(name, B_REF_TYPE, index, &status);
    if (item == nullptr)
        return status;
    // The stored path is turned into a ref at each call, so this can fail although the item
    // exists.
    return get_ref_for_path(reinterpret_cast<const char*>(item->data()), ref);
}
status_t BMessage::FindPointer(const char* name, void** pointer) const {
    return FindPointer(name, 0, pointer);
}
status_t BMessage::FindPointer(const char* name, int32 index, void** pointer) const {
    return FindValue(name, B_POINTER_TYPE, index, pointer);
}
status_t BMessage::FindMessage(const char* name, BMessage* message) const {
    return FindMessage(name, 0, message);
}
status_t BMessage::FindMessage(const char* name, int32 index, BMessage* message) const {
    if (message == nullptr)
        return B_BAD_VALUE;
    status_t status;
    const Item* item = FindItem(name, B_MESSAGE_TYPE, index, &status);
    if (item == nullptr)
        return status;
    // The given message's `what` and fields are replaced only if the stored bytes parse. Depth
    // counts from 0 again, as the nested message is now the outermost.
    return message->UnflattenFrom(item->data(), item->size(), 0);
}
status_t BMessage::FindFlat(const char* name, BFlattenable* object) const {
    return FindFlat(name, 0, object);
}
status_t BMessage::FindFlat(const char* name, int32 index, BFlattenable* object) const {
    if (object == nullptr)
        return B_BAD_VALUE;
    status_t status;
    // The object's own type code selects the field type, so an object of another kind gets
    // B_BAD_TYPE before it sees any bytes.
    const Item* item = FindItem(name, object->TypeCode(), index, &status);
    if (item == nullptr)
        return status;
    return object->Unflatten(object->TypeCode(), item->data(), ssize_t(item->size()));
}

// Replacing.

status_t BMessage::ReplaceData(const char* name, type_code type, const void* data, ssize_t size) {
    return ReplaceData(name, type, 0, data, size);
}
status_t BMessage::ReplaceData(const char* name, type_code type, int32 index, const void* data,
                               ssize_t size) {
    if (data == nullptr || size < 0)
        return B_BAD_VALUE;
    const uint8* bytes = static_cast<const uint8*>(data);
    // The same terminator rule as in AddData, or FindString could read past the end of a replaced
    // value.
    if (IsTextType(type) && (size == 0 || bytes[size - 1] != 0))
        return B_BAD_VALUE;
    return ReplaceItem(name, type, index, Item(bytes, bytes + size));
}
status_t BMessage::ReplaceBool(const char* name, bool value) {
    return ReplaceBool(name, 0, value);
}
status_t BMessage::ReplaceBool(const char* name, int32 index, bool value) {
    return ReplaceValue(name, B_BOOL_TYPE, index, uint8(value ? 1 : 0));
}
status_t BMessage::ReplaceString(const char* name, const char* value) {
    return ReplaceString(name, 0, value);
}
status_t BMessage::ReplaceString(const char* name, int32 index, const char* value) {
    if (value == nullptr)
        return B_BAD_VALUE;
    return ReplaceItem(name, B_STRING_TYPE, index, TextItem(value));
}
status_t BMessage::ReplaceString(const char* name, const BString& value) {
    return ReplaceString(name, 0, value.String());
}
status_t BMessage::ReplaceRef(const char* name, const entry_ref* ref) {
    return ReplaceRef(name, 0, ref);
}
status_t BMessage::ReplaceRef(const char* name, int32 index, const entry_ref* ref) {
    if (ref == nullptr)
        return B_BAD_VALUE;
    // As with AddRef, the path is taken now; the ref itself is not kept.
    return ReplaceItem(name, B_REF_TYPE, index, RefItem(ref));
}
status_t BMessage::ReplacePointer(const char* name, const void* pointer) {
    return ReplacePointer(name, 0, pointer);
}
status_t BMessage::ReplacePointer(const char* name, int32 index, const void* pointer) {
    return ReplaceValue(name, B_POINTER_TYPE, index, pointer);
}
status_t BMessage::ReplaceMessage(const char* name, const BMessage* message) {
    return ReplaceMessage(name, 0, message);
}
status_t BMessage::ReplaceMessage(const char* name, int32 index, const BMessage* message) {
    if (message == nullptr)
        return B_BAD_VALUE;
    // Flattened into a separate buffer first, so the old value stays in place if ReplaceItem
    // refuses.
    Item bytes;
    message->FlattenInto(bytes);
    return ReplaceItem(name, B_MESSAGE_TYPE, index, std::move(bytes));
}
status_t BMessage::ReplaceFlat(const char* name, BFlattenable* object) {
    return ReplaceFlat(name, 0, object);
}
status_t BMessage::ReplaceFlat(const char* name, int32 index, BFlattenable* object) {
    if (object == nullptr)
        return B_BAD_VALUE;
    // The field must already have the object's type code, or the result is B_BAD_TYPE.
    return ReplaceItem(name, object->TypeCode(), index, FlatItem(object));
}

// Like the Has methods after it, this asks for one index: with two values stored, index 2 gives
// false, as does a field of that name with another type.
bool BMessage::HasBool(const char* name, int32 index) const {
    return HasData(name, B_BOOL_TYPE, index);
}
bool BMessage::HasInt32(const char* name, int32 index) const {
    return HasData(name, B_INT32_TYPE, index);
}
bool BMessage::HasFloat(const char* name, int32 index) const {
    return HasData(name, B_FLOAT_TYPE, index);
}
bool BMessage::HasString(const char* name, int32 index) const {
    return HasData(name, B_STRING_TYPE, index);
}
bool BMessage::HasPoint(const char* name, int32 index) const {
    return HasData(name, B_POINT_TYPE, index);
}
bool BMessage::HasRect(const char* name, int32 index) const {
    return HasData(name, B_RECT_TYPE, index);
}
bool BMessage::HasRef(const char* name, int32 index) const {
    return HasData(name, B_REF_TYPE, index);
}
bool BMessage::HasPointer(const char* name, int32 index) const {
    return HasData(name, B_POINTER_TYPE, index);
}
bool BMessage::HasMessage(const char* name, int32 index) const {
    return HasData(name, B_MESSAGE_TYPE, index);
}
