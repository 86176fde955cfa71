// The names of lines: the numbers real names are given, the name a line is shown by, and the
// names file beside the crossings table, whole and damaged.
#include "line_names/line_names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "test_support.h"

namespace kraneol {
namespace {

using test::TempDir;
using test::WriteFileBytes;

struct NumberingCase {
    const char* name;
    std::vector<std::string> names;
    std::vector<std::int32_t> numbers;
};

const NumberingCase kNumberings[] = {
    {"PlainNumbersKeepTheirs", {"12", "7", "1001"}, {12, 7, 1001}},
    {"LettersLAndTAndVersions",
     {"L1010.1", "T9010", "l1020", "t9020.12"},
     {1010, 9010, 1020, 9020}},
    {"FlightAndLineOfAnSglExport", {"1003.01", "1004.01"}, {1003, 1004}},
    {"NineDigitsStillANumber", {"L123456789"}, {123456789}},
    // Two flights of one line give one number twice: every line is numbered in its order.
    {"TwoFlightsOfOneLineClash", {"L1010.0", "L1010.1", "T9010"}, {1, 2, 3}},
    {"LeadingZerosClash", {"12", "012"}, {1, 2}},
    // One name not of the form numbers them all by their order.
    {"BgsNames", {"FL1-1", "TL3-2", "FL-12A-1", "FL-5(TL3-2)-1", "L-7RF-2"}, {1, 2, 3, 4, 5}},
    {"OneNameNotANumber", {"L1010", "T9010", "X5"}, {1, 2, 3}},
    {"TenDigitsAreNotANumber", {"1234567890", "5"}, {1, 2}},
    {"EmptyVersion", {"L10.", "L11"}, {1, 2}},
    {"LetterAfterDigits", {"12a", "13"}, {1, 2}},
    {"NoLines", {}, {}},
};

class LineNumbering : public ::testing::TestWithParam<NumberingCase> {};

TEST_P(LineNumbering, FollowsTheOneRule) {
    EXPECT_EQ(NumbersOfLineNames(GetParam().names), GetParam().numbers);
}

INSTANTIATE_TEST_SUITE_P(Names, LineNumbering, ::testing::ValuesIn(kNumberings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineName, IsTheNameWhereThereIsOneElseTheNumber) {
    const LineNames names({{1, "FL1-1"}, {3, "TL3-2"}, {12, "12"}, {1, "other"}});
    EXPECT_EQ(LineName(names, 1), "FL1-1");  // the first entry of a number counts
    EXPECT_EQ(LineName(names, 3), "TL3-2");
    EXPECT_EQ(LineName(names, 2), "2");
    EXPECT_EQ(LineName(names, 12), "12");
    EXPECT_EQ(LineName(LineNames(), -4), "-4");
    // A name that is its number's text is no entry: a survey of numbered lines has no names.
    EXPECT_EQ(names.Entries().size(), 2u);
    EXPECT_TRUE(LineNames({{5, "5"}, {6, "6"}}).Empty());
}

TEST(LineName, ListedNamesMatchAsTypedOrAsTheSameNumber) {
    EXPECT_TRUE(ListedLineName("FL1-1", "FL1-1"));
    EXPECT_FALSE(ListedLineName("fl1-1", "FL1-1"));
    EXPECT_TRUE(ListedLineName("012", "12"));
    EXPECT_TRUE(ListedLineName("12", "0012"));
    EXPECT_FALSE(ListedLineName("12", "L12"));
    EXPECT_FALSE(ListedLineName("1", "1.0"));
}

TEST(LineName, HoldsNoControlCharacter) {
    EXPECT_TRUE(IsLineName("FL-5(TL3-2)-1"));
    EXPECT_TRUE(IsLineName("линия 7"));
    EXPECT_FALSE(IsLineName(""));
    EXPECT_FALSE(IsLineName("a\tb"));
    EXPECT_FALSE(IsLineName("a\rb"));
    EXPECT_FALSE(IsLineName(std::string("a\0b", 3)));
}

TEST(LineNamesFile, RoundTripsEveryName) {
    const LineNames names({{1, "FL1-1"}, {2, "FL-5(TL3-2)-1"}, {40, "линия 40"}, {7, "L 7"}});
    const std::string text = LineNamesFileText(names);
    EXPECT_EQ(text, "Kraneol line names\n1\tFL1-1\n2\tFL-5(TL3-2)-1\n7\tL 7\n40\tлиния 40\n");
    EXPECT_EQ(ParseLineNamesFile(text), names);
    TempDir dir;
    WriteFileBytes(dir / kLineNamesFile, text);
    EXPECT_EQ(ReadLineNamesFile(dir / kLineNamesFile), names);
    // Lines ended with CR LF, as an editor on Windows may leave them, read alike.
    EXPECT_EQ(ParseLineNamesFile("Kraneol line names\r\n1\tFL1-1\r\n"), LineNames({{1, "FL1-1"}}));
    EXPECT_TRUE(ParseLineNamesFile(LineNamesFileText(LineNames())).Empty());
}

struct DamageCase {
    const char* name;
    std::string text;
};

// Each of these shows the lines by their numbers: no name at all rather than a wrong one.
const DamageCase kDamages[] = {
    {"Empty", ""},
    {"NoHeading", "1\tFL1-1\n"},
    {"OtherHeading", "Kraneol line name\n1\tFL1-1\n"},
    {"CutShort", "Kraneol line names\n1\tFL1-1\n2\tFL"},
    {"NoTab", "Kraneol line names\n1 FL1-1\n"},
    {"NumberNotDigits", "Kraneol line names\n1a\tFL1-1\n"},
    {"NegativeNumber", "Kraneol line names\n-1\tFL1-1\n"},
    {"NumberOfTenDigits", "Kraneol line names\n1234567890\tFL1-1\n"},
    {"EmptyName", "Kraneol line names\n1\t\n"},
    {"ControlCharacterInName", "Kraneol line names\n1\tFL\x01\n"},
    {"BinaryGarbage", std::string("\0\xff\xfe\n\t\n", 6)},
};

class DamagedLineNamesFile : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedLineNamesFile, GivesNoNames) {
    EXPECT_TRUE(ParseLineNamesFile(GetParam().text).Empty());
    TempDir dir;
    WriteFileBytes(dir / kLineNamesFile, GetParam().text);
    EXPECT_TRUE(ReadLineNamesFile(dir / kLineNamesFile).Empty());
}

INSTANTIATE_TEST_SUITE_P(Texts, DamagedLineNamesFile, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineNamesFile, MissingOrAFolderGivesNoNames) {
    TempDir dir;
    EXPECT_TRUE(ReadLineNamesFile(dir / kLineNamesFile).Empty());
    std::filesystem::create_directory(dir / kLineNamesFile);
    EXPECT_TRUE(ReadLineNamesFile(dir / kLineNamesFile).Empty());
}

}  // namespace
}  // namespace kraneol
