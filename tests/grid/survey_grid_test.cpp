// The survey's readings to a grid: the default cell and blank distance, and the empty cells.
#include "grid/survey_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dbf/dbf.h"
#include "grid/blanking.h"
#include "grid/block_median.h"
#include "grid_test_lines.h"

namespace kraneol {
namespace {

double Gentle(double x, double y) { return 50000 + 0.01 * x + 5 * std::sin(y / 700); }

TEST(GridSurvey, CellAndBlankDefaultFromTheLineSpacing) {
    const LineData data = test::ParallelLines(9, 200, 3000, 10, 0, Gentle);
    // An empty request leaves both to the spacing of 200 m: a quarter of it for the cell, one and
    // a half of it for the blank distance.
    const SurveyGrid result = GridSurvey(data, test::ReadingsOf(data), {});
    ASSERT_TRUE(result.layout);
    EXPECT_NEAR(result.layout->spacing, 200, 1e-9);
    EXPECT_NEAR(result.grid.geometry.cell, 50, 1e-9);
    EXPECT_NEAR(result.blank, 300, 1e-9);
    // Lines from y = 0 to 1600 and x = 0 to 3000: 61 x 33 nodes, every one within 300 m.
    EXPECT_EQ(result.grid.geometry.columns, 61u);
    EXPECT_EQ(result.grid.geometry.rows, 33u);
    for (const double value : result.grid.values) ASSERT_TRUE(std::isfinite(value));
}

TEST(RoundedCell, TwoSignificantFigures) {
    // A half goes up: 62.5 becomes 63, where rounding to even would give 62. The tolerance is
    // relative, as the cells run from 0.033 to 1200.
    const std::pair<double, double> cases[] = {{24.976, 25},     {62.5, 63}, {33.3333, 33},
                                               {0.03333, 0.033}, {250, 250}, {1234, 1200}};
    for (const auto& [cell, rounded] : cases)
        EXPECT_NEAR(RoundedCell(cell), rounded, 1e-12 * rounded);
}

TEST(GridSurvey, GivenCellAndBlankNeedNoSpacing) {
    // One line: no spacing to find, but none needed.
    const LineData data = test::ParallelLines(1, 0, 1000, 10, 0.5, Gentle);
    GridRequest request;
    request.cell = 20;
    request.blank = 45;
    const SurveyGrid result = GridSurvey(data, test::ReadingsOf(data), request);
    EXPECT_FALSE(result.layout);
    EXPECT_EQ(result.grid.geometry.cell, 20);
    std::size_t filled = 0;
    for (const double value : result.grid.values) filled += std::isfinite(value) ? 1 : 0;
    // The line slants across its grid: nodes along it are filled, while the corners to either
    // side, some 420 m off, are beyond 45 m and empty.
    EXPECT_GT(filled, 0u);
    EXPECT_LT(filled, result.grid.values.size());
    // Without a cell the default needs a line spacing, which one line cannot give, even with the
    // blank distance set.
    request.cell.reset();
    EXPECT_THROW(GridSurvey(data, test::ReadingsOf(data), request), Error);
    // The cell is put back so that only the blank distance of 0 is left to refuse.
    request.cell = 20;
    request.blank = 0;
    EXPECT_THROW(GridSurvey(data, test::ReadingsOf(data), request), Error);
}

// Each node is checked against a search through all the readings. A node exactly at the limit
// stays: around the reading at 100, 100 with 45 m, a node 40 m across and 20 m down (44.7 m) is
// kept, one 40 and 30 m off (50 m) is emptied.
TEST(BlankBeyond, EmptiesNodesFurtherThanTheDistanceFromAReading) {
    GridGeometry g;
    g.west = 0;
    g.north = 200;
    g.cell = 10;
    g.columns = 21;
    g.rows = 21;
    struct Case {
        const char* name;
        std::vector<GridReading> readings;
        double distance;
    };
    const Case cases[] = {
        {"one reading", {{100, 100, 1}}, 45},
        {"two readings", {{0, 0, 1}, {200, 130, 1}}, 72},
        {"on a corner, far", {{200, 200, 1}}, 150},
        {"off its node", {{53, 148, 1}}, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Grid grid{g, std::vector<double>(g.Count(), 1.0)};
        BlankBeyond(grid, c.readings, c.distance);
        for (std::size_t r = 0; r < g.rows; ++r) {
            for (std::size_t col = 0; col < g.columns; ++col) {
                double nearest = std::numeric_limits<double>::infinity();
                for (const GridReading& reading : c.readings) {
                    // The distance runs from the reading's node, not from the reading itself;
                    // nodes are numbered row by row, so the remainder is the column and the
                    // quotient the row.
                    const std::size_t node = NodeOf(g, reading.x, reading.y);
                    const double dx = g.X(col) - g.X(node % g.columns);
                    const double dy = g.Y(r) - g.Y(node / g.columns);
                    nearest = std::min(nearest, std::hypot(dx, dy));
                }
                ASSERT_EQ(std::isnan(grid.At(col, r)), nearest > c.distance)
                    << col << " " << r << " " << nearest;
            }
        }
    }
    Grid kept{g, std::vector<double>(g.Count(), 1.0)};
    BlankBeyond(kept, {{0, 0, 1}}, std::numeric_limits<double>::infinity());
    for (const double value : kept.values) EXPECT_EQ(value, 1.0);
}

}  // namespace
}  // namespace kraneol
