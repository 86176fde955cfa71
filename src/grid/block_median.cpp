/*
 * Lays a grid over scattered readings and thins them to one per cell. GeometryCovering fixes the
 * extent and node count from the usable points, NodeOf maps a position to an index in that layout,
 * and BlockMedian groups the readings by that index before MedianOf reduces each group. Points and
 * values are read by the same index, so values must be at least as long as points.
 */
#include "block_median.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "data/text_language.h"
#include "dbf/dbf.h"

namespace kraneol {
namespace {

bool Usable(const LinePoint& point, double value) {
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(value);
}

}  // namespace

double MedianOf(std::vector<double>& items) {
    const std::size_t middle = items.size() / 2;
    // nth_element puts the upper middle item in place with nothing larger before it, so the lower
    // middle one is the maximum of the front half. For {4, 1, 3, 2} these are 3 and 2, hence 2.5.
    std::nth_element(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(middle),
                     items.end());
    const double upper = items[middle];
    if (items.size() % 2 == 1) return upper;
    const double lower =
        *std::max_element(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(middle));
    return lower + (upper - lower) / 2;
}

std::string ShortestText(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

GridGeometry GeometryCovering(std::span<const LinePoint> points, std::span<const double> values,
                              double cell, std::string_view unit) {
    // Negated so that a NaN cell is refused too.
    if (!(cell > 0) || !std::isfinite(cell))
        throw Error(Translated("Grid", "Размер ячейки сетки должен быть больше 0"));
    double west = std::numeric_limits<double>::infinity();
    double east = -west;
    double south = west;
    double north = -west;
    std::size_t usable = 0;
    for (std::size_t p = 0; p < points.size(); ++p) {
        if (!Usable(points[p], values[p])) continue;
        ++usable;
        west = std::min(west, points[p].x);
        east = std::max(east, points[p].x);
        south = std::min(south, points[p].y);
        north = std::max(north, points[p].y);
    }
    // With no usable point, west is still infinity and east minus infinity.
    if (!(west <= east))
        throw Error(Translated("Grid", "Нет ни одного отсчета с координатами и значением"));
    // Edges are counted in whole cells: x from 12 to 47 at a cell of 10 gives first 1 and last 5,
    // so 5 columns from 10 to 50.
    const double first = std::floor(west / cell);
    const double last = std::ceil(east / cell);
    const double bottom = std::floor(south / cell);
    const double top = std::ceil(north / cell);
    const double columns = last - first + 1;
    const double rows = top - bottom + 1;
    // The product is taken in double, where it cannot wrap round as an integer would; columns and
    // rows become integers only once both limits are passed.
    const double nodes = columns * rows;
    const double largest = static_cast<double>(kLargestGridNodes);
    if (!(nodes <= largest))
        throw Error(FilledText(Translated("Grid",
                                          "Сетка с ячейкой %1 %3 имела бы больше %2 узлов: "
                                          "задайте ячейку крупнее (--cell)"),
                               {ShortestText(cell), std::to_string(kLargestGridNodes), unit}));
    // 20'000 readings bear 2'000'000 nodes; 400 would bear 40'000, so the floor of 1'000'000
    // applies to them.
    const double borne =
        std::max(static_cast<double>(kNodesAlwaysAllowed),
                 static_cast<double>(kNodesPerReading) * static_cast<double>(usable));
    if (nodes > borne)
        throw Error(
            FilledText(Translated("Grid",
                                  "Сетка с ячейкой %1 %2 имела бы %3 узлов на %4 отсчетов (больше "
                                  "%5 на отсчет): задайте ячейку крупнее (--cell)"),
                       {ShortestText(cell), unit, std::to_string(static_cast<std::size_t>(nodes)),
                        std::to_string(usable), std::to_string(kNodesPerReading)}));
    GridGeometry geometry;
    geometry.cell = cell;
    geometry.west = first * cell;
    geometry.north = top * cell;
    geometry.columns = static_cast<std::size_t>(columns);
    geometry.rows = static_cast<std::size_t>(rows);
    return geometry;
}

std::size_t NodeOf(const GridGeometry& geometry, double x, double y) {
    // Half-way between two nodes, the even one: as GMT's blocks (and the C library's rint).
    const double column = std::nearbyint((x - geometry.west) / geometry.cell);
    const double row = std::nearbyint((geometry.north - y) / geometry.cell);
    // Tested before the casts, since converting NaN or a negative number to an unsigned type is
    // undefined; NaN fails the comparisons.
    if (!(column >= 0 && column < static_cast<double>(geometry.columns) && row >= 0 &&
          row < static_cast<double>(geometry.rows)))
        return geometry.Count();
    return static_cast<std::size_t>(row) * geometry.columns + static_cast<std::size_t>(column);
}

std::vector<GridReading> BlockMedian(std::span<const LinePoint> points,
                                     std::span<const double> values, const GridGeometry& geometry) {
    const std::size_t nodes = geometry.Count();
    // A counting sort by node: the readings of each cell side by side, in two passes.
    std::vector<std::uint32_t> firstOfNode(nodes + 1, 0);
    std::vector<std::uint32_t> nodeOf(points.size());
    constexpr std::uint32_t kOutside = std::numeric_limits<std::uint32_t>::max();
    // Indices are held in 32 bits and the largest value marks a reading left out, so both counts
    // must stay below it.
    if (points.size() >= kOutside || nodes >= kOutside)
        throw Error(Translated("Grid", "Слишком много отсчетов для одной сетки"));
    for (std::size_t p = 0; p < points.size(); ++p) {
        const std::size_t node =
            Usable(points[p], values[p]) ? NodeOf(geometry, points[p].x, points[p].y) : nodes;
        nodeOf[p] = node == nodes ? kOutside : static_cast<std::uint32_t>(node);
        // Counted one slot late, so that the running sum below turns counts into starts: 2, 0 and
        // 3 readings make 0, 2, 2, 5, and a node owns the range from its own entry to the next.
        if (node != nodes) ++firstOfNode[node + 1];
    }
    for (std::size_t node = 0; node < nodes; ++node) firstOfNode[node + 1] += firstOfNode[node];
    std::vector<std::uint32_t> byNode(firstOfNode[nodes]);
    {
        // The write positions advance in a copy, because firstOfNode is still needed for the
        // ranges below.
        std::vector<std::uint32_t> next(firstOfNode.begin(), firstOfNode.end() - 1);
        for (std::size_t p = 0; p < points.size(); ++p)
            if (nodeOf[p] != kOutside) byNode[next[nodeOf[p]]++] = static_cast<std::uint32_t>(p);
    }
    nodeOf = {};

    std::vector<GridReading> medians;
    std::vector<double> xs;
    std::vector<double> ys;
    std::vector<double> zs;
    for (std::size_t node = 0; node < nodes; ++node) {
        const std::uint32_t begin = firstOfNode[node];
        const std::uint32_t end = firstOfNode[node + 1];
        if (begin == end) continue;
        xs.clear();
        ys.clear();
        zs.clear();
        for (std::uint32_t k = begin; k < end; ++k) {
            const LinePoint& point = points[byNode[k]];
            xs.push_back(point.x);
            ys.push_back(point.y);
            zs.push_back(values[byNode[k]]);
        }
        // The three medians are taken separately, so the resulting place and value need not belong
        // to any one reading. MedianOf reorders its vector, after which xs, ys and zs no longer
        // match by index.
        medians.push_back({MedianOf(xs), MedianOf(ys), MedianOf(zs)});
    }
    return medians;
}

}  // namespace kraneol
