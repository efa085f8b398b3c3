#pragma once

#include <SupportDefs.h>

// The quotient rounded up, for a positive divisor and a dividend of either sign; the rasterisers
// solve their pixel inequalities with it.
constexpr int64 CeilDivide(int64 dividend, int64 divisor) {
    return dividend >= 0 ? (dividend + divisor - 1) / divisor : -(-dividend / divisor);
}
