/*
 * Checks that numbers are written to and read from dBASE fields just as the standard library's
 * to_chars and from_chars would do it. The expected field text is built with to_chars, compared
 * with what WriteNumber leaves in the field, and then read back with ReadNumber and compared bit
 * for bit. Chosen values cover ties, signed zeros and the ends of the double range, and random
 * ones follow. The last test feeds texts straight to ReadNumber, malformed ones included, which
 * must end in an Error.
 */
#include "dbf/dbf_value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "dbf/error.h"

namespace kraneol {
namespace {

// Wide enough for most of the values, yet narrow enough that some do not fit: 1e100 has 101
// digits, so with 17 decimals it takes 119 characters and fits, and with 19 it takes 121 and must
// be refused.
constexpr int kWidth = 120;

DbfColumn NumberColumn(int decimals) {
    DbfColumn column;
    column.name = "V";
    column.type = 'N';
    column.length = kWidth;
    column.decimals = decimals;
    return column;
}

// The field text as std::to_chars writes the value, right-aligned, a zero without its minus.
std::string ToCharsField(double value, int decimals) {
    // The longest text asked for is the negative largest double with 40 decimals: a minus, 309
    // digits, a point and 40 more, 351 characters.
    char text[700];
    const auto [end, ec] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    EXPECT_EQ(ec, std::errc());
    std::string digits(text, end);
    // Nothing but zeros and a point after the minus means the value was rounded to zero: -1e-10
    // with 2 decimals gives "-0.00", which becomes "0.00".
    if (digits[0] == '-' && digits.find_first_not_of("0.", 1) == std::string::npos)
        digits.erase(0, 1);
    // An empty result means that the number does not fit the field; a text that fits is never
    // empty.
    if (digits.size() > kWidth) return "";
    return std::string(kWidth - digits.size(), ' ') + digits;
}

// The text must hold something other than blanks, as the search result is used without a check.
double FromChars(const std::string& text) {
    const auto begin = text.find_first_not_of(' ');
    double value = 0;
    std::from_chars(text.data() + begin, text.data() + text.size(), value);
    return value;
}

// Unlike ==, this tells 0.0 from -0.0.
bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The value written is the text to_chars gives, and the value WriteNumber says the field reads
// as is the one ReadNumber reads from it.
void ExpectWrittenAsToChars(double value, int decimals) {
    SCOPED_TRACE(testing::Message() << value << " with " << decimals << " decimals");
    const DbfColumn column = NumberColumn(decimals);
    const std::string expected = ToCharsField(value, decimals);
    // The filler shows any byte of the field that WriteNumber failed to write, the leading blanks
    // included.
    std::string field(kWidth, '#');
    if (expected.empty()) {
        EXPECT_THROW(WriteNumber(value, column, "V", field.data(), {}), Error);
        return;
    }
    const double readsAs = WriteNumber(value, column, "V", field.data(), {});
    ASSERT_EQ(field, expected);
    const double read = ReadNumber(field.data(), column).value();
    EXPECT_TRUE(SameBits(read, FromChars(expected)));
    // NaN means that WriteNumber does not say what the field reads as; any other answer has to be
    // exact.
    if (!std::isnan(readsAs)) {
        EXPECT_TRUE(SameBits(readsAs, read)) << readsAs << " " << read;
    }
}

// Exact halves go to the even digit: with no decimals 0.5 gives "0", while 1.5 and 2.5 both give
// "2"; with two decimals 0.125 gives "0.12" and 0.375 gives "0.38".
TEST(DbfValueTest, NumberTextsAreThoseOfToCharsWithTheirTiesToEven) {
    const double values[] = {0.0,
                             -0.0,
                             0.5,
                             1.5,
                             2.5,
                             -2.5,
                             0.125,
                             0.375,
                             -0.375,
                             std::ldexp(1.0, -9),
                             std::ldexp(3.0, -10),
                             -1e-10,
                             1e-300,
                             std::numeric_limits<double>::denorm_min(),
                             -std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::min(),
                             512.5,
                             503.0,
                             50012.345678905,
                             -54.5,
                             1.0 / 3.0,
                             2.0 / 3.0,
                             9007199254740993.0,
                             std::ldexp(1.0, 63),
                             std::ldexp(1.0, 64),
                             1.8446744073709552e19,
                             1e22,
                             1e100,
                             std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max()};
    for (const double value : values)
        for (const int decimals : {0, 1, 2, 3, 8, 10, 17, 19, 26, 27, 28, 40})
            ExpectWrittenAsToChars(value, decimals);
}

TEST(DbfValueTest, RandomNumberTextsAreThoseOfToChars) {
    std::mt19937_64 random(20270101);
    std::uniform_int_distribution<int> scale(-30, 30);
    std::uniform_int_distribution<int> decimals(0, 30);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int i = 0; i < 200000; ++i) {
        double value = std::ldexp(unit(random), scale(random));
        if (i % 4 == 0) value = std::round(value * 1e4) / 1e4;  // decimals of readings, ties
        // Multiples of 1/4096 have at most 12 decimals, and those with all 12 end in 5, so asking
        // for 11 decimals gives a true tie. Values drawn freely would hardly ever do so.
        if (i % 8 == 1) value = std::ldexp(std::round(std::ldexp(value, 12)), -12);
        ExpectWrittenAsToChars(value, i % 3 == 0 ? 8 : decimals(random));
    }
    // Random bit patterns spread over all exponents, so both tiny values and ones too long for the
    // field turn up. Infinities and NaN are passed over.
    for (int i = 0; i < 20000; ++i)
        if (const double value = std::bit_cast<double>(random()); std::isfinite(value))
            ExpectWrittenAsToChars(value, 8);
}

// Plain decimal texts read as from_chars reads them, bit for bit; the others too, or fail.
TEST(DbfValueTest, NumberTextsReadAsFromCharsReadsThem) {
    std::mt19937_64 random(7);
    const std::string alphabet = "0123456789";
    const DbfColumn column = NumberColumn(8);
    const auto expectRead = [&](const std::string& text) {
        SCOPED_TRACE(text);
        std::string field(kWidth, ' ');
        // The text is set against the right edge, with the blanks before it, as in a number field.
        std::copy(text.begin(), text.end(), field.end() - static_cast<long>(text.size()));
        double expected = 0;
        // from_chars takes no leading plus, so one is skipped. It stays before a minus, or "+-3"
        // would be expected to read as -3, and a lone "+" stays too; both must fail.
        const char* digits = text.c_str() + (text[0] == '+' && text.size() > 1 && text[1] != '-');
        const auto [end, ec] = std::from_chars(digits, text.c_str() + text.size(), expected);
        // The whole text has to be used up: from_chars stops at the second point of "1.2.3"
        // without an error, but the field must be refused.
        if (ec == std::errc() && end == text.c_str() + text.size() && std::isfinite(expected))
            EXPECT_TRUE(SameBits(ReadNumber(field.data(), column).value(), expected));
        else
            EXPECT_THROW(ReadNumber(field.data(), column), Error);
    };
    // 9007199254740993 is 2^53 + 1, halfway between two doubles, and goes to the even one,
    // 9007199254740992.
    for (const char* text : {"5.", ".5", "-.5", "+.5", "-0", "0.", "-0.00000000", ".", "-", "+",
                             "+-3", "1.2.3", "9007199254740993", "9007199254740992.5",
                             "0.00000000000000000000000123", "12345678901234567890.1"})
        expectRead(text);
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        const int count = 1 + static_cast<int>(random() % 20);
        for (int k = 0; k < count; ++k) text += alphabet[random() % 10];
        // The point can land before the first digit or after the last, so forms such as ".5" and
        // "5." occur here as well.
        if (random() % 4 != 0) text.insert(random() % (text.size() + 1), ".");
        if (random() % 2 == 0) text.insert(0, random() % 3 == 0 ? "+" : "-");
        expectRead(text);
    }
}

}  // namespace
}  // namespace kraneol
