/*
 * Joins rectangles and does rounding whose results stay the same whatever the floating-point
 * rounding mode.
 */
#include "platform/Types.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace platform {

Rect Rect::United(const Rect& o) const
{
    // An empty rectangle adds nothing, so its coordinates cannot stretch the result.
    if (IsEmpty()) return o;
    if (o.IsEmpty()) return *this;
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
}

int RoundHalfEven(double v)
{
    const double lower = std::floor(v);
    const double diff = v - lower;
    double r;
    if (diff < 0.5) {
        r = lower;
    } else if (diff > 0.5) {
        r = lower + 1.0;
    } else {
        // For -2.5, lower is -3, which is odd, so the result is -2.
        r = std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
    }
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(r, lo, hi));
}

int MulDiv(int a, int b, int c)
{
    if (c == 0) return -1;
    const long long num = static_cast<long long>(a) * b;
    const long long half = std::llabs(c) / 2;
    const bool negative = (num < 0) != (c < 0);
    // Rounding works on magnitudes and the sign comes last: -7 * 1 / 2 gives (7 + 1) / 2 = 4, then
    // -4.
    const long long q = (std::llabs(num) + half) / std::llabs(c);
    return static_cast<int>(negative ? -q : q);
}

}  // namespace platform
