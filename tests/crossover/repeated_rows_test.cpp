// Rows read once where a file repeats them, the map from the file's rows back to the points, and
// the breaks of a track at a jump far beyond its line's usual step.
#include "crossover/repeated_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "same_crossings.h"

namespace kraneol {
namespace {

constexpr double kGap = std::numeric_limits<double>::quiet_NaN();

// A line of the file: its number and its rows, each a point of the x given and the reading x + 1
// (the time x * 10), or a gap in the reading where x is negative.
struct LineRows {
    std::int32_t number;
    std::vector<double> xs;
};

LineData Rows(const std::vector<LineRows>& lines) {
    LineData data;
    for (const LineRows& line : lines) {
        const std::size_t begin = data.points.size();
        for (const double x : line.xs)
            data.points.push_back({x, 2 * x, 10 * x, x < 0 ? kGap : x + 1});
        data.lines.push_back({line.number, false, begin, data.points.size()});
    }
    return data;
}

struct RepeatCase {
    const char* name;
    std::vector<LineRows> file;
    std::vector<LineRows> read;           // the lines as they are kept
    std::vector<std::size_t> pointOfRow;  // for each row of the file
    std::size_t blocks;
    std::int32_t firstLine;
};

class DropRepeatedRowsTest : public ::testing::TestWithParam<RepeatCase> {};

const RepeatCase kRepeats[] = {
    {"NothingRepeated",
     {{1, {0, 1, 2}}, {2, {0, 1}}},
     {{1, {0, 1, 2}}, {2, {0, 1}}},
     {0, 1, 2, 3, 4},
     0,
     0},
    {"LineWrittenTwiceInItsBlock",
     {{7, {0, 1, 2, 0, 1, 2}}, {8, {5, 6}}},
     {{7, {0, 1, 2}}, {8, {5, 6}}},
     {0, 1, 2, 0, 1, 2, 3, 4},
     1,
     7},
    {"RepeatedBlockOfItsOwn",
     {{1, {0, 1, 2}}, {2, {5, 6}}, {1, {0, 1, 2}}},
     {{1, {0, 1, 2}}, {2, {5, 6}}},
     {0, 1, 2, 3, 4, 0, 1, 2},
     1,
     1},
    {"EveryLineTwiceTheFirstToldIsTheFirstRead",
     {{3, {0, 1, 0, 1}}, {4, {5, 6, 5, 6}}},
     {{3, {0, 1}}, {4, {5, 6}}},
     {0, 1, 0, 1, 2, 3, 2, 3},
     2,
     3},
    {"ConsecutiveRepeatedRows", {{1, {0, 1, 1, 1, 2}}}, {{1, {0, 1, 2}}}, {0, 1, 1, 1, 2}, 0, 0},
    {"GapsRepeatedToo", {{1, {0, -1, 2, 0, -1, 2}}}, {{1, {0, -1, 2}}}, {0, 1, 2, 0, 1, 2}, 1, 1},
    {"RepeatedRowsInsideTheCopiedBlock",
     {{1, {0, 1, 1, 2, 0, 1, 1, 2}}, {2, {9}}},
     {{1, {0, 1, 2}}, {2, {9}}},
     {0, 1, 1, 2, 0, 1, 1, 2, 3},
     1,
     1},
    {"ACopyCutShort", {{1, {0, 1, 2, 3, 0, 1}}}, {{1, {0, 1, 2, 3}}}, {0, 1, 2, 3, 0, 1}, 1, 1},
    // The same number on another line starts no copy: each line has its own rows.
    {"SameRowsOnTwoLines",
     {{1, {0, 1}}, {2, {0, 1}}},
     {{1, {0, 1}}, {2, {0, 1}}},
     {0, 1, 2, 3},
     0,
     0},
};

TEST_P(DropRepeatedRowsTest, KeepsTheFirstOfEachAndMapsEveryRow) {
    const RepeatCase& c = GetParam();
    LineData data = Rows(c.file);
    const std::size_t rows = data.points.size();
    DropRepeatedRows(data);
    const LineData expected = Rows(c.read);
    ASSERT_EQ(data.points.size(), expected.points.size());
    for (std::size_t p = 0; p < data.points.size(); ++p) {
        EXPECT_EQ(data.points[p].x, expected.points[p].x) << p;
        EXPECT_EQ(std::isnan(data.points[p].reading), std::isnan(expected.points[p].reading)) << p;
    }
    ASSERT_EQ(data.lines.size(), expected.lines.size());
    for (std::size_t k = 0; k < data.lines.size(); ++k) {
        EXPECT_EQ(data.lines[k].number, expected.lines[k].number) << k;
        EXPECT_EQ(data.lines[k].begin, expected.lines[k].begin) << k;
        EXPECT_EQ(data.lines[k].end, expected.lines[k].end) << k;
    }
    EXPECT_EQ(RowsOf(data), rows);
    ASSERT_EQ(c.pointOfRow.size(), rows);
    for (std::size_t row = 0; row < rows; ++row)
        EXPECT_EQ(PointOfRow(data, row), c.pointOfRow[row]) << "row " << row;
    EXPECT_EQ(data.repeatedBlocks, c.blocks);
    if (c.blocks > 0) {
        EXPECT_EQ(data.firstRepeatedLine, c.firstLine);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DropRepeatedRowsTest, ::testing::ValuesIn(kRepeats),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DropRepeatedRows, ARowAlikeButForItsReadingIsNoRepeat) {
    LineData data = Rows({{1, {0, 1, 2}}});
    data.points.push_back({0, 0, 0, 1.5});  // the first row's place and time, another reading
    data.lines[0].end = data.points.size();
    DropRepeatedRows(data);
    EXPECT_EQ(data.points.size(), 4u);
    EXPECT_TRUE(data.repeats.empty());
}

struct BreakCase {
    const char* name;
    std::vector<double> xs;
    double factor;
    std::vector<std::size_t> partEnds;  // the end of each part, as a point index
};

class BreakTracksAtJumpsTest : public ::testing::TestWithParam<BreakCase> {};

const BreakCase kBreaks[] = {
    {"AJumpBack", {500, 501, 502, 503, 504, 505, 100, 101, 102}, kJumpFactor, {6, 9}},
    {"AJumpAhead", {0, 1, 2, 3, 4, 5, 300, 301, 302}, kJumpFactor, {6, 9}},
    // A gap breaks the track there already: no break is counted.
    {"AGapAtTheJump", {0, 1, 2, 3, 4, 5, -1, 300, 301, 302}, kJumpFactor, {10}},
    {"ALongStepWithinTheFactor", {0, 1, 2, 3, 4, 5, 45, 46, 47}, kJumpFactor, {9}},
    {"ASmallerFactorBreaksIt", {0, 1, 2, 3, 4, 5, 45, 46, 47}, 30, {6, 9}},
    {"TwoJumps", {0, 1, 2, 3, 500, 501, 502, 1000, 1001, 1002}, kJumpFactor, {4, 7, 10}},
    {"TooFewStepsToKnowTheUsualOne", {0, 1, 500}, kJumpFactor, {3}},
    {"StandingStill", {0, 0, 0, 0, 500}, kJumpFactor, {5}},
};

TEST_P(BreakTracksAtJumpsTest, SplitsTheLineIntoParts) {
    const BreakCase& c = GetParam();
    LineData data = Rows({{4, c.xs}});
    BreakTracksAtJumps(data, c.factor);
    ASSERT_EQ(data.lines.size(), c.partEnds.size());
    EXPECT_EQ(data.breaks, c.partEnds.size() - 1);
    std::size_t begin = 0;
    for (std::size_t k = 0; k < data.lines.size(); ++k) {
        EXPECT_EQ(data.lines[k].number, 4);
        EXPECT_EQ(data.lines[k].begin, begin) << k;
        EXPECT_EQ(data.lines[k].end, c.partEnds[k]) << k;
        begin = c.partEnds[k];
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, BreakTracksAtJumpsTest, ::testing::ValuesIn(kBreaks),
                         [](const auto& info) { return std::string(info.param.name); });

// A survey large enough to be looked at on many threads: one repeated row in its last line and one
// jump in every hundredth line, each found where it is, on any count of threads.
TEST(DropRepeatedRows, ALargeSurveyOnManyThreadsFindsItsOneRepeatAndItsJumps) {
    const auto survey = [] {
        std::vector<LineRows> lines;
        for (std::int32_t line = 0; line < 400; ++line) {
            std::vector<double> xs;
            for (int k = 0; k < 1000; ++k)
                xs.push_back(line * 10000.0 + k + (line % 100 == 7 && k >= 500 ? 3000 : 0));
            lines.push_back({line + 1, xs});
        }
        lines.back().xs.push_back(lines.back().xs.back());
        return Rows(lines);
    };
    for (const int threads : {1, 8}) {
        SCOPED_TRACE(threads);
        LineData data = test::OnThreads(threads, [&] {
            LineData read = survey();
            DropRepeatedRows(read);
            BreakTracksAtJumps(read);
            return read;
        });
        ASSERT_EQ(data.repeats.size(), 1u);
        EXPECT_EQ(data.repeats[0].row, 400u * 1000);
        EXPECT_EQ(data.repeats[0].of, 400u * 1000 - 1);
        EXPECT_EQ(data.points.size(), 400u * 1000);
        EXPECT_EQ(data.breaks, 4u);
        ASSERT_EQ(data.lines.size(), 404u);
        EXPECT_EQ(data.lines[7].end, 7u * 1000 + 500);
        EXPECT_EQ(data.lines[8].begin, 7u * 1000 + 500);
        EXPECT_EQ(data.lines[8].number, 8);
    }
}

}  // namespace
}  // namespace kraneol
