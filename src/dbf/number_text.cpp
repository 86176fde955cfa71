#include "number_text.h"

#include <algorithm>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

#include "digit_string.h"
#include "error.h"

namespace kraneol {

namespace {

constexpr int kGeneralPrecision = 15;
constexpr int kGeneralDecimals = 9999;
constexpr int kMaxFixedDecimals = 18;

// Longest text either writing form produces: sign, 18 integer digits, separator, 18 decimals; or
// sign, 18 digits with separator, "E-" and a four-digit exponent.
constexpr int kTextCapacity = 48;

class TextBuffer {
public:
    void Put(char c) { text_[size_++] = c; }
    void PutZeros(int count) {
        for (int i = 0; i < count; ++i) Put('0');
    }
    void PutDigits(const char* digits, int count) {
        for (int i = 0; i < count; ++i) Put(digits[i]);
    }
    void PutUnsigned(int value) {
        char reversed[12];
        int count = 0;
        do {
            reversed[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (count > 0) Put(reversed[--count]);
    }
    std::string Text() const { return std::string(text_, static_cast<std::size_t>(size_)); }

private:
    char text_[kTextCapacity];
    int size_ = 0;
};

// "INF", "-INF" or "NAN" for a digit string that is not finite; false for a finite one.
bool PutSpecial(const DigitString& ds, TextBuffer& out) {
    if (ds.kind == DigitString::Kind::kNotANumber) {
        out.PutDigits("NAN", 3);
        return true;
    }
    if (ds.kind == DigitString::Kind::kInfinite) {
        if (ds.negative) out.Put('-');
        out.PutDigits("INF", 3);
        return true;
    }
    return false;
}

// The general layout: plain digits while -3 <= E <= precision, the exponent form otherwise.
void PutGeneralLayout(const DigitString& ds, int precision, char separator, TextBuffer& out) {
    if (ds.negative) out.Put('-');
    const int e = ds.exponent;
    if (e > precision || e < -3) {
        out.Put(ds.digits[0]);
        if (ds.count > 1) {
            out.Put(separator);
            out.PutDigits(ds.digits + 1, ds.count - 1);
        }
        out.Put('E');
        if (e - 1 < 0) out.Put('-');
        out.PutUnsigned(std::abs(e - 1));
    } else if (e <= 0) {
        out.Put('0');
        if (ds.count > 0) {
            out.Put(separator);
            out.PutZeros(-e);
            out.PutDigits(ds.digits, ds.count);
        }
    } else {
        const int integerDigits = std::min(e, ds.count);
        out.PutDigits(ds.digits, integerDigits);
        out.PutZeros(e - integerDigits);
        if (ds.count > e) {
            out.Put(separator);
            out.PutDigits(ds.digits + e, ds.count - e);
        }
    }
}

// Raises the failure of a conversion: the text (cut when long) between apostrophes, then `what`.
[[noreturn]] void Fail(std::string_view text, std::string_view what) {
    throw Error("'" + QuotedExcerpt(text) + "'" + std::string(what));
}

[[noreturn]] void FailNumber(std::string_view text) {
    Fail(text, " is not a valid floating point value");
}

[[noreturn]] void FailInteger(std::string_view text) {
    Fail(text, " is not a valid integer value");
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Exact powers of ten of the long double type: 10^k = 5^k × 2^k is exact while 5^k fits in the
// significand (5^27 < 2^63 for the 64-bit significand of the 80-bit type, 5^22 < 2^53 for a
// long double that is a plain double).
constexpr int kExactPowerLimit = LDBL_MANT_DIG >= 64 ? 27 : 22;
constexpr long double kExactPowers[] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
    1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L,
};
constexpr unsigned long long kExactMantissaLimit =
    LDBL_MANT_DIG >= 64 ? ~0ULL : (1ULL << LDBL_MANT_DIG);

// (head followed by tail) × 10^scale, correctly rounded to the long double type (to nearest, ties
// to even). head and tail are runs of decimal digits, head without leading zeros.
long double ScaleDecimal(std::string_view head, std::string_view tail, long long scale) {
    if (head.size() + tail.size() <= 19) {
        unsigned long long mantissa = 0;
        for (const char c : head) mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
        for (const char c : tail) mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
        // With an exact mantissa and an exact power of ten, one multiplication or division is
        // the correctly rounded result, the same as the C library's conversion gives.
        if (mantissa < kExactMantissaLimit && scale >= -kExactPowerLimit &&
            scale <= kExactPowerLimit) {
            const auto m = static_cast<long double>(mantissa);
            return scale >= 0 ? m * kExactPowers[scale] : m / kExactPowers[-scale];
        }
    }
    // No decimal point in the text handed over, so the locale's numeric setting cannot change
    // how it is read.
    std::string normalized;
    normalized.reserve(head.size() + tail.size() + 24);
    normalized += head;
    normalized += tail;
    normalized += 'e';
    normalized += std::to_string(scale);
    return std::strtold(normalized.c_str(), nullptr);
}

}  // namespace

char ReadLocaleDecimalSeparator() {
    if (std::setlocale(LC_ALL, "") == nullptr) {
        // One unusable category makes the whole call fail; the numeric one may still be valid.
        std::setlocale(LC_NUMERIC, "");
    }
    char separator = '.';
    const std::lconv* conventions = std::localeconv();
    if (conventions != nullptr && conventions->decimal_point != nullptr &&
        conventions->decimal_point[0] != '\0') {
        separator = conventions->decimal_point[0];
    }
    // A separator outside ASCII is the first byte of a multibyte character: written alone it
    // would corrupt every text it goes into, so such a locale gets the ".".
    if (static_cast<unsigned char>(separator) >= 0x80) separator = '.';
    std::setlocale(LC_NUMERIC, "C");
    return separator;
}

NumberFormat LocaleNumberFormat() { return {ReadLocaleDecimalSeparator()}; }

std::string FixedText(long double value, int precision, int decimals, NumberFormat format) {
    const int p = std::clamp(precision, 2, kExpansionDigits);
    const int d = std::max(decimals, 0);
    const DigitString ds = MakeDigitString(value, p, d);
    TextBuffer out;
    if (PutSpecial(ds, out)) return out.Text();
    const char separator = format.decimalSeparator;
    if (ds.exponent > p) {
        PutGeneralLayout(ds, p, separator, out);
        return out.Text();
    }
    if (ds.negative) out.Put('-');
    if (ds.exponent <= 0) {
        out.Put('0');
    } else {
        const int integerDigits = std::min(ds.exponent, ds.count);
        out.PutDigits(ds.digits, integerDigits);
        out.PutZeros(ds.exponent - integerDigits);
    }
    if (d == 0) return out.Text();

    const int width = std::min(d, kMaxFixedDecimals);
    out.Put(separator);
    int written = 0;
    if (ds.exponent < 0) {
        const int zeros = std::min(-ds.exponent, width);
        out.PutZeros(zeros);
        written = zeros;
    }
    const int first = std::max(ds.exponent, 0);
    if (first < ds.count) {
        const int taken = std::min(ds.count - first, width - written);
        out.PutDigits(ds.digits + first, taken);
        written += taken;
    }
    out.PutZeros(width - written);
    return out.Text();
}

std::string GeneralText(long double value, NumberFormat format) {
    const DigitString ds = MakeDigitString(value, kGeneralPrecision, kGeneralDecimals);
    TextBuffer out;
    if (!PutSpecial(ds, out)) PutGeneralLayout(ds, kGeneralPrecision, format.decimalSeparator, out);
    return out.Text();
}

long double ParseNumber(std::string_view text, NumberFormat format) {
    const char separator = format.decimalSeparator;
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size && text[i] == ' ') ++i;

    bool negative = false;
    if (i < size && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    const std::size_t integerStart = i;
    while (i < size && IsDigit(text[i])) ++i;
    const std::size_t integerEnd = i;
    std::size_t fractionStart = i;
    std::size_t fractionEnd = i;
    bool separatorTaken = false;
    if (i < size && text[i] == separator) {
        separatorTaken = true;
        fractionStart = ++i;
        while (i < size && IsDigit(text[i])) ++i;
        fractionEnd = i;
    }
    if (integerEnd == integerStart && !separatorTaken) FailNumber(text);

    long long exponent = 0;
    if (i < size && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool exponentNegative = false;
        if (i < size && (text[i] == '+' || text[i] == '-')) {
            exponentNegative = text[i] == '-';
            ++i;
        }
        // Digits are taken only while the exponent is below 500; one left over fails below.
        while (i < size && IsDigit(text[i]) && exponent < 500) {
            exponent = exponent * 10 + (text[i] - '0');
            ++i;
        }
        if (exponentNegative) exponent = -exponent;
    }

    while (i < size && text[i] == ' ') ++i;
    if (i != size) FailNumber(text);

    // The significant digits of the integer and fraction runs, without leading zeros.
    std::string_view integerDigits = text.substr(integerStart, integerEnd - integerStart);
    std::string_view fractionDigits = text.substr(fractionStart, fractionEnd - fractionStart);
    const long long scale = exponent - static_cast<long long>(fractionDigits.size());
    long double magnitude = 0;
    if (const std::size_t lead = integerDigits.find_first_not_of('0');
        lead != std::string_view::npos) {
        magnitude = ScaleDecimal(integerDigits.substr(lead), fractionDigits, scale);
    } else if (const std::size_t fractionLead = fractionDigits.find_first_not_of('0');
               fractionLead != std::string_view::npos) {
        magnitude = ScaleDecimal(fractionDigits.substr(fractionLead), {}, scale);
    }
    if (std::isinf(magnitude)) FailNumber(text);
    return negative ? -magnitude : magnitude;
}

std::int32_t ParseInteger(std::string_view text) {
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size && text[i] == ' ') ++i;

    std::size_t hexStart = std::string_view::npos;
    if (i < size && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hexStart = i + 1;
    } else if (i + 1 < size && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hexStart = i + 2;
    }

    if (hexStart != std::string_view::npos) {
        i = hexStart;
        std::uint32_t value = 0;
        int significant = 0;
        for (; i < size; ++i) {
            const int digit = HexDigitValue(text[i]);
            if (digit < 0) break;
            if (value != 0 || digit != 0) {
                if (++significant > 8) FailInteger(text);
                value = (value << 4) | static_cast<std::uint32_t>(digit);
            }
        }
        if (i == hexStart || i != size) FailInteger(text);
        return static_cast<std::int32_t>(value);  // two's complement: "$FFFFFFFF" is -1
    }

    bool negative = false;
    if (i < size && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t digitsStart = i;
    constexpr long long kLimit = 2147483648LL;  // magnitude of the smallest 32-bit integer
    long long magnitude = 0;
    for (; i < size && IsDigit(text[i]); ++i) {
        magnitude = std::min(magnitude * 10 + (text[i] - '0'), kLimit + 1);
    }
    if (i == digitsStart || i != size) FailInteger(text);
    const long long value = negative ? -magnitude : magnitude;
    if (value < -kLimit || value > kLimit - 1) FailInteger(text);
    return static_cast<std::int32_t>(value);
}

}  // namespace kraneol
