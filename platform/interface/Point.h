/*
 * A pair of float coordinates with componentwise arithmetic, changed in place by Set and the
 * compound operators and returned as a new point by the others.
 */
#pragma once

#include <SupportDefs.h>

/* A declaration is enough for ConstrainTo to name BRect as a by-value parameter. */
class BRect;

class BPoint {
public:
    float x = 0;
    float y = 0;

    constexpr BPoint() = default;
    constexpr BPoint(float x, float y) : x(x), y(y) {}

    void Set(float new_x, float new_y) {
        x = new_x;
        y = new_y;
    }
    void ConstrainTo(BRect rect);
    void PrintToStream() const;

    constexpr BPoint operator+(const BPoint& other) const { return {x + other.x, y + other.y}; }
    constexpr BPoint operator-(const BPoint& other) const { return {x - other.x, y - other.y}; }
    constexpr BPoint operator-() const { return {-x, -y}; }
    BPoint& operator+=(const BPoint& other) {
        x += other.x;
        y += other.y;
        return *this;
    }
    BPoint& operator-=(const BPoint& other) {
        x -= other.x;
        y -= other.y;
        return *this;
    }
    /* Compares exactly, without tolerance, so points that differ by a rounding error are unequal,
       as is a point holding a NaN to itself. */
    constexpr bool operator==(const BPoint& other) const { return x == other.x && y == other.y; }
    constexpr bool operator!=(const BPoint& other) const { return !(*this == other); }
};

inline constexpr BPoint B_ORIGIN(0, 0);
