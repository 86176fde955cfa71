#pragma once

#include <cmath>
#include <cstdint>

// Checked arithmetic for computations in 80-bit extended precision (long double) whose results
// are stored as 64-bit values (number fields among them); these helpers raise the floating-point
// failures exactly where the hardware would trap with invalid operation, division by zero and
// overflow unmasked, so that everything computed before stays done and nothing after runs.
// Underflow and inexact pass.
namespace kraneol {

// a / b in extended precision. 0/0 (or any NaN result): "Invalid floating point operation";
// non-zero / 0: "Floating point division by zero"; an infinite result: "Floating point overflow".
long double CheckedDivide(long double a, long double b);

// √x in extended precision; x < 0 (or NaN): "Invalid floating point operation".
long double CheckedSqrt(long double x);

// The failures of the checks below, out of line so that the checks inline.
[[noreturn]] void FailInvalidOperation();
[[noreturn]] void FailOverflow();

// An extended result checked for the 80-bit range: infinite gives "Floating point overflow",
// NaN gives "Invalid floating point operation". Returns x.
inline long double Checked(long double x) {
    if (std::isnan(x)) FailInvalidOperation();
    if (std::isinf(x)) FailOverflow();
    return x;
}

// x rounded to the nearest 64-bit value, as when it is stored in a 64-bit place; a value too
// large for a double (after rounding) raises "Floating point overflow", NaN raises
// "Invalid floating point operation".
inline double StoreDouble(long double x) {
    if (std::isnan(x)) FailInvalidOperation();
    const double stored = static_cast<double>(x);
    if (std::isinf(stored)) FailOverflow();
    return stored;
}

// x rounded to the nearest whole number, a half to the even one; outside the 64-bit integer
// range (or NaN) raises "Invalid floating point operation".
std::int64_t RoundToInt64(long double x);

}  // namespace kraneol
