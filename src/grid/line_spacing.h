#pragma once

#include "crossover/line_data.h"

namespace kraneol {

// How the survey lines lie: their heading (radians from the x axis, within [0, π)) and the
// distance between neighbouring lines (metres).
struct LineLayout {
    double heading = 0;
    double spacing = 0;
};

// The layout of the survey lines of `data` (the control lines when it has no other): the heading
// is the median of the lines' headings (each from its first usable point to its last, lines run
// either way alike), the spacing the median of the gaps between neighbouring lines across that
// heading, each line (all the runs of one number together) placed at the mean of its points.
// Raises kraneol::Error when fewer than two lines have two usable points apart or no two lie
// apart.
LineLayout LineLayoutOf(const LineData& data);

}  // namespace kraneol
