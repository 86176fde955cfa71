/*
 * Accumulates crossing differences one at a time, then turns the finished sums into an accuracy
 * and a check for systematic discrepancy.
 */
#include "accuracy_measure.h"

#include <cmath>

#include "dbf/dbf.h"

namespace kraneol {

void DifferenceSums::AddDifference(long double difference) {
    differences = StoreDouble(Checked(differences + difference));
    magnitudes = StoreDouble(Checked(magnitudes + std::fabs(difference)));
}

void DifferenceSums::AddCrossing(long double difference) {
    squares = StoreDouble(Checked(squares + Checked(difference * difference)));
    AddDifference(difference);
}

AccuracyMeasure MeasureAccuracy(const DifferenceSums& sums, std::int32_t crossings) {
    // Widened before doubling, so a large count cannot overflow 32 bits.
    const long double pairs = 2 * static_cast<std::int64_t>(crossings);
    const double accuracy = StoreDouble(CheckedSqrt(CheckedDivide(sums.squares, pairs)));
    const double meanDifference = StoreDouble(CheckedDivide(sums.differences, crossings));
    const double meanMagnitude = StoreDouble(CheckedDivide(sums.magnitudes, crossings));
    // Differences 3 and -1 give a mean of 1 and a quarter magnitude of 0.25 * 2 = 0.5.
    return {accuracy, StoreDouble(std::fabs(static_cast<long double>(meanDifference))),
            StoreDouble(0.25L * meanMagnitude)};
}

}  // namespace kraneol
