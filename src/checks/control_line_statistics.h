#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "data/survey_tables.h"
#include "data/text_language.h"

namespace kraneol {

// The difference at one crossing, the control-line reading less the crossing-line reading
// (TKG − TG), nT: before correction from Cross.dbf, after correction from the record of
// Cross_1.dbf in the same place.
struct CrossingDifference {
    double controlLine = 0;  // KG; an empty field is 0
    double before = 0;
    double after = 0;
};

// Every crossing of crossings with its corrected record of correctedCrossings, in table order.
// Empty when correctedCrossings is empty (no "Расчет" has reached its corrected readings since the
// table was last emptied). Raises kraneol::Error with kCorrectedOutOfStep when correctedCrossings
// has records but not as many as crossings (the crossings changed after the last run), and the
// tables' own errors. Leaves both tables past their last record.
std::vector<CrossingDifference> ReadCrossingDifferences(SurveyTables& tables);

inline constexpr const char* kCorrectedOutOfStep = KRANEOL_TEXT(
    "Message",
    "Исправленные значения не соответствуют таблице пересечений: выполните Расчет заново");

// The figures crossover tools report for a set of differences, nT.
struct DifferenceStatistics {
    std::size_t count = 0;
    double mean = 0;  // 0 for no difference
    // Sample standard deviation (divisor count − 1); none for fewer than two differences.
    std::optional<double> standardDeviation;
    double rms = 0;  // root of the mean of the squares; 0 for no difference
};

DifferenceStatistics Summarize(const std::vector<double>& differences);

// One row of the statistics: a control line (or all crossings) before and after correction.
struct ControlLineStatistics {
    std::optional<double> controlLine;  // none for the row of all crossings
    DifferenceStatistics before;
    DifferenceStatistics after;
};

// One row for each control line value KG, in ascending order of KG; each row takes every crossing
// with that KG wherever it stands in the table.
std::vector<ControlLineStatistics> StatisticsByControlLine(
    const std::vector<CrossingDifference>& crossings);

// The row of all crossings together.
ControlLineStatistics OverallStatistics(const std::vector<CrossingDifference>& crossings);

}  // namespace kraneol
