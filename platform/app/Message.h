#pragma once

#include <AppDefs.h>
#include <DataIO.h>
#include <Flattenable.h>
#include <TypeConstants.h>
#include <EntryRef.h>
#include <Point.h>
#include <Rect.h>
#include <String.h>

#include <string>
#include <vector>

class BMessenger;

enum { B_FIELD_NAME_LENGTH = 255 };

// A command code with named, typed fields; each field holds one or more values of its type.
// Flattened, it is this layer's own binary form: a magic and version, the total size, the code,
// then every field with its name, type, item count and items, all little-endian.
class BMessage {
public:
    uint32 what = 0;

    BMessage();
    // Explicit, so that a bare command code is not silently turned into a message where a const
    // BMessage& is expected.
    explicit BMessage(uint32 what);
    // Declaring the copy operations and the destructor by hand leaves the class without implicit
    // moves: std::move on a message still copies it, which counts for messages with large fields.
    BMessage(const BMessage& other);
    virtual ~BMessage();
    BMessage& operator=(const BMessage& other);

    // Fields.
    status_t GetInfo(type_code type, int32 index, char** name_found, type_code* type_found,
                     int32* count_found = nullptr) const;
    status_t GetInfo(type_code type, int32 index, const char** name_found, type_code* type_found,
                     int32* count_found = nullptr) const;
    status_t GetInfo(const char* name, type_code* type_found, int32* count_found = nullptr) const;
    // The type of the third argument picks between this and the overload above. Left out, it means
    // the count version, which has the default; a literal nullptr fits both and does not compile.
    status_t GetInfo(const char* name, type_code* type_found, bool* fixed_size) const;
    int32 CountNames(type_code type) const;
    // Looks at the fields alone: a message with a command code and no fields counts as empty.
    bool IsEmpty() const { return fields.empty(); }
    bool HasData(const char* name, type_code type, int32 index = 0) const;
    status_t Rename(const char* old_name, const char* new_name);
    status_t MakeEmpty();
    void PrintToStream() const;

    // Drag and drop. A dropped message carries its drop point, in screen coordinates, in the
    // field "_drop_point_"; the offset is where the pointer held what was dragged.
    bool WasDropped() const { return dropped; }
    // The return value cannot report a failure, so ask WasDropped first to tell a real drop point
    // from none.
    BPoint DropPoint(BPoint* offset = nullptr) const;
    // Marks the message as dropped at a point of the screen: done by whoever delivers a drop.
    void MarkDropped(BPoint screen_point, BPoint offset = BPoint());

    // Flattening.
    ssize_t FlattenedSize() const;
    status_t Flatten(char* buffer, ssize_t size) const;
    status_t Flatten(BDataIO* stream, ssize_t* size = nullptr) const;
    // Reads a flattened message of at most `size` bytes; bytes after its end are ignored.
    status_t Unflatten(const char* flat_buffer, size_t size);
    // Trusts the size the flattened message gives; use only for buffers this process made.
    status_t Unflatten(const char* flat_buffer);
    // Reads exactly one flattened message from the stream, leaving what follows it unread.
    status_t Unflatten(BDataIO* stream);
    // Reads what is still whole of a damaged flattened message of at most `size` bytes: every
    // field that reads correctly, the values of a field up to a damaged one, and the fields after
    // a damaged stretch wherever a whole field begins again. Gives B_OK for an intact message,
    // read as Unflatten reads it, and B_BAD_DATA when anything was lost.
    status_t UnflattenSalvaging(const char* flat_buffer, size_t size);

    // Adding: a new value is appended to the field of that name, which must have that type.
    status_t AddData(const char* name, type_code type, const void* data, ssize_t size,
                     bool is_fixed_size = true, int32 count = 1);
    status_t AddBool(const char* name, bool value);
    status_t AddInt8(const char* name, int8 value);
    status_t AddInt16(const char* name, int16 value);
    status_t AddInt32(const char* name, int32 value);
    status_t AddUInt32(const char* name, uint32 value);
    status_t AddInt64(const char* name, int64 value);
    status_t AddFloat(const char* name, float value);
    status_t AddDouble(const char* name, double value);
    status_t AddString(const char* name, const char* value);
    status_t AddString(const char* name, const BString& value);
    status_t AddPoint(const char* name, BPoint value);
    status_t AddRect(const char* name, BRect value);
    status_t AddRef(const char* name, const entry_ref* ref);
    // An address has meaning only within the process it came from, so such a field is of no use to
    // a receiver elsewhere, and it does not keep the object alive.
    status_t AddPointer(const char* name, const void* pointer);
    status_t AddMessage(const char* name, const BMessage* message);
    status_t AddFlat(const char* name, const BFlattenable* object, int32 count = 1);

    // Removing.
    status_t RemoveData(const char* name, int32 index = 0);
    status_t RemoveName(const char* name);

    // Finding: fails with B_NAME_NOT_FOUND, B_BAD_TYPE or B_BAD_INDEX and leaves the output alone.
    status_t FindData(const char* name, type_code type, const void** data, ssize_t* size) const;
    status_t FindData(const char* name, type_code type, int32 index, const void** data,
                      ssize_t* size) const;
    status_t FindBool(const char* name, bool* value) const;
    status_t FindBool(const char* name, int32 index, bool* value) const;
    status_t FindInt8(const char* name, int8* value) const;
    status_t FindInt8(const char* name, int32 index, int8* value) const;
    status_t FindInt16(const char* name, int16* value) const;
    status_t FindInt16(const char* name, int32 index, int16* value) const;
    status_t FindInt32(const char* name, int32* value) const;
    status_t FindInt32(const char* name, int32 index, int32* value) const;
    status_t FindUInt32(const char* name, uint32* value) const;
    status_t FindUInt32(const char* name, int32 index, uint32* value) const;
    status_t FindInt64(const char* name, int64* value) const;
    status_t FindInt64(const char* name, int32 index, int64* value) const;
    status_t FindFloat(const char* name, float* value) const;
    status_t FindFloat(const char* name, int32 index, float* value) const;
    status_t FindDouble(const char* name, double* value) const;
    status_t FindDouble(const char* name, int32 index, double* value) const;
    status_t FindString(const char* name, const char** value) const;
    status_t FindString(const char* name, int32 index, const char** value) const;
    status_t FindString(const char* name, BString* value) const;
    status_t FindString(const char* name, int32 index, BString* value) const;
    status_t FindPoint(const char* name, BPoint* value) const;
    status_t FindPoint(const char* name, int32 index, BPoint* value) const;
    status_t FindRect(const char* name, BRect* value) const;
    status_t FindRect(const char* name, int32 index, BRect* value) const;
    status_t FindRef(const char* name, entry_ref* ref) const;
    status_t FindRef(const char* name, int32 index, entry_ref* ref) const;
    status_t FindPointer(const char* name, void** pointer) const;
    status_t FindPointer(const char* name, int32 index, void** pointer) const;
    status_t FindMessage(const char* name, BMessage* message) const;
    status_t FindMessage(const char* name, int32 index, BMessage* message) const;
    status_t FindFlat(const char* name, BFlattenable* object) const;
    status_t FindFlat(const char* name, int32 index, BFlattenable* object) const;

    // Replacing an existing value; fails like Find when there is none.
    status_t ReplaceData(const char* name, type_code type, const void* data, ssize_t size);
    status_t ReplaceData(const char* name, type_code type, int32 index, const void* data,
                         ssize_t size);
    status_t ReplaceBool(const char* name, bool value);
    status_t ReplaceBool(const char* name, int32 index, bool value);
    status_t ReplaceInt8(const char* name, int8 value);
    status_t ReplaceInt8(const char* name, int32 index, int8 value);
    status_t ReplaceInt16(const char* name, int16 value);
    status_t ReplaceInt16(const char* name, int32 index, int16 value);
    status_t ReplaceInt32(const char* name, int32 value);
    status_t ReplaceInt32(const char* name, int32 index, int32 value);
    status_t ReplaceUInt32(const char* name, uint32 value);
    status_t ReplaceUInt32(const char* name, int32 index, uint32 value);
    status_t ReplaceInt64(const char* name, int64 value);
    status_t ReplaceInt64(const char* name, int32 index, int64 value);
    status_t ReplaceFloat(const char* name, float value);
    status_t ReplaceFloat(const char* name, int32 index, float value);
    status_t ReplaceDouble(const char* name, double value);
    status_t ReplaceDouble(const char* name, int32 index, double value);
    status_t ReplaceString(const char* name, const char* value);
    status_t ReplaceString(const char* name, int32 index, const char* value);
    status_t ReplaceString(const char* name, const BString& value);
    status_t ReplacePoint(const char* name, BPoint value);
    status_t ReplacePoint(const char* name, int32 index, BPoint value);
    status_t ReplaceRect(const char* name, BRect value);
    status_t ReplaceRect(const char* name, int32 index, BRect value);
    status_t ReplaceRef(const char* name, const entry_ref* ref);
    status_t ReplaceRef(const char* name, int32 index, const entry_ref* ref);
    status_t ReplacePointer(const char* name, const void* pointer);
    status_t ReplacePointer(const char* name, int32 index, const void* pointer);
    status_t ReplaceMessage(const char* name, const BMessage* message);
    status_t ReplaceMessage(const char* name, int32 index, const BMessage* message);
    status_t ReplaceFlat(const char* name, BFlattenable* object);
    status_t ReplaceFlat(const char* name, int32 index, BFlattenable* object);

    // The default index asks about the first value. Types without a shortcut here, such as int64
    // or double, are asked about through HasData.
    bool HasBool(const char* name, int32 index = 0) const;
    bool HasInt32(const char* name, int32 index = 0) const;
    bool HasFloat(const char* name, int32 index = 0) const;
    bool HasString(const char* name, int32 index = 0) const;
    bool HasPoint(const char* name, int32 index = 0) const;
    bool HasRect(const char* name, int32 index = 0) const;
    bool HasRef(const char* name, int32 index = 0) const;
    bool HasPointer(const char* name, int32 index = 0) const;
    bool HasMessage(const char* name, int32 index = 0) const;

private:
    // The raw bytes of one value, with their length. Values of one field may therefore differ in
    // size, such as items of 2 and 40 bytes.
    typedef std::vector<uint8> Item;

    // The type is stored once for the field and not for each item, which is why values of another
    // type cannot join it.
    struct Field {
        std::string name;
        type_code type;
        bool fixed_size;
        // Erasing an item moves the later ones down: with three items, removing index 0 turns the
        // old 1 and 2 into 0 and 1.
        std::vector<Item> items;
    };

    // A pointer to an element of fields goes stale once the vector grows or an entry is erased, so
    // look it up again after such a change.
    Field* FindField(const char* name);
    const Field* FindField(const char* name) const;
    // A pointer alone could not say which part of the lookup failed, so status is there to tell an
    // unknown name from a wrong type or a bad index.
    const Item* FindItem(const char* name, type_code type, int32 index, status_t* status) const;
    Item* FindItem(const char* name, type_code type, int32 index, status_t* status);
    // Takes the item by value, so a caller that has built the bytes can move them in without
    // another copy.
    status_t AddItem(const char* name, type_code type, Item item, bool is_fixed_size);
    status_t ReplaceItem(const char* name, type_code type, int32 index, Item item);

    // Nothing here ties T to the type code: each caller has to pair them, such as int32 with
    // B_INT32_TYPE. The templates are only declared here, so new callers belong in the source file
    // that defines them.
    template <typename T> status_t AddValue(const char* name, type_code type, const T& value);
    template <typename T>
    status_t FindValue(const char* name, type_code type, int32 index, T* value) const;
    template <typename T>
    status_t ReplaceValue(const char* name, type_code type, int32 index, const T& value);

    // How much a field read must look like one this layer writes: any field, or one whose name
    // and type are printable text, as a salvaging read asks of a field it finds by searching.
    enum FieldCheck { ANY_FIELD, PLAUSIBLE_FIELD };

    void FlattenInto(std::vector<uint8>& bytes) const;
    status_t UnflattenFrom(const uint8* bytes, size_t size, int depth);
    static bool ReadField(const uint8* bytes, size_t end, size_t* position, int depth,
                          FieldCheck check, Field* field);
    static bool EndsInStep(const uint8* bytes, size_t end, size_t position, size_t total_size);

    // A plain list with no index by name, so finding a field means walking it.
    std::vector<Field> fields;
    bool dropped = false;
    BPoint drop_offset;
};
