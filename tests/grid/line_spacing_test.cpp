// The heading and the spacing of the survey lines, found from the readings.
#include "grid/line_spacing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "dbf/dbf.h"
#include "grid_test_lines.h"

namespace kraneol {
namespace {

double Flat(double, double) { return 50000; }

// Neighbouring lines run opposite ways, so their directions differ by half a turn yet must give
// one heading; the far origin makes the tolerances hold at coordinates in the millions.
TEST(LineLayoutOf, HeadingAndSpacingOfParallelLines) {
    struct Case {
        const char* name;
        double heading;
        double spacing;
    };
    const Case cases[] = {
        {"along x", 0, 100},
        {"just off x either way", 0.001, 250},
        {"north-east", std::numbers::pi / 6, 80},
        {"along y", std::numbers::pi / 2, 400},
        {"just short of a half turn", std::numbers::pi - 0.002, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LineData data =
            test::ParallelLines(9, c.spacing, 2000, 10, c.heading, Flat, 1e5, 7e6);
        const LineLayout layout = LineLayoutOf(data);
        EXPECT_NEAR(layout.spacing, c.spacing, 1e-6 * c.spacing);
        // A heading is known only to a half turn. The remainder folds the difference into -π/2 ..
        // π/2, so an answer a hair under π for a line along x counts as near 0, not 3.14 off.
        EXPECT_NEAR(std::remainder(layout.heading - c.heading, std::numbers::pi), 0, 1e-9);
        EXPECT_GE(layout.heading, 0);
        EXPECT_LT(layout.heading, std::numbers::pi);
    }
}

// The survey lines lie at y = 0, 100, 200, 250, 300 .. 600, so the gaps are 100, 100, 50, 50, 100,
// 100 and 100 m: the median is 100, where the mean would be about 86.
TEST(LineLayoutOf, MedianGapOverControlLinesAndInfills) {
    // Survey lines 100 m apart with one infill half-way and a line flown in two runs; the tie
    // lines across them do not count.
    LineData data = test::ParallelLines(7, 100, 1000, 10, 0, Flat);
    const LineData infill = test::ParallelLines(1, 0, 1000, 10, 0, Flat, 0, 250);
    for (const LinePoint& p : infill.points) data.points.push_back(p);
    data.lines.push_back(
        {50, false, data.points.size() - infill.points.size(), data.points.size()});
    const std::size_t split = (data.lines[2].begin + data.lines[2].end) / 2;
    // The second run takes the line's old end, so it is added before the first is cut at the
    // split; the other way round it would hold no points.
    data.lines.push_back({data.lines[2].number, false, split, data.lines[2].end});
    data.lines[2].end = split;
    const LineData ties = test::ParallelLines(3, 400, 600, 10, std::numbers::pi / 2, Flat, 0, 0);
    // The ties' ranges count from 0 in their own data, so they shift by the number of points held
    // before theirs are appended.
    const std::size_t offset = data.points.size();
    for (const LinePoint& p : ties.points) data.points.push_back(p);
    for (SurveyLine line : ties.lines) {
        line.control = true;
        line.number += 1000;
        line.begin += offset;
        line.end += offset;
        data.lines.push_back(line);
    }
    const LineLayout layout = LineLayoutOf(data);
    EXPECT_NEAR(layout.spacing, 100, 1e-6);
    EXPECT_NEAR(layout.heading, 0, 1e-9);
}

TEST(LineLayoutOf, RefusesASurveyWithoutTwoLinesApart) {
    struct Case {
        const char* name;
        LineData data;
    };
    LineData twoOnOne = test::ParallelLines(2, 0, 1000, 10, 0.3, Flat);
    LineData single = test::ParallelLines(1, 100, 1000, 10, 0.3, Flat);
    // A length of 0 gives floor(0 / 10) + 1 = 1 point a line, which has no direction.
    LineData points = test::ParallelLines(5, 100, 0, 10, 0.3, Flat);
    const Case cases[] = {{"two lines on one track", twoOnOne},
                          {"one line", single},
                          {"lines of one point", points},
                          {"nothing", LineData{}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(LineLayoutOf(c.data), Error);
    }
}

}  // namespace
}  // namespace kraneol
