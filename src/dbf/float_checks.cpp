#include "float_checks.h"

#include <cmath>

#include "error.h"

namespace kraneol {

namespace {

// 2^63, the first value above the range of a 64-bit signed integer.
constexpr long double kTwoPow63 = 9223372036854775808.0L;

}  // namespace

long double CheckedDivide(long double a, long double b) {
    if (b == 0) {
        if (a == 0 || std::isnan(a)) throw Error(kInvalidOperation);
        throw Error(kDivisionByZero);
    }
    return Checked(a / b);
}

long double CheckedSqrt(long double x) {
    if (x < 0 || std::isnan(x)) throw Error(kInvalidOperation);
    return std::sqrt(x);
}

void FailInvalidOperation() { throw Error(kInvalidOperation); }

void FailOverflow() { throw Error(kOverflow); }

std::int64_t RoundToInt64(long double x) {
    if (std::isnan(x)) throw Error(kInvalidOperation);
    // llrint rounds in the current rounding mode, which the program never changes from the
    // default: to nearest, a half to the even neighbour (as nearbyint, without its costly saving
    // and restoring of the floating-point environment). 2^63 - 1/2 is the first value that
    // rounds out of the range above; below, the 80-bit values next to -2^63 are whole numbers.
    if (x < -kTwoPow63 || x >= kTwoPow63 - 0.5L) throw Error(kInvalidOperation);
    return static_cast<std::int64_t>(std::llrint(x));
}

}  // namespace kraneol
