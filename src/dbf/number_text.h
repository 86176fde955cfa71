#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The four text forms of numbers and the number format they share.
namespace kraneol {

// How numbers are written and read: the decimal separator of the conversions below, for writing
// and reading. The window takes it from the user's locale (ReadLocaleDecimalSeparator) at
// start-up and again when the regional settings change, kraneol-batch from its locale; "." when
// nobody says otherwise. It is meant to be a punctuation character, never a digit, a sign,
// "E"/"e" or a blank.
struct NumberFormat {
    char decimalSeparator = '.';
};

// Takes the user's locale afresh (setlocale(LC_ALL, ""), or only its numeric category when the
// whole locale cannot be set) and returns the first byte of its decimal point; "." when the
// locale gives none or a character outside ASCII (one byte of it would corrupt the texts). Side
// effect on the process: every category but LC_NUMERIC is
// left at the user's locale, and LC_NUMERIC is put back to "C", so that printf/strtold and the
// like keep reading and writing "." whatever the user's settings. Not thread-safe (setlocale).
// The conversions below do not rely on it: they read and write the separator of their format.
char ReadLocaleDecimalSeparator();
// The number format of the user's locale: ReadLocaleDecimalSeparator's separator.
NumberFormat LocaleNumberFormat();

// Fixed notation with `precision` significant digits (raised to 2, lowered to 18) and exactly
// `decimals` digits after the separator (a negative count is taken as 0, at most 18 are
// written); switches to the exponent form when the rounded value has more than `precision`
// digits before the point. Half-up rounding on the 18-digit expansion of the value, which is
// taken at its own precision (an 80-bit value is not first rounded to 64 bits). "INF", "-INF",
// "NAN" for the values that are not finite.
std::string FixedText(long double value, int precision, int decimals, NumberFormat format = {});

// The shortest form with 15 significant digits: no trailing zeros, no separator for a whole
// value, the exponent form ("1E15", "-1.5E-7") when the decimal exponent is 15 or more or below
// -4. "INF", "-INF", "NAN" for the values that are not finite.
std::string GeneralText(long double value, NumberFormat format = {});

// Text to an 80-bit value, correctly rounded: blanks (spaces only) around, an optional sign,
// digits with an optional separator, an optional exponent ("E" or "e", taken while below 500).
// An overflow fails, an underflow gives a tiny value or zero. Fails with "'<text>' is not a valid
// floating point value" (the whole text as given) by raising kraneol::Error.
long double ParseNumber(std::string_view text, NumberFormat format = {});

// Text to a 32-bit integer after leading spaces: decimal with an optional sign, or hexadecimal
// after "$", "x", "X", "0x", "0X" with no sign, at most 8 significant digits taken as 32 bits
// ("$FFFFFFFF" is -1). Nothing may follow, not even a blank. Fails with "'<text>' is not a valid
// integer value" (the whole text as given) by raising kraneol::Error.
std::int32_t ParseInteger(std::string_view text);

}  // namespace kraneol
