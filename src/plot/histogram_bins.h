#pragma once

#include <vector>

#include "checks/control_line_statistics.h"

namespace kraneol {

// The bins shared by the histograms of the differences before and after correction: `count`
// bins of `width` from `lo`, centred on 0.
struct HistogramBins {
    double lo = -1;
    double width = 1;
    int count = 2;

    double hi() const { return lo + width * count; }
    // The bin of `value` (a value on the upper edge in the last bin), or -1 when it lies outside.
    int Of(double value) const;
};

// Bins wide enough for the bulk of the differences before and after: with fewer than 40 values
// the largest |value|, else half as much again as the larger |value| of the 5th and 95th
// percentiles, so that a few blunders far out do not squeeze the rest into a bar or two. About
// 30 bins of a NiceStep width over that extent each side of 0; bins of 1 when every value is 0.
HistogramBins SharedBins(const std::vector<CrossingDifference>& crossings);

// How many differences fall into each bin, and how many beyond the bins.
struct Histogram {
    std::vector<int> counts;
    int outside = 0;
};

// The histogram of the member `which` (before or after) of `crossings` over `bins`.
Histogram CountInBins(const HistogramBins& bins, const std::vector<CrossingDifference>& crossings,
                      double CrossingDifference::*which);

}  // namespace kraneol
