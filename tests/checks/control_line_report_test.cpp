/*
 * Runs ControlLineReport over small crossing tables and compares the text it leaves, line by line.
 * Each test opens a survey, appends crossings in a chosen order and reads the result back through
 * LinesOf or Get. The report walks the table in stored order: a change of KG opens a header, each
 * record gives a line, and the sum of both differences closes it. Totals are covered by a
 * parameterized suite, since they depend on the differences alone.
 */
#include "checks/control_line_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report_lines_of.h"
#include "survey_test_tables.h"

namespace kraneol {
namespace {

using test::AppendCrossing;
using test::CrossingValues;
using test::LinesOf;
using test::OpenSurvey;

// A record with the differences of its two readings, as "РазностьМПЗ" leaves it.
CrossingValues Crossing(std::string sheet, double kg, double gals, double tkg, double tg) {
    // The two differences are exact opposites, so a record built here adds zero to the total. With
    // 100 and 98 they are 2 and -2.
    return {.planshet = std::move(sheet),
            .kg = kg,
            .gals = gals,
            .timekg = 9,
            .tkg = tkg,
            .timeg = 10,
            .tg = tg,
            .tkgtg = tkg - tg,
            .tgtkg = tg - tkg};
}

TEST(ControlLineReport, EmptyTableGivesOnlyTheTotal) {
    OpenSurvey survey;
    ReportLines report;
    // Stands for leftovers of a previous command. The report replaces its contents, so this text
    // must be gone from the result.
    report.Add("an earlier line");

    ControlLineReport(survey.tables, report);

    EXPECT_EQ(LinesOf(report), std::vector<std::string>{"Общая сумма разностей 0"});
}

TEST(ControlLineReport, RecordLineHasItsFifteenPiecesWithFixedBlanks) {
    OpenSurvey survey;
    AppendCrossing(survey.tables, {.planshet = "100-03-1",
                                   .number = 7,
                                   .kg = 12,
                                   .gals = 45,
                                   .timekg = 9,
                                   .tkg = 512.5,
                                   .timeg = 10,
                                   .tg = 503.25,
                                   .tkgtg = 9.25,
                                   .tgtkg = -9.25});
    ReportLines report;

    ControlLineReport(survey.tables, report);

    // Eight values and seven gaps make the fifteen pieces. The gaps are 9, 11, 9, 12, 10, 13 and
    // 10 blanks whatever the width of the values, so columns shift with longer figures instead of
    // lining up.
    EXPECT_EQ(LinesOf(report),
              (std::vector<std::string>{
                  "      Контрольный галс 12     Планшет 100-03-1",
                  "7         45           9         512.5            10          503.25"
                  "             9.25          -9.25",
                  "Общая сумма разностей 0",
              }));
    // The expected list cannot show a break after the last line, so it is checked on its own.
    EXPECT_TRUE(report.EndsWithBreak());
}

TEST(ControlLineReport, EveryRunOfOneControlLineGetsItsOwnHeader) {
    OpenSurvey survey;
    // KG runs 1, 1, 2, 1. A header depends on the previous record alone, so the return to 1 opens
    // a third run instead of joining the first.
    AppendCrossing(survey.tables, Crossing("A", 1, 11, 100, 98));
    AppendCrossing(survey.tables, Crossing("B", 1, 12, 100, 101));
    AppendCrossing(survey.tables, Crossing("C", 2, 21, 50, 50));
    AppendCrossing(survey.tables, Crossing("D", 1, 13, 7.5, 2));
    ReportLines report;

    ControlLineReport(survey.tables, report);

    // The header names the map sheet of the record that opened the run; NUMBER is empty.
    const std::string tail = "           9         ";
    EXPECT_EQ(
        LinesOf(report),
        (std::vector<std::string>{
            "      Контрольный галс 1     Планшет A",
            "         11" + tail + "100            10          98             2          -2",
            "         12" + tail + "100            10          101             -1          1",
            "      Контрольный галс 2     Планшет C",
            "         21" + tail + "50            10          50             0          0",
            "      Контрольный галс 1     Планшет D",
            "         13" + tail + "7.5            10          2             5.5          -5.5",
            "Общая сумма разностей 0",
        }));
    // The pass leaves the table at its end with the last record still current: RecNo counts from
    // zero, so 3 is the fourth.
    EXPECT_TRUE(survey.tables.crossings.Eof());
    EXPECT_EQ(survey.tables.crossings.RecNo(), 3);
}

struct TotalCase {
    const char* name;
    // One pair per record, TKGTG first and TGTKG second; nullopt leaves that field empty.
    std::vector<std::pair<std::optional<double>, std::optional<double>>> differences;
    const char* totalLine;
};

class ControlLineReportTotal : public ::testing::TestWithParam<TotalCase> {};

TEST_P(ControlLineReportTotal, SumsBothDifferencesOfEveryRecord) {
    const TotalCase& c = GetParam();
    OpenSurvey survey;
    for (const auto& [tkgtg, tgtkg] : c.differences)
        AppendCrossing(survey.tables, {.kg = 1, .tkgtg = tkgtg, .tgtkg = tgtkg});
    ReportLines report;

    ControlLineReport(survey.tables, report);

    // Stops the test on an empty report, where Count() - 1 would name no line.
    ASSERT_GE(report.Count(), 1u);
    EXPECT_EQ(report.Get(report.Count() - 1), c.totalLine);
}

// An empty difference adds zero: Fraction sums 0.25 + 0.5 + 0 + 1 to 1.75. The lambda turns each
// case name into a test name, so names must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Totals, ControlLineReportTotal,
    ::testing::Values(
        TotalCase{"OppositeDifferencesCancel", {{2.5, -2.5}, {-1, 1}}, "Общая сумма разностей 0"},
        TotalCase{"EmptyDifferenceCountsZero", {{3, std::nullopt}}, "Общая сумма разностей 3"},
        TotalCase{"Fraction", {{0.25, 0.5}, {std::nullopt, 1}}, "Общая сумма разностей 1.75"},
        // 0.1 + 16 is exact at 80 bits, so the record's -16 brings the total back to 0.1; a
        // 64-bit intermediate would round 16.1 and leave 0.0999999999999996.
        TotalCase{"IntermediateSumAt80Bits",
                  {{0.1, std::nullopt}, {16, -16}},
                  "Общая сумма разностей 0.1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ControlLineReport, EmptyTgtkgLeavesTheTrailingBlanks) {
    OpenSurvey survey;
    AppendCrossing(survey.tables, {.kg = 4, .gals = 1, .tkgtg = 3});
    ReportLines report;

    ControlLineReport(survey.tables, report);

    ASSERT_EQ(report.Count(), 3u);
    // Empty fields print as nothing while their gaps remain. The nine leading blanks follow the
    // empty NUMBER, the 55 in the middle surround four empty readings and times, and the last ten
    // precede the empty TGTKG, so lines must not be trimmed.
    EXPECT_EQ(report.Get(1),
              "         1" + std::string(11 + 9 + 12 + 10 + 13, ' ') + "3" + std::string(10, ' '));
    EXPECT_EQ(report.Get(2), "Общая сумма разностей 3");
}

TEST(ControlLineReport, EmptyControlLineGroupsWithZero) {
    OpenSurvey survey;
    AppendCrossing(survey.tables, {.planshet = "Z", .kg = 0, .gals = 1});
    AppendCrossing(survey.tables, {.planshet = "E", .gals = 2});
    AppendCrossing(survey.tables, {.planshet = "F", .gals = 3});
    AppendCrossing(survey.tables, {.planshet = "G", .kg = 0, .gals = 4});
    AppendCrossing(survey.tables, {.planshet = "H", .kg = 5, .gals = 5});
    AppendCrossing(survey.tables, {.planshet = "I", .gals = 6});
    ReportLines report;

    ControlLineReport(survey.tables, report);

    std::vector<std::string> headers;
    for (const auto& line : LinesOf(report))
        if (line.starts_with("      Контрольный галс ")) headers.push_back(line);
    EXPECT_EQ(headers, (std::vector<std::string>{
                           "      Контрольный галс 0     Планшет Z",
                           "      Контрольный галс 5     Планшет H",
                           "      Контрольный галс      Планшет I",
                       }));
    // Three headers, six record lines and the total.
    EXPECT_EQ(report.Count(), 3u + 6u + 1u);
}

}  // namespace
}  // namespace kraneol
