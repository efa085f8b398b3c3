/*
 * Clamps points into rectangles and prints both to standard output with one decimal.
 */
#include <Rect.h>

#include <cstdio>

void BPoint::ConstrainTo(BRect rect) {
    // A coordinate on an edge stays as it is.
    x = x < rect.left ? rect.left : x > rect.right ? rect.right : x;
    y = y < rect.top ? rect.top : y > rect.bottom ? rect.bottom : y;
}

void BPoint::PrintToStream() const {
    printf("BPoint(x:%.1f, y:%.1f)\n", double(x), double(y));
}

void BRect::PrintToStream() const {
    printf("BRect(l:%.1f, t:%.1f, r:%.1f, b:%.1f)\n", double(left), double(top), double(right),
           double(bottom));
}
