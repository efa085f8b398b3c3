#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

typedef int8_t int8;
typedef uint8_t uint8;
typedef int16_t int16;
typedef uint16_t uint16;
typedef int32_t int32;
typedef uint32_t uint32;
typedef int64_t int64;
typedef uint64_t uint64;

typedef int32 status_t;
typedef int64 bigtime_t;
typedef uint32 type_code;
typedef uint32 perform_code;
// An integer as wide as a pointer.
typedef uintptr_t addr_t;

#include <Errors.h>

#ifndef B_EMPTY_STRING
#define B_EMPTY_STRING ""
#endif

// Four-character codes, first character in the most significant byte ('Tply' = 0x54706C79).
constexpr uint32 FourCharCode(const char (&code)[5]) {
    return (uint32(uint8(code[0])) << 24) | (uint32(uint8(code[1])) << 16) |
           (uint32(uint8(code[2])) << 8) | uint32(uint8(code[3]));
}

template <typename T> constexpr T min_c(T a, T b) {
    return a < b ? a : b;
}
template <typename T> constexpr T max_c(T a, T b) {
    return a > b ? a : b;
}
