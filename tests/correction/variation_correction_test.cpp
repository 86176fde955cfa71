/*
 * Runs VariationCorrection as a whole on small tables whose figures can be worked out by hand. The
 * path under test is: bin the differences by hour, compute the hourly means, smooth them over
 * neighbouring hours, write the hour table and the report, then correct the crossings and compare
 * the accuracy before and after. The tests check the lists, the report, both output tables and the
 * values handed out. Others stop the run at different stages and check what remains, which depends
 * on whether the hour table had been written by then.
 */
#include "correction/variation_correction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dbf/dbf.h"
#include "survey_database.h"

namespace kraneol {
namespace {

using test::Crossing;
using test::Measured;
using test::SurveyDatabase;

// One crossing: TIMEKG 3, TKG 100, TIMEG 5, TG 96.
TEST(VariationCorrection, SingleCrossingIsCorrectedByTheSmoothedMeansOfItsHours) {
    // The difference is 100 - 96 = 4, so hour 3 holds 4 and hour 5 holds -4. Smoothing pools the
    // items of an hour and its two neighbours: hours 2 and 3 give 4, hour 4 gives (4 - 4) / 2 = 0,
    // hours 5 and 6 give -4.
    SurveyDatabase db;
    db.Add(Measured(3, 100, 5, 96));
    HourLists hours;
    ReportLines report;

    VariationCorrection(db.tables(), hours, report, "18");

    EXPECT_EQ(hours.List(3), std::vector<std::string>{"4"});
    EXPECT_EQ(hours.List(5), std::vector<std::string>{"-4"});
    // Hours without items are padded with dashes up to the length of the longest list, here one.
    // The padding happens during the run, so the lists differ from what binning alone leaves.
    EXPECT_EQ(hours.List(0), std::vector<std::string>{"-"});

    // The first block has eight lines plus one for each item of the longest list, so 9 here; 34
    // variance lines and 4 accuracy lines follow. The indexes below count on this layout.
    ASSERT_EQ(report.Count(), 9u + 34u + 4u);
    EXPECT_EQ(report.Get(8), "Общее количество записей 2");
    EXPECT_EQ(report.Get(7),
              " 0       0         4         4         0         -4         -4         0         0"
              "         0        0        0        0        0        0        0        0        0"
              "        0        0        0        0        0        0");
    // Each mean squared is weighted by its count and the sum divided by twice the total: (16 + 16)
    // / 4 = 8. The next line is √(0 + 8), since the variance within the hours is 0.
    EXPECT_EQ(report.Get(9 + 5), "Межгрупповая дисперсия 8.0");
    EXPECT_EQ(report.Get(9 + 6), "Дисперсия всего ряда значений 2.8");
    EXPECT_EQ(report.Get(43), "Точность измерений на галсе до исправления 2.8");
    // The left side is the size of the mean difference, 4; the right side is a quarter of the mean
    // absolute difference, 4 / 4 = 1.
    EXPECT_EQ(report.Get(44), "Наличие систематических расхождений до исправления 4.0 <= 1.0");
    EXPECT_EQ(report.Get(45), "Точность измерений на галсе после исправления 2.8");
    EXPECT_EQ(report.Get(46), "Наличие систематических расхождений после исправления 4.0 <= 1.0");

    EXPECT_EQ(db.HourTable().size(), 3u);
    // TKG becomes 100 - 4 = 96 and TG becomes 96 + 4 = 100. The difference only changes sign, from
    // 4 to -4, which is why the figures after the correction equal those before it.
    EXPECT_EQ(db.Corrected(), (std::vector<std::pair<double, double>>{{96, 100}}));
}

// The caller that asks for the run's values gets those the report was printed from, and the
// report is the same as without asking.
TEST(VariationCorrection, CompletedRunHandsOutItsValues) {
    SurveyDatabase db;
    db.Add(Measured(3, 100, 5, 96));
    db.Add(Measured(4, 103, 5, 96));
    HourLists hours;
    ReportLines plain;
    VariationCorrection(db.tables(), hours, plain, "18");
    ReportLines report;
    CorrectionRun run;
    // A stale value in an hour without items: it must come back as 0, so the caller's earlier
    // contents do not mix with the new run.
    run.hourCount[20] = 99;

    VariationCorrection(db.tables(), hours, report, "18", &run);

    EXPECT_EQ(report.Text(), plain.Text());
    EXPECT_EQ(run.hourCount[3], 1);
    EXPECT_EQ(run.hourCount[4], 1);
    EXPECT_EQ(run.hourCount[5], 2);
    EXPECT_EQ(run.hourCount[20], 0);
    EXPECT_EQ(run.totalCount, 4);
    // Hour 5 receives -4 and -7 from the two crossings, and -11 / 2 = -5.5.
    EXPECT_EQ(run.hourMean[5], -5.5);
    // Hour 3: (4 + 7) / 2; hour 4: (4 + 7 - 11) / 4; hour 5: (7 - 11) / 3; hour 6: -11 / 2.
    EXPECT_EQ(run.smoothedCorrection[3], 5.5);
    EXPECT_EQ(run.smoothedCorrection[4], 0.0);
    EXPECT_EQ(run.smoothedCorrection[6], -5.5);
    // Crossings are corrected by whole numbers: 5.5 becomes 6, -5.5 becomes -6 and the -4 / 3 of
    // hour 5 becomes -1.
    EXPECT_EQ(run.roundedCorrection[3], 6.0);
    EXPECT_EQ(run.roundedCorrection[5], -1.0);
    EXPECT_EQ(run.roundedCorrection[6], -6.0);
    // Before: √((16 + 49) / 4) from SQUARE; after: d = (100 - 6) - (96 + 1) = -3 and
    // (103 - 0) - (96 + 1) = 6, so √((9 + 36) / 4).
    EXPECT_DOUBLE_EQ(run.accuracyBefore, std::sqrt(65.0 / 4));
    EXPECT_DOUBLE_EQ(run.accuracyAfter, std::sqrt(45.0 / 4));
}

// The hour lists, the region variation and every number of the report use the one decimal
// separator.
TEST(VariationCorrection, NumbersFollowTheDecimalSeparator) {
    SurveyDatabase db;
    db.tables().SetNumberFormat({','});
    db.Add(Measured(9, 100.3, 10, 95));
    HourLists hours;
    ReportLines report;

    // "1,8E1" is 18, so the tolerance is 54 and the difference of 5,3 is binned.
    VariationCorrection(db.tables(), hours, report, "1,8E1");

    EXPECT_EQ(hours.List(9), std::vector<std::string>{"5,3"});
    EXPECT_EQ(hours.List(10), std::vector<std::string>{"-5,3"});
    EXPECT_EQ(report.Get(3).substr(0, 63),
              " -        -     -       -     -     -     -     -     -     5,3");
    EXPECT_EQ(report.Get(9 + 6), "Дисперсия всего ряда значений 3,7");
    // Hours 9 and 10 are neighbours, so both smooth to (5,3 - 5,3) / 2 = 0 and nothing is
    // corrected. The accuracy stays at √(28,09 / 2), about 3,7.
    EXPECT_EQ(report.Get(45), "Точность измерений на галсе после исправления 3,7");
    EXPECT_EQ(
        test::ErrorMessageOf([&] { VariationCorrection(db.tables(), hours, report, "18.0"); }),
        "'18.0' is not a valid floating point value");
}

TEST(VariationCorrection, CrossingBeyondTheToleranceIsNotBinnedButCorrectedAndCounted) {
    SurveyDatabase db;
    db.Add(Measured(3, 100, 5, 96));
    db.Add(Measured(3, 200, 4, 100));  // 100 > 3 × 18
    HourLists hours;
    ReportLines report;

    VariationCorrection(db.tables(), hours, report, "18");

    EXPECT_EQ(hours.List(4), std::vector<std::string>{"-"});
    // The second crossing is corrected with values that come from the first alone: 200 - 4 = 196
    // for hour 3, and 100 - 0 for hour 4, where 4 and -4 cancel.
    EXPECT_EQ(db.Corrected(), (std::vector<std::pair<double, double>>{{96, 100}, {196, 100}}));
    // Before: S2 = 16 + 10000 over 4; after: d = -4 and 96.
    EXPECT_EQ(report.Get(report.Count() - 4), "Точность измерений на галсе до исправления 50.0");
    EXPECT_EQ(report.Get(report.Count() - 3),
              "Наличие систематических расхождений до исправления 52.0 <= 13.0");
    EXPECT_EQ(report.Get(report.Count() - 2), "Точность измерений на галсе после исправления 48.0");
    // The mean of -4 and 96 is 46, while their mean size is 50, a quarter of which is 12.5. Signs
    // count on the left side only.
    EXPECT_EQ(report.Get(report.Count() - 1),
              "Наличие систематических расхождений после исправления 46.0 <= 12.5");
}

TEST(VariationCorrection, SecondRunStartsAfresh) {
    SurveyDatabase db;
    db.Add(Measured(3, 100, 5, 96));
    db.Add(Measured(3, 101, 5, 96));
    HourLists hours;
    ReportLines report;
    VariationCorrection(db.tables(), hours, report, "18");
    ASSERT_EQ(db.HourTable().size(), 4u);

    // The lists still hold the dashes of the first run. Were they not cleared, the dashes would be
    // read as items and fail as numbers.
    VariationCorrection(db.tables(), hours, report, "18");

    EXPECT_EQ(hours.List(3), (std::vector<std::string>{"4", "5"}));
    EXPECT_EQ(hours.List(4), (std::vector<std::string>{"-", "-"}));
    // The hour table has a row for each item of the longest list and two more, 2 + 2 = 4; records
    // kept from the first run would make it 8.
    EXPECT_EQ(db.HourTable().size(), 4u);
    EXPECT_EQ(db.Corrected().size(), 2u);
    EXPECT_EQ(report.Count(), 10u + 34u + 4u);
}

struct FailureCase {
    const char* name;
    std::vector<Crossing> crossings;
    const char* variation;
    const char* message;
    bool reported;  // the hour table and variance lines were written before the failure
};

// With an empty table "abc" is not reported, because the variation is first read when there is a
// crossing to test. The negative SQUARE gives 16 - 20 = -4, whose root is invalid, but this sum is
// needed only after the hour table and variances are written.
TEST(VariationCorrection, FailuresLeaveWhatWasDoneBeforeThem) {
    const FailureCase cases[] = {
        {"empty crossings table", {}, "abc", kInvalidOperation, false},
        {"nothing within the tolerance", {Measured(3, 100, 5, 40)}, "18", kInvalidOperation, false},
        {"region variation of 0", {Measured(3, 100, 5, 96)}, "0", kInvalidOperation, false},
        {"bad region variation",
         {Measured(3, 100, 5, 96)},
         "18 nT",
         "'18 nT' is not a valid floating point value",
         false},
        {"empty difference",
         {Measured(3, 100, 5, 96), Crossing{2.0, 1.0, 4.0, 3.0, {}, -2.0, 4.0}},
         "18",
         "'' is not a valid floating point value",
         false},
        {"negative sum of SQUARE",
         {Measured(3, 100, 5, 96), Crossing{2.0, 1.0, 4.0, 3.0, -2.0, 2.0, -20.0}},
         "18",
         kInvalidOperation,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SurveyDatabase db;
        for (const auto& crossing : c.crossings) db.Add(crossing);
        db.LeaveEarlierOutput();
        auto& t = db.tables();
        HourLists hours;
        hours.Add(17, "old");
        ReportLines report;
        report.Add("left by an earlier command");

        CorrectionRun completed;
        // No completed run can give a total of -1, so finding it unchanged proves that the
        // caller's object was not written to.
        completed.totalCount = -1;
        EXPECT_EQ(test::ErrorMessageOf(
                      [&] { VariationCorrection(t, hours, report, c.variation, &completed); }),
                  c.message);
        EXPECT_EQ(completed.totalCount, -1) << "a failed run hands nothing out";

        // "old" is cleared in each case. The single item found after a late failure is the padding
        // dash of hour 17.
        EXPECT_EQ(hours.Count(17), c.reported ? 1u : 0u);
        EXPECT_TRUE(db.Corrected().empty());
        if (c.reported) {
            // The four accuracy lines are missing, and the earlier command's line is gone: the
            // report is replaced once the hour table is written, not at the start of the run.
            EXPECT_EQ(report.Count(), 9u + 34u);
            EXPECT_EQ(report.Get(0), "Часы");
            EXPECT_EQ(db.HourTable().size(), 3u);
        } else {
            ASSERT_EQ(report.Count(), 1u);
            EXPECT_EQ(report.Get(0), "left by an earlier command");
            EXPECT_TRUE(db.HourTable().empty());
        }
    }
}

// A number field of Cross.dbf that another program wrote and that is not a number fails the run
// where the field is first read, naming the table, the record and the field; what was done
// before stays.
TEST(VariationCorrection, NumberFieldThatIsNotANumberFailsWhereItIsFirstRead) {
    struct Case {
        const char* field;
        const char* value;  // of the second crossing
        bool reported;      // read after the hour table was written
    };
    const Case cases[] = {
        {"TKGTG", "-3.12500000", false},
        {"TIMEG", "6.00000000", false},
        {"SQUARE", "9.76562500", true},
        {"TKG", "197.12500000", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        SurveyDatabase db;
        db.Add(Measured(3, 100, 5, 96));
        // The readings give -3.125 for TKGTG and 9.765625 for SQUARE, both exact in eight
        // decimals. Each text in the cases above occurs in one field only, so the spoilt field is
        // always in record 2.
        db.Add(Measured(4, 197.125, 6, 200.25));
        db.Add(Measured(7, 50, 8, 47));
        db.LeaveEarlierOutput();
        auto& t = db.tables();
        test::SpoilNumberField(t.crossings, c.value, "12abc");
        HourLists hours;
        ReportLines report;
        report.Add("left by an earlier command");

        EXPECT_EQ(test::ErrorMessageOf([&] { VariationCorrection(t, hours, report, "18"); }),
                  PathText(t.crossings.FilePath()) + ", record 2, field '" + c.field +
                      "': '12abc' is not a number");
        EXPECT_EQ(hours.Count(3), 1u);
        // This holds for TKG as well, although record 1 could be read: no corrected crossing is
        // left when a later record fails.
        EXPECT_TRUE(db.Corrected().empty());
        if (c.reported) {
            EXPECT_EQ(report.Get(0), "Часы");
            EXPECT_EQ(db.HourTable().size(), 3u);
        } else {
            ASSERT_EQ(report.Count(), 1u);
            EXPECT_TRUE(db.HourTable().empty());
        }
    }
}

TEST(VariationCorrection, ClosedCrossingsTableFails) {
    SurveyDatabase db;
    db.Add(Measured(3, 100, 5, 96));
    db.tables().crossings.Close();
    HourLists hours;
    ReportLines report;
    EXPECT_EQ(test::ErrorMessageOf([&] { VariationCorrection(db.tables(), hours, report, "18"); }),
              "Cannot perform this operation on a closed dataset");
    // The failure comes while binning, before the report is touched, so it stays empty.
    EXPECT_EQ(report.Count(), 0u);
}

}  // namespace
}  // namespace kraneol
