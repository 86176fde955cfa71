#pragma once

#include <cstddef>
#include <limits>
#include <vector>

#include "exchange/find_crossing_lines.h"
#include "levelling_network.h"

namespace kraneol {

// What a line of a survey has: its points, its crossings and the root mean square of their
// mis-ties before and after a levelling (NaN without any).
struct LineFigures {
    std::size_t points = 0;
    std::size_t crossings = 0;
    double rmsBefore = std::numeric_limits<double>::quiet_NaN();  // nT
    double rmsAfter = std::numeric_limits<double>::quiet_NaN();
};

// The lines of a survey as the levelling numbers them (the network of NetworkOfLineData, whose
// ties are parallel to the survey's crossings), with the runs and crossings of each line: an
// index into the survey, which it does not copy.
struct SurveyLineIndex {
    LineDataNetwork lines;
    std::vector<std::vector<std::size_t>> runsOfLine;       // indices into data.lines
    std::vector<std::vector<std::size_t>> crossingsOfLine;  // indices into the crossings
    std::vector<LineFigures> figures;                       // parallel to lines.network.lines

    std::size_t LineCount() const { return lines.network.lines.size(); }
};

// The index of `survey`'s lines; `after` is the mis-tie of each crossing after a levelling,
// parallel to survey.crossings (NaN: none), or empty before any.
SurveyLineIndex IndexSurveyLines(const LineSurvey& survey, const std::vector<double>& after);

}  // namespace kraneol
