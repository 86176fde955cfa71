#pragma once

// The decimal digit string from which both writing conversions of number_text.h lay out a value:
// a sign, at most 18 significant digits without trailing zeros and a decimal exponent E, the
// magnitude being 0.d1d2... × 10^E. Zero has no digits, E = 0 and a plus sign.
namespace kraneol {

inline constexpr int kExpansionDigits = 18;

struct DigitString {
    enum class Kind { kFinite, kInfinite, kNotANumber };

    Kind kind = Kind::kFinite;
    bool negative = false;               // never set for a string without digits nor for NaN
    int exponent = 0;                    // E
    int count = 0;                       // significant digits kept, 0..18, the last one not '0'
    char digits[kExpansionDigits] = {};  // '0'..'9'; only the first `count` matter
};

// Writes `magnitude` (finite, not below the smallest normal long double) with exactly 18
// significant decimal digits, correctly rounded with a tie to the even digit, into `digits` and
// returns its decimal exponent E (magnitude ≈ 0.d1...d18 × 10^E).
int ExpandDigits(long double magnitude, char (&digits)[kExpansionDigits]);

// The digit string of `value` for `precision` significant digits (at least 1) and `decimals`
// digits after the point: the 18-digit expansion, cut half up at the smaller of the two limits.
// A value that rounds away entirely, zero and values below the smallest normal long double give
// no digits with a plus sign.
DigitString MakeDigitString(long double value, int precision, int decimals);

}  // namespace kraneol
