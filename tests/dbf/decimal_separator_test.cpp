#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>

#include "dbf/dbf.h"
#include "test_support.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace kraneol {
namespace {

using test::Environment;
using test::SetEnvironment;

// The first of `candidates` installed on this machine whose decimal point satisfies `wanted`,
// or "" when there is none.
template <typename Predicate>
std::string FindLocale(std::initializer_list<const char*> candidates, Predicate wanted) {
    std::string found;
    for (const char* name : candidates) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr &&
            wanted(std::string(std::localeconv()->decimal_point))) {
            found = name;
            break;
        }
    }
    std::setlocale(LC_NUMERIC, "C");
    return found;
}

std::string FindCommaLocale() {
    return FindLocale(
        {"de_DE.UTF-8", "de_DE.utf8", "ru_RU.UTF-8", "ru_RU.utf8", "fr_FR.UTF-8", "fr_FR.utf8",
         "nl_NL.UTF-8", "it_IT.UTF-8", "es_ES.UTF-8", "pt_BR.UTF-8", "de_DE", "ru_RU", "fr_FR"},
        [](const std::string& point) { return point == ","; });
}

// A locale whose decimal point is a character outside ASCII (Pashto writes U+066B).
[[maybe_unused]] std::string FindNonAsciiPointLocale() {
    return FindLocale({"ps_AF.UTF-8", "ps_AF.utf8"}, [](const std::string& point) {
        return !point.empty() && static_cast<unsigned char>(point[0]) >= 0x80;
    });
}

constexpr const char* kNoCommaLocale =
    "no locale with \",\" as its decimal point is installed (see `locale -a`)";

// Each test sets the user's locale through LC_ALL; the environment and the process's locale
// are put back afterwards.
class DecimalSeparatorTest : public ::testing::Test {
protected:
    void SetUp() override { savedAll_ = Environment("LC_ALL"); }
    void TearDown() override {
        SetEnvironment("LC_ALL", savedAll_);
        std::setlocale(LC_ALL, "C");
    }

    static std::string NumericLocale() { return std::setlocale(LC_NUMERIC, nullptr); }

    static std::string Printed(double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", value);
        return text;
    }

private:
    std::optional<std::string> savedAll_;
};

#ifdef _WIN32
// Windows takes the user's locale from the regional settings, not from the environment.
TEST_F(DecimalSeparatorTest, ReadsTheSeparatorOfTheRegionalSettings) {
    wchar_t separator[8] = {};
    ASSERT_GT(GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8), 0);
    const char expected =
        separator[0] > 0 && separator[0] < 0x80 ? static_cast<char>(separator[0]) : '.';
    EXPECT_EQ(ReadLocaleDecimalSeparator(), expected);
    EXPECT_EQ(NumericLocale(), "C");
    EXPECT_EQ(Printed(1.5), "1.50");
}
#else
TEST_F(DecimalSeparatorTest, ReadsTheCommaOfTheUserLocale) {
    const std::string comma = FindCommaLocale();
    if (comma.empty()) GTEST_SKIP() << kNoCommaLocale;
    SetEnvironment("LC_ALL", comma);
    EXPECT_EQ(ReadLocaleDecimalSeparator(), ',');
    // The C library's own conversions stay with ".".
    EXPECT_EQ(NumericLocale(), "C");
    EXPECT_EQ(Printed(1.5), "1.50");
    EXPECT_EQ(std::strtod("2.25", nullptr), 2.25);
}

TEST_F(DecimalSeparatorTest, ReadsThePointOfTheCLocale) {
    SetEnvironment("LC_ALL", std::string("C"));
    EXPECT_EQ(ReadLocaleDecimalSeparator(), '.');
    EXPECT_EQ(NumericLocale(), "C");
}

TEST_F(DecimalSeparatorTest, FallsBackToThePointForAnUnknownLocale) {
    SetEnvironment("LC_ALL", std::string("xx_NOWHERE.UTF-8"));
    EXPECT_EQ(ReadLocaleDecimalSeparator(), '.');
    EXPECT_EQ(NumericLocale(), "C");
}

TEST_F(DecimalSeparatorTest, FallsBackToThePointForADecimalPointOutsideAscii) {
    const std::string locale = FindNonAsciiPointLocale();
    if (locale.empty()) GTEST_SKIP() << "no locale with a non-ASCII decimal point is installed";
    SetEnvironment("LC_ALL", locale);
    EXPECT_EQ(ReadLocaleDecimalSeparator(), '.');
    EXPECT_EQ(NumericLocale(), "C");
}

#endif

// Another library may set the numeric locale of the process (a GUI toolkit does so at start);
// the conversions must still use only their own separator.
TEST_F(DecimalSeparatorTest, ConversionsIgnoreTheNumericLocaleOfTheProcess) {
    const std::string comma = FindCommaLocale();
    if (comma.empty()) GTEST_SKIP() << kNoCommaLocale;
    ASSERT_NE(std::setlocale(LC_NUMERIC, comma.c_str()), nullptr);
    for (const char separator : {'.', ';'}) {
        SCOPED_TRACE(separator);
        const NumberFormat format{separator};
        const std::string s(1, separator);
        // Values outside the integer fast paths go through printf and strtold.
        EXPECT_EQ(GeneralText(1.5e-300, format), "1" + s + "5E-300");
        EXPECT_EQ(GeneralText(LDBL_MIN, format), "3" + s + "36210314311209E-4932");
        EXPECT_EQ(FixedText(1e-3, 5, 4, format), "0" + s + "0010");
        EXPECT_EQ(ParseNumber("1" + s + "5e-300", format), 1.5e-300L);
        EXPECT_EQ(ParseNumber("12345678901234567890123" + s + "5", format),
                  123456789012345678901235e-1L);
    }
}

}  // namespace
}  // namespace kraneol
