// Lines known by their names in every layout: names as the files write them, the numbers they
// are given, the block words of Geosoft XYZ, control lines by name and by pattern, and the line
// carried in a column.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/line_data_reader.h"
#include "test_support.h"

namespace kraneol {
namespace {

using test::ErrorMessageOf;
using test::FixturePath;
using test::TempDir;
using test::WriteFileBytes;

LineData Read(const std::string& name, const std::string& text, const LineDataOptions& options = {},
              LineDataDescription* description = nullptr) {
    TempDir dir;
    WriteFileBytes(dir / name, text);
    LineDataDescription ignored;
    return ReadLineData(dir / name, options, Progress::None(),
                        description != nullptr ? *description : ignored);
}

// Each run of a line as "name:number:c|s:points".
std::vector<std::string> Runs(const LineData& data) {
    std::vector<std::string> runs;
    for (const SurveyLine& line : data.lines) {
        runs.push_back(LineName(data.names, line.number) + ":" + std::to_string(line.number) + ":" +
                       (line.control ? "c" : "s") + ":" + std::to_string(line.end - line.begin));
    }
    return runs;
}

struct NamesCase {
    const char* name;
    const char* file;
    std::string text;
    LineDataOptions options;
    std::vector<std::string> runs;
    std::size_t skippedBlocks = 0;
};

LineDataOptions Ties(std::vector<std::string> patterns) {
    LineDataOptions options;
    options.tiePatterns = std::move(patterns);
    return options;
}

LineDataOptions Control(std::vector<std::string> names) {
    LineDataOptions options;
    options.controlLines = std::move(names);
    return options;
}

LineDataOptions Columns(std::vector<std::pair<std::string, std::string>> columns) {
    LineDataOptions options;
    options.columns = std::move(columns);
    return options;
}

// Five lines of a BGS area: flight lines FL, ties TL, and names with letters and parentheses.
const std::string kBgsBlocks =
    "Line FL1-1\n0 0 1 50\n1 0 2 51\n"
    "Line FL-12A-1\n0 1 3 52\n"
    "Tie TL3-2\n0 0 4 53\n0 1 5 54\n"
    "Line FL-5(TL3-2)-1\n0 2 6 55\n"
    "Line L-7RF-2\n0 3 7 56\n";

const NamesCase kNames[] = {
    {"BgsNamesInTheirOrder",
     "a.xyz",
     kBgsBlocks,
     {},
     {"FL1-1:1:s:2", "FL-12A-1:2:s:1", "TL3-2:3:c:2", "FL-5(TL3-2)-1:4:s:1", "L-7RF-2:5:s:1"}},
    {"LettersAndVersionsGiveTheirNumbers",
     "a.xyz",
     "Line L1010.1\n0 0 1 50\nTie T9010\n0 0 2 51\nLine L1020\n0 0 3 52\n",
     {},
     {"L1010.1:1010:s:1", "T9010:9010:c:1", "L1020:1020:s:1"}},
    {"ALineFlownInPartsIsOneLine",
     "a.xyz",
     "Line FL1-1\n0 0 1 50\nTie TL3-2\n0 0 2 51\nLine FL1-1\n0 0 3 52\n",
     {},
     {"FL1-1:1:s:1", "TL3-2:2:c:1", "FL1-1:1:s:1"}},
    {"PlainNumbersStayNumbers",
     "a.xyz",
     "Line 12\n0 0 1 50\nTie 1001\n0 0 2 51\n",
     {},
     {"12:12:s:1", "1001:1001:c:1"}},
    {"TrendIsAControlLine",
     "a.xyz",
     "Line 10\n0 0 1 50\nTrend 20\n0 0 2 51\n",
     {},
     {"10:10:s:1", "20:20:c:1"}},
    {"BlockWordsInAnyCase",
     "a.xyz",
     "LINE 10\n0 0 1 50\nTRend 20\n0 0 2 51\nbase B1\n9 9 9 9\n",
     {},
     {"10:10:s:1", "20:20:c:1"},
     1},
    {"TestBaseRandomSpecialBlocksAreSkipped",
     "a.xyz",
     "Test 1\n9 9 9 9\nLine 10\n0 0 1 50\nBase 2\n9 9 9 9\n9 9 9 9\nRandom 3\n9 9 9 9\n"
     "Tie 20\n0 0 2 51\nSpecial 4\n9 9 9 9\nLine 10\n0 0 3 52\n",
     {},
     {"10:10:s:1", "20:20:c:1", "10:10:s:1"},
     4},
    {"TiesByPattern",
     "a.xyz",
     "Line FL1\n0 0 1 50\nLine TL2\n0 0 2 51\nLine CL3\n0 0 3 52\nLine T-4\n0 0 4 53\n",
     Ties({"TL*", "CL*"}),
     {"FL1:1:s:1", "TL2:2:c:1", "CL3:3:c:1", "T-4:4:s:1"}},
    // In one BGS area "T-" are the flight lines and "TL-" the ties.
    {"TiesByPatternTellTDashFromTLDash",
     "a.xyz",
     "Line T-1\n0 0 1 50\nLine TL-2\n0 0 2 51\nLine T-3\n0 0 3 52\n",
     Ties({"TL-*"}),
     {"T-1:1:s:1", "TL-2:2:c:1", "T-3:3:s:1"}},
    {"TiesByPatternWithSetsAndOneCharacter",
     "a.xyz",
     "Line A1\n0 0 1 50\nLine B2\n0 0 2 51\nLine C33\n0 0 3 52\n",
     Ties({"[!A]?"}),
     {"A1:1:s:1", "B2:2:c:1", "C33:3:s:1"}},
    {"TiesByPatternOnTheNameNotTheNumber",
     "a.xyz",
     "Line L1010\n0 0 1 50\nLine L1020\n0 0 2 51\n",
     Ties({"1010", "L102?"}),
     {"L1010:1010:s:1", "L1020:1020:c:1"}},
    {"ControlLinesByName",
     "a.xyz",
     "Line FL1-1\n0 0 1 50\nLine FL1-2\n0 0 2 51\nLine 012\n0 0 3 52\n",
     Control({"FL1-2", "12"}),
     {"FL1-1:1:s:1", "FL1-2:2:c:1", "012:3:c:1"}},
    {"LineColumnOfAGeosoftExport",
     "a.xyz",
     "/\n/   LINE X Y TIME FIELD\n 1003.01 0 0 1 50\n 1003.01 1 0 2 51\n 1003.02 0 1 3 52\n"
     " 1003.01 0 2 4 53\n",
     {},
     {"1003.01:1:s:2", "1003.02:2:s:1", "1003.01:1:s:1"}},
    {"LineColumnWithTies",
     "a.xyz",
     "/ X Y TIME FIELD LINE\n0 0 1 50 L1010.0\n0 1 2 51 T9010.0\n0 2 3 52 L1020.0\n",
     Ties({"T*"}),
     {"L1010.0:1010:s:1", "T9010.0:9010:c:1", "L1020.0:1020:s:1"}},
    {"LineColumnNamedByTheRole",
     "a.xyz",
     "/ FLIGHTLINE X Y TIME FIELD\nFL1 0 0 1 50\nTL2 0 1 2 51\n",
     [] {
         LineDataOptions options = Columns({{"line", "flightline"}});
         options.controlLines = {"TL2"};
         return options;
     }(),
     {"FL1:1:s:1", "TL2:2:c:1"}},
    {"LineColumnByPosition",
     "a.xyz",
     "0 0 1 50 7\n0 1 2 51 7\n0 2 3 52 8\n",
     Columns({{"line", "5"}}),
     {"7:7:s:2", "8:8:s:1"}},
    // Blocks decide where a file has them: a LINE column then is a column like any other.
    {"BlocksBeforeALineColumn",
     "a.xyz",
     "/ LINE X Y TIME FIELD\nLine 5\n9 0 0 1 50\n8 0 1 2 51\n",
     {},
     {"5:5:s:2"}},
    {"CsvDecimalLines",
     "a.csv",
     "line,x,y,time,field\n1003.01,0,0,1,50\n1003.01,1,0,2,51\n1004.01,0,1,3,52\n",
     {},
     {"1003.01:1003:s:2", "1004.01:1004:s:1"}},
    {"CsvTextLinesWithBlanksAndTies",
     "a.csv",
     "line,x,y,time,field\nFL 1-1,0,0,1,50\nTL3-2,0,1,2,51\nFL 1-1,0,2,3,52\n",
     Ties({"TL*"}),
     {"FL 1-1:1:s:1", "TL3-2:2:c:1", "FL 1-1:1:s:1"}},
};

class LineDataNames : public ::testing::TestWithParam<NamesCase> {};

TEST_P(LineDataNames, AreKeptAsWrittenAndNumberedByTheRule) {
    const NamesCase& c = GetParam();
    LineDataDescription description;
    const LineData data = Read(c.file, c.text, c.options, &description);
    EXPECT_EQ(Runs(data), c.runs);
    EXPECT_EQ(description.skippedBlocks, c.skippedBlocks);
}

INSTANTIATE_TEST_SUITE_P(Files, LineDataNames, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineDataNames, RowsOfSkippedBlocksAreNoPoints) {
    const LineData data = Read("a.xyz",
                               "Line 10\n0 0 1 50\nBase 2\n9 9 9 9\nbad row is not read\n"
                               "Tie 20\n0 0 2 51\n");
    ASSERT_EQ(data.points.size(), 2u);
    EXPECT_DOUBLE_EQ(data.points[0].reading, 50);
    EXPECT_DOUBLE_EQ(data.points[1].reading, 51);
}

TEST(LineDataNames, SurveyOfNumberedLinesHasNoNames) {
    EXPECT_TRUE(Read("a.xyz", "Line 1\n0 0 1 50\nTie 2\n0 0 2 51\n").names.Empty());
    EXPECT_TRUE(Read("a.csv", "line,x,y,time,field\n3,0,0,1,50\n").names.Empty());
}

TEST(LineDataNames, ALineNameHoldsNoControlCharacter) {
    EXPECT_EQ(
        ErrorMessageOf([] { Read("a.csv", std::string("line,x,y,time,field\nA\x01,0,0,1,50\n")); }),
        "a.csv, line 2: 'A\x01' is not a line name (column line)");
    EXPECT_EQ(ErrorMessageOf([] { Read("a.xyz", "/ LINE X Y TIME FIELD\n\x02 0 0 1 50\n"); }),
              "a.xyz, line 2: '\x02' is not a line name (column LINE)");
}

// The SGL flight as Geosoft exports it: 55 columns named in a "/" comment after two empty ones,
// the line in LINE on every row (three parts of flight 1003, whose numbers clash), no "Line"
// row, "*" for empty values.
TEST(LineDataNames, SglExportReadsAsItIs) {
    LineDataOptions options =
        Columns({{"x", "UTM-X"}, {"y", "UTM-Y"}, {"time", "TIME"}, {"field", "COMPMAG1"}});
    LineDataDescription description;
    const LineData data =
        ReadLineData(FixturePath("xyz/Flt1003_sample.xyz"), options, Progress::None(), description);
    EXPECT_EQ(Runs(data),
              (std::vector<std::string>{"1003.01:1:s:3", "1003.02:2:s:3", "1003.03:3:s:3"}));
    ASSERT_EQ(data.points.size(), 9u);
    EXPECT_DOUBLE_EQ(data.points[0].x, 448008.18);
    EXPECT_DOUBLE_EQ(data.points[0].y, 5018131.92);
    EXPECT_DOUBLE_EQ(data.points[0].time, 49820.00);
    EXPECT_DOUBLE_EQ(data.points[0].reading, 53620.440);
    EXPECT_DOUBLE_EQ(data.points[1].time, 49820.10);
    EXPECT_DOUBLE_EQ(data.points[8].x, 411491.30);
    EXPECT_DOUBLE_EQ(data.points[8].time, 54497.20);
    EXPECT_EQ(description.format, "XYZ");
}

// Line data of named lines without a time channel: the line's column and the rest are found by
// name, every time is 0 and the data say they have none.
struct UntimedNamesCase {
    const char* name;
    const char* file;
    std::string text;
    std::vector<std::string> runs;
};

const UntimedNamesCase kUntimedNames[] = {
    {"GeosoftExportWithALineColumn",
     "a.xyz",
     "/\n/   LINE X Y FIELD\n FL1-1 0 0 50\n FL1-1 1 0 51\n TL3-2 0 1 52\n FL1-1 2 0 53\n",
     {"FL1-1:1:s:2", "TL3-2:2:s:1", "FL1-1:1:s:1"}},
    // X, Y, a third column and FIELD is read by position with the third the time, unless the third
    // is the line's.
    {"LineColumnThirdBetweenYAndField",
     "a.xyz",
     "/ X Y LINE FIELD\n0 0 L1010.0 50\n1 0 L1010.0 51\n0 1 T9010.0 52\n",
     {"L1010.0:1010:s:2", "T9010.0:9010:s:1"}},
    {"BlocksOfNamedLines",
     "a.xyz",
     "/ X Y FIELD\nLine FL1-1\n0 0 50\n1 0 51\nTie TL3-2\n0 1 52\n",
     {"FL1-1:1:s:2", "TL3-2:2:c:1"}},
    {"CsvOfNamedLines",
     "a.csv",
     "line,x,y,field\nFL 1-1,0,0,50\nFL 1-1,1,0,51\nTL3-2,0,1,52\n",
     {"FL 1-1:1:s:2", "TL3-2:2:s:1"}},
};

class LineDataUntimedNames : public ::testing::TestWithParam<UntimedNamesCase> {};

TEST_P(LineDataUntimedNames, AreReadWithoutTimes) {
    const UntimedNamesCase& c = GetParam();
    const LineData data = Read(c.file, c.text);
    EXPECT_FALSE(data.timed);
    EXPECT_EQ(Runs(data), c.runs);
    for (const LinePoint& point : data.points) EXPECT_EQ(point.time, 0);
    ASSERT_GE(data.points.size(), 3u);
    EXPECT_DOUBLE_EQ(data.points[1].x, 1);
    EXPECT_DOUBLE_EQ(data.points[2].reading, 52);
}

INSTANTIATE_TEST_SUITE_P(Files, LineDataUntimedNames, ::testing::ValuesIn(kUntimedNames),
                         [](const auto& info) { return std::string(info.param.name); });

// A third column of another name than the line's is still the time by position.
TEST(LineDataUntimedNames, AThirdColumnOfAnotherNameIsTheTime) {
    const LineData data = Read("a.xyz", "/ X Y HEIGHT FIELD\nLine FL1\n0 0 100 50\n1 0 200 51\n");
    EXPECT_TRUE(data.timed);
    EXPECT_EQ(Runs(data), (std::vector<std::string>{"FL1:1:s:2"}));
    ASSERT_EQ(data.points.size(), 2u);
    EXPECT_DOUBLE_EQ(data.points[1].time, 200);
}

// Repeats are looked for within a line, known by its name: a named line written twice is read
// once and its first repeated block told by the line's number, which shows its name; rows equal
// to those of another line are kept, even where the two names give the same digits or the same
// number with other leading zeros.
struct NamedRepeatsCase {
    const char* name;
    const char* file;
    std::string text;
    std::vector<std::string> runs;
    std::size_t repeatedRows;
    std::size_t repeatedBlocks;
    std::string firstRepeatedLine;  // by its name; empty for none
};

const NamedRepeatsCase kNamedRepeats[] = {
    {"ANamedLineWrittenTwiceInBlocks",
     "a.xyz",
     "Line FL1-1\n0 0 1 50\n1 0 2 51\nTie TL3-2\n0 1 3 52\n0 2 4 53\n"
     "Line FL1-1\n0 0 1 50\n1 0 2 51\n",
     {"FL1-1:1:s:2", "TL3-2:2:c:2"},
     2,
     1,
     "FL1-1"},
    {"ANamedLineWrittenTwiceInItsColumnWithoutTimes",
     "a.xyz",
     "/ LINE X Y FIELD\nFL1-1 0 0 50\nFL1-1 1 0 51\nTL3-2 0 1 52\nTL3-2 0 2 53\n"
     "FL1-1 0 0 50\nFL1-1 1 0 51\n",
     {"FL1-1:1:s:2", "TL3-2:2:s:2"},
     2,
     1,
     "FL1-1"},
    {"CsvOfANamedLineWrittenTwice",
     "a.csv",
     "line,x,y,time,field\nTL3-2,0,1,3,52\nTL3-2,0,2,4,53\nFL 1-1,0,0,1,50\nFL 1-1,1,0,2,51\n"
     "TL3-2,0,1,3,52\nTL3-2,0,2,4,53\n",
     {"TL3-2:1:s:2", "FL 1-1:2:s:2"},
     2,
     1,
     "TL3-2"},
    {"FlightsThatShareTheirDigitsAreTwoLines",
     "a.xyz",
     "Line L1010.0\n0 0 1 50\n1 0 2 51\nLine L1010.1\n0 0 1 50\n1 0 2 51\n",
     {"L1010.0:1:s:2", "L1010.1:2:s:2"},
     0,
     0,
     ""},
    {"LeadingZerosNameAnotherLine",
     "a.xyz",
     "/ LINE X Y TIME FIELD\n12 0 0 1 50\n12 1 0 2 51\n012 0 0 1 50\n012 1 0 2 51\n",
     {"12:1:s:2", "012:2:s:2"},
     0,
     0,
     ""},
};

class LineDataNamedRepeats : public ::testing::TestWithParam<NamedRepeatsCase> {};

TEST_P(LineDataNamedRepeats, AreThoseOfOneLine) {
    const NamedRepeatsCase& c = GetParam();
    const LineData data = Read(c.file, c.text);
    EXPECT_EQ(Runs(data), c.runs);
    std::size_t repeated = 0;
    for (const RepeatedRows& range : data.repeats) repeated += range.count;
    EXPECT_EQ(repeated, c.repeatedRows);
    EXPECT_EQ(data.repeatedBlocks, c.repeatedBlocks);
    if (!c.firstRepeatedLine.empty()) {
        EXPECT_EQ(LineName(data.names, data.firstRepeatedLine), c.firstRepeatedLine);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, LineDataNamedRepeats, ::testing::ValuesIn(kNamedRepeats),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kraneol
