/*
 * Grids scattered readings as a surface under tension. The least-squares plane is taken off the
 * readings, what is left is solved on a series of levels, each with half the node distance of the
 * one before, and the plane is added back at the end. A level starts from the interpolated
 * solution of the coarser one, has its nodes near readings marked, and is swept until the changes
 * are small or the sweeps run out. HoldNodes and Solver::Sweep must go through the nodes in the
 * same order, row by row from the north-west, which ties each held node to its coefficients.
 */
#include "minimum_curvature.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

#include "data/text_language.h"
#include "dbf/dbf.h"

namespace kraneol {
namespace {

// z = constant + slopeX (x - meanX) + slopeY (y - meanY), the least-squares plane.
struct Plane {
    double meanX = 0;
    double meanY = 0;
    double constant = 0;
    double slopeX = 0;
    double slopeY = 0;

    double At(double x, double y) const {
        return constant + slopeX * (x - meanX) + slopeY * (y - meanY);
    }
};

// Takes the means first and the slopes from deviations about them, which keeps large map
// coordinates from swamping the sums. Needs at least one reading, since it divides by their count.
Plane PlaneOf(const std::vector<GridReading>& readings) {
    Plane plane;
    const double count = static_cast<double>(readings.size());
    for (const GridReading& r : readings) {
        plane.meanX += r.x / count;
        plane.meanY += r.y / count;
        plane.constant += r.value / count;
    }
    double sxx = 0, sxy = 0, syy = 0, sxz = 0, syz = 0;
    for (const GridReading& r : readings) {
        const double dx = r.x - plane.meanX;
        const double dy = r.y - plane.meanY;
        const double dz = r.value - plane.constant;
        sxx += dx * dx;
        sxy += dx * dy;
        syy += dy * dy;
        sxz += dx * dz;
        syz += dy * dz;
    }
    const double determinant = sxx * syy - sxy * sxy;
    // Readings on one straight line leave the tilt across it undetermined, and the determinant is
    // then zero but for rounding. The test is relative to sxx * syy, so the coordinates' scale
    // does not matter; when it fails the slopes stay 0 and the plane is the mean value.
    if (determinant > 1e-12 * sxx * syy && std::isfinite(determinant)) {
        plane.slopeX = (sxz * syy - syz * sxy) / determinant;
        plane.slopeY = (syz * sxx - sxz * sxy) / determinant;
    }
    return plane;
}

// The nodes of one level, with two rows of nodes outside each edge that carry the edge
// conditions; level units: a node is 1 from the next.
class Level {
public:
    // Values start at 0 and nodes as free, so the coarsest level, which has nothing to interpolate
    // from, begins on the fitted plane.
    Level(std::size_t columns, std::size_t rows)
        : columns_(columns),
          rows_(rows),
          width_(static_cast<std::ptrdiff_t>(columns + 4)),
          values_((columns + 4) * (rows + 4), 0.0),
          kinds_(columns * rows, kFree) {}

    std::size_t Columns() const { return columns_; }
    std::size_t Rows() const { return rows_; }
    std::ptrdiff_t Width() const { return width_; }
    // Takes columns and rows from -2 to two past the last node, hence the signed type. With 10
    // columns the width is 14 and node (0, 0) lies at 2 * 14 + 2 = 30.
    std::ptrdiff_t Index(std::ptrdiff_t column, std::ptrdiff_t row) const {
        return (row + 2) * width_ + column + 2;
    }
    double& operator()(std::ptrdiff_t column, std::ptrdiff_t row) {
        return values_[static_cast<std::size_t>(Index(column, row))];
    }
    double operator()(std::ptrdiff_t column, std::ptrdiff_t row) const {
        return values_[static_cast<std::size_t>(Index(column, row))];
    }
    double* Data() { return values_.data(); }
    std::uint8_t& Kind(std::size_t column, std::size_t row) {
        return kinds_[row * columns_ + column];
    }

    static constexpr std::uint8_t kFree = 0;
    static constexpr std::uint8_t kHeld = 1;   // by a reading off the node
    static constexpr std::uint8_t kFixed = 2;  // by a reading on the node

private:
    std::size_t columns_;
    std::size_t rows_;
    std::ptrdiff_t width_;
    std::vector<double> values_;
    // Covers the inner nodes only, without the border, so its index differs from that of values_.
    std::vector<std::uint8_t> kinds_;
};

// Briggs' expression of a node held by a reading at (dx, dy) from it, in level units, y to the
// north: the node is weight * (stencil + kData * (Σ b[k] u[offset[k]] + dataTerm)).
struct HeldNode {
    std::ptrdiff_t offset[4];
    double b[4];
    double weight;
    double dataTerm;
};

class Solver {
public:
    // The tension runs from 0 (pure minimum curvature, free weight 1/20) to 1 (the Laplace
    // equation, free weight 1/4). MinimumCurvature checks that range, within which no divisor here
    // reaches 0.
    explicit Solver(double tension)
        : tension_(tension),
          loose_(1 - tension),
          freeWeight_(1 / (20 * loose_ + 4 * tension)),
          edgeNear_(4 * loose_ / (2 - tension)),
          edgeFar_((3 * tension - 2) / (2 - tension)),
          dataCoefficient_(4 - 3 * tension) {}

    // dx and dy must not both be 0, as their sum is a divisor; HoldNodes makes a node with so near
    // a reading kFixed instead. The Laplacian at the node is written through four neighbours and
    // the reading, so the surface is drawn to the reading where it lies and not at the node.
    HeldNode Held(const Level& level, double dx, double dy, double value) const {
        const int sx = dx >= 0 ? 1 : -1;
        const int sy = dy >= 0 ? 1 : -1;
        dx = std::fabs(dx);
        dy = std::fabs(dy);
        const double sum = dx + dy;
        const double one = 1 + sum;
        const double laplacian = 4 / (sum * one);
        HeldNode node{};
        // The four nodes of Briggs' expression, mirrored into the reading's quadrant; north is
        // a row up, a step of -Width().
        const std::ptrdiff_t w = level.Width();
        // For a reading to the north-east, sx = sy = 1, these are the south-east, south, west and
        // north-west nodes.
        node.offset[0] = sx + sy * w;
        node.offset[1] = sy * w;
        node.offset[2] = -sx;
        node.offset[3] = -sx - sy * w;
        // For dx = 0.5 and dy = 0, laplacian is 4 / (0.5 * 1.5) = 5.33 and b is -1, 2, 0.67 and 1.
        // On the surface u = x the terms cancel, -1 - 0.67 - 1 + 0.5 * 5.33 = 0, as the Laplacian
        // of a plane must.
        node.b[0] = 1 - 0.5 * (dx + dx * dx) * laplacian;
        node.b[1] = (2 * one - 4 * dy) / one;
        node.b[2] = 2 * (dy - dx + 1) / one;
        node.b[3] = 1 - 0.5 * (dy + dy * dy) * laplacian;
        node.dataTerm = laplacian * value;
        node.weight = 1 / (4 * loose_ + dataCoefficient_ * (node.b[0] + node.b[1] + node.b[2] +
                                                            node.b[3] + laplacian));
        return node;
    }

    // The nodes outside the edges, from the edge conditions on the nodes inside.
    void SetEdges(Level& u) const {
        const auto columns = static_cast<std::ptrdiff_t>(u.Columns());
        const auto rows = static_cast<std::ptrdiff_t>(u.Rows());
        // The order matters: the first row out comes from inner nodes, the corners from that row,
        // and the second row out from both. Reads reach two nodes in from an edge, so a level
        // needs at least 3 nodes each way.
        for (std::ptrdiff_t c = 0; c < columns; ++c) {
            u(c, -1) = edgeNear_ * u(c, 0) + edgeFar_ * u(c, 1);
            u(c, rows) = edgeNear_ * u(c, rows - 1) + edgeFar_ * u(c, rows - 2);
        }
        for (std::ptrdiff_t r = 0; r < rows; ++r) {
            u(-1, r) = edgeNear_ * u(0, r) + edgeFar_ * u(1, r);
            u(columns, r) = edgeNear_ * u(columns - 1, r) + edgeFar_ * u(columns - 2, r);
        }
        const std::ptrdiff_t east = columns - 1;
        const std::ptrdiff_t south = rows - 1;
        for (const auto [c, r, oc, orow] : {std::array<std::ptrdiff_t, 4>{0, 0, -1, -1},
                                            {east, 0, 1, -1},
                                            {0, south, -1, 1},
                                            {east, south, 1, 1}}) {
            // Makes the mixed derivative ∂²z/∂x∂y zero at the corner node.
            u(c + oc, r + orow) = u(c - oc, r + orow) + u(c + oc, r - orow) - u(c - oc, r - orow);
        }
        // ∂∇²z/∂n = 0: the second row out, node E with outward step o and step t along the edge.
        const auto second = [&u](std::ptrdiff_t c, std::ptrdiff_t r, std::ptrdiff_t oc,
                                 std::ptrdiff_t orow) {
            const std::ptrdiff_t tc = orow;
            const std::ptrdiff_t tr = oc;
            u(c + 2 * oc, r + 2 * orow) =
                u(c - 2 * oc, r - 2 * orow) +
                (u(c - oc + tc, r - orow + tr) + u(c - oc - tc, r - orow - tr) -
                 u(c + oc + tc, r + orow + tr) - u(c + oc - tc, r + orow - tr)) +
                4 * (u(c + oc, r + orow) - u(c - oc, r - orow));
        };
        for (std::ptrdiff_t c = 0; c < columns; ++c) {
            second(c, 0, 0, -1);
            second(c, south, 0, 1);
        }
        for (std::ptrdiff_t r = 0; r < rows; ++r) {
            second(0, r, -1, 0);
            second(east, r, 1, 0);
        }
    }

    // One over-relaxed Gauss-Seidel sweep; the largest change of a node. The node to the west,
    // updated just before, enters a free node's sum last, so that each node waits on the one
    // before for one multiply-add only.
    double Sweep(Level& level, const std::vector<HeldNode>& held) const {
        // The border is refreshed once per sweep and stays put while the nodes change, so it lags
        // behind them until the solution settles.
        SetEdges(level);
        constexpr double kRelaxation = 1.4;
        // Four of each, with their signs, add up to 1.4, and with the -0.4 of the old value a
        // constant surface stays as it is. Before relaxation the weights at tension 0 are 8/20,
        // 2/20 and 1/20; at tension 1 only the sides remain, 1/4 each.
        const double side = kRelaxation * freeWeight_ * (8 * loose_ + tension_);
        const double corner = kRelaxation * freeWeight_ * 2 * loose_;
        const double far = kRelaxation * freeWeight_ * loose_;
        const std::ptrdiff_t w = level.Width();
        double* u = level.Data();
        double largest = 0;
        std::size_t next = 0;
        for (std::size_t r = 0; r < level.Rows(); ++r) {
            const std::uint8_t* kinds = &level.Kind(0, r);
            double* row = u + level.Index(0, static_cast<std::ptrdiff_t>(r));
            for (std::size_t c = 0; c < level.Columns(); ++c) {
                const std::uint8_t kind = kinds[c];
                if (kind == Level::kFixed) continue;
                double* p = row + c;
                const double old = p[0];
                double value;
                if (kind == Level::kFree) {
                    const double rest = (1 - kRelaxation) * old + side * (p[1] + p[-w] + p[w]) -
                                        corner * (p[-w - 1] + p[-w + 1] + p[w - 1] + p[w + 1]) -
                                        far * (p[-2] + p[2] + p[-2 * w] + p[2 * w]);
                    value = rest + side * p[-1];
                } else {
                    // Entries are used up in step with the kHeld nodes, so the list must come from
                    // HoldNodes on this same level.
                    const HeldNode& h = held[next++];
                    double data = h.dataTerm;
                    for (int k = 0; k < 4; ++k) data += h.b[k] * p[h.offset[k]];
                    const double sides = p[-1] + p[1] + p[-w] + p[w];
                    const double corners = p[-w - 1] + p[-w + 1] + p[w - 1] + p[w + 1];
                    const double fars = p[-2] + p[2] + p[-2 * w] + p[2 * w];
                    // The first three terms are the part of the curvature equation that comes from
                    // the neighbours' Laplacians; data stands for the node's own.
                    value = h.weight * (4 * loose_ * sides - 2 * loose_ * corners - loose_ * fars +
                                        dataCoefficient_ * data);
                    value = old + kRelaxation * (value - old);
                }
                largest = std::max(largest, std::fabs(value - old));
                p[0] = value;
            }
        }
        return largest;
    }

private:
    double tension_;
    double loose_;
    double freeWeight_;
    // With edgeFar_ it is 2 and -1 at tension 0, which continues the surface in a straight line,
    // and 0 and 1 at tension 1, which mirrors it about the edge node. The two sum to 1 at each
    // tension.
    double edgeNear_;
    double edgeFar_;
    // Equals 4 * loose_ + tension, the factor of the node's own Laplacian in the equation.
    double dataCoefficient_;
};

// Rounds up so that the last node lies on or beyond the far edge: 10 fine nodes at stride 4 give
// (9 + 3) / 4 + 1 = 4 nodes, at 0, 4, 8 and 12. Interpolate relies on this to find a coarse node
// on either side of a fine one.
std::size_t NodesAt(std::size_t fineNodes, std::size_t stride) {
    return (fineNodes - 1 + stride - 1) / stride + 1;
}

// Marks the nodes of `level` (nodes `stride` cells apart from the fine grid's north-west node)
// that the readings hold, in the order the sweep meets them; a node takes its nearest reading.
std::vector<HeldNode> HoldNodes(Level& level, const Solver& solver,
                                const std::vector<GridReading>& residuals,
                                const GridGeometry& geometry, std::size_t stride,
                                const Plane& plane) {
    const double spacing = geometry.cell * static_cast<double>(stride);
    const std::size_t columns = level.Columns();
    std::vector<std::int64_t> nearest(columns * level.Rows(), -1);
    std::vector<double> distance(nearest.size(), 0.0);
    for (std::size_t k = 0; k < residuals.size(); ++k) {
        const double fx = (residuals[k].x - geometry.west) / spacing;
        const double fy = (geometry.north - residuals[k].y) / spacing;
        const double c = std::floor(fx + 0.5);
        const double r = std::floor(fy + 0.5);
        // Compared as doubles before the conversion to an index; the negated form also turns away
        // NaN. A reading more than half a spacing outside the level is skipped here, though it
        // took part in the plane.
        if (!(c >= 0 && r >= 0 && c < static_cast<double>(columns) &&
              r < static_cast<double>(level.Rows())))
            continue;
        const std::size_t node =
            static_cast<std::size_t>(r) * columns + static_cast<std::size_t>(c);
        const double d = (fx - c) * (fx - c) + (fy - r) * (fy - r);
        if (nearest[node] < 0 || d < distance[node]) {
            nearest[node] = static_cast<std::int64_t>(k);
            distance[node] = d;
        }
    }
    std::vector<HeldNode> held;
    for (std::size_t r = 0; r < level.Rows(); ++r) {
        for (std::size_t c = 0; c < columns; ++c) {
            const std::int64_t k = nearest[r * columns + c];
            if (k < 0) {
                level.Kind(c, r) = Level::kFree;
                continue;
            }
            const GridReading& reading = residuals[static_cast<std::size_t>(k)];
            const double nodeX = geometry.west + static_cast<double>(c) * spacing;
            const double nodeY = geometry.north - static_cast<double>(r) * spacing;
            const double dx = (reading.x - nodeX) / spacing;
            const double dy = (reading.y - nodeY) / spacing;
            constexpr double kOnNode = 0.05;
            // The threshold is a share of this level's spacing: a reading 0.1 cell from its node
            // is fixed at stride 4 (0.025) but held at stride 1 (0.1).
            if (std::fabs(dx) < kOnNode && std::fabs(dy) < kOnNode) {
                // The reading moved onto its node: its value there, less the plane at the node.
                level.Kind(c, r) = Level::kFixed;
                // With a residual of 3 and the plane at 52 under the reading and 50 at the node,
                // the node gets 5; adding the plane back gives 55, the reading's own value.
                level(static_cast<std::ptrdiff_t>(c), static_cast<std::ptrdiff_t>(r)) =
                    reading.value + plane.At(reading.x, reading.y) - plane.At(nodeX, nodeY);
            } else {
                level.Kind(c, r) = Level::kHeld;
                held.push_back(solver.Held(level, dx, dy, reading.value));
            }
        }
    }
    return held;
}

// `fine` from `coarse`, the level twice as coarse, by bilinear interpolation.
void Interpolate(const Level& coarse, Level& fine) {
    for (std::size_t r = 0; r < fine.Rows(); ++r) {
        const auto r0 = static_cast<std::ptrdiff_t>(r / 2);
        const std::ptrdiff_t r1 = r % 2 == 0 ? r0 : r0 + 1;
        for (std::size_t c = 0; c < fine.Columns(); ++c) {
            const auto c0 = static_cast<std::ptrdiff_t>(c / 2);
            const std::ptrdiff_t c1 = c % 2 == 0 ? c0 : c0 + 1;
            // An even index falls on a coarse node and its two coarse indices coincide: fine node
            // (3, 2) is the mean of coarse (1, 1) and (2, 1).
            fine(static_cast<std::ptrdiff_t>(c), static_cast<std::ptrdiff_t>(r)) =
                0.25 * (coarse(c0, r0) + coarse(c1, r0) + coarse(c0, r1) + coarse(c1, r1));
        }
    }
}

}  // namespace

MinimumCurvatureResult MinimumCurvature(const std::vector<GridReading>& readings,
                                        const GridGeometry& geometry,
                                        const MinimumCurvatureOptions& options,
                                        Progress& progress) {
    if (!(options.tension >= 0 && options.tension <= 1))
        throw Error(Translated("Grid", "Натяжение сетки должно быть от 0 до 1"));
    if (!(options.tolerance > 0) || !std::isfinite(options.tolerance))
        throw Error(Translated("Grid", "Допуск сходимости сетки должен быть больше 0"));
    if (readings.empty())
        throw Error(Translated("Grid", "Нет ни одного отсчета с координатами и значением"));

    const Plane plane = PlaneOf(readings);
    std::vector<GridReading> residuals = readings;
    double squares = 0;
    for (GridReading& r : residuals) {
        r.value -= plane.At(r.x, r.y);
        squares += r.value * r.value;
    }
    const double rms = std::sqrt(squares / static_cast<double>(residuals.size()));

    MinimumCurvatureResult result;
    result.values.resize(geometry.Count());
    const auto fill = [&](Level* fine) {
        for (std::size_t r = 0; r < geometry.rows; ++r)
            for (std::size_t c = 0; c < geometry.columns; ++c)
                result.values[r * geometry.columns + c] =
                    plane.At(geometry.X(c), geometry.Y(r)) +
                    (fine ? (*fine)(static_cast<std::ptrdiff_t>(c), static_cast<std::ptrdiff_t>(r))
                          : 0.0);
    };
    // A single reading ends here too, since its plane passes through it and leaves no residual.
    if (!(rms > 0) || geometry.columns < 3 || geometry.rows < 3) {
        // A plane (or a grid too small for the equation's stencil): the plane itself.
        fill(nullptr);
        return result;
    }

    std::size_t stride = 1;
    std::size_t levels = 1;
    // For 100 by 50 nodes the shorter side has 3 nodes at stride 32 and would have 2 at 64, so the
    // work starts at stride 32 with 6 levels.
    while (NodesAt(geometry.columns, stride * 2) >= 3 && NodesAt(geometry.rows, stride * 2) >= 3) {
        stride *= 2;
        ++levels;
    }
    const Solver solver(options.tension);
    // Scaled by the residuals' rms, so the same option suits weak and strong fields alike.
    const double tolerance = options.tolerance * rms;
    std::unique_ptr<Level> coarse;
    // Leaves only through the return at stride 1, which the halving reaches because stride is a
    // power of two.
    for (std::size_t stage = 1;; stride /= 2, ++stage) {
        if (levels > 1) progress.Stage(stage, levels);
        auto level = std::make_unique<Level>(NodesAt(geometry.columns, stride),
                                             NodesAt(geometry.rows, stride));
        // Must come before HoldNodes, whose values at fixed nodes it would overwrite.
        if (coarse) Interpolate(*coarse, *level);
        const std::vector<HeldNode> held =
            HoldNodes(*level, solver, residuals, geometry, stride, plane);
        // Stricter on coarse levels: a tolerance of 0.05 becomes 0.00625 at stride 8.
        const double limit = tolerance / static_cast<double>(stride);
        // A coarse level has about stride² times fewer nodes, so it can be given stride times more
        // sweeps and still cost less than the finest.
        const std::size_t most = std::max(options.sweepsPerLevel * stride,
                                          kSmallLevelWork / (level->Columns() * level->Rows()));
        std::size_t sweeps = 0;
        double change = 0;
        do {
            progress.Step(sweeps, most);
            change = solver.Sweep(*level, held);
            ++sweeps;
        } while (change > limit && sweeps < most);
        if (stride == 1) {
            result.sweeps = sweeps;
            result.lastChange = change;
            result.limit = limit;
            // Running out of sweeps raises no error: the surface is returned all the same, with
            // converged false.
            result.converged = change <= limit;
            fill(level.get());
            return result;
        }
        coarse = std::move(level);
    }
}

}  // namespace kraneol
