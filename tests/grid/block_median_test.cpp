// The grid's nodes over the readings and the median of each cell.
#include "grid/block_median.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "dbf/dbf.h"

namespace kraneol {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::vector<double> Values(const std::vector<LinePoint>& points) {
    std::vector<double> values;
    for (const LinePoint& p : points) values.push_back(p.reading);
    return values;
}

TEST(GeometryCovering, EdgesOnWholeCellsAroundTheReadings) {
    const std::vector<LinePoint> points = {
        {12.5, 7, 0, 1}, {47, 33.2, 0, 2}, {kNaN, 1000, 0, 3}, {-500, 500, 0, kNaN}};
    const GridGeometry g = GeometryCovering(points, Values(points), 10, "м");
    EXPECT_EQ(g.west, 10);
    EXPECT_EQ(g.north, 40);
    EXPECT_EQ(g.East(), 50);
    EXPECT_EQ(g.South(), 0);
    EXPECT_EQ(g.columns, 5u);
    EXPECT_EQ(g.rows, 5u);
}

TEST(GeometryCovering, RefusesWhatCannotBeAGrid) {
    struct Case {
        const char* name;
        std::vector<LinePoint> points;
        double cell;
    };
    const Case cases[] = {
        {"no usable reading", {{kNaN, 0, 0, 1}, {0, 0, 0, kNaN}}, 10},
        {"cell of 0", {{0, 0, 0, 1}, {100, 100, 0, 1}}, 0},
        {"negative cell", {{0, 0, 0, 1}, {100, 100, 0, 1}}, -5},
        {"cell not a number", {{0, 0, 0, 1}, {100, 100, 0, 1}}, kNaN},
        {"too many nodes", {{0, 0, 0, 1}, {1e6, 1e6, 0, 1}}, 1},
        {"coordinates far apart", {{-1e150, -1e150, 0, 1}, {1e150, 1e150, 0, 1}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(GeometryCovering(c.points, Values(c.points), c.cell, "м"), Error);
    }
}

// The nodes a grid may have grow with its readings: a few readings at a fine cell are refused
// with the cell and the count of nodes, while the same cell over many readings, or a small grid
// of few readings, is a grid.
TEST(GeometryCovering, BoundsTheNodesByTheReadings) {
    // `count` readings on a diagonal from (0, 0) to (extent, extent).
    const auto diagonal = [](std::size_t count, double extent) {
        std::vector<LinePoint> points;
        for (std::size_t k = 0; k < count; ++k) {
            const double at = extent * static_cast<double>(k) / static_cast<double>(count - 1);
            points.push_back({at, at, 0, 1});
        }
        return points;
    };
    struct Case {
        const char* name;
        std::size_t readings;
        double extent;
        double cell;
        bool refused;
    };
    const Case cases[] = {
        // 1001 x 1001 nodes: beyond the first million for 2 readings.
        {"two readings, a million nodes", 2, 1000, 1, true},
        {"two readings, a quarter million nodes", 2, 50, 0.1, false},
        // 2001 x 2001 nodes, 100 for each of 10,000 readings allowed.
        {"400 nodes a reading", 10'000, 10'000, 5, true},
        // 1001 x 1001 nodes, 100 for each of 20,000 readings allowed.
        {"50 nodes a reading", 20'000, 10'000, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<LinePoint> points = diagonal(c.readings, c.extent);
        if (!c.refused) {
            EXPECT_NO_THROW(GeometryCovering(points, Values(points), c.cell, "м"));
            continue;
        }
        try {
            GeometryCovering(points, Values(points), c.cell, "м");
            ADD_FAILURE() << "not refused";
        } catch (const Error& error) {
            const std::string nodes = std::to_string(
                static_cast<std::size_t>(std::pow(std::floor(c.extent / c.cell) + 1, 2)));
            const std::string message = error.what();
            EXPECT_NE(message.find("ячейкой " + ShortestText(c.cell) + " м"), std::string::npos)
                << message;
            EXPECT_NE(message.find(nodes + " узлов на " + std::to_string(c.readings)),
                      std::string::npos)
                << message;
            EXPECT_NE(message.find("--cell"), std::string::npos) << message;
        }
    }
}

TEST(BlockMedian, OneMedianOfXYAndValuePerCell) {
    // Cells of 10 m; nodes at multiples of 10, each cell ±5 m about its node.
    const std::vector<LinePoint> points = {
        // node (0, 0): three readings, an odd count
        {1, 1, 0, 1},
        {-2, 3, 0, 10},
        {4, -4, 0, 2},
        // node (20, 0): four readings, the mean of the middle two
        {19, 0, 0, 1},
        {21, 1, 0, 2},
        {22, 2, 0, 3},
        {24, 3, 0, 100},
        // left out: no value, no position
        {10, 0, 0, kNaN},
        {kNaN, 0, 0, 5},
        // node (0, 10): one reading
        {0, 10, 0, 7}};
    const GridGeometry g = GeometryCovering(points, Values(points), 10, "м");
    const std::vector<GridReading> medians = BlockMedian(points, Values(points), g);
    ASSERT_EQ(medians.size(), 3u);
    // In the order of the nodes: the north row first.
    EXPECT_EQ(medians[0].x, 0);
    EXPECT_EQ(medians[0].y, 10);
    EXPECT_EQ(medians[0].value, 7);
    EXPECT_EQ(medians[1].x, 1);
    EXPECT_EQ(medians[1].y, 1);
    EXPECT_EQ(medians[1].value, 2);
    EXPECT_EQ(medians[2].x, 21.5);
    EXPECT_EQ(medians[2].y, 1.5);
    EXPECT_EQ(medians[2].value, 2.5);
}

TEST(BlockMedian, ReadingsOutsideTheGridLeftOut) {
    const std::vector<LinePoint> points = {{0, 0, 0, 1}, {10, 10, 0, 2}, {100, 100, 0, 3}};
    GridGeometry g;
    g.west = 0;
    g.north = 10;
    g.cell = 10;
    g.columns = 2;
    g.rows = 2;
    const std::vector<GridReading> medians = BlockMedian(points, Values(points), g);
    ASSERT_EQ(medians.size(), 2u);
    EXPECT_EQ(medians[0].value, 2);
    EXPECT_EQ(medians[1].value, 1);
    EXPECT_EQ(NodeOf(g, 14.9, 5.1), 1u);
    EXPECT_EQ(NodeOf(g, 15.1, 5.1), g.Count());
    // Half-way between two nodes: the even one, as GMT's blocks.
    EXPECT_EQ(NodeOf(g, 5, 10), 0u);
    EXPECT_EQ(NodeOf(g, 15, 10), g.Count());
    EXPECT_EQ(NodeOf(g, 0, 5), 0u);
    EXPECT_EQ(NodeOf(g, 10, -5), g.Count());
    EXPECT_EQ(NodeOf(g, 10, 15), 1u);
}

}  // namespace
}  // namespace kraneol
