#include "correction/variation_correction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/failure.h"
#include "data/number_text.h"
#include "survey_database.h"

namespace kraneol {
namespace {

using test::Crossing;
using test::Measured;
using test::SurveyDatabase;

// One crossing: TIMEKG 3, TKG 100, TIMEG 5, TG 96.
TEST(VariationCorrection, SingleCrossingIsCorrectedByTheSmoothedMeansOfItsHours) {
    SurveyDatabase db;
    db.Add(Measured(3, 100, 5, 96));
    HourLists hours;
    ReportLines report;

    VariationCorrection(db.tables(), hours, report, "18");

    EXPECT_EQ(hours.List(3), std::vector<std::string>{"4"});
    EXPECT_EQ(hours.List(5), std::vector<std::string>{"-4"});
    EXPECT_EQ(hours.List(0), std::vector<std::string>{"-"});

    ASSERT_EQ(report.Count(), 9u + 34u + 4u);
    EXPECT_EQ(report.Get(8), "Общее количество записей 2");
    EXPECT_EQ(report.Get(7),
              " 0       0         4         4         0         -4         -4         0         0"
              "         0        0        0        0        0        0        0        0        0"
              "        0        0        0        0        0        0");
    EXPECT_EQ(report.Get(9 + 5), "Межгрупповая дисперсия 8.0");
    EXPECT_EQ(report.Get(9 + 6), "Дисперсия всего ряда значений 2.8");
    EXPECT_EQ(report.Get(43), "Точность измерений на галсе до исправления 2.8");
    EXPECT_EQ(report.Get(44), "Наличие систематических расхождений до исправления 4.0 <= 1.0");
    EXPECT_EQ(report.Get(45), "Точность измерений на галсе после исправления 2.8");
    EXPECT_EQ(report.Get(46), "Наличие систематических расхождений после исправления 4.0 <= 1.0");

    EXPECT_EQ(db.HourTable().size(), 3u);
    EXPECT_EQ(db.Corrected(), (std::vector<std::pair<double, double>>{{96, 100}}));
}

// The hour lists, the region variation and every number of the report use the one decimal
// separator.
TEST(VariationCorrection, NumbersFollowTheDecimalSeparator) {
    struct CommaSeparator {
        CommaSeparator() { SetDecimalSeparator(','); }
        ~CommaSeparator() { SetDecimalSeparator('.'); }
    } comma;
    SurveyDatabase db;
    db.Add(Measured(9, 100.3, 10, 95));
    HourLists hours;
    ReportLines report;

    VariationCorrection(db.tables(), hours, report, "1,8E1");

    EXPECT_EQ(hours.List(9), std::vector<std::string>{"5,3"});
    EXPECT_EQ(hours.List(10), std::vector<std::string>{"-5,3"});
    EXPECT_EQ(report.Get(3).substr(0, 63),
              " -        -     -       -     -     -     -     -     -     5,3");
    EXPECT_EQ(report.Get(9 + 6), "Дисперсия всего ряда значений 3,7");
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
    EXPECT_EQ(db.Corrected(), (std::vector<std::pair<double, double>>{{96, 100}, {196, 100}}));
    // Before: S2 = 16 + 10000 over 4; after: d = -4 and 96.
    EXPECT_EQ(report.Get(report.Count() - 4), "Точность измерений на галсе до исправления 50.0");
    EXPECT_EQ(report.Get(report.Count() - 3),
              "Наличие систематических расхождений до исправления 52.0 <= 13.0");
    EXPECT_EQ(report.Get(report.Count() - 2), "Точность измерений на галсе после исправления 48.0");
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

    VariationCorrection(db.tables(), hours, report, "18");

    EXPECT_EQ(hours.List(3), (std::vector<std::string>{"4", "5"}));
    EXPECT_EQ(hours.List(4), (std::vector<std::string>{"-", "-"}));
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

        EXPECT_EQ(test::ErrorMessageOf([&] { VariationCorrection(t, hours, report, c.variation); }),
                  c.message);

        EXPECT_EQ(hours.Count(17), c.reported ? 1u : 0u);
        EXPECT_TRUE(db.Corrected().empty());
        if (c.reported) {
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

TEST(VariationCorrection, ClosedCrossingsTableFails) {
    SurveyDatabase db;
    db.Add(Measured(3, 100, 5, 96));
    db.tables().Table1.Close();
    HourLists hours;
    ReportLines report;
    EXPECT_EQ(test::ErrorMessageOf([&] { VariationCorrection(db.tables(), hours, report, "18"); }),
              "Cannot perform this operation on a closed dataset");
    EXPECT_EQ(report.Count(), 0u);
}

}  // namespace
}  // namespace kraneol
