/*
 * Checks how a long double is turned into decimal digits and an exponent, and how those digits are
 * cut to a wanted precision or number of decimals. ExpandDigits is held first against a table of
 * known values and then against the C library's printf on random ones. MakeDigitString is held
 * against a table where the sign, the digits and the exponent are each checked. The expected
 * values take long double to be the 80-bit format.
 */
#include "dbf/digit_string.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace kraneol {
namespace {

// The digits stand after an implied point: 482.105 is 0.482105 times 10^3, so its exponent is 3,
// and 0.01 is 0.1 times 10^-1, so its exponent is -1.
struct Expansion {
    std::string digits;
    int exponent = 0;
};

Expansion Expand(long double magnitude) {
    char digits[kExpansionDigits];
    const int exponent = ExpandDigits(magnitude, digits);
    // The length is passed explicitly because the array has room for the digits alone, with no
    // terminating zero.
    return {std::string(digits, kExpansionDigits), exponent};
}

// The C library's correctly rounded "%.17Le", in the C locale the tests run in.
Expansion ExpandByPrintf(long double magnitude) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17Le", magnitude);
    const std::string s(text);
    const std::size_t e = s.find('e');
    // Drops the point at index 1 and joins the 17 decimals to the leading digit, which makes 18.
    // printf puts the point after the first digit and Expansion before it, hence the + 1: 482.105
    // prints with e+02 and gives 3.
    return {s.substr(0, 1) + s.substr(2, e - 2), std::stoi(s.substr(e + 1)) + 1};
}

TEST(ExpandDigits, WritesEighteenCorrectlyRoundedDigits) {
    struct Case {
        const char* name;
        long double value;
        const char* digits;
        int exponent;
    };
    // Ties go to the even digit: ...678.5 stays at 678 and ...677.5 rises to 678. Eighteen nines
    // and a half carry into 10^18, which is 0.1 times 10^19, so the exponent grows to 19.
    const Case cases[] = {
        {"1/3 as a double", 1.0 / 3.0, "333333333333333315", 0},
        {"1/3 in 80 bits", 1.0L / 3.0L, "333333333333333333", 0},
        {"0.1 as a double", 0.1, "100000000000000006", 0},
        {"0.15 as a double, a little below", 0.15, "149999999999999994", 0},
        {"0.45 as a double, a little above", 0.45, "450000000000000011", 0},
        {"482.105 as a double", 482.105, "482105000000000018", 3},
        {"0.01 as a double", 0.01, "100000000000000002", -1},
        {"2.25", 2.25L, "225000000000000000", 1},
        {"1e18", 1e18L, "100000000000000000", 19},
        {"tie, even digit stays", 123456789012345678.5L, "123456789012345678", 18},
        {"tie, odd digit goes up", 123456789012345677.5L, "123456789012345678", 18},
        {"tie carrying to a 19th digit", 999999999999999999.5L, "100000000000000000", 19},
        {"19-digit tie, even", 1234567890123456785.0L, "123456789012345678", 19},
        {"19-digit tie, odd", 1234567890123456775.0L, "123456789012345678", 19},
        {"smallest double", 0x1p-1074, "494065645841246544", -323},
        {"smallest normal 80-bit", LDBL_MIN, "336210314311209351", -4931},
        {"largest 80-bit", LDBL_MAX, "118973149535723177", 4933},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Expansion e = Expand(c.value);
        EXPECT_EQ(e.digits, c.digits);
        EXPECT_EQ(e.exponent, c.exponent);
    }
}

// The integer fast path must agree digit for digit with the C library across its range and at
// its edges, for 64-bit values and for full 80-bit significands.
TEST(ExpandDigits, AgreesWithTheCLibraryOnRandomValues) {
    // The fixed seed repeats the same values on every run, so a failure can be reproduced with the
    // same standard library. The distributions may give other values under another library.
    std::mt19937_64 random(20240611);
    std::uniform_int_distribution<int> binaryExponent(-80, 70);
    std::uniform_int_distribution<int> decimalDigits(1, 9);
    std::uniform_int_distribution<int> decimalScale(0, 6);
    int mismatches = 0;
    // Stops after five mismatches, so that a broken conversion does not flood the log.
    for (int i = 0; i < 200000 && mismatches < 5; ++i) {
        long double value = 0;
        switch (i % 3) {
            case 0:  // any 80-bit significand
                // Setting the top bit gives a full 64-bit significand between 2^63 and 2^64.
                // Scaling by the exponent less 64 puts the value between 2^(e-1) and 2^e, for e
                // from -80 to 70.
                value = std::ldexp(static_cast<long double>(random() | (1ULL << 63)),
                                   binaryExponent(random) - 64);
                break;
            case 1:  // a double, as stored in a table
                // The cast rounds the significand to 53 bits before the value is widened to long
                // double again.
                value = static_cast<double>(
                    std::ldexp(static_cast<long double>(random() | (1ULL << 63)),
                               binaryExponent(random) - 64));
                break;
            default: {  // a short decimal reading such as 48211.7 or 0.15
                std::uint64_t units = random() % 1000000000ULL;
                // Leaves at most the drawn number of digits: with 6, 482117350 is divided by 1000
                // to 482117, and a scale of 1 then makes 48211.7.
                units /= static_cast<std::uint64_t>(std::pow(10, 9 - decimalDigits(random)));
                value = static_cast<double>(units) / std::pow(10.0, decimalScale(random));
                // A small draw can be divided down to 0, which has no leading digit to compare, so
                // 1 takes its place.
                if (value == 0) value = 1;
                break;
            }
        }
        const Expansion got = Expand(value);
        const Expansion want = ExpandByPrintf(value);
        if (got.digits != want.digits || got.exponent != want.exponent) {
            ++mismatches;
            ADD_FAILURE() << "value " << want.digits << "e" << want.exponent << " gave "
                          << got.digits << "e" << got.exponent;
        }
    }
    // nextafter towards zero gives the closest value below, so 0.01 and 1e18 are each tried at the
    // boundary and just under it.
    for (const long double edge : {0.01L, std::nextafter(0.01L, 0.0L), 1e18L,
                                   std::nextafter(1e18L, 0.0L), 0.1L, 1.0L, 9.5L, 1e17L}) {
        const Expansion got = Expand(edge);
        const Expansion want = ExpandByPrintf(edge);
        EXPECT_EQ(got.digits, want.digits);
        EXPECT_EQ(got.exponent, want.exponent);
    }
}

// precision limits the significant digits and decimals the places after the point; whichever cuts
// earlier wins. 9999 decimals takes that limit out of play: even LDBL_MIN to 15 digits ends at
// place 4946.
struct DigitCase {
    const char* name;
    long double value;
    int precision;
    int decimals;
    const char* digits;
    int exponent;
    bool negative;
};

// The digits kept are the smaller of precision and exponent + decimals. For -7.25 to 1 decimal
// that is 1 + 1 = 2, and 72|5 rises to 73; halves go up here, unlike the ties to even of
// ExpandDigits. With none kept, the first dropped digit still decides: -0.005 to 2 decimals
// becomes "1" with exponent -1, while -0.004 becomes empty, loses its sign and keeps exponent -2.
// When exponent + decimals is below zero, as for 0.004 to 1 decimal, the result is a plain zero
// with exponent 0.
TEST(MakeDigitString, CutsHalfUpAtThePrecisionOrTheDecimals) {
    const DigitCase cases[] = {
        {"zero", 0.0L, 5, 1, "", 0, false},
        {"negative zero has a plus sign", -0.0L, 5, 1, "", 0, false},
        {"subnormal 80-bit is zero", LDBL_MIN / 2, 15, 9999, "", 0, false},
        {"smallest subnormal, negative", -LDBL_TRUE_MIN, 15, 9999, "", 0, false},
        {"smallest normal is kept", LDBL_MIN, 15, 9999, "336210314311209", -4931, false},
        {"no decimal reaches it", 0.004L, 5, 1, "", 0, false},
        {"rounds to nothing, E kept", -0.004L, 5, 2, "", -2, false},
        {"no kept digit, rounds up to 1", -0.005L, 5, 2, "1", -1, true},
        {"0.5 to no decimals", 0.5L, 5, 0, "1", 1, false},
        {"0.4 to no decimals", 0.4L, 5, 0, "", 0, false},
        {"half up, not to even", 1.25L, 2, 9999, "13", 1, false},
        {"carry through every digit", 9.999996e4L, 5, 1, "1", 6, false},
        {"carry at the decimals", 99.96L, 10, 1, "1", 3, false},
        {"trailing zeros dropped", 100.0L, 15, 9999, "1", 3, false},
        {"the decimals limit first", -7.25L, 10, 1, "73", 1, true},
        {"the precision limit first", 482105.0L, 4, 1, "4821", 6, false},
        {"18 digits kept whole", 1.0 / 3.0, 18, 9999, "333333333333333315", 0, false},
        {"precision above 18 keeps 18", 1.0 / 3.0, 25, 9999, "333333333333333315", 0, false},
        {"general precision", 2.0 / 3.0, 15, 9999, "666666666666667", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DigitString ds = MakeDigitString(c.value, c.precision, c.decimals);
        EXPECT_EQ(ds.kind, DigitString::Kind::kFinite);
        // count is the length of the result, 0 for a value that comes out as zero; trailing zeros
        // are not counted, so 100 has the single digit "1".
        EXPECT_EQ(std::string(ds.digits, static_cast<std::size_t>(ds.count)), c.digits);
        EXPECT_EQ(ds.exponent, c.exponent);
        EXPECT_EQ(ds.negative, c.negative);
    }
}

// An infinity keeps its sign, whereas a NaN is reported without one even when negated. Digits and
// exponent are not checked for these kinds.
TEST(MakeDigitString, MarksValuesThatAreNotFinite) {
    const long double inf = std::numeric_limits<long double>::infinity();
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    EXPECT_EQ(MakeDigitString(inf, 15, 9999).kind, DigitString::Kind::kInfinite);
    EXPECT_FALSE(MakeDigitString(inf, 15, 9999).negative);
    EXPECT_TRUE(MakeDigitString(-inf, 15, 9999).negative);
    EXPECT_EQ(MakeDigitString(nan, 15, 9999).kind, DigitString::Kind::kNotANumber);
    EXPECT_FALSE(MakeDigitString(-nan, 15, 9999).negative);
}

}  // namespace
}  // namespace kraneol
