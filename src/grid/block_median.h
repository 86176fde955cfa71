#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "crossover/line_data.h"
#include "grid.h"

namespace kraneol {

// The most nodes a grid may have: about 40 bytes a node are held while it is made, so that the
// largest grid stays within 2 GB.
inline constexpr std::size_t kLargestGridNodes = 50'000'000;

// Nor may a grid have more nodes than this many for each usable reading, beyond the first
// kNodesAlwaysAllowed: a cell far finer than the readings' spacing only multiplies the time and
// memory of the surface (a survey of 400 readings at a cell of 0.1 m asked for 50 million).
inline constexpr std::size_t kNodesPerReading = 100;
inline constexpr std::size_t kNodesAlwaysAllowed = 1'000'000;

// The grid of nodes `cell` apart (in the plane's units, which messages call `unit`) whose edges
// lie on whole multiples of `cell` and that covers every usable reading of `points` (finite
// coordinates and a finite value; `values[p]` is the value of `points[p]`). Raises
// kraneol::Error when no reading is usable, when `cell` is not a length above 0, or when the grid
// would have more than kLargestGridNodes nodes or more than the readings bear (kNodesPerReading),
// with a message that gives the cell and the count of nodes and asks for a larger cell.
GridGeometry GeometryCovering(std::span<const LinePoint> points, std::span<const double> values,
                              double cell, std::string_view unit);

// The readings of each cell reduced to one: the median of their x, of their y and of their
// values (of an even count, the mean of the two middle ones), as `gmt blockmedian` reduces
// them. A reading belongs to the cell of its nearest node; one outside the grid's cells, or not
// usable, is left out. The result holds one entry per cell that has a reading, in the order of
// the nodes; its memory and time grow with the nodes and the readings.
std::vector<GridReading> BlockMedian(std::span<const LinePoint> points,
                                     std::span<const double> values, const GridGeometry& geometry);

// The median of `items` (not empty), which it reorders; of an even count the mean of the two
// middle ones.
double MedianOf(std::vector<double>& items);

// The shortest text of `value` that reads back as the same number, for messages.
std::string ShortestText(double value);

// The index of the node whose cell holds (x, y), or none (Count()) outside the grid; a point
// half-way between two nodes belongs to the even one.
std::size_t NodeOf(const GridGeometry& geometry, double x, double y);

}  // namespace kraneol
