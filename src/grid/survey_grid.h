#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "crossover/line_data.h"
#include "grid.h"
#include "line_spacing.h"
#include "minimum_curvature.h"

namespace kraneol {

// The cell of a grid as a share of the line spacing, and the distance beyond which it stays
// empty, in line spacings.
inline constexpr double kCellOfSpacing = 0.25;
inline constexpr double kBlankOfSpacing = 1.5;

// `cell` to two significant figures (24.98 to 25, 0.0333 to 0.033): the default cell is a round
// number of metres.
double RoundedCell(double cell);

struct GridRequest {
    // Metres; none: kCellOfSpacing line spacings, RoundedCell.
    std::optional<double> cell;
    // The nodes, when they must be those of another grid (`cell` is then theirs); none: the
    // nodes that cover the readings (GeometryCovering).
    std::optional<GridGeometry> geometry;
    std::optional<double> blank;  // metres; none: kBlankOfSpacing line spacings; infinity: none
    MinimumCurvatureOptions surface;
};

struct SurveyGrid {
    Grid grid;
    std::optional<LineLayout> layout;  // found when the cell or the blank distance needed it
    double blank = 0;                  // the distance used, metres
    std::size_t cellsWithReadings = 0;
    MinimumCurvatureResult surface;  // its values are in `grid`
};

// The grid of `values` (one per point of `data`, in its order; NaN for none) reduced to a
// median per cell (BlockMedian), gridded by MinimumCurvature and emptied beyond the blank
// distance (BlankBeyond). Raises kraneol::Error as those do, and when the line spacing is needed
// and cannot be found; the surface reports to `progress` and stops with it.
SurveyGrid GridSurvey(const LineData& data, std::span<const double> values,
                      const GridRequest& request, Progress& progress = Progress::None());

// `after` less `before` at every node, empty where either is; the two of one geometry.
Grid GridDifference(const Grid& after, const Grid& before);

}  // namespace kraneol
