/*
 * Sorts crossing differences into histogram bins. SharedBins derives one set of bins, symmetric
 * about zero, from the values before and after together; CountInBins then counts either member in
 * them, so that the two histograms can be compared bar by bar.
 */
#include "histogram_bins.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "plot_axis.h"

namespace kraneol {

int HistogramBins::Of(double value) const {
    if (value < lo || value > hi()) return -1;
    // A value equal to the upper edge would get index `count`; it goes into the last bin.
    return std::min(count - 1, static_cast<int>(std::floor((value - lo) / width)));
}

HistogramBins SharedBins(const std::vector<CrossingDifference>& crossings) {
    std::vector<double> all;
    all.reserve(2 * crossings.size());
    for (const auto& c : crossings) {
        all.push_back(c.before);
        all.push_back(c.after);
    }
    double extent = 0;
    if (all.size() < 40) {
        for (const double v : all) extent = std::max(extent, std::fabs(v));
    } else {
        // Each percentile is the value that a sort would put at its place; finding the two costs
        // a fraction of sorting two million values.
        const auto at = [&](double q) {
            const auto place =
                all.begin() + static_cast<std::ptrdiff_t>(q * static_cast<double>(all.size() - 1));
            std::nth_element(all.begin(), place, all.end());
            return *place;
        };
        // With many values, the percentiles keep a few extreme ones from stretching the bins;
        // those land in `outside`.
        extent = 1.5 * std::max(std::fabs(at(0.05)), std::fabs(at(0.95)));
    }
    // No crossings, or only zeros, would give a width of 0.
    if (!(extent > 0)) extent = 1;
    HistogramBins bins;
    bins.width = NiceStep(2 * extent / 30);
    // Extent 10 and width 1 give 20 bins from -10. The 1e-9 stops rounding from adding a bin.
    const int half = std::max(1, static_cast<int>(std::ceil(extent / bins.width - 1e-9)));
    bins.count = 2 * half;
    bins.lo = -half * bins.width;
    return bins;
}

Histogram CountInBins(const HistogramBins& bins, const std::vector<CrossingDifference>& crossings,
                      double CrossingDifference::*which) {
    Histogram h;
    h.counts.assign(static_cast<std::size_t>(bins.count), 0);
    for (const auto& c : crossings) {
        const int bin = bins.Of(c.*which);
        if (bin < 0) {
            ++h.outside;
        } else {
            ++h.counts[static_cast<std::size_t>(bin)];
        }
    }
    return h;
}

}  // namespace kraneol
