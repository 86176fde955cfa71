#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "dbf/dbf.h"
#include "test_support.h"

namespace kraneol {
namespace {

// The case tables are written with "." as the separator and "," as some other character; each
// test runs once with "." and once with ",", the two swapped in the second run.
class NumberTextTest : public ::testing::TestWithParam<char> {
protected:
    static NumberFormat Format() { return {GetParam()}; }

    static std::string Localized(std::string text) {
        if (GetParam() == '.') return text;
        for (char& c : text) {
            if (c == '.') {
                c = ',';
            } else if (c == ',') {
                c = '.';
            }
        }
        return text;
    }
};

INSTANTIATE_TEST_SUITE_P(Separators, NumberTextTest, ::testing::Values('.', ','),
                         [](const ::testing::TestParamInfo<char>& info) {
                             return info.param == '.' ? std::string("Point") : std::string("Comma");
                         });

using test::ErrorMessageOf;

struct FixedCase {
    long double value;
    int precision;
    int decimals;
    const char* expected;
};

TEST_P(NumberTextTest, FixedTextRoundsHalfUpOnTheDigitString) {
    const long double inf = std::numeric_limits<long double>::infinity();
    const FixedCase cases[] = {
        // precision 5, 1 decimal
        {2.25, 5, 1, "2.3"},
        {0.15, 5, 1, "0.1"},  // the double is a little below 0.15
        {0.45, 5, 1, "0.5"},  // and this one a little above 0.45
        {-0.04, 5, 1, "0.0"},
        {-0.05, 5, 1, "-0.1"},
        {0.0, 5, 1, "0.0"},
        {-0.0, 5, 1, "0.0"},
        {4.82105E4, 5, 1, "48211.0"},
        {1.234567E5, 5, 1, "1.2346E5"},
        {9.999996E4, 5, 1, "1E5"},
        {99999.4, 5, 1, "99999.0"},
        {-1.234567E5, 5, 1, "-1.2346E5"},
        {0.96, 5, 1, "1.0"},
        // precision 10, 1 decimal
        {482.105, 10, 1, "482.1"},
        {12.345, 10, 1, "12.3"},
        {-7.25, 10, 1, "-7.3"},  // a tie goes up in magnitude, not to the even digit
        {1e10, 10, 1, "1E10"},
        {999999999.94, 10, 1, "999999999.9"},
        {9999999999.94, 10, 1, "1E10"},  // the tenth digit is the last: it carries
        {1234.5678, 10, 1, "1234.6"},
        // precision 5, no decimals
        {0.5, 5, 0, "1"},
        {0.4, 5, 0, "0"},
        {-0.5, 5, 0, "-1"},
        {-0.4, 5, 0, "0"},
        {12.7, 5, 0, "13"},
        {2.5, 5, 0, "3"},
        {1E5, 5, 0, "1E5"},
        {99999.0, 5, 0, "99999"},
        {123456.0, 5, 0, "1.2346E5"},
        // more decimals, values below 1
        {0.0123, 5, 3, "0.012"},
        {0.00456, 5, 2, "0.00"},
        {0.00556, 5, 2, "0.01"},
        {-0.00556, 5, 2, "-0.01"},
        {1.5, 5, 4, "1.5000"},
        {1e-30, 5, 1, "0.0"},
        // fewer significant digits than the integer part needs: zeros fill it
        {48211.0, 2, 0, "4.8E4"},
        {48.0, 2, 1, "48.0"},
        {48.6, 2, 1, "49.0"},
        // precision clamped to 2..18
        {123.0, 1, 0, "1.2E2"},
        {123.0, -5, 0, "1.2E2"},
        {1.0 / 3.0, 25, 20, "0.333333333333333315"},
        {1.0 / 3.0, 18, 18, "0.333333333333333315"},
        // an 80-bit value is taken at its own precision
        {1.0L / 3.0L, 18, 18, "0.333333333333333333"},
        // decimals: negative taken as 0, at most 18 written
        {12.7, 5, -3, "13"},
        {0.5, 18, 25, "0.500000000000000000"},
        // values that are not finite
        {inf, 5, 1, "INF"},
        {-inf, 5, 1, "-INF"},
        {std::numeric_limits<long double>::quiet_NaN(), 5, 1, "NAN"},
        {-std::numeric_limits<long double>::quiet_NaN(), 10, 1, "NAN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.expected << " from precision " << c.precision
                                        << ", decimals " << c.decimals);
        EXPECT_EQ(FixedText(c.value, c.precision, c.decimals, Format()), Localized(c.expected));
    }
}

struct GeneralCase {
    long double value;
    const char* expected;
};

TEST_P(NumberTextTest, GeneralTextWritesFifteenSignificantDigits) {
    const double oneTenth = 0.1;
    const double twoTenths = 0.2;
    const GeneralCase cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {100.0, "100"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {oneTenth + twoTenths, "0.3"},                            // as a double sum
        {static_cast<long double>(oneTenth) + twoTenths, "0.3"},  // as an 80-bit sum
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {-0.00012345, "-0.00012345"},
        {123456789012345.0, "123456789012345"},
        {999999999999999.0, "999999999999999"},
        {1E15, "1E15"},
        {1E15 + 1, "1E15"},
        {999999999999999.5, "1E15"},  // the cut carries to a sixteenth digit
        {1234567890123456.0, "1.23456789012346E15"},
        {-1.5E-7, "-1.5E-7"},
        {482.105, "482.105"},
        {-7.25, "-7.25"},
        {48211.0, "48211"},
        {1.25e20, "1.25E20"},
        {1e100, "1E100"},
        {1.5e-300, "1.5E-300"},
        {0x1p-1074, "4.94065645841247E-324"},  // a subnormal double is a normal 80-bit value
        {LDBL_MIN, "3.36210314311209E-4932"},
        {LDBL_MIN / 2, "0"},  // below the smallest normal 80-bit value
        {-LDBL_TRUE_MIN, "0"},
        {LDBL_MAX, "1.18973149535723E4932"},
        {-LDBL_MAX, "-1.18973149535723E4932"},
        {std::numeric_limits<long double>::infinity(), "INF"},
        {-std::numeric_limits<long double>::infinity(), "-INF"},
        {std::numeric_limits<long double>::quiet_NaN(), "NAN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(GeneralText(c.value, Format()), Localized(c.expected));
    }
}

struct ParseCase {
    const char* text;
    long double expected;
};

TEST_P(NumberTextTest, ParseNumberReadsTheGrammar) {
    const ParseCase cases[] = {
        {" 18 ", 18.0L},
        {"18", 18.0L},
        {"-.5", -0.5L},
        {"+.5", 0.5L},
        {"5.", 5.0L},
        {".", 0.0L},
        {"1e2", 100.0L},
        {"1E", 1.0L},
        {"1e+", 1.0L},
        {"2.5E-", 2.5L},
        {"+1.5e+3", 1500.0L},
        {"   -12.75e-1   ", -1.275L},
        {"00012.50", 12.5L},
        {"0.1", 0.1L},  // 80-bit, not the double 0.1
        {"482.105", 482.105L},
        {"1e-3", 1e-3L},
        {"1.5E-7", 1.5e-7L},
        {"123456789012345678901234567890", 123456789012345678901234567890.0L},
        {"0.000000000000000000000000000000000123", 1.23e-34L},
        {"18446744073709551615", 18446744073709551615.0L},
        {"1e4931", 1e4931L},
        {"1.18973149535723176502e4932", LDBL_MAX},
        {"1e-4950", 1e-4950L},  // subnormal, no failure
        {"1e-4999", 0.0L},      // too small: zero, no failure
        {"0e4999", 0.0L},
        {"1e0000000000000000001", 10.0L},  // leading zeros keep the exponent below 500
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        long double value = -1;
        EXPECT_EQ(ErrorMessageOf([&] { value = ParseNumber(Localized(c.text), Format()); }), "");
        EXPECT_EQ(value, c.expected);
    }
    EXPECT_TRUE(std::signbit(ParseNumber("-0", Format())));
    EXPECT_TRUE(std::signbit(ParseNumber(Localized("-.0e5"), Format())));
}

TEST_P(NumberTextTest, ParseNumberFailsWithTheWholeText) {
    const char* const texts[] = {
        "",         " ",   "+",    "-",     "5 x",  "1 000",
        "18,5",  // the other separator
        "1.2.3",
        "1e5000",    // the exponent stops at 500, a digit is left over
        "1e4999",    // overflow
        "-1e4933",   // overflow
        "1.2e4932",  // overflow, just
        "\t1",      "1\n", "1\t",  "INF",   "NAN",  "e5",    ".e5.",
        "1e+-5",    "--1", "1 e5", "1e5 5", "0x10", "$10",   "1e5.",
    };
    for (const char* text : texts) {
        const std::string localized = Localized(text);
        SCOPED_TRACE(localized);
        EXPECT_EQ(ErrorMessageOf([&] { ParseNumber(localized, Format()); }),
                  "'" + localized + "' is not a valid floating point value");
    }
    const std::string withNul("1\0", 2);  // a NUL is a character like any other
    EXPECT_THROW(ParseNumber(withNul, Format()), Error);
}

// The fast path (a 64-bit mantissa scaled by an exact power of ten) and the C library's
// conversion must give the same 80-bit value.
TEST_P(NumberTextTest, ParseNumberMatchesACorrectlyRoundedConversion) {
    std::mt19937_64 random(7101);
    std::uniform_int_distribution<int> length(0, 22);
    std::uniform_int_distribution<int> exponent(-60, 60);
    std::uniform_int_distribution<int> digit(0, 9);
    int mismatches = 0;
    for (int i = 0; i < 100000 && mismatches < 5; ++i) {
        std::string text;
        const int integerLength = length(random);
        for (int k = 0; k < integerLength; ++k) text += static_cast<char>('0' + digit(random));
        text += '.';
        const int fractionLength = length(random);
        for (int k = 0; k < fractionLength; ++k) text += static_cast<char>('0' + digit(random));
        if (i % 2 == 0) text += "e" + std::to_string(exponent(random));
        // The C library reads the "." form in the C locale the tests run in.
        const long double want = std::strtold(text.c_str(), nullptr);
        const long double got = ParseNumber(Localized(text), Format());
        if (got != want) {
            ++mismatches;
            ADD_FAILURE() << text;
        }
    }
}

struct IntegerCase {
    const char* text;
    std::int32_t expected;
};

TEST_P(NumberTextTest, ParseIntegerReadsDecimalAndHexadecimal) {
    const IntegerCase cases[] = {
        {"12", 12},
        {" -7", -7},
        {"+5", 5},
        {"-0", 0},
        {"00012", 12},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"$1A", 26},
        {"$1a", 26},
        {"x10", 16},
        {"X10", 16},
        {"0x7fffffff", 2147483647},
        {"0X80000000", std::numeric_limits<std::int32_t>::min()},
        {"$FFFFFFFF", -1},
        {"  $000000000001", 1},  // leading zeros are not significant
        {"$0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::int32_t value = -12345;
        EXPECT_EQ(ErrorMessageOf([&] { value = ParseInteger(Localized(c.text)); }), "");
        EXPECT_EQ(value, c.expected);
    }
}

TEST_P(NumberTextTest, ParseIntegerFailsWithTheWholeText) {
    const char* const texts[] = {
        "12 ",  // no trailing blank
        "",
        " ",
        "+",
        "-",
        "2147483648",
        "-2147483649",
        "99999999999999999999999999",
        "12.0",
        "12,0",
        "$",
        "x",
        "0x",
        "$100000000",  // nine significant hexadecimal digits
        "-$1",
        "+0x1",
        "$1G",
        "1e3",
        "\t1",
        "1 2",
        "0x 1",
    };
    for (const char* text : texts) {
        const std::string localized = Localized(text);
        SCOPED_TRACE(localized);
        EXPECT_EQ(ErrorMessageOf([&] { ParseInteger(localized); }),
                  "'" + localized + "' is not a valid integer value");
    }
}

// What is written is read back: a 64-bit value through its 15-digit general form, and the
// fixed form to its decimals.
TEST_P(NumberTextTest, WrittenFormsReadBack) {
    std::mt19937_64 random(33);
    std::uniform_real_distribution<double> readings(-99999.0, 99999.0);
    for (int i = 0; i < 2000; ++i) {
        const double value = readings(random);
        const long double general = ParseNumber(GeneralText(value, Format()), Format());
        EXPECT_NEAR(static_cast<double>(general), value, std::fabs(value) * 1e-14);
        EXPECT_EQ(GeneralText(general, Format()), GeneralText(value, Format()));
        const long double fixed = ParseNumber(FixedText(value, 10, 1, Format()), Format());
        EXPECT_NEAR(static_cast<double>(fixed), value, 0.05 + 1e-9);
    }
}

}  // namespace
}  // namespace kraneol
