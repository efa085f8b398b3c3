#pragma once

#include <SupportDefs.h>

// An object that can turn itself into bytes and back, to travel in a message field.
class BFlattenable {
public:
    virtual ~BFlattenable() = default;

    virtual bool IsFixedSize() const = 0;
    virtual type_code TypeCode() const = 0;
    virtual ssize_t FlattenedSize() const = 0;
    virtual status_t Flatten(void* buffer, ssize_t size) const = 0;
    virtual bool AllowsTypeCode(type_code code) const { return code == TypeCode(); }
    virtual status_t Unflatten(type_code code, const void* buffer, ssize_t size) = 0;
};
