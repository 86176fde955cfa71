/*
 * Pairs each crossing with its corrected record and condenses the differences into count, mean,
 * deviation and RMS. ReadCrossingDifferences does the reading from the tables; the other functions
 * work on the vector it returns, grouped by control line or taken as a whole, and both ways end in
 * Summarize.
 */
#include "control_line_statistics.h"

#include <cmath>
#include <map>

#include "data/text_language.h"
#include "dbf/dbf.h"

namespace kraneol {

std::vector<CrossingDifference> ReadCrossingDifferences(SurveyTables& tables) {
    std::vector<CrossingDifference> crossings;
    // Tested before the counts are compared: 40 crossings with 0 corrected records give an empty
    // result, not the error.
    const int corrected = tables.correctedCrossings.RecordCount();
    if (corrected == 0) return crossings;
    if (corrected != tables.crossings.RecordCount())
        throw Error(Translated("Message", kCorrectedOutOfStep));

    crossings.reserve(static_cast<std::size_t>(corrected));
    for (tables.crossings.First(); !tables.crossings.Eof(); tables.crossings.Next()) {
        crossings.push_back({tables.crossing.kg.AsNumber(),
                             tables.crossing.tkg.AsNumber() - tables.crossing.tg.AsNumber(), 0});
    }
    // The tables are matched by position alone, so both must be in the same record order. The
    // bound on `i` keeps the writes inside the vector.
    std::size_t i = 0;
    for (tables.correctedCrossings.First();
         !tables.correctedCrossings.Eof() && i < crossings.size(); tables.correctedCrossings.Next())
        crossings[i++].after = tables.corrected.tkg.AsNumber() - tables.corrected.tg.AsNumber();
    return crossings;
}

// For the differences 1 and 3 the mean is 2, the RMS is the root of (1 + 9) / 2, about 2.24, and
// the standard deviation is the root of (1 + 1) / 1, about 1.41.
DifferenceStatistics Summarize(const std::vector<double>& differences) {
    DifferenceStatistics statistics;
    statistics.count = differences.size();
    if (differences.empty()) return statistics;

    // Two passes at 80 bits: the mean first, then the squared deviations from it, so that a
    // large common offset does not swallow the spread.
    long double sum = 0;
    long double squares = 0;
    for (const double d : differences) {
        sum += d;
        squares += static_cast<long double>(d) * d;
    }
    const long double n = static_cast<long double>(differences.size());
    const long double mean = sum / n;
    statistics.mean = static_cast<double>(mean);
    statistics.rms = static_cast<double>(std::sqrt(squares / n));
    // A single difference would make the divisor n - 1 zero, so the deviation stays unset.
    if (differences.size() >= 2) {
        long double deviations = 0;
        for (const double d : differences) deviations += (d - mean) * (d - mean);
        statistics.standardDeviation = static_cast<double>(std::sqrt(deviations / (n - 1)));
    }
    return statistics;
}

namespace {

ControlLineStatistics Row(std::optional<double> controlLine, const std::vector<double>& before,
                          const std::vector<double>& after) {
    return {controlLine, Summarize(before), Summarize(after)};
}

}  // namespace

std::vector<ControlLineStatistics> StatisticsByControlLine(
    const std::vector<CrossingDifference>& crossings) {
    struct Sets {
        std::vector<double> before;
        std::vector<double> after;
    };
    std::map<double, Sets> byLine;
    for (const CrossingDifference& c : crossings) {
        // -0 and 0 are one control line.
        Sets& sets = byLine[c.controlLine == 0 ? 0.0 : c.controlLine];
        sets.before.push_back(c.before);
        sets.after.push_back(c.after);
    }
    std::vector<ControlLineStatistics> rows;
    rows.reserve(byLine.size());
    for (const auto& [line, sets] : byLine) rows.push_back(Row(line, sets.before, sets.after));
    return rows;
}

// Works from the single differences, not from the rows: one crossing of 1 and two of 4 have the
// mean 3, while the mean of the two line means would be 2.5.
ControlLineStatistics OverallStatistics(const std::vector<CrossingDifference>& crossings) {
    std::vector<double> before;
    std::vector<double> after;
    before.reserve(crossings.size());
    after.reserve(crossings.size());
    for (const CrossingDifference& c : crossings) {
        before.push_back(c.before);
        after.push_back(c.after);
    }
    return Row(std::nullopt, before, after);
}

}  // namespace kraneol
