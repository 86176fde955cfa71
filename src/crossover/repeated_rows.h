#pragma once

#include <cstddef>

#include "crossover/line_data.h"

namespace kraneol {

// Drops the points that repeat points read before them on the same line, keeping the first of
// each, and lists them in data.repeats. Two kinds are found, in one pass at the cost of a compare
// or two a point: a row equal to the row before it (a repeated row), and a block of rows equal,
// row for row, to the rows that start the line (a line or a whole area written twice; the copy
// may follow in the same block of the line or come as a block of its own). Points are equal when
// their four values are equal bit for bit, gaps included. Lines left without points are dropped.
void DropRepeatedRows(LineData& data);

// The number of rows of the file that `data` was read from: its points and the rows dropped as
// repeats.
std::size_t RowsOf(const LineData& data);

// The point that holds the row `row` (0-based, of RowsOf(data)) of the file: its own, or that of
// the row it repeats.
std::size_t PointOfRow(const LineData& data, std::size_t row);

// The factor of a line's median step beyond which a step breaks the line's track.
inline constexpr double kJumpFactor = 50;

// Breaks each line's track where two consecutive valid points lie further apart than `factor`
// times the median distance of consecutive valid points along that line: the rest of the line
// becomes one more part of it (a SurveyLine of the same number), as a line flown in parts is.
// Counts the breaks in data.breaks. A line of fewer than three steps is not broken.
void BreakTracksAtJumps(LineData& data, double factor = kJumpFactor);

}  // namespace kraneol
