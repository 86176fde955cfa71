#pragma once

#include <cstddef>
#include <vector>

#include "data/progress.h"
#include "grid.h"

namespace kraneol {

// The node updates a level of few nodes may always take to converge (a second's work).
inline constexpr std::size_t kSmallLevelWork = 100'000'000;

struct MinimumCurvatureOptions {
    // T of (1 - T) ∇⁴z - T ∇²z = 0 between the readings, from 0 (minimum curvature) to 1
    // (harmonic); about 0.25 suits a magnetic field.
    double tension = 0.25;
    // The solution is converged when a sweep moves no node by more than this fraction of the
    // root mean square of the readings about their plane.
    double tolerance = 1e-4;
    // The most sweeps at the finest level; a level k times coarser may take k times as many,
    // and a small level as many as make kSmallLevelWork node updates.
    std::size_t sweepsPerLevel = 500;
};

struct MinimumCurvatureResult {
    std::vector<double> values;  // at every node, in the order of Grid::values
    std::size_t sweeps = 0;      // at the finest level
    double lastChange = 0;       // the largest change of a node in the last sweep, in the unit
    double limit = 0;            // of the readings, and the change that counts as converged
    bool converged = true;
};

// The surface in tension through `readings` (at most one per cell, as BlockMedian leaves them)
// at the nodes of `geometry`, after Smith and Wessel (1990): the plane of the readings is taken
// out, the rest is solved by over-relaxed sweeps of the finite-difference equation on grids 2,
// 4, 8 ... times coarser first, each started from the one before; a reading off its node holds
// the node through Briggs' (1974) expression of the curvature, one within a twentieth of a cell
// of it fixes it. The edges are free: (1 - T) ∂²z/∂n² + T ∂z/∂n = 0, ∂∇²z/∂n = 0 and
// ∂²z/∂x∂y = 0 at the corners. A plane is reproduced exactly. The memory grows with the nodes
// (and the readings). Each level is a stage of `progress`, its sweeps the steps of the most it may
// take. Raises kraneol::Error when there is no reading, the tension is not within [0, 1] or the
// tolerance is not above 0, and CommandCancelled when `progress` is stopped.
MinimumCurvatureResult MinimumCurvature(const std::vector<GridReading>& readings,
                                        const GridGeometry& geometry,
                                        const MinimumCurvatureOptions& options = {},
                                        Progress& progress = Progress::None());

}  // namespace kraneol
