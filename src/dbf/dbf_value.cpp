#include "dbf_value.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "error.h"
#include "number_text.h"

namespace kraneol {
namespace {

// Copies through a byte array because a field may start at any offset, where reading through a T
// pointer could be misaligned. The caller must supply sizeof(T) bytes.
template <typename T>
T LoadLittleEndian(const char* p) {
    unsigned char b[sizeof(T)];
    std::memcpy(b, p, sizeof(T));
    if constexpr (std::endian::native == std::endian::big)
        for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(b[i], b[sizeof(T) - 1 - i]);
    T value;
    std::memcpy(&value, b, sizeof(T));
    return value;
}

template <typename T>
void StoreLittleEndian(T value, char* p) {
    unsigned char b[sizeof(T)];
    std::memcpy(b, &value, sizeof(T));
    if constexpr (std::endian::native == std::endian::big)
        for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(b[i], b[sizeof(T) - 1 - i]);
    std::memcpy(p, b, sizeof(T));
}

[[noreturn]] void DoesNotFit(double value, const DbfColumn& column, const std::string& name,
                             NumberFormat format) {
    throw Error(DoesNotFitText(GeneralText(value, format), column, name));
}

// Round to nearest, a tie to the even neighbour, whatever the rounding mode in force.
double RoundHalfEven(double v) {
    // For 2.5, low is 2 and even, so the result is 2; 3.5 gives 4. Floor goes downwards, so -2.5
    // has the odd low -3 and moves up to -2.
    const double low = std::floor(v);
    const double rest = v - low;  // exact for |v| < 2^52
    if (rest > 0.5) return low + 1;
    if (rest < 0.5) return low;
    return std::fmod(low, 2.0) == 0 ? low : low + 1;
}

// The powers of ten that a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPower = 22;
constexpr std::uint64_t kMaxExactInteger = std::uint64_t{1} << 53;

// ±whole / 10^decimals, the double nearest to it, as from_chars rounds the text of that
// decimal: both operands are exact and one IEEE division rounds correctly. NaN when that does
// not hold (a whole number beyond 2^53, more decimals than exact powers of ten, or extended
// precision in the double arithmetic).
double ExactDecimal(bool negative, std::uint64_t whole, int decimals) {
#if FLT_EVAL_METHOD == 0
    if (whole <= kMaxExactInteger && decimals <= kMaxExactPower) {
        const double value = static_cast<double>(whole) / kExactPowersOfTen[decimals];
        return negative ? -value : value;
    }
#endif
    (void)negative, (void)whole, (void)decimals;
    return std::numeric_limits<double>::quiet_NaN();
}

// The value of a number text [+|-]digits[.digits] when ExactDecimal gives it; NaN for any other
// text (an exponent, garbage), which from_chars then reads or refuses.
double PlainDecimal(const char* begin, const char* end) {
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    const bool negative = begin < end && *begin == '-';
    if (begin < end && (*begin == '-' || *begin == '+')) ++begin;
    std::uint64_t whole = 0;
    // The digits from p on into `whole`; nullptr past 2^53 (before 64 bits could overflow).
    const auto digitsFrom = [&](const char* p) -> const char* {
        if constexpr (std::endian::native == std::endian::little) {
            // Eight digits at a time (the decimals of an N field): the bytes less '0' are
            // combined in pairs, fours and eights by three multiplications.
            constexpr std::uint64_t kZeros = 0x3030303030303030;
            while (end - p >= 8) {
                std::uint64_t eight = 0;
                std::memcpy(&eight, p, 8);
                if ((((eight + 0x4646464646464646) | (eight - kZeros)) & 0x8080808080808080) != 0)
                    break;
                if (whole > kMaxExactInteger / 100000000) return nullptr;
                eight -= kZeros;
                eight = eight * 10 + (eight >> 8);
                eight = (((eight & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
                         (((eight >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >>
                        32;
                whole = whole * 100000000 + eight;
                p += 8;
            }
        }
        for (; p < end && static_cast<unsigned>(*p - '0') <= 9; ++p) {
            if (whole > kMaxExactInteger / 10) return nullptr;
            whole = whole * 10 + static_cast<unsigned>(*p - '0');
        }
        return p;
    };
    const char* p = digitsFrom(begin);
    if (p == nullptr) return kNone;
    int decimals = 0;
    if (p < end && *p == '.') {
        const char* fraction = p + 1;
        p = digitsFrom(fraction);
        if (p == nullptr) return kNone;
        decimals = static_cast<int>(p - fraction);
        if (p - begin == 1) return kNone;  // a point without digits
    } else if (p == begin) {
        return kNone;
    }
    if (p != end) return kNone;
    return ExactDecimal(negative, whole, decimals);
}

// The text to_chars(value, fixed, decimals) writes, worked out on the exact binary value
// m 2^e: value 10^decimals = m 5^decimals 2^(e + decimals), rounded to a whole number, a tie to
// the even one. Returns the end of the text and sets `scaled` to that whole number, or returns
// nullptr when it does not fit 64 bits (the caller then asks to_chars). `text` holds 48 chars.
char* FixedDigits(double value, int decimals, char* text, std::uint64_t& scaled) {
#if defined(__SIZEOF_INT128__)
    __extension__ typedef unsigned __int128 UInt128;
    constexpr int kMaxDecimals = 27;  // 5^27 < 2^63
    if (decimals < 0 || decimals > kMaxDecimals) return nullptr;
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const std::uint64_t mantissa = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    const int exponent = (biased == 0 ? 1 : biased) - 1075;
    std::uint64_t five = 1;
    for (int i = 0; i < decimals; ++i) five *= 5;  // usually 8 decimals: a few multiplications
    const UInt128 product = static_cast<UInt128>(mantissa) * five;  // < 2^116
    const int shift = exponent + decimals;
    UInt128 whole = 0;
    if (shift >= 0) {
        if (shift > 63 || (product >> (127 - shift)) != 0) return nullptr;
        whole = product << shift;
    } else if (-shift <= 117) {
        const int drop = -shift;
        whole = product >> drop;
        const UInt128 rest = product & ((UInt128{1} << drop) - 1);
        const UInt128 half = UInt128{1} << (drop - 1);
        if (rest > half || (rest == half && (whole & 1) != 0)) ++whole;
    }  // else below a quarter of a unit of the last decimal: 0
    if ((whole >> 64) != 0) return nullptr;
    scaled = static_cast<std::uint64_t>(whole);

    // From the last digit on: the decimals two at a time, the point, the whole part (at least
    // one digit).
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char digits[48];
    char* first = digits + sizeof digits;
    std::uint64_t rest = scaled;
    int left = decimals;
    for (; left >= 2; left -= 2, rest /= 100) {
        first -= 2;
        std::memcpy(first, kPairs + 2 * (rest % 100), 2);
    }
    if (left == 1) {
        *--first = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    if (decimals > 0) *--first = '.';
    do {
        *--first = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    char* out = text;
    if (negative) *out++ = '-';
    const auto size = static_cast<std::size_t>(digits + sizeof digits - first);
    std::memcpy(out, first, size);
    return out + size;
#else
    (void)value, (void)decimals, (void)text, (void)scaled;
    return nullptr;
#endif
}

}  // namespace

bool IsNumberType(char type) { return type == 'N' || type == 'F' || type == 'B' || type == 'I'; }

std::optional<double> ReadNumber(const char* field, const DbfColumn& column) {
    if (column.type == 'B') {
        const double value = LoadLittleEndian<double>(field);
        if (!std::isfinite(value)) return std::nullopt;
        return value;
    }
    if (column.type == 'I') return static_cast<double>(LoadLittleEndian<std::int32_t>(field));
    const char* begin = field;
    const char* end = field + column.length;
    for (std::uint64_t eight = 0; end - begin >= 8; begin += 8) {
        std::memcpy(&eight, begin, 8);
        if (eight != 0x2020202020202020) break;  // eight blanks
    }
    while (begin < end && (*begin == ' ' || *begin == '\0')) ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\0')) --end;
    if (begin == end) return std::nullopt;
    if (const double plain = PlainDecimal(begin, end); !std::isnan(plain)) return plain;
    const char* digits = *begin == '+' ? begin + 1 : begin;
    double value = 0;
    const auto [stop, ec] = std::from_chars(digits, end, value);
    if (digits == end || (digits != begin && *digits == '-') || ec != std::errc() || stop != end ||
        !std::isfinite(value))
        throw Error("'" +
                    QuotedExcerpt(std::string_view(begin, static_cast<std::size_t>(end - begin))) +
                    "' is not a number");
    return value;
}

double WriteNumber(double value, const DbfColumn& column, const std::string& fieldName, char* field,
                   NumberFormat format) {
    if (!std::isfinite(value)) DoesNotFit(value, column, fieldName, format);
    if (column.type == 'B') {
        StoreLittleEndian(value, field);
        return value;
    }
    if (column.type == 'I') {
        const double whole = RoundHalfEven(value);
        if (whole < -2147483648.0 || whole > 2147483647.0)
            DoesNotFit(value, column, fieldName, format);
        StoreLittleEndian(static_cast<std::int32_t>(whole), field);
        return whole;
    }
    // The widest fixed text of a double: 309 digits, the point and 255 decimals at most.
    char text[600];
    std::uint64_t scaled = 0;
    char* end = FixedDigits(value, column.decimals, text, scaled);
    double readsAs = std::numeric_limits<double>::quiet_NaN();
    if (end != nullptr) {
        readsAs = scaled == 0 ? 0.0 : ExactDecimal(value < 0, scaled, column.decimals);
    } else {
        const auto [stop, ec] = std::to_chars(text, text + sizeof text, value,
                                              std::chars_format::fixed, column.decimals);
        if (ec != std::errc()) DoesNotFit(value, column, fieldName, format);
        end = stop;
    }
    const char* begin = text;
    // A value that rounds to zero is written without its minus sign.
    if (*begin == '-' && std::all_of(begin + 1, static_cast<const char*>(end),
                                     [](char c) { return c == '0' || c == '.'; }))
        ++begin;
    const auto size = static_cast<std::size_t>(end - begin);
    const auto width = static_cast<std::size_t>(column.length);
    if (size > width) DoesNotFit(value, column, fieldName, format);
    std::memset(field, ' ', width - size);
    std::memcpy(field + (width - size), begin, size);
    return readsAs;
}

std::string DoesNotFitText(const std::string& valueText, const DbfColumn& column,
                           const std::string& fieldName) {
    std::string kind(1, column.type);
    kind += ' ' + std::to_string(column.length);
    if (column.type == 'N' || column.type == 'F') kind += '.' + std::to_string(column.decimals);
    return "Value " + valueText + " does not fit field '" + fieldName + "' (" + kind + ")";
}

std::string_view TextBytes(const char* field, const DbfColumn& column) {
    // A full field has no terminating NUL, so the column's length bounds the search. The returned
    // view points into the record's own bytes.
    std::size_t size = strnlen(field, static_cast<std::size_t>(column.length));
    while (size > 0 && field[size - 1] == ' ') --size;
    return {field, size};
}

}  // namespace kraneol
