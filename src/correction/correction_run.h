#pragma once

#include <array>
#include <cstdint>

#include "data/hour_count.h"

namespace kraneol {

// The values of one run of the variation correction, handed from stage to stage and dropped when
// the command ends, unless its caller asks for a copy of them (the variation plot does). Each is
// written by one stage only; the later stages read it.
struct CorrectionRun {
    // Hourly statistics: item count, mean and group variance (divisor hourCount) of each hour
    // list as the binning left it; mean and variance are 0 for an empty list.
    std::array<std::int32_t, kHourCount> hourCount{};
    std::array<double, kHourCount> hourMean{};
    std::array<double, kHourCount> hourVariance{};
    std::int32_t totalCount = 0;
    double withinGroupVariance = 0;
    double betweenGroupVariance = 0;
    // The root of the sum of the two variances above, in the unit of the differences.
    double seriesVariance = 0;

    // Count-weighted mean over each hour and its two neighbours on the 24-hour circle; 0 for an
    // hour with no item in the three lists.
    std::array<double, kHourCount> smoothedCorrection{};
    // smoothedCorrection rounded to a whole number, a half to the even one: what each reading
    // taken at that hour loses.
    std::array<double, kHourCount> roundedCorrection{};

    // The accuracy of the readings at the crossings before and after correction, nT: the root of
    // the sum of squared differences over twice the number of crossings.
    double accuracyBefore = 0;
    double accuracyAfter = 0;
};

}  // namespace kraneol
