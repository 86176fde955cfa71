/*
 * Follows the statistics of control line crossings from the tables to the printed report.
 * ReadCrossingDifferences pairs the records of the two crossing tables by position, Summarize
 * turns a set of differences into count, mean, deviation and RMS, and the per-line and overall
 * functions apply it to groups. The report tests then check layout, rounding and the two cases
 * where no table can be printed: nothing corrected yet, and tables of different length.
 */
#include "checks/control_line_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "checks/control_line_statistics_report.h"
#include "dbf/dbf.h"
#include "report_lines_of.h"
#include "survey_test_tables.h"

namespace kraneol {
namespace {

using test::AppendCrossing;
using test::LinesOf;
using test::OpenSurvey;

struct Fixture {
    double kg, tkg, tg;                // Cross.dbf
    double correctedTkg, correctedTg;  // Cross_1.dbf, same place
};

// Five crossings on three control lines, out of KG order. Differences TKG − TG before and after:
// KG 2: 5 and -2, after 1 and -1; KG 1: 3 and 9, after 1 and -3; KG 3: 0, after -1.
const std::vector<Fixture> kFive = {
    {2, 105, 100, 101, 100}, {1, 100, 97, 100, 99},   {2, 98, 100, 99, 100},
    {1, 104, 95, 96, 99},    {3, 100, 100, 100, 101},
};

// Appends to both tables in the same order, because a crossing and its corrected record are
// matched by position and not by a key. With corrected false the second table stays empty, as
// before any correction run.
void Fill(SurveyTables& t, const std::vector<Fixture>& crossings, bool corrected = true) {
    for (const Fixture& f : crossings) {
        AppendCrossing(t, {.kg = f.kg, .timekg = 9, .tkg = f.tkg, .timeg = 10, .tg = f.tg});
        if (!corrected) continue;
        // The values go into the record opened by Append and are stored by Post, so the
        // assignments must stay between the two.
        t.correctedCrossings.Append();
        t.corrected.tkg.SetNumber(f.correctedTkg);
        t.corrected.tg.SetNumber(f.correctedTg);
        t.correctedCrossings.Post();
    }
}

TEST(ControlLineStatistics, DifferencesPairEachCrossingWithItsCorrectedRecord) {
    OpenSurvey survey;
    Fill(survey.tables, kFive);

    const std::vector<CrossingDifference> d = ReadCrossingDifferences(survey.tables);

    // The loop below indexes a fixed array of five rows by the size of d, so a longer result must
    // stop here.
    ASSERT_EQ(d.size(), 5u);
    // Columns are KG, difference before and difference after, in table order and not yet sorted.
    // The first row comes from 105 - 100 and 101 - 100.
    const double expected[5][3] = {{2, 5, 1}, {1, 3, 1}, {2, -2, -1}, {1, 9, -3}, {3, 0, -1}};
    for (std::size_t i = 0; i < d.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(d[i].controlLine, expected[i][0]);
        EXPECT_EQ(d[i].before, expected[i][1]);
        EXPECT_EQ(d[i].after, expected[i][2]);
    }
    EXPECT_TRUE(survey.tables.crossings.Eof());
}

TEST(ControlLineStatistics, SummaryOfSetsWorkedByHand) {
    struct Case {
        const char* name;
        std::vector<double> values;
        double mean;
        // Empty for fewer than two values, where the divisor N - 1 leaves no deviation to give.
        std::optional<double> deviation;
        double rms;
    };
    // In the offset case the squares are near 1e18, where neighbouring doubles lie 128 apart, so a
    // deviation derived from the sum of squares would be lost. Taken from the mean, the deviations
    // are -1 and 1: 2 over 1.
    const Case cases[] = {
        {"none", {}, 0, std::nullopt, 0},
        {"one", {-4}, -4, std::nullopt, 4},
        // Mean 6; deviations ±3 over 2 − 1; squares 9 + 81 over 2.
        {"two", {3, 9}, 6, std::sqrt(18.0), std::sqrt(45.0)},
        // Mean 3; deviations 2, 0, -5, 6, -3: 74 over 4; squares 119 over 5.
        {"five", {5, 3, -2, 9, 0}, 3, std::sqrt(74.0 / 4), std::sqrt(119.0 / 5)},
        // A large common offset does not swallow the spread of 1.
        {"offset", {1e9 + 1, 1e9 + 3}, 1e9 + 2, std::sqrt(2.0), 1e9 + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DifferenceStatistics s = Summarize(c.values);
        EXPECT_EQ(s.count, c.values.size());
        EXPECT_DOUBLE_EQ(s.mean, c.mean);
        // Must be fatal, since the comparison below dereferences the result's deviation.
        ASSERT_EQ(s.standardDeviation.has_value(), c.deviation.has_value());
        if (c.deviation) {
            EXPECT_DOUBLE_EQ(*s.standardDeviation, *c.deviation);
        }
        // The tolerance grows with the value. For the offset case the exact RMS is the root of
        // (1e9 + 2)² + 1, a hair above the figure listed.
        EXPECT_NEAR(s.rms, c.rms, 1e-9 * std::max(1.0, c.rms));
    }
}

TEST(ControlLineStatistics, RowsGatherEveryCrossingOfALineInAscendingOrderOfKg) {
    const std::vector<CrossingDifference> crossings = {{10, 1, 0},   {9, 2, 0}, {10, 3, 0},
                                                       {-0.0, 4, 0}, {0, 6, 0}, {9, 4, 0}};

    const std::vector<ControlLineStatistics> rows = StatisticsByControlLine(crossings);

    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].controlLine, 0.0);
    EXPECT_EQ(rows[0].before.count, 2u);  // -0 and 0 are one line
    EXPECT_EQ(rows[0].before.mean, 5.0);
    EXPECT_EQ(rows[1].controlLine, 9.0);
    EXPECT_EQ(rows[1].before.mean, 3.0);
    EXPECT_EQ(rows[2].controlLine, 10.0);
    EXPECT_EQ(rows[2].before.mean, 2.0);
    EXPECT_EQ(rows[2].after.count, 2u);

    const ControlLineStatistics all = OverallStatistics(crossings);
    // The absent control line is what marks the overall row.
    EXPECT_FALSE(all.controlLine.has_value());
    EXPECT_EQ(all.before.count, 6u);
    EXPECT_EQ(all.before.mean, 20.0 / 6);
}

TEST(ControlLineStatisticsReport, TableOfTheFiveCrossings) {
    OpenSurvey survey;
    Fill(survey.tables, kFive);
    ReportLines report;
    report.Add("an earlier report");

    ControlLineStatisticsReport(survey.tables, report);

    // KG 1: before 3, 9: mean 6, СКО √18, RMS √45; after 1, -3: -1, √8, √5.
    // KG 2: before 5, -2: 1.5, √24.5, √14.5; after 1, -1: 0, √2, 1.
    // KG 3: before 0; after -1. All: before 3, √18.5, √23.8; after -0.6, √2.8, √2.6.
    EXPECT_EQ(LinesOf(report),
              (std::vector<std::string>{
                  "Статистика пересечений по контрольным галсам",
                  "Разность: отсчет КГ минус отсчет Г, нТл; СКО по выборке (делитель N-1); "
                  "RMS - корень из среднего квадрата разностей",
                  "",
                  "                       до исправления               после исправления",
                  "      КГ      N   среднее       СКО       RMS   среднее       СКО       RMS",
                  "       1      2       6.0       4.2       6.7      -1.0       2.8       2.2",
                  "       2      2       1.5       4.9       3.8       0.0       1.4       1.0",
                  "       3      1       0.0         -       0.0      -1.0         -       1.0",
                  "     Все      5       3.0       4.3       4.9      -0.6       1.7       1.6",
              }));
}

TEST(ControlLineStatisticsReport, FiguresUseTheDecimalSeparator) {
    // Before: mean 1.625, deviation √0.28125, about 0.53, RMS √2.78125, about 1.67, each shown to
    // one decimal. The count column comes from the set before correction, hence 2 although the set
    // after holds one value.
    const ControlLineStatistics row{2.5, Summarize({1.25, 2}), Summarize({-0.5})};
    EXPECT_EQ(StatisticsRowTexts(row, {','}),
              (std::array<std::string, kStatisticsColumns>{"2,5", "2", "1,6", "0,5", "1,7", "-0,5",
                                                           "-", "0,5"}));
}

TEST(ControlLineStatisticsReport, BeforeAnyRunSaysThereIsNothingToShow) {
    OpenSurvey survey;
    Fill(survey.tables, kFive, false);
    ReportLines report;
    report.Add("an earlier report");

    ControlLineStatisticsReport(survey.tables, report);

    // An empty corrected table is an ordinary outcome: the message replaces the earlier report and
    // no error is raised.
    EXPECT_EQ(LinesOf(report), std::vector<std::string>{kNothingCorrected});
}

TEST(ControlLineStatisticsReport, CrossingsChangedSinceTheRunFailAndLeaveTheReport) {
    OpenSurvey survey;
    Fill(survey.tables, kFive);
    // A sixth crossing without a corrected partner: six records against five can no longer be
    // paired by position.
    AppendCrossing(survey.tables, {.kg = 4, .tkg = 1, .tg = 2});
    ReportLines report;
    report.Add("an earlier report");

    EXPECT_EQ(test::ErrorMessageOf([&] { ControlLineStatisticsReport(survey.tables, report); }),
              kCorrectedOutOfStep);
    // The failure comes before the report is touched, so the user keeps the previous text.
    EXPECT_EQ(LinesOf(report), std::vector<std::string>{"an earlier report"});
}

}  // namespace
}  // namespace kraneol
