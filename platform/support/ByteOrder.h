/*
 * Converts integers between the machine's byte order and a fixed one, and moves values to and from
 * raw bytes. The assertion below admits little-endian machines only, so the little-endian
 * conversions are plain casts and the big-endian ones swap bytes.
 */
#pragma once

#include <SupportDefs.h>

#include <bit>
#include <cstring>

// Every file this system writes is little-endian, the byte order of the machines it runs on.
static_assert(std::endian::native == std::endian::little, "Vexo expects a little-endian machine");

#define B_HOST_IS_LENDIAN 1
#define B_HOST_IS_BENDIAN 0

constexpr uint16 __swap_int16(uint16 value) {
    // The operands are promoted to int, so the cast has to drop the bits above 16: 0x1234 gives
    // 0x12 | 0x123400, which is cut to 0x3412.
    return uint16((value >> 8) | (value << 8));
}
constexpr uint32 __swap_int32(uint32 value) {
    return __builtin_bswap32(value);
}
constexpr uint64 __swap_int64(uint64 value) {
    return __builtin_bswap64(value);
}

#define B_HOST_TO_LENDIAN_INT16(value) (uint16(value))
#define B_HOST_TO_LENDIAN_INT32(value) (uint32(value))
#define B_HOST_TO_LENDIAN_INT64(value) (uint64(value))
#define B_LENDIAN_TO_HOST_INT16(value) (uint16(value))
#define B_LENDIAN_TO_HOST_INT32(value) (uint32(value))
#define B_LENDIAN_TO_HOST_INT64(value) (uint64(value))
#define B_HOST_TO_BENDIAN_INT16(value) __swap_int16(uint16(value))
#define B_HOST_TO_BENDIAN_INT32(value) __swap_int32(uint32(value))
#define B_HOST_TO_BENDIAN_INT64(value) __swap_int64(uint64(value))
#define B_BENDIAN_TO_HOST_INT16(value) __swap_int16(uint16(value))
#define B_BENDIAN_TO_HOST_INT32(value) __swap_int32(uint32(value))
#define B_BENDIAN_TO_HOST_INT64(value) __swap_int64(uint64(value))

// Reads and writes a value at a possibly unaligned address in little-endian order.
template <typename T> inline T ReadLittleEndian(const void* address) {
    T value;
    // memcpy has no alignment requirement, while reading through a cast pointer would have one.
    memcpy(&value, address, sizeof(T));
    return value;
}

// T sets how many bytes are written, so a bare literal such as 1 writes the four bytes of an int.
template <typename T> inline void WriteLittleEndian(void* address, T value) {
    memcpy(address, &value, sizeof(T));
}
