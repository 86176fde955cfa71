/*
 * Blanks grid nodes with an exact distance transform done in two passes. Nodes that hold a reading
 * start at 0 and the others at infinity; DistanceAlong runs down the columns, then along the rows
 * of that result, and leaves squared distances counted in nodes. BlankBeyond compares these with
 * the squared limit, so with no reading in the grid the distances stay infinite and the whole grid
 * is emptied.
 */
#include "blanking.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include "block_median.h"

namespace kraneol {
namespace {

constexpr double kFar = std::numeric_limits<double>::infinity();

// The lower envelope of the parabolas (q - p)² + f[p]: f becomes the squared distance along one
// row or column, in nodes. `stride` steps through the grid; `f` is read and written in place.
void DistanceAlong(double* f, std::size_t count, std::size_t stride, std::vector<double>& line,
                   std::vector<std::size_t>& vertices, std::vector<double>& bounds) {
    line.resize(count);
    for (std::size_t q = 0; q < count; ++q) line[q] = f[q * stride];
    vertices.assign(count, 0);
    bounds.assign(count + 1, 0);
    std::size_t k = 0;
    bool any = false;
    for (std::size_t q = 0; q < count; ++q) {
        // An infinite entry has no parabola; two of them in meet() would give infinity minus
        // infinity, a NaN.
        if (line[q] == kFar) continue;
        if (!any) {
            any = true;
            vertices[0] = q;
            bounds[0] = -kFar;
            bounds[1] = kFar;
            continue;
        }
        const auto qd = static_cast<double>(q);
        const auto meet = [&] {
            const auto v = static_cast<double>(vertices[k]);
            return ((line[q] + qd * qd) - (line[vertices[k]] + v * v)) / (2 * qd - 2 * v);
        };
        // bounds[0] is -infinity: the search stops at the first parabola.
        double s = meet();
        // A parabola whose stretch would begin at or after the new crossing is nowhere the lowest
        // and is dropped. Zeros at 0 and 4 cross at (16 - 0) / 8 = 2: nodes 0 to 2 take the first,
        // later ones the second.
        while (s <= bounds[k]) {
            --k;
            s = meet();
        }
        ++k;
        vertices[k] = q;
        bounds[k] = s;
        bounds[k + 1] = kFar;
    }
    if (!any) return;
    k = 0;
    for (std::size_t q = 0; q < count; ++q) {
        const auto qd = static_cast<double>(q);
        while (bounds[k + 1] < qd) ++k;
        const auto v = static_cast<double>(vertices[k]);
        f[q * stride] = (qd - v) * (qd - v) + line[vertices[k]];
    }
}

}  // namespace

void BlankBeyond(Grid& grid, const std::vector<GridReading>& readings, double distance) {
    if (!std::isfinite(distance)) return;
    const GridGeometry& g = grid.geometry;
    std::vector<double> squared(g.Count(), kFar);
    for (const GridReading& reading : readings) {
        const std::size_t node = NodeOf(g, reading.x, reading.y);
        if (node < g.Count()) squared[node] = 0;
    }
    std::vector<double> line;
    std::vector<std::size_t> vertices;
    std::vector<double> bounds;
    for (std::size_t c = 0; c < g.columns; ++c)
        DistanceAlong(squared.data() + c, g.rows, g.columns, line, vertices, bounds);
    for (std::size_t r = 0; r < g.rows; ++r)
        DistanceAlong(squared.data() + r * g.columns, g.columns, 1, line, vertices, bounds);
    // With a cell of 100, a distance of 250 is 2.5 nodes and the limit 6.25: a node 2 across and 1
    // down (5) stays, one 3 across (9) is emptied.
    const double nodes = distance / g.cell;
    const double limit = nodes * nodes;
    for (std::size_t n = 0; n < g.Count(); ++n)
        if (!(squared[n] <= limit)) grid.values[n] = kEmptyNode;
}

}  // namespace kraneol
