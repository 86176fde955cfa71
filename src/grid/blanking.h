#pragma once

#include <vector>

#include "grid.h"

namespace kraneol {

// Empties every node of `grid` further than `distance` metres from the nearest node whose cell
// holds one of `readings` (so the distance is that of the cells, within half a cell's diagonal
// of the readings' own). A distance that is not finite keeps every node. Time and memory grow
// with the nodes (an exact Euclidean distance transform, Felzenszwalb and Huttenlocher 2012).
void BlankBeyond(Grid& grid, const std::vector<GridReading>& readings, double distance);

}  // namespace kraneol
