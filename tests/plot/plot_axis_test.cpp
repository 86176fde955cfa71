// The axes of the variation picture: the steps, the decimals of the labels, the ranges and the
// ticks, without a painter.
#include "plot/plot_axis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kraneol {
namespace {

TEST(NiceStep, NearestOfOneTwoTwoAndAHalfFiveTimesAPowerOfTen) {
    struct Case {
        double raw;
        double step;
    };
    const Case cases[] = {
        {1, 1},
        {1.3, 1},
        {1.5, 2},
        {2.2, 2},
        {2.3, 2.5},
        {3.4, 2.5},
        {3.6, 5},
        {7, 5},
        {7.1, 10},
        {0.03, 0.025},
        {0.0071, 0.01},
        {140, 100},
        {160, 200},
        {45000, 50000},
        {0, 1},
        {-3, 1},
        {std::numeric_limits<double>::infinity(), 1},
        {std::numeric_limits<double>::quiet_NaN(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_DOUBLE_EQ(NiceStep(c.raw), c.step);
    }
}

TEST(DecimalsOf, TheFewestThatShowTheStep) {
    struct Case {
        double step;
        int decimals;
    };
    const Case cases[] = {{1, 0},    {100, 0},   {2.5, 1},    {0.5, 1},
                          {0.25, 2}, {0.025, 3}, {0.0025, 4}, {0.00025, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        EXPECT_EQ(DecimalsOf(c.step), c.decimals);
    }
}

TEST(NiceAxis, WidensTheRangeToMultiplesOfTheStep) {
    struct Case {
        double lo, hi;
        int ticks;
        double minimumStep;
        PlotAxis axis;
    };
    const Case cases[] = {
        {-12.3, 17.8, 6, 0, {-15, 20, 5, 0}},
        {0, 1, 5, 0, {0, 1, 0.2, 1}},
        {0, 3, 5, 1, {0, 3, 1, 0}},     // counts: never a step below one
        {5, 5, 6, 0, {4, 6, 0.25, 2}},  // an empty range widened by 1 each way
        {-0.04, 0.03, 7, 0, {-0.04, 0.03, 0.01, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lo << ".." << c.hi);
        const PlotAxis axis = NiceAxis(c.lo, c.hi, c.ticks, c.minimumStep);
        EXPECT_NEAR(axis.lo, c.axis.lo, 1e-12);
        EXPECT_NEAR(axis.hi, c.axis.hi, 1e-12);
        EXPECT_DOUBLE_EQ(axis.step, c.axis.step);
        EXPECT_EQ(axis.decimals, c.axis.decimals);
        EXPECT_LE(axis.lo, std::min(c.lo, c.hi));
        EXPECT_GE(axis.hi, std::max(c.lo, c.hi));
    }
}

TEST(Ticks, EveryStepFromLoToHiWithoutPiledUpRounding) {
    const std::vector<double> ticks = Ticks({-0.3, 0.3, 0.1, 1});
    ASSERT_EQ(ticks.size(), 7u);
    for (std::size_t i = 0; i < ticks.size(); ++i)
        EXPECT_DOUBLE_EQ(ticks[i], -0.3 + static_cast<double>(i) * 0.1) << i;
    // Many small steps: the last tick is hi, not hi plus what a running sum would gather.
    const std::vector<double> fine = Ticks({0, 1000, 0.1, 1});
    ASSERT_EQ(fine.size(), 10001u);
    EXPECT_DOUBLE_EQ(fine.back(), 1000);
    EXPECT_EQ(Ticks({0, 0, 1, 0}), std::vector<double>{0});
}

}  // namespace
}  // namespace kraneol
