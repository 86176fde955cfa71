/*
 * Checks WriteHourTable, which lays the 24 hour lists out side by side as text lines in the report
 * and as records in the hour table. Shorter lists are first padded in place, so the caller's
 * HourLists change too. Below the rows of differences come the means and the smoothed corrections,
 * and the report alone ends with the total count. Means, corrections and total are set by hand in
 * the CorrectionRun, so no earlier stage has to run.
 */
#include "correction/hour_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "survey_database.h"

namespace kraneol {
namespace {

using test::SurveyDatabase;

// Columns are headed 1 to 24 while the lists are indexed from 0, so list h stands under h + 1. The
// gaps are uneven and are compared character for character.
const std::string kHoursHeader =
    " 1     2       3       4       5       6       7       8       9       10      11      12"
    "      13      14      15      16      17      18      19      20      21      22      23"
    "      24";

std::vector<std::string> ReportOf(const ReportLines& report) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < report.Count(); ++i) lines.push_back(report.Get(i));
    return lines;
}

// Lists of 2, 0 and 5 items in hours 0, 1 and 2, the rest empty.
TEST(HourTable, PadsTheListsToTheLongestAndWritesReportAndTable) {
    SurveyDatabase db;
    HourLists hours;
    for (const char* item : {"1.5", "-2"}) hours.Add(0, item);
    // Five items make this the longest list, so hour 0 gets three fillers and hour 1 gets five.
    for (const char* item : {"3", "-12345.6789012", "0.25", "7", "8"}) hours.Add(2, item);
    CorrectionRun run;
    // Means and corrections print as whole numbers with halves going away from zero: 12.5 gives
    // 13, 2.5 gives 3 and -0.5 gives -1, while -0.25 gives 0 without a sign. This differs from the
    // half-to-even rounding behind roundedCorrection, where 2.5 gives 2.
    run.hourMean[0] = -0.25;
    run.hourMean[2] = 12.5;
    // Comes out with five significant digits and an exponent, as 1.2346E5.
    run.hourMean[23] = 123456;
    run.smoothedCorrection[0] = 2.5;
    run.smoothedCorrection[1] = -0.5;
    run.totalCount = 7;
    ReportLines report;
    // The expected lines below do not contain this one, because the call replaces the report
    // instead of appending to it.
    report.Add("left by an earlier command");

    WriteHourTable(run, hours, report, db.tables());

    for (int h = 0; h < kHourCount; ++h) ASSERT_EQ(hours.Count(h), 5u) << h;
    EXPECT_EQ(hours.List(0), (std::vector<std::string>{"1.5", "-2", "-", "-", "-"}));
    EXPECT_EQ(hours.List(1), (std::vector<std::string>(5, "-")));
    EXPECT_EQ(hours.List(2), (std::vector<std::string>{"3", "-12345.6789012", "0.25", "7", "8"}));

    // Hours 3 to 23 hold no items, so every row of differences ends in the same 21 fillers.
    const std::string dashes =
        "       -     -     -     -     -     -     -     -   -    -    -    -    -    -    -    -"
        "    -    -    -    -    -";
    const std::vector<std::string> expected = {
        "Часы",
        kHoursHeader,
        "Разности",
        " 1.5        -     3" + dashes,
        " -2        -     -12345.6789012" + dashes,
        " -        -     0.25" + dashes,
        " -        -     7" + dashes,
        " -        -     8" + dashes,
        "Средние значения",
        " 0       0         13         0         0         0         0         0         0         "
        "0        0        0        0        0        0        0        0        0        0        "
        "0"
        "        0        0        0        1.2346E5",
        "Поправки сглаженные",
        " 3       -1         0         0         0         0         0         0         0         "
        "0        0        0        0        0        0        0        0        0        0        "
        "0"
        "        0        0        0        0",
        "Общее количество записей 7",
    };
    EXPECT_EQ(ReportOf(report), expected);
    EXPECT_EQ(report.Get(1).size(), 185u);

    const auto records = db.HourTable();
    ASSERT_EQ(records.size(), 7u);
    // The table keeps ten characters of an item: -12345.6789012 is cut to -12345.678, where
    // rounding would end in 679. The report line keeps the whole text.
    const std::vector<std::vector<std::string>> firstColumns = {
        {"1.5", "-", "3"}, {"-2", "-", "-12345.678"}, {"-", "-", "0.25"}, {"-", "-", "7"},
        {"-", "-", "8"},   {"0", "0", "13"},          {"3", "-1", "0"}};
    for (std::size_t r = 0; r < records.size(); ++r) {
        SCOPED_TRACE(r);
        ASSERT_EQ(records[r].size(), 24u);
        EXPECT_EQ(std::vector<std::string>(records[r].begin(), records[r].begin() + 3),
                  firstColumns[r]);
        for (int k = 3; k < 23; ++k) EXPECT_EQ(records[r][k], r < 5 ? "-" : "0") << "F" << k + 1;
    }
    EXPECT_EQ(records[5][23], "1.2346E5");
    EXPECT_EQ(records[6][23], "0");
}

TEST(HourTable, ListsOfEqualLengthGetNoFiller) {
    SurveyDatabase db;
    HourLists hours;
    // Each list holds its own hour number, so the row checked below shows which list fills which
    // column.
    for (int h = 0; h < kHourCount; ++h) hours.Add(h, std::to_string(h));
    CorrectionRun run;
    run.totalCount = 24;
    ReportLines report;

    WriteHourTable(run, hours, report, db.tables());

    for (int h = 0; h < kHourCount; ++h)
        EXPECT_EQ(hours.List(h), std::vector<std::string>{std::to_string(h)});
    // Eight lines are fixed and each row of differences adds one, hence 9 here and 8 for empty
    // lists.
    ASSERT_EQ(report.Count(), 9u);
    EXPECT_EQ(report.Get(3),
              " 0        1     2       3     4     5     6     7     8     9     10   11    12    "
              "13    14    15    16    17    18    19    20    21    22    23");
    EXPECT_EQ(report.Get(8), "Общее количество записей 24");
    EXPECT_EQ(db.HourTable().size(), 3u);
}

TEST(HourTable, EmptyListsGiveNoRowButTheMeansAndCorrections) {
    SurveyDatabase db;
    HourLists hours;
    CorrectionRun run;
    ReportLines report;

    WriteHourTable(run, hours, report, db.tables());

    ASSERT_EQ(report.Count(), 8u);
    EXPECT_EQ(report.Get(3), "Средние значения");
    EXPECT_EQ(db.HourTable().size(), 2u);
}

}  // namespace
}  // namespace kraneol
