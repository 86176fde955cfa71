#pragma once

#include <cstdint>

namespace kraneol {

// The running sums over one set of crossing differences: squares, differences, absolute
// differences. Each is a 64-bit value rounded after every crossing, its term formed at 80 bits.
struct DifferenceSums {
    double squares = 0;
    double differences = 0;
    double magnitudes = 0;

    // Adds the difference and its magnitude, not its square (the accuracy before "Расчет" sums
    // the stored squares).
    void AddDifference(long double difference);
    // Adds the difference, its magnitude and its square.
    void AddCrossing(long double difference);
};

// The accuracy of a set of readings at `crossings` crossings: the root of the sum of squares over
// twice the count, and beside it the systematic-discrepancy check, the magnitude of the mean
// difference and a quarter of the mean magnitude. All three are formed at 80 bits and stored as
// doubles; a negative sum of squares raises "Invalid floating point operation", a count of 0
// the division's error.
struct AccuracyMeasure {
    double accuracy;
    double meanDifference;  // |sum of differences / count|
    double quarterMeanMagnitude;
};
AccuracyMeasure MeasureAccuracy(const DifferenceSums& sums, std::int32_t crossings);

}  // namespace kraneol
