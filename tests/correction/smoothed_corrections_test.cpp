/*
 * Checks SmoothCorrections, which replaces each hourly mean by the mean of that hour and its two
 * neighbours, weighted by their item counts, with hour 23 next to hour 0. RunWith supplies the
 * counts and means that the statistics stage would leave in the run, and the tests read
 * smoothedCorrection back.
 */
#include "correction/smoothed_corrections.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <map>
#include <tuple>

#include "dbf/dbf.h"

namespace kraneol {
namespace {

struct HourItems {
    int hour;
    int count;
    double mean;
};

// Hours not listed keep the run's initial values, and the zeros expected far from the listed hours
// depend on that.
CorrectionRun RunWith(std::initializer_list<HourItems> hours) {
    CorrectionRun run;
    for (const auto& h : hours) {
        run.hourCount[h.hour] = h.count;
        run.hourMean[h.hour] = h.mean;
    }
    return run;
}

struct SmoothingCase {
    const char* name;
    std::initializer_list<HourItems> hours;
    std::map<int, double> expected;  // hours not named expect 0
};

TEST(SmoothedCorrections, EachHourIsTheWeightedMeanOfItselfAndItsNeighboursOnTheCircle) {
    // With counts 1 and 3, hour 10 gives (1 * 4 + 3 * 8) / 4 = 7. A count of 0 cancels its mean,
    // so the 100 at hour 9 has no effect, and three empty hours in a row give 0 rather than a
    // division by zero.
    const SmoothingCase cases[] = {
        {"only hour 0", {{0, 3, 2.5}}, {{23, 2.5}, {0, 2.5}, {1, 2.5}}},
        {"only hour 23", {{23, 1, -7.0}}, {{22, -7.0}, {23, -7.0}, {0, -7.0}}},
        {"hours 10 and 11",
         {{10, 1, 4.0}, {11, 3, 8.0}},
         {{9, 4.0}, {10, 7.0}, {11, 7.0}, {12, 8.0}}},
        {"empty hour between two",
         {{4, 2, 4.0}, {6, 2, 8.0}},
         {{3, 4.0}, {4, 4.0}, {5, 6.0}, {6, 8.0}, {7, 8.0}}},
        {"counts 1, 3, 0",
         {{7, 1, 2.0}, {8, 3, 6.0}, {9, 0, 100.0}},
         {{6, 2.0}, {7, 5.0}, {8, 5.0}, {9, 6.0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CorrectionRun run = RunWith(c.hours);
        SmoothCorrections(run);
        for (int h = 0; h < kHourCount; ++h) {
            const auto it = c.expected.find(h);
            EXPECT_EQ(run.smoothedCorrection[h], it == c.expected.end() ? 0.0 : it->second)
                << "hour " << h;
        }
    }
}

TEST(SmoothedCorrections, EqualMeansEverywhereStayTheSame) {
    CorrectionRun run;
    for (int h = 0; h < kHourCount; ++h) {
        // Uneven counts from 1 to 4 show that the weights cancel when the means agree.
        run.hourCount[h] = 1 + h % 4;
        run.hourMean[h] = -3.75;
    }
    SmoothCorrections(run);
    for (int h = 0; h < kHourCount; ++h) EXPECT_EQ(run.smoothedCorrection[h], -3.75) << h;
}

// Products and sums stay at 80 bits: 1e16 + 1 + 1 is kept whole before the division, where a
// 64-bit sum would lose both ones.
TEST(SmoothedCorrections, SumIsCarriedInExtendedPrecisionAndRoundedOnce) {
    CorrectionRun run = RunWith({{4, 1, 1e16}, {5, 1, 1.0}, {6, 1, 1.0}});
    SmoothCorrections(run);
    // The two quotients lie near 3333333333333333, where doubles are 0.5 apart, so losing the ones
    // would change the stored result from ...334 to ...333.5.
    EXPECT_EQ(run.smoothedCorrection[5], StoreDouble((1e16L + 2) / 3));
    EXPECT_NE(run.smoothedCorrection[5], StoreDouble(1e16L / 3));
}

}  // namespace
}  // namespace kraneol
