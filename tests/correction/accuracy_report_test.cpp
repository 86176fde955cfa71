/*
 * Exercises the step that rounds the smoothed hourly corrections, subtracts them from the stored
 * readings and reports the accuracy before and after. Each test fills a SurveyDatabase, prepares a
 * CorrectionRun by hand in place of the earlier stages, makes one call and then inspects the
 * report lines and the corrected records. The second test pins the order of work: a failure must
 * come before any output.
 */
#include "correction/accuracy_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "dbf/dbf.h"
#include "survey_database.h"

namespace kraneol {
namespace {

using test::Crossing;
using test::SurveyDatabase;

// Derives both differences from the readings but takes the square separately, so a test can give a
// sum of squares that the differences do not imply, such as 4 for two equal readings of 100.
Crossing Readings(std::optional<double> timekg, double tkg, double timeg, double tg,
                  double square) {
    return Crossing{timekg, tkg, timeg, tg, tkg - tg, tg - tkg, square};
}

TEST(AccuracyReport, RoundsCorrectionsHalfToEvenAndSubtractsThemByTheHourOfEachReading) {
    SurveyDatabase db;
    db.Add(Readings(1, 100, 2, 100, 4));      // 2.5 -> 2 and 3.5 -> 4
    db.Add(Readings(3, 100, 4, 100, 0));      // -2.5 -> -2 and 2.4999 -> 2
    db.Add(Readings(12.5, 50, 13.5, 50, 0));  // hours 12 and 14, halves to even
    db.Add(Readings(24, 10, -1, 10, 0));      // no correction outside 0..23
    db.Add(Readings({}, 5, -0.5, 5, 0));      // an empty hour and -0.5 are hour 0
    db.Add(Readings(23.5, 1, 0.5, 1, 0));     // 23.5 is hour 24: none; 0.5 is hour 0
    CorrectionRun run;
    run.smoothedCorrection[0] = 7;
    run.smoothedCorrection[1] = 2.5;
    run.smoothedCorrection[2] = 3.5;
    run.smoothedCorrection[3] = -2.5;
    run.smoothedCorrection[4] = 2.4999;
    run.smoothedCorrection[12] = 10;
    run.smoothedCorrection[14] = 20;
    ReportLines report;

    CorrectAndReportAccuracy(run, db.tables(), report);

    EXPECT_EQ(run.roundedCorrection[1], 2.0);
    EXPECT_EQ(run.roundedCorrection[2], 4.0);
    EXPECT_EQ(run.roundedCorrection[3], -2.0);
    EXPECT_EQ(run.roundedCorrection[4], 2.0);
    // Each pair is TKG and TG less the rounded correction of its own hour: the third record gives
    // 50 - 10 = 40 at hour 12 and 50 - 20 = 30 at hour 14.
    const std::vector<std::pair<double, double>> corrected = {{98, 96}, {102, 98}, {40, 30},
                                                              {10, 10}, {-2, -2},  {1, -6}};
    EXPECT_EQ(db.Corrected(), corrected);

    // Before: S2 = 4 from SQUARE, no difference; after: d = 2, 4, 10, 0, 0, 7 over N = 6, so
    // √(169 / 12) = 3.75, |23 / 6| = 3.83 and 23 / 6 / 4 = 0.96.
    EXPECT_DOUBLE_EQ(run.accuracyBefore, std::sqrt(4.0 / 12));
    EXPECT_DOUBLE_EQ(run.accuracyAfter, std::sqrt(169.0 / 12));
    ASSERT_EQ(report.Count(), 4u);
    EXPECT_EQ(report.Get(0), "Точность измерений на галсе до исправления 0.6");
    EXPECT_EQ(report.Get(1), "Наличие систематических расхождений до исправления 0.0 <= 0.0");
    EXPECT_EQ(report.Get(2), "Точность измерений на галсе после исправления 3.8");
    EXPECT_EQ(report.Get(3), "Наличие систематических расхождений после исправления 3.8 <= 1.0");
}

TEST(AccuracyReport, NegativeSumOfSquaresFailsBeforeAnyLineOrRecord) {
    SurveyDatabase db;
    db.Add(Readings(1, 10, 2, 4, 36));
    // Brings the sum of squares to 36 - 40 = -4, which has no real square root.
    db.Add(Readings(1, 10, 2, 4, -40));
    CorrectionRun run;
    ReportLines report;

    EXPECT_EQ(test::ErrorMessageOf([&] { CorrectAndReportAccuracy(run, db.tables(), report); }),
              kInvalidOperation);
    EXPECT_EQ(report.Count(), 0u);
    EXPECT_TRUE(db.Corrected().empty());
}

}  // namespace
}  // namespace kraneol
