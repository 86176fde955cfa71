#pragma once

#include <array>
#include <cstdint>

namespace kraneol {

inline constexpr int kHourCount = 24;

// The values of one run of the variation correction, handed from stage to stage and dropped when
// the command ends, unless its caller asks for a copy of them (the variation plot does). Each is
// written by one stage only; the later stages read it.
struct CorrectionRun {
    // Hourly statistics: item count, mean and group variance (divisor HourCount) of each hour
    // list as the binning left it; mean and variance are 0 for an empty list.
    std::array<std::int32_t, kHourCount> HourCount{};
    std::array<double, kHourCount> HourMean{};
    std::array<double, kHourCount> HourVariance{};
    std::int32_t TotalCount = 0;
    double WithinGroupVariance = 0;
    double BetweenGroupVariance = 0;
    // The root of the sum of the two variances above, in the unit of the differences.
    double SeriesVariance = 0;

    // Count-weighted mean over each hour and its two neighbours on the 24-hour circle; 0 for an
    // hour with no item in the three lists.
    std::array<double, kHourCount> SmoothedCorrection{};
    // SmoothedCorrection rounded to a whole number, a half to the even one: what each reading
    // taken at that hour loses.
    std::array<double, kHourCount> RoundedCorrection{};

    // The accuracy of the readings at the crossings before and after correction, nT: the root of
    // the sum of squared differences over twice the number of crossings.
    double AccuracyBefore = 0;
    double AccuracyAfter = 0;
};

}  // namespace kraneol
