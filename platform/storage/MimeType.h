#pragma once

#include <StorageDefs.h>

#include <string>

struct entry_ref;

// A MIME type: "supertype/subtype", or a supertype alone. Types compare without regard to case.
class BMimeType {
public:
    BMimeType(const char* type = nullptr);

    // B_NO_INIT for a null type, B_BAD_VALUE for one that is not valid.
    status_t SetTo(const char* type);
    void Unset();
    status_t InitCheck() const { return status; }

    // Null when the type is not set.
    const char* Type() const;
    bool IsValid() const { return status == B_OK; }
    static bool IsValid(const char* type);
    bool IsSupertypeOnly() const;
    // B_BAD_VALUE when this type is a supertype already.
    status_t GetSupertype(BMimeType* supertype) const;

    bool operator==(const BMimeType& other) const;
    bool operator==(const char* other) const;
    bool operator!=(const BMimeType& other) const { return !(*this == other); }
    bool operator!=(const char* other) const { return !(*this == other); }

    // The type of a file: from its name's extension when that is known, else from its first
    // bytes, else "application/octet-stream".
    static status_t GuessMimeType(const entry_ref* file, BMimeType* type);
    // From the name's extension alone.
    static status_t GuessMimeType(const char* filename, BMimeType* type);
    // From the bytes alone.
    static status_t GuessMimeType(const void* buffer, int32 length, BMimeType* type);

private:
    std::string type;
    status_t status = B_NO_INIT;
};
