/*
 * Checks the exact text and order of the 34 lines that ReportVariances appends from a filled
 * CorrectionRun. Ten lines of titles and variances come first, then one convergence line per hour,
 * so hour h stands at index 10 + h of a report that began empty. No database is involved: the
 * tests set the run's fields by hand.
 */
#include "correction/variance_report.h"

#include <gtest/gtest.h>

#include <string>

namespace kraneol {
namespace {

std::string Repeat(const std::string& text, int times, const std::string& separator) {
    std::string result;
    for (int i = 0; i < times; ++i) result += (i > 0 ? separator : "") + text;
    return result;
}

TEST(VarianceReport, AddsThirtyFourLinesInTheirOrder) {
    // Only hours 0, 1 and 23 get values; the 21 hours between them stay zero and show how an empty
    // hour prints.
    CorrectionRun run;
    run.hourMean[0] = -4;
    run.hourVariance[0] = 9;
    run.hourMean[1] = 0.25;
    run.hourVariance[1] = 0.0625;
    run.hourMean[23] = 482.105;
    run.hourVariance[23] = 12.345;
    run.withinGroupVariance = 1.0 / 3.0;
    run.betweenGroupVariance = 2;
    run.seriesVariance = 1.5275252316519468;

    ReportLines report;
    // A line already present must survive, which shifts each index below by one.
    report.Add("before");
    ReportVariances(run, report, {});

    ASSERT_EQ(report.Count(), 35u);
    const std::string zeros = Repeat("0.0", 21, " ");
    const std::string expected[] = {
        "before",
        "Разности по часам",
        "-4.0 0.3 " + zeros + " 482.1",
        "Групповые дисперсии",
        "9.0 0.1 " + zeros + " 12.3",
        "Внутригрупповая дисперсия 0.3",
        "Межгрупповая дисперсия 2.0",
        "Дисперсия всего ряда значений 1.5",
        "",
        "Оценка сходимости ряда к усредненной кривой",
        "dTi+dispi   disp",
        " 5.0    1.5",  // √4 + √9: the sign of the mean does not count
        " 0.8    1.5",  // 0.5 + 0.25 = 0.75, half up on the digits
    };
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(report.Get(i), expected[i]) << i;
    for (std::size_t i = std::size(expected); i < 34; ++i)
        EXPECT_EQ(report.Get(i), " 0.0    1.5") << "empty hour, line " << i;
    // √482.105 + √12.345 = 21.957 + 3.5135 = 25.47...
    EXPECT_EQ(report.Get(34), " 25.5    1.5");
}

// The convergence is printed from its 80-bit value: √ of the double just below 1/16 is
// 0.24999999999999998612..., shown as 0.2; rounded to a double first it would be 0.25 and 0.3.
TEST(VarianceReport, ConvergenceIsPrintedUnrounded) {
    CorrectionRun run;
    run.hourVariance[6] = 0x1.fffffffffffffp-5;
    // A large value prints in full on its own line but as 1.2346E5 in the narrow convergence
    // column.
    run.seriesVariance = 123456.7;
    ReportLines report;
    ReportVariances(run, report, {});
    ASSERT_EQ(report.Count(), 34u);
    EXPECT_EQ(report.Get(6), "Дисперсия всего ряда значений 123456.7");
    // The mean of hour 6 is zero, so the first column is the root of its variance alone.
    EXPECT_EQ(report.Get(10 + 6), " 0.2    1.2346E5");
    EXPECT_EQ(report.Get(10), " 0.0    1.2346E5");
}

}  // namespace
}  // namespace kraneol
