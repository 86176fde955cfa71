#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The four text forms of numbers and the decimal separator they share.
namespace kraneol {

// The decimal separator of all four conversions, for writing and reading. It starts as "." and
// is normally set from the user's locale (ReadLocaleDecimalSeparator) at start-up and again when
// the regional settings change.
char DecimalSeparator();
void SetDecimalSeparator(char separator);

// Takes the user's locale afresh (setlocale(LC_ALL, "")) and returns the first byte of its
// decimal point, "." when the locale gives none. Does not change DecimalSeparator(). The numeric
// category is put back to "C" afterwards so that the C library's own conversions stay
// locale-independent.
char ReadLocaleDecimalSeparator();

// Fixed notation with `precision` significant digits (2..18) and exactly `decimals` digits after
// the separator; switches to the exponent form when the rounded value has more than `precision`
// digits before the point. Half-up rounding on the 18-digit expansion of the value.
std::string FixedText(long double value, int precision, int decimals);

// The shortest form with 15 significant digits (no trailing zeros, exponent form when the
// exponent is above 15 or below -4).
std::string GeneralText(long double value);

// Text to an 80-bit value; fails with "'<text>' is not a valid floating point value".
long double ParseNumber(std::string_view text);

// Text to a 32-bit integer (decimal, or hexadecimal after "$", "x", "X", "0x", "0X"); fails with
// "'<text>' is not a valid integer value".
std::int32_t ParseInteger(std::string_view text);

}  // namespace kraneol
