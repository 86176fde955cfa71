// The diverging colour scale's limit and steps: what a picture of mis-ties or of a gridded field
// takes its colours from.
#include "plot/colour_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kraneol::test {
namespace {

std::vector<double> Repeated(double value, std::size_t count, std::vector<double> tail = {}) {
    std::vector<double> values(count, value);
    values.insert(values.end(), tail.begin(), tail.end());
    return values;
}

// The limit is the 99th percentile rounded up to a round value: a few blunders among many
// crossings leave it at the rest's size, more than one in a hundred reach it.
TEST(RobustColourLimit, IsThe99thPercentileRoundedUp) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* what;
        std::vector<double> magnitudes;
        double limit;
    } cases[] = {
        {"none", {}, 1},
        {"all 0", Repeated(0, 50), 1},
        {"one", {7.3}, 8},
        {"995 of 9 and 5 blunders of 900", Repeated(9, 995, {900, 900, 900, 900, 900}), 10},
        {"two of ten, in any order", {900, 9, 9, 900, 9, 9, 9, 9, 9, 9}, 1000},
        {"980 of 9 and 20 of 900", Repeated(9, 980, Repeated(900, 20)), 1000},
        {"an infinite percentile", Repeated(inf, 10), 1},
        {"a few infinite among many", Repeated(37, 995, {inf, inf}), 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(RobustColourLimit(c.magnitudes), c.limit);
    }
}

// The steps run from -limit (step 0) to +limit (the last step) for any limit; a value beyond
// either end takes the end's step, one not finite the middle's, and the value a step stands for
// lies within a step of what it was made from.
TEST(DivergingScale, StepsSpanTheScaleForAnyLimit) {
    constexpr int kLast = DivergingScale::kSteps - 1;
    for (const double limit : {1.0, 20.0, 0.125, 25000.0}) {
        SCOPED_TRACE(limit);
        const DivergingScale scale(limit);
        EXPECT_EQ(scale.Step(-limit), 0);
        EXPECT_EQ(scale.Step(limit), kLast);
        EXPECT_EQ(scale.Step(-3 * limit), 0);
        EXPECT_EQ(scale.Step(3 * limit), kLast);
        EXPECT_EQ(scale.Step(std::nan("")), scale.Step(0));
        EXPECT_EQ(scale.Step(std::numeric_limits<double>::infinity()), scale.Step(0));
        EXPECT_DOUBLE_EQ(scale.StepValue(0), -limit);
        EXPECT_DOUBLE_EQ(scale.StepValue(kLast), limit);
        for (const double share : {-0.9, -0.31, 0.0, 0.02, 0.5, 0.77}) {
            const double value = share * limit;
            EXPECT_NEAR(scale.StepValue(scale.Step(value)), value, 2 * limit / kLast) << share;
        }
        EXPECT_EQ(scale.StepColour(0), DivergingColour(-limit, limit));
        EXPECT_EQ(scale.StepColour(kLast), DivergingColour(limit, limit));
    }
}

}  // namespace
}  // namespace kraneol::test
