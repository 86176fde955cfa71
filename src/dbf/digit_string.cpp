#include "digit_string.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kraneol {

namespace {

// The C library's conversion is exact (glibc prints the binary value's decimal expansion and
// rounds it in the current rounding mode, which stays the default: to nearest, ties to even).
// Only ASCII digits are picked from its output, so the locale's decimal point does not matter.
int ExpandWithPrintf(long double magnitude, char (&digits)[kExpansionDigits]) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*Le", kExpansionDigits - 1, magnitude);
    const char* p = text;
    int count = 0;
    for (; *p != '\0' && *p != 'e' && *p != 'E'; ++p) {
        if (*p >= '0' && *p <= '9' && count < kExpansionDigits) digits[count++] = *p;
    }
    while (count < kExpansionDigits) digits[count++] = '0';
    const int exponent = *p == '\0' ? 0 : static_cast<int>(std::strtol(p + 1, nullptr, 10));
    return exponent + 1;
}

#if defined(__SIZEOF_INT128__) && LDBL_MANT_DIG <= 64
__extension__ typedef unsigned __int128 UInt128;

constexpr std::uint64_t kPowersOfTen[] = {
    1ULL,
    10ULL,
    100ULL,
    1000ULL,
    10000ULL,
    100000ULL,
    1000000ULL,
    10000000ULL,
    100000000ULL,
    1000000000ULL,
    10000000000ULL,
    100000000000ULL,
    1000000000000ULL,
    10000000000000ULL,
    100000000000000ULL,
    1000000000000000ULL,
    10000000000000000ULL,
    100000000000000000ULL,
    1000000000000000000ULL,
    10000000000000000000ULL,
};
constexpr int kMaxScale = 19;

// magnitude = m × 2^(binaryExponent - 64) with m in [2^63, 2^64), for a normal positive value.
std::uint64_t Significand(long double magnitude, int& binaryExponent) {
#if LDBL_MANT_DIG == 64 && (defined(__x86_64__) || defined(__i386__))
    // The x87 extended format: the 64-bit significand with its explicit leading bit, then the
    // sign and the 15-bit biased exponent. Read directly: frexp and ldexp cost more than the
    // whole expansion.
    std::uint64_t significand = 0;
    std::uint16_t signAndExponent = 0;
    std::memcpy(&significand, &magnitude, sizeof significand);
    std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&magnitude) + 8,
                sizeof signAndExponent);
    binaryExponent = (signAndExponent & 0x7FFF) - 16382;
    return significand;
#else
    const long double fraction = std::frexp(magnitude, &binaryExponent);  // in [0.5, 1)
    return static_cast<std::uint64_t>(std::ldexp(fraction, 64));
#endif
}

// The nine decimal digits of value (below 10^9), with leading zeros, two at a time.
void PutNineDigits(std::uint32_t value, char* out) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    const std::uint32_t high = value / 10000U;  // five digits
    const std::uint32_t low = value % 10000U;   // four digits
    out[0] = static_cast<char>('0' + high / 10000U);
    const std::uint32_t rest = high % 10000U;
    std::memcpy(out + 1, kPairs + 2 * (rest / 100U), 2);
    std::memcpy(out + 3, kPairs + 2 * (rest % 100U), 2);
    std::memcpy(out + 5, kPairs + 2 * (low / 100U), 2);
    std::memcpy(out + 7, kPairs + 2 * (low % 100U), 2);
}
constexpr std::uint64_t kLowest18 = kPowersOfTen[17];
constexpr std::uint64_t kAbove18 = kPowersOfTen[18];

// The same expansion with integer arithmetic for magnitudes in [0.01, 1e18), where the readings
// and differences of a survey lie: magnitude = m / 2^shift with a 64-bit m, and for the scale k
// that brings it to 18 digits before the point, m × 10^k fits in 128 bits, so the 18 digits and
// the remainder that decides the rounding are exact. Returns false outside that range.
bool ExpandWithIntegers(long double magnitude, char (&digits)[kExpansionDigits], int& exponent) {
    if (!(magnitude >= 0.01L && magnitude < 1e18L)) return false;
    int binaryExponent = 0;
    const std::uint64_t m = Significand(magnitude, binaryExponent);
    const int shift = 64 - binaryExponent;  // 4..71 in this range
    const UInt128 remainderMask = (UInt128{1} << shift) - 1;
    const UInt128 half = UInt128{1} << (shift - 1);

    // First guess of the decimal exponent X (10^X <= magnitude < 10^(X+1)) from the binary one;
    // the loop corrects it by one where the guess is off.
    int decimalExponent = ((binaryExponent - 1) * 78913) >> 18;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int scale = kExpansionDigits - 1 - decimalExponent;
        if (scale < 0 || scale > kMaxScale) return false;
        const UInt128 product = static_cast<UInt128>(m) * kPowersOfTen[scale];
        const UInt128 whole = product >> shift;
        if (whole >= kAbove18) {
            ++decimalExponent;
            continue;
        }
        if (whole < kLowest18) {
            --decimalExponent;
            continue;
        }
        auto value = static_cast<std::uint64_t>(whole);
        const UInt128 remainder = product & remainderMask;
        if (remainder > half || (remainder == half && (value & 1) != 0)) ++value;
        if (value == kAbove18) {
            value = kLowest18;
            ++decimalExponent;
        }
        PutNineDigits(static_cast<std::uint32_t>(value / 1000000000U), digits);
        PutNineDigits(static_cast<std::uint32_t>(value % 1000000000U), digits + 9);
        exponent = decimalExponent + 1;
        return true;
    }
    return false;
}
#else
bool ExpandWithIntegers(long double, char (&)[kExpansionDigits], int&) { return false; }
#endif

}  // namespace

int ExpandDigits(long double magnitude, char (&digits)[kExpansionDigits]) {
    int exponent = 0;
    if (ExpandWithIntegers(magnitude, digits, exponent)) return exponent;
    return ExpandWithPrintf(magnitude, digits);
}

DigitString MakeDigitString(long double value, int precision, int decimals) {
    DigitString result;
    if (std::isnan(value)) {
        result.kind = DigitString::Kind::kNotANumber;
        return result;
    }
    if (std::isinf(value)) {
        result.kind = DigitString::Kind::kInfinite;
        result.negative = value < 0;
        return result;
    }
    const long double magnitude = std::fabs(value);
    if (magnitude < LDBL_MIN) return result;  // zero of either sign, or subnormal

    int exponent = ExpandDigits(magnitude, result.digits);
    const long long limit = static_cast<long long>(exponent) + decimals;
    if (limit < 0) return result;

    int count = kExpansionDigits;
    if (limit < precision && limit < kExpansionDigits) {
        count = static_cast<int>(limit);
    } else if (precision < kExpansionDigits) {
        count = precision;
    }
    if (count < kExpansionDigits && result.digits[count] >= '5') {
        int i = count - 1;
        while (i >= 0 && result.digits[i] == '9') --i;
        if (i < 0) {
            result.digits[0] = '1';
            count = 1;
            ++exponent;
        } else {
            ++result.digits[i];
            count = i + 1;  // the digits after i became zeros and are dropped below anyway
        }
    }
    while (count > 0 && result.digits[count - 1] == '0') --count;
    result.count = count;
    result.exponent = exponent;
    result.negative = count > 0 && value < 0;
    return result;
}

}  // namespace kraneol
