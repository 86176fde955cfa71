#include "dbf_value.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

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
    while (begin < end && (*begin == ' ' || *begin == '\0')) ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\0')) --end;
    if (begin == end) return std::nullopt;
    const char* digits = *begin == '+' ? begin + 1 : begin;
    double value = 0;
    const auto [stop, ec] = std::from_chars(digits, end, value);
    // from_chars takes no plus sign, hence the skip above, but would then accept the minus in
    // "+-5". Comparing stop with end rejects "12x"; isfinite rejects "inf" and "nan", which
    // from_chars parses.
    if (digits == end || (digits != begin && *digits == '-') || ec != std::errc() || stop != end ||
        !std::isfinite(value))
        throw Error("'" +
                    QuotedExcerpt(std::string_view(begin, static_cast<std::size_t>(end - begin))) +
                    "' is not a number");
    return value;
}

void WriteNumber(double value, const DbfColumn& column, const std::string& fieldName, char* field,
                 NumberFormat format) {
    if (!std::isfinite(value)) DoesNotFit(value, column, fieldName, format);
    if (column.type == 'B') {
        StoreLittleEndian(value, field);
        return;
    }
    if (column.type == 'I') {
        const double whole = RoundHalfEven(value);
        // Tested after rounding, so 2147483647.4 fits while 2147483647.5 becomes 2147483648 and is
        // refused. It must precede the cast, which is undefined out of range.
        if (whole < -2147483648.0 || whole > 2147483647.0)
            DoesNotFit(value, column, fieldName, format);
        StoreLittleEndian(static_cast<std::int32_t>(whole), field);
        return;
    }
    // The widest fixed text of a double: 309 digits, the point and 255 decimals at most.
    char text[600];
    const auto [end, ec] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, column.decimals);
    if (ec != std::errc()) DoesNotFit(value, column, fieldName, format);
    const char* begin = text;
    // A value that rounds to zero is written without its minus sign.
    if (*begin == '-' && std::all_of(begin + 1, static_cast<const char*>(end),
                                     [](char c) { return c == '0' || c == '.'; }))
        ++begin;
    const auto size = static_cast<std::size_t>(end - begin);
    const auto width = static_cast<std::size_t>(column.length);
    // Measured without the dropped minus sign: -0.001 with two decimals becomes "0.00" and fits a
    // width of 4. The test also keeps width - size from wrapping round.
    if (size > width) DoesNotFit(value, column, fieldName, format);
    std::memset(field, ' ', width - size);
    std::memcpy(field + (width - size), begin, size);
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
