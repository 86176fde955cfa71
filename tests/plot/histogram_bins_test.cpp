// The bins of the histograms of the crossing differences, without a painter.
#include "plot/histogram_bins.h"

#include <gtest/gtest.h>

#include <vector>

namespace kraneol {
namespace {

// Checks how crossing differences are sorted into histogram bins: the bin of a single value, the
// choice of one set of bins for the before and after values, and the counts on each side. This
// helper pairs the two lists by index, so `after` must be at least as long as `before`.
std::vector<CrossingDifference> Differences(const std::vector<double>& before,
                                            const std::vector<double>& after) {
    std::vector<CrossingDifference> crossings;
    for (std::size_t i = 0; i < before.size(); ++i) crossings.push_back({1, before[i], after[i]});
    return crossings;
}

TEST(HistogramBins, OfPutsEachValueInItsBin) {
    const HistogramBins bins{-10, 5, 4};  // [-10, -5) [-5, 0) [0, 5) [5, 10]
    struct Case {
        double value;
        int bin;
    };
    // Inner edges belong to the bin on their right, but the upper end 10 stays in the last bin.
    // Values beyond either end give -1.
    const Case cases[] = {{-10, 0},   {-7.5, 0}, {-5, 1}, {-0.001, 1},   {0, 2},
                          {4.999, 2}, {5, 3},    {10, 3}, {-10.001, -1}, {10.001, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(bins.Of(c.value), c.bin);
    }
    EXPECT_DOUBLE_EQ(bins.hi(), 10);
}

TEST(SharedBins, CentredOnZeroAndWideEnoughForTheBulk) {
    struct Case {
        const char* name;
        std::vector<CrossingDifference> crossings;
        double width;
        int count;
    };
    // Both 95th percentile and bulk are 1 despite the single 2, so the bins reach 1.5 each way: 30
    // bins of 0.1.
    std::vector<double> many(100, 1.0);
    many[99] = 2;
    std::vector<double> blunders(100, 2.0);
    blunders[0] = -1000;  // a blunder beyond the 5th percentile stays out of the bins
    // With few crossings the largest size on either side sets the reach: 12 gives 24 bins of width
    // 1.
    const Case cases[] = {
        {"few: the largest difference", Differences({-3, 12}, {1, -2}), 1, 24},
        {"all zero: as if the largest were 1", Differences({0, 0}, {0, 0}), 0.05, 40},
        {"none", {}, 0.05, 40},
        {"many: half as much again as the percentiles", Differences(many, many), 0.1, 30},
        {"a blunder far out", Differences(blunders, blunders), 0.2, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HistogramBins bins = SharedBins(c.crossings);
        EXPECT_DOUBLE_EQ(bins.width, c.width);
        EXPECT_EQ(bins.count, c.count);
        // Compared with a tolerance because hi is computed from lo, the width and the count.
        EXPECT_NEAR(bins.lo, -bins.hi(), 1e-9);
    }
}

TEST(CountInBins, CountsEachSideAndWhatLiesBeyond) {
    const HistogramBins bins{-2, 1, 4};
    const auto crossings = Differences({-2, -1.5, 0, 0.5, 2, 7}, {0, 0, 0, 0, -3, 1});
    // The member pointer selects which side is counted. Here -2 and -1.5 share the first bin, 2
    // sits on the closed upper end, and 7 is outside.
    const Histogram before = CountInBins(bins, crossings, &CrossingDifference::before);
    EXPECT_EQ(before.counts, (std::vector<int>{2, 0, 2, 1}));
    EXPECT_EQ(before.outside, 1);
    const Histogram after = CountInBins(bins, crossings, &CrossingDifference::after);
    EXPECT_EQ(after.counts, (std::vector<int>{0, 0, 4, 1}));
    EXPECT_EQ(after.outside, 1);
}

}  // namespace
}  // namespace kraneol
