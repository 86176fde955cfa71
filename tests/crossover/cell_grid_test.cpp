// The cell grid of the crossing search: every cell a segment passes through lists it, and the
// entries stay within their budget whatever the layout of the segments.
#include "crossover/cell_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace kraneol {
namespace {

using Index = CellGrid::Index;

struct Layout {
    std::vector<LinePoint> points;
    std::vector<Index> segments;  // the first point of each segment
};

LinePoint At(double x, double y) { return {x, y, 0, 0}; }

// One track through `corners`, a segment between each two in turn.
Layout Track(const std::vector<LinePoint>& corners) {
    Layout layout;
    layout.points = corners;
    for (std::size_t i = 0; i + 1 < corners.size(); ++i)
        layout.segments.push_back(static_cast<Index>(i));
    return layout;
}

// A control line run `passes` times along the diagonal of a square of `side`.
Layout BackAndForthAlongTheDiagonal(int passes, double side) {
    std::vector<LinePoint> corners;
    for (int k = 0; k <= passes; ++k) corners.push_back(k % 2 == 0 ? At(0, 0) : At(side, side));
    return Track(corners);
}

// Short segments on a lattice of `n` by `n` rows, the layout of an ordinary survey.
Layout Lattice(int n) {
    Layout layout;
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n; ++column) {
            layout.points.push_back(At(column * 10.0, row * 10.0 + 0.3 * column));
            if (column > 0) layout.segments.push_back(static_cast<Index>(layout.points.size() - 2));
        }
        layout.points.push_back(At(std::nan(""), 0));  // a gap between the rows
    }
    return layout;
}

// Long segments that fan out from one corner, each crossing many cells.
Layout Fan(int count) {
    Layout layout;
    for (int k = 0; k < count; ++k) {
        const double angle = 1.5 * k / count;
        layout.points.push_back(At(0, 0));
        layout.points.push_back(At(1000 * std::cos(angle), 1000 * std::sin(angle)));
        layout.segments.push_back(static_cast<Index>(2 * k));
    }
    return layout;
}

struct GridCase {
    const char* name;
    std::function<Layout()> make;
};

void PrintTo(const GridCase& c, std::ostream* out) { *out << c.name; }

const GridCase kLayouts[] = {
    {"OneSegment",
     [] {
         return Track({At(0, 0), At(3, 4)});
     }},
    {"ShortSegmentsOnALattice", [] { return Lattice(40); }},
    {"LongSegmentsFanningOut", [] { return Fan(300); }},
    {"AlongTheDiagonalAThousandTimes", [] { return BackAndForthAlongTheDiagonal(1000, 100); }},
    {"AlongTheDiagonal200000Times", [] { return BackAndForthAlongTheDiagonal(200000, 7e4); }},
    {"TinyExtent",
     [] {
         return Track({At(0, 0), At(1e-200, 3e-200), At(2e-200, 0)});
     }},
    {"HugeExtent",
     [] {
         return Track({At(-1e150, -1e150), At(1e150, 1e150), At(1e150, 0)});
     }},
    {"OnOneStraightLine",
     [] {
         return Track({At(0, 5), At(10, 5), At(20, 5), At(30, 5), At(40, 5)});
     }},
};

class CellGridLayout : public ::testing::TestWithParam<GridCase> {};

TEST_P(CellGridLayout, EntriesStayWithinTheirBudget) {
    const Layout layout = GetParam().make();
    const CellGrid grid(layout.points, layout.segments);
    EXPECT_LE(grid.Entries(),
              CellGrid::kEntriesPerSegment * std::max<std::size_t>(layout.segments.size(), 64));
    EXPECT_LE(static_cast<double>(grid.Cells()), CellGrid::kMostCells);
}

// Points along each segment (its ends and 64 steps between) lie in cells that list it: a
// survey segment through any of them is tested against it.
TEST_P(CellGridLayout, EveryCellASegmentPassesThroughListsIt) {
    const Layout layout = GetParam().make();
    if (layout.segments.size() > 5000) GTEST_SKIP() << "the budget case only";
    const CellGrid grid(layout.points, layout.segments);
    for (std::size_t k = 0; k < layout.segments.size(); ++k) {
        const LinePoint& a = layout.points[layout.segments[k]];
        const LinePoint& b = layout.points[layout.segments[k] + 1];
        for (int step = 0; step <= 64; ++step) {
            const double f = step / 64.0;
            const LinePoint p = At(a.x + f * (b.x - a.x), a.y + f * (b.y - a.y));
            // The cells a zero-length probe at p touches.
            std::set<std::size_t> cells;
            grid.ForEachCell(p, p, [&](std::size_t cell) { cells.insert(cell); });
            ASSERT_FALSE(cells.empty());
            bool listed = false;
            for (const std::size_t cell : cells)
                for (const Index* e = grid.CellBegin(cell); e != grid.CellEnd(cell); ++e)
                    listed = listed || *e == k;
            ASSERT_TRUE(listed) << "segment " << k << " at step " << step;
            ASSERT_TRUE(grid.AnyListed(&p, &p + 1));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, CellGridLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kraneol
