#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "correction/accuracy_measure.h"
#include "data/report_lines.h"
#include "dbf/dbf.h"
#include "levelling.h"

namespace kraneol {

// The figures of one levelling, as the report shows them. `after` and its counts come from the
// crossings found anew on the levelled line data, or with the crossings table alone, from the
// model's residuals.
struct LevellingFigures {
    LevellingMethod method;
    LevellingModel model;
    std::size_t crossings = 0;
    std::size_t levelled = 0;  // lines corrected from their crossings
    std::size_t held = 0;      // control lines held by the method
    std::size_t left = 0;      // lines without a crossing, left as they are
    AccuracyMeasure before{};
    std::size_t crossingsAfter = 0;
    AccuracyMeasure after{};
    double largestAfter = 0;          // the largest |e'|
    std::size_t beyondTolerance = 0;  // the mis-ties after whose size is above `tolerance`
    // The lines with a note (LineNote bits), in the order of the network's lines.
    struct NotedLine {
        std::int32_t number;
        bool control;
        unsigned notes;
    };
    std::vector<NotedLine> notedLines;
};

// The figures of `levelling` of `network`, with `after` the mis-ties after it (control minus
// survey reading), at every crossing found anew or at every crossing of the network. Raises
// kraneol::Error when a count is beyond what the accuracy figures hold.
LevellingFigures FiguresOf(const LevellingNetwork& network, const Levelling& levelling,
                           const std::vector<double>& after, long double tolerance);

// The report of one levelling or, `comparing`, of several side by side with the one that leaves
// the lowest accuracy figure: `title` first, then the table of `rows`, the rule of the accuracy
// with `tolerance`; of one levelling, then the lines with a note. Numbers in `format`.
ReportLines LevellingReport(const std::string& title, const std::vector<LevellingFigures>& rows,
                            bool comparing, long double tolerance, NumberFormat format);

}  // namespace kraneol
