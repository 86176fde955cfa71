// The surface in tension on small grids with known answers.
#include "grid/minimum_curvature.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dbf/dbf.h"
#include "grid/block_median.h"
#include "grid_test_lines.h"

namespace kraneol {
namespace {

GridGeometry Square(std::size_t nodes, double cell) {
    GridGeometry g;
    g.west = 1000;
    g.north = 5000;
    g.cell = cell;
    g.columns = nodes;
    g.rows = nodes;
    return g;
}

TEST(MinimumCurvature, APlaneIsReproducedExactly) {
    struct Case {
        const char* name;
        double tension;
        std::vector<GridReading> readings;
    };
    const auto plane = [](double x, double y) { return 48000 + 0.25 * x - 0.125 * y; };
    std::vector<GridReading> scattered;
    for (int k = 0; k < 40; ++k) {
        const double x = 1000 + std::fmod(k * 37.3, 300);
        const double y = 5000 - std::fmod(k * 71.9, 300);
        scattered.push_back({x, y, plane(x, y)});
    }
    const std::vector<GridReading> corner = {{1000, 5000, plane(1000, 5000)},
                                             {1300, 4990, plane(1300, 4990)},
                                             {1150, 4700, plane(1150, 4700)}};
    const Case cases[] = {{"tension 0.25", 0.25, scattered},
                          {"minimum curvature", 0, scattered},
                          {"harmonic", 1, scattered},
                          {"three readings", 0.25, corner}};
    const GridGeometry g = Square(31, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MinimumCurvatureResult result = MinimumCurvature(c.readings, g, {c.tension});
        for (std::size_t r = 0; r < g.rows; ++r)
            for (std::size_t col = 0; col < g.columns; ++col)
                ASSERT_NEAR(result.values[r * g.columns + col], plane(g.X(col), g.Y(r)), 1e-9);
    }
}

// A smooth field sampled along lines much closer than its wavelengths, gridded at a quarter of
// the line spacing: the grid follows the field between the lines to a small part of its range.
TEST(MinimumCurvature, ASmoothFieldSampledDenselyIsReproduced) {
    const auto field = [](double x, double y) {
        return 50000 + 40 * std::sin(x / 350) * std::cos(y / 500) + 0.01 * x;
    };
    struct Case {
        double tension;
        double rms;  // nT, of a field of 80 nT from trough to crest
        double largest;
    };
    // The more tension, the less the surface bends between the lines: the further off.
    for (const Case c : {Case{0.0, 0.003, 0.01}, Case{0.25, 0.015, 0.05}, Case{0.75, 0.06, 0.2}}) {
        const double tension = c.tension;
        SCOPED_TRACE(tension);
        const LineData data = test::ParallelLines(41, 50, 2000, 5, 0, field);
        const std::vector<double> values = test::ReadingsOf(data);
        const GridGeometry g = GeometryCovering(data.points, values, 12.5, "м");
        const std::vector<GridReading> medians = BlockMedian(data.points, values, g);
        const MinimumCurvatureResult result = MinimumCurvature(medians, g, {tension});
        EXPECT_TRUE(result.converged);
        EXPECT_LE(result.lastChange, result.limit);
        double squares = 0;
        double largest = 0;
        std::size_t count = 0;
        for (std::size_t r = 8; r + 8 < g.rows; ++r) {
            for (std::size_t c = 8; c + 8 < g.columns; ++c) {
                const double error = result.values[r * g.columns + c] - field(g.X(c), g.Y(r));
                squares += error * error;
                largest = std::max(largest, std::fabs(error));
                ++count;
            }
        }
        EXPECT_LT(std::sqrt(squares / static_cast<double>(count)), c.rms);
        EXPECT_LT(largest, c.largest);
    }
}

// One reading off the plane of the others: the surface rises to it and peaks at its node.
TEST(MinimumCurvature, PassesThroughTheReadings) {
    const GridGeometry g = Square(41, 10);
    std::vector<GridReading> readings;
    for (int k = 0; k <= 40; k += 8)
        for (int m = 0; m <= 40; m += 8)
            readings.push_back({g.X(static_cast<std::size_t>(k)) + 2.5,
                                g.Y(static_cast<std::size_t>(m)) - 3.5,
                                k == 16 && m == 24 ? 10.0 : 0.0});
    const MinimumCurvatureResult result = MinimumCurvature(readings, g, {0.25, 1e-7, 5000});
    ASSERT_TRUE(result.converged);
    // The peak reading lies a quarter and a third of a cell off its node.
    const double peakNode = result.values[24 * g.columns + 16];
    EXPECT_GT(peakNode, 5);
    double highest = -1e9;
    std::size_t highestNode = 0;
    for (std::size_t n = 0; n < g.Count(); ++n)
        if (result.values[n] > highest) highest = result.values[n], highestNode = n;
    EXPECT_EQ(highestNode, 24 * g.columns + 16);
    // Far from the peak the surface is near the others' 0 (their plane is pulled by the peak).
    EXPECT_LT(std::fabs(result.values[0 * g.columns + 40]), 1.5);
}

TEST(MinimumCurvature, RefusesBadOptions) {
    const std::vector<GridReading> readings = {{0, 0, 1}, {10, 0, 2}, {0, 10, 3}};
    const GridGeometry g = Square(5, 10);
    EXPECT_THROW(MinimumCurvature(readings, g, {-0.1}), Error);
    EXPECT_THROW(MinimumCurvature(readings, g, {1.5}), Error);
    EXPECT_THROW(MinimumCurvature(readings, g, {0.25, 0}), Error);
    EXPECT_THROW(MinimumCurvature({}, g, {0.25}), Error);
}

}  // namespace
}  // namespace kraneol
