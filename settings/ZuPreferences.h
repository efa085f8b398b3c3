#pragma once

#include <Message.h>
#include <Path.h>
#include <GraphicsDefs.h>

#include <string>

// A message bound to a file in the user's settings folder: constructing it reads the file,
// destroying it writes the message back. The setters replace a field that exists and add it
// otherwise, so callers need not know what the file held.
//
// A damaged file loses only what is damaged: the fields that still read correctly are read, and
// the file as it was is kept beside it under a name of its own ("Vexo.damaged", then
// "Vexo.damaged-2" and so on, never replacing an earlier copy) before anything overwrites it.
class ZuPreferences : public BMessage {
public:
    explicit ZuPreferences(const char* name);
    ~ZuPreferences() override;

    status_t InitCheck() const { return status; }

    // Whether the file was damaged: bytes that are no whole message, or a value its reader could
    // not use (MarkDamaged).
    bool WasDamaged() const { return damaged; }
    // Keeps the file as it was read, once, for a reader that found a value it cannot use.
    void MarkDamaged();
    // Where the damaged file is kept; empty when no copy could be written.
    const std::string& DamagedCopy() const { return damaged_copy; }

    status_t SetBool(const char* key, bool value);
    status_t SetInt8(const char* key, int8 value);
    status_t SetInt16(const char* key, int16 value);
    status_t SetInt32(const char* key, int32 value);
    status_t SetInt64(const char* key, int64 value);
    status_t SetFloat(const char* key, float value);
    status_t SetDouble(const char* key, double value);
    status_t SetString(const char* key, const char* value);
    status_t SetPoint(const char* key, BPoint value);
    status_t SetRect(const char* key, BRect value);
    status_t SetMessage(const char* key, const BMessage* value);
    status_t SetFlat(const char* key, BFlattenable* value);
    // A colour is four int8 fields: the key followed by "R", "G", "B" and "A".
    status_t SetColor(const char* key, rgb_color color);
    status_t FindColor(const char* key, rgb_color* color) const;
    // Whether the colour is stored at all: its first component is there. One whose other
    // components are missing or unusable is damaged.
    bool HasColor(const char* key) const;

private:
    bool HasReplaceableField(const char* key, type_code type);
    void Read();
    void KeepDamagedCopy();
    void Write();

    BPath path;
    status_t status = B_NO_INIT;
    std::string read_bytes; // the file as it was read, to keep when it proves damaged
    bool damaged = false;
    std::string damaged_copy;
};
