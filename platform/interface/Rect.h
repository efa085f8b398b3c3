/*
 * Keeps a rectangle as four public float edges and does its arithmetic inline. InsetBy, OffsetBy
 * and OffsetTo change the object and return a reference to it, so calls chain; their Copy forms
 * run the same method on a temporary and return it by value. The edges are not put in order for
 * the caller, so a result can have right below left or bottom below top, and IsValid tells such a
 * rectangle apart.
 */
#pragma once

#include <Point.h>

#include <cmath>

// A rectangle whose edges are all included: (0, 0, 9, 9) covers ten by ten pixels.
class BRect {
public:
    // The default edges make an invalid rectangle, with Width() and Height() of -1.
    float left = 0;
    float top = 0;
    float right = -1;
    float bottom = -1;

    constexpr BRect() = default;
    constexpr BRect(float left, float top, float right, float bottom)
        : left(left), top(top), right(right), bottom(bottom) {}
    constexpr BRect(BPoint left_top, BPoint right_bottom)
        : left(left_top.x), top(left_top.y), right(right_bottom.x), bottom(right_bottom.y) {}

    void Set(float new_left, float new_top, float new_right, float new_bottom) {
        left = new_left;
        top = new_top;
        right = new_right;
        bottom = new_bottom;
    }

    constexpr BPoint LeftTop() const { return {left, top}; }
    constexpr BPoint RightBottom() const { return {right, bottom}; }
    constexpr BPoint LeftBottom() const { return {left, bottom}; }
    constexpr BPoint RightTop() const { return {right, top}; }
    void SetLeftTop(BPoint point) {
        left = point.x;
        top = point.y;
    }
    void SetRightBottom(BPoint point) {
        right = point.x;
        bottom = point.y;
    }

    // The distance between the edges, one less than the pixels covered: (0, 0, 9, 9) has a width
    // of 9.
    constexpr float Width() const { return right - left; }
    constexpr float Height() const { return bottom - top; }
    // Rounds a fraction up: edges 0 and 9.2 give 10.
    int32 IntegerWidth() const { return int32(std::ceil(right - left)); }
    int32 IntegerHeight() const { return int32(std::ceil(bottom - top)); }
    constexpr bool IsValid() const { return left <= right && top <= bottom; }

    // Negative amounts grow the rectangle. Too large an inset crosses the edges: (0, 0, 9, 9)
    // inset by 5 becomes (5, 5, 4, 4), which is invalid.
    BRect& InsetBy(float dx, float dy) {
        left += dx;
        top += dy;
        right -= dx;
        bottom -= dy;
        return *this;
    }
    BRect& InsetBy(BPoint delta) { return InsetBy(delta.x, delta.y); }
    BRect& OffsetBy(float dx, float dy) {
        left += dx;
        top += dy;
        right += dx;
        bottom += dy;
        return *this;
    }
    BRect& OffsetBy(BPoint delta) { return OffsetBy(delta.x, delta.y); }
    // Moving by the difference to the old corner shifts all four edges alike, which keeps the
    // size.
    BRect& OffsetTo(float x, float y) { return OffsetBy(x - left, y - top); }
    BRect& OffsetTo(BPoint point) { return OffsetTo(point.x, point.y); }
    BRect InsetByCopy(float dx, float dy) const { return BRect(*this).InsetBy(dx, dy); }
    BRect OffsetByCopy(float dx, float dy) const { return BRect(*this).OffsetBy(dx, dy); }
    BRect OffsetToCopy(float x, float y) const { return BRect(*this).OffsetTo(x, y); }
    BRect OffsetToCopy(BPoint point) const { return BRect(*this).OffsetTo(point); }

    constexpr bool Contains(BPoint point) const {
        return point.x >= left && point.x <= right && point.y >= top && point.y <= bottom;
    }
    constexpr bool Contains(BRect rect) const {
        return rect.left >= left && rect.right <= right && rect.top >= top && rect.bottom <= bottom;
    }
    // Rectangles that share only an edge intersect, since edges are included.
    constexpr bool Intersects(BRect rect) const {
        return IsValid() && rect.IsValid() && rect.left <= right && rect.right >= left &&
               rect.top <= bottom && rect.bottom >= top;
    }

    // The intersection and the bounding union of two rectangles.
    constexpr BRect operator&(BRect rect) const {
        // Rectangles that lie apart give an invalid result: (0, 0, 4, 4) and (6, 0, 9, 4) give
        // left 6 and right 4.
        return {left > rect.left ? left : rect.left, top > rect.top ? top : rect.top,
                right < rect.right ? right : rect.right,
                bottom < rect.bottom ? bottom : rect.bottom};
    }
    constexpr BRect operator|(BRect rect) const {
        // An invalid operand still counts: the default rectangle joined with (5, 5, 9, 9) gives
        // (0, 0, 9, 9).
        return {left < rect.left ? left : rect.left, top < rect.top ? top : rect.top,
                right > rect.right ? right : rect.right,
                bottom > rect.bottom ? bottom : rect.bottom};
    }
    constexpr bool operator==(const BRect& rect) const {
        return left == rect.left && top == rect.top && right == rect.right && bottom == rect.bottom;
    }
    constexpr bool operator!=(const BRect& rect) const { return !(*this == rect); }

    void PrintToStream() const;
};
