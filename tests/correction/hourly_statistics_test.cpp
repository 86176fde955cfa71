#include "correction/hourly_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

#include "dbf/dbf.h"
#include "test_support.h"

namespace kraneol {
namespace {

HourLists Lists(std::initializer_list<std::pair<int, std::initializer_list<const char*>>> items) {
    HourLists hours;
    for (const auto& [h, texts] : items)
        for (const char* text : texts) hours.Add(h, text);
    return hours;
}

std::string FailureOf(const HourLists& hours, CorrectionRun& run) {
    return test::ErrorMessageOf([&] { ComputeHourlyStatistics(hours, run, {}); });
}

TEST(HourlyStatistics, TwoHoursGiveCountsMeansVariancesAndTheDecomposition) {
    CorrectionRun run;
    ComputeHourlyStatistics(Lists({{0, {"1", "3"}}, {5, {"-2"}}}), run, {});

    for (int h = 0; h < kHourCount; ++h) {
        SCOPED_TRACE(h);
        const int expectedCount = h == 0 ? 2 : h == 5 ? 1 : 0;
        EXPECT_EQ(run.hourCount[h], expectedCount);
        EXPECT_EQ(run.hourMean[h], h == 0 ? 2.0 : h == 5 ? -2.0 : 0.0);
        EXPECT_EQ(run.hourVariance[h], h == 0 ? 1.0 : 0.0);
    }
    EXPECT_EQ(run.totalCount, 3);
    EXPECT_EQ(run.withinGroupVariance, 1.0 / 3.0);
    EXPECT_EQ(run.betweenGroupVariance, 2.0);
    EXPECT_EQ(run.seriesVariance, StoreDouble(std::sqrt(7.0L / 3.0L)));
    EXPECT_NEAR(run.seriesVariance, 1.5275, 1e-4);
}

TEST(HourlyStatistics, VarianceDividesByTheCount) {
    CorrectionRun run;
    ComputeHourlyStatistics(Lists({{7, {"0", "2"}}}), run, {});
    EXPECT_EQ(run.hourMean[7], 1.0);
    EXPECT_EQ(run.hourVariance[7], 1.0);
}

// The deviation is taken between the 80-bit item and the 64-bit mean, so an item that a double
// cannot hold leaves a variance of the order of its rounding error, which prints as 0.0.
TEST(HourlyStatistics, OneItemIsItsOwnMeanWithNoVariance) {
    CorrectionRun run;
    ComputeHourlyStatistics(Lists({{23, {"-5.25"}}, {22, {"-5.3"}}}), run, {});
    EXPECT_EQ(run.hourMean[23], -5.25);
    EXPECT_EQ(run.hourVariance[23], 0.0);
    EXPECT_EQ(run.hourMean[22], -5.3);
    EXPECT_GT(run.hourVariance[22], 0.0);
    EXPECT_LT(run.hourVariance[22], 1e-30);
}

TEST(HourlyStatistics, AllItemsInOneHourHalveItsVarianceAndSquaredMean) {
    CorrectionRun run;
    ComputeHourlyStatistics(Lists({{12, {"1", "2", "6"}}}), run, {});
    EXPECT_EQ(run.hourMean[12], 3.0);
    EXPECT_EQ(run.hourVariance[12], 14.0 / 3.0);
    EXPECT_EQ(run.withinGroupVariance, StoreDouble(3.0L * run.hourVariance[12] / 6.0L));
    EXPECT_EQ(run.betweenGroupVariance, 4.5);
    // Up to rounding, the two parts add up to the mean square of all items over two.
    EXPECT_NEAR(run.withinGroupVariance + run.betweenGroupVariance, (1 + 4 + 36) / 6.0, 1e-12);
}

// The running sum is a 64-bit value rounded after each item: 1e16 + 1 is a tie that goes back
// to the even 1e16, so the two ones are lost; an 80-bit sum would keep them.
TEST(HourlyStatistics, RunningSumIsRoundedToDoubleAfterEveryItem) {
    CorrectionRun run;
    ComputeHourlyStatistics(Lists({{3, {"1E16", "1", "1"}}}), run, {});
    EXPECT_EQ(run.hourMean[3], StoreDouble(1e16L / 3));
    EXPECT_NE(run.hourMean[3], StoreDouble((1e16L + 2) / 3));
}

// The items are taken at the 80 bits of their text, not as doubles: three items 0.1 sum to the
// double 0.3 (as doubles they would give 0.30000000000000004), and 0.3 / 3 at 80 bits stores as
// the double just below 0.1.
TEST(HourlyStatistics, ItemsEnterAtTheirEightyBitValue) {
    CorrectionRun run;
    ComputeHourlyStatistics(Lists({{0, {"0.1", "0.1", "0.1"}}}), run, {});
    EXPECT_EQ(run.hourMean[0], std::nextafter(0.1, 0.0));
}

TEST(HourlyStatistics, NothingBinnedIsAnInvalidOperation) {
    CorrectionRun run;
    EXPECT_EQ(FailureOf(HourLists{}, run), kInvalidOperation);
    EXPECT_EQ(run.totalCount, 0);
}

TEST(HourlyStatistics, AnItemThatIsNoNumberFailsAtItsHourAndKeepsTheHoursBefore) {
    struct Case {
        const char* item;
        const char* message;
    };
    for (const Case& c : {Case{"", "'' is not a valid floating point value"},
                          Case{"-", "'-' is not a valid floating point value"},
                          Case{"5,3", "'5,3' is not a valid floating point value"}}) {
        SCOPED_TRACE(c.item);
        CorrectionRun run;
        EXPECT_EQ(FailureOf(Lists({{2, {"4"}}, {9, {"1", c.item}}, {11, {"6"}}}), run), c.message);
        EXPECT_EQ(run.hourMean[2], 4.0);
        EXPECT_EQ(run.hourCount[11], 0);
        EXPECT_EQ(run.totalCount, 0);
    }
}

}  // namespace
}  // namespace kraneol
