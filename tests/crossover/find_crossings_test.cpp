// The crossing finder on hand-computed cases, and against a test of every pair of segments on
// random tracks.
#include "crossover/find_crossings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <tuple>
#include <vector>

#include "same_crossings.h"
#include "test_support.h"

namespace kraneol {
namespace {

using test::ExpectSameCrossings;
using test::OnThreads;

constexpr double kGap = std::numeric_limits<double>::quiet_NaN();

struct Track {
    std::int32_t number;
    bool control;
    std::vector<LinePoint> points;
};

LineData Tracks(const std::vector<Track>& tracks) {
    LineData data;
    for (const Track& track : tracks) {
        const std::size_t begin = data.points.size();
        data.points.insert(data.points.end(), track.points.begin(), track.points.end());
        data.lines.push_back({track.number, track.control, begin, data.points.size()});
    }
    return data;
}

// A point whose time and reading tell where it is: time 1000 x + y, reading x - y.
LinePoint P(double x, double y) { return {x, y, 1000 * x + y, x - y}; }

// The control line 100 along y = 0 from x = 0 to x = 10, with a vertex at x = 5.
Track Control() { return {100, true, {P(0, 0), P(5, 0), P(10, 0)}}; }

std::vector<std::pair<double, double>> Positions(const CrossingSearch& search) {
    std::vector<std::pair<double, double>> positions;
    for (const Crossing& c : search.crossings) positions.emplace_back(c.x, c.y);
    return positions;
}

using Positions_ = std::vector<std::pair<double, double>>;

struct GeometryCase {
    const char* name;
    std::vector<LinePoint> survey;
    Positions_ crossings;
    std::size_t collinearOverlaps;
};

void PrintTo(const GeometryCase& c, std::ostream* out) { *out << c.name; }

class CrossingGeometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(CrossingGeometry, FindsEachIntersectionOnce) {
    const GeometryCase& c = GetParam();
    const CrossingSearch search = FindCrossings(Tracks({Control(), {7, false, c.survey}}));
    EXPECT_EQ(Positions(search), c.crossings);
    EXPECT_EQ(search.collinearOverlaps, c.collinearOverlaps);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CrossingGeometry,
    ::testing::Values(
        GeometryCase{"Interior", {P(2, -1), P(2, 1)}, {{2, 0}}, 0},
        GeometryCase{"ThroughControlVertex", {P(5, -1), P(5, 1)}, {{5, 0}}, 0},
        GeometryCase{"ThroughSurveyVertex", {P(3, -2), P(3, 0), P(3, 2)}, {{3, 0}}, 0},
        GeometryCase{"VertexOnVertex", {P(4, -1), P(5, 0), P(6, 1)}, {{5, 0}}, 0},
        GeometryCase{"DiagonalThroughVertex", {P(4, -1), P(6, 1)}, {{5, 0}}, 0},
        GeometryCase{
            "TouchAtSurveyVertexWithoutCrossing", {P(2, 1), P(3, 0), P(4, 1)}, {{3, 0}}, 0},
        GeometryCase{"SurveyEndsOnControl", {P(7, 3), P(7, 0)}, {{7, 0}}, 0},
        GeometryCase{"SurveyStartsAtControlEnd", {P(10, 0), P(12, 2)}, {{10, 0}}, 0},
        GeometryCase{"Parallel", {P(0, 1), P(10, 1)}, {}, 0},
        GeometryCase{"OnTheLineBeyondTheEnd", {P(11, 0), P(14, 0)}, {}, 0},
        // Both control segments overlap the survey segment.
        GeometryCase{"CollinearOverlap", {P(2, 0), P(7, 0)}, {}, 2},
        GeometryCase{"InAlongAndOut", {P(3, -2), P(3, 0), P(4, 0), P(4, 2)}, {{3, 0}, {4, 0}}, 1},
        GeometryCase{"EndToEndOnOneLine", {P(10, 0), P(12, 0)}, {{10, 0}}, 0},
        GeometryCase{"ZigzagCrossesThreeTimes",
                     {P(8, 1), P(7, -1), P(2, 1), P(1, -1)},
                     {{1.5, 0}, {4.5, 0}, {7.5, 0}},
                     0},
        GeometryCase{"SurveyPointRepeatedOnTheControlLine",
                     {P(6, -1), P(6, 0), P(6, 0), P(6, 1)},
                     {{6, 0}},
                     0},
        GeometryCase{"GapBreaksTheTrack", {P(2, -1), {kGap, kGap, kGap, kGap}, P(2, 1)}, {}, 0},
        GeometryCase{"GapInTheReadingBreaksTheTrack", {P(2, -1), {2, 1, 2001, kGap}}, {}, 0},
        GeometryCase{"GapElsewhereLeavesTheCrossing",
                     {P(2, -1), P(2, 1), {kGap, 0, 0, 0}, P(3, 2)},
                     {{2, 0}},
                     0}),
    [](const auto& info) { return std::string(info.param.name); });

// A line of the largest size the readers take, from (9e148, -9e148) to (-9e148, 9e148), beside
// an ordinary survey that it does not touch: rounding at that size must not make its segment
// look collinear with theirs. Crossings and overlaps are those of the survey alone, also with the
// line as a control line.
TEST(CrossingGeometryAtLargeSizes, AHugeLineAddsNoFalseOverlap) {
    for (const bool hugeControl : {false, true}) {
        SCOPED_TRACE(hugeControl ? "a control line" : "a survey line");
        std::vector<Track> tracks = {{100, true, {P(1000, 5000), P(1005, 5000), P(1010, 5000)}},
                                     {101, true, {P(1000, 5004), P(1010, 5004)}}};
        for (int k = 0; k < 5; ++k)
            tracks.push_back({k + 1, false, {P(1001 + 2 * k, 4999), P(1001 + 2 * k, 5005)}});
        // One survey segment along the control line: a real overlap, counted.
        tracks.push_back({20, false, {P(1006, 5000), P(1008, 5000)}});
        const CrossingSearch alone = FindCrossings(Tracks(tracks));
        ASSERT_EQ(alone.crossings.size(), 10u);
        ASSERT_EQ(alone.collinearOverlaps, 1u);
        tracks.push_back({99, hugeControl, {P(9e148, -9e148), P(-9e148, 9e148)}});
        const CrossingSearch search = FindCrossings(Tracks(tracks));
        EXPECT_EQ(Positions(search), Positions(alone));
        EXPECT_EQ(search.collinearOverlaps, 1u);
    }
}

// Segments on one line at the largest sizes are still told as overlaps, and a huge segment that
// crosses an ordinary one is still found.
TEST(CrossingGeometryAtLargeSizes, RealOverlapsAndCrossingsStay) {
    const LineData overlap = Tracks({{1, true, {P(-9e148, -9e148), P(9e148, 9e148)}},
                                     {2, false, {P(-3e148, -3e148), P(3e148, 3e148)}}});
    EXPECT_EQ(FindCrossings(overlap).collinearOverlaps, 1u);
    EXPECT_TRUE(FindCrossings(overlap).crossings.empty());
    const LineData crossing =
        Tracks({{1, true, {P(-9e148, 9e148), P(9e148, -9e148)}}, {2, false, {P(-1, -1), P(1, 1)}}});
    const CrossingSearch search = FindCrossings(crossing);
    EXPECT_EQ(search.collinearOverlaps, 0u);
    ASSERT_EQ(search.crossings.size(), 1u);
    EXPECT_NEAR(search.crossings[0].x, 0, 1e-9);
    EXPECT_NEAR(search.crossings[0].y, 0, 1e-9);
}

TEST(CrossingInterpolation, WorkedExample) {
    // Control line 3 runs east from (0, 0) at 10:00:00 (36000 s), reading 50100, to (10, 0) at
    // 36100 s, reading 50200. Survey line 8 runs north from (4, -1) at 40000 s, reading 49990,
    // to (4, 3) at 40040 s, reading 50010. They cross at (4, 0): 0.4 of the control segment,
    // time 36000 + 0.4 * 100 = 36040 s, reading 50100 + 0.4 * 100 = 50140; 0.25 of the survey
    // segment, time 40000 + 0.25 * 40 = 40010 s, reading 49990 + 0.25 * 20 = 49995.
    const LineData data = Tracks({{3, true, {{0, 0, 36000, 50100}, {10, 0, 36100, 50200}}},
                                  {8, false, {{4, -1, 40000, 49990}, {4, 3, 40040, 50010}}}});
    const CrossingSearch search = FindCrossings(data);
    ASSERT_EQ(search.crossings.size(), 1u);
    const Crossing& c = search.crossings[0];
    EXPECT_EQ(c.controlLine, 3);
    EXPECT_EQ(c.surveyLine, 8);
    EXPECT_DOUBLE_EQ(c.x, 4);
    EXPECT_DOUBLE_EQ(c.y, 0);
    EXPECT_EQ(c.control.point, 0u);
    EXPECT_DOUBLE_EQ(c.control.fraction, 0.4);
    EXPECT_DOUBLE_EQ(c.control.time, 36040);
    EXPECT_DOUBLE_EQ(c.control.reading, 50140);
    EXPECT_EQ(c.survey.point, 2u);
    EXPECT_DOUBLE_EQ(c.survey.fraction, 0.25);
    EXPECT_DOUBLE_EQ(c.survey.time, 40010);
    EXPECT_DOUBLE_EQ(c.survey.reading, 49995);
}

struct MidnightCase {
    const char* name;
    double surveyStart;  // the survey line runs north from (2, -1) to (2, 3), crossing at 1/4
    double surveyEnd;
    double surveyTime;
};

void PrintTo(const MidnightCase& c, std::ostream* out) { *out << c.name; }

class CrossingTimeAcrossMidnight : public ::testing::TestWithParam<MidnightCase> {};

TEST_P(CrossingTimeAcrossMidnight, InterpolatesForwardInTime) {
    const MidnightCase& c = GetParam();
    const LineData data = Tracks({{1, true, {{0, 0, 86000, 1}, {10, 0, 86100, 2}}},
                                  {2, false, {{2, -1, c.surveyStart, 0}, {2, 3, c.surveyEnd, 4}}}});
    const CrossingSearch search = FindCrossings(data);
    ASSERT_EQ(search.crossings.size(), 1u);
    EXPECT_DOUBLE_EQ(search.crossings[0].survey.time, c.surveyTime);
    EXPECT_DOUBLE_EQ(search.crossings[0].survey.reading, 1);
    EXPECT_DOUBLE_EQ(search.crossings[0].control.time, 86020);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CrossingTimeAcrossMidnight,
    ::testing::Values(
        // 23:59:50 to 00:00:30: the crossing is at 00:00:00 of the next day.
        MidnightCase{"SecondsWrapPastMidnight", 86390, 30, 86400},
        MidnightCase{"WrittenPast24Hours", 86390, 86430, 86400},
        MidnightCase{"WrapWellAfterMidnight", 86000, 1200, 86000 + 400},
        // A line may step back in time a little (a clock corrected); that is no new day.
        MidnightCase{"SmallStepBackIsTheSameDay", 50000, 49600, 49900},
        MidnightCase{"HalfADayBackIsTheSameDay", 43200, 0, 32400}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CrossingInterpolation, ControlLineAcrossMidnight) {
    const LineData data = Tracks({{1, true, {{0, 0, 86380, 1}, {10, 0, 20, 2}}},
                                  {2, false, {{4, -1, 100, 0}, {4, 1, 110, 4}}}});
    const CrossingSearch search = FindCrossings(data);
    ASSERT_EQ(search.crossings.size(), 1u);
    EXPECT_DOUBLE_EQ(search.crossings[0].control.time, 86396);
    EXPECT_DOUBLE_EQ(search.crossings[0].survey.time, 105);
}

TEST(CrossingInterpolation, AtAVertexTheVertexValues) {
    const CrossingSearch search =
        FindCrossings(Tracks({Control(), {7, false, {P(4, -1), P(5, 0), P(6, 1)}}}));
    ASSERT_EQ(search.crossings.size(), 1u);
    const Crossing& c = search.crossings[0];
    EXPECT_EQ(c.control.point, 1u);
    EXPECT_EQ(c.control.fraction, 0);
    EXPECT_EQ(c.control.time, 5000);
    EXPECT_EQ(c.control.reading, 5);
    EXPECT_EQ(c.survey.point, 4u);
    EXPECT_EQ(c.survey.time, 5000);
}

TEST(CrossingSearchOptions, LongSegmentIsNoSegment) {
    const LineData data = Tracks({Control(), {7, false, {P(2, -1), P(2, 1), P(3, -1), P(3, 50)}}});
    CrossingOptions options;
    options.maxSegmentLength = 10;
    EXPECT_EQ(Positions(FindCrossings(data, options)), (Positions_{{2, 0}, {2.5, 0}}));
    EXPECT_EQ(FindCrossings(data).crossings.size(), 3u);
}

TEST(CrossingOrder, ControlLineThenSurveyLineThenPositionAlongTheControlLine) {
    // The control line 20 runs west, so its first crossing is the one furthest east; the two
    // runs of control line 100 keep the order of the file.
    const LineData data = Tracks({{9, false, {P(1, -5), P(1, 5)}},
                                  {20, true, {P(10, 1), P(0, 1)}},
                                  {4, false, {P(8, -5), P(8, 5)}},
                                  {100, true, {P(0, 0), P(10, 0)}},
                                  {4, false, {P(3, -5), P(3, 5)}},
                                  {21, true, {P(20, 20), P(30, 20)}},
                                  {100, true, {P(0, 2), P(10, 2)}}});
    std::vector<std::tuple<int, int, double, double>> got;
    for (const Crossing& c : FindCrossings(data).crossings)
        got.emplace_back(c.controlLine, c.surveyLine, c.x, c.y);
    const std::vector<std::tuple<int, int, double, double>> expected = {
        {20, 4, 8, 1},  {20, 4, 3, 1},  {20, 9, 1, 1},  {100, 4, 3, 0}, {100, 4, 8, 0},
        {100, 4, 3, 2}, {100, 4, 8, 2}, {100, 9, 1, 0}, {100, 9, 1, 2}};
    EXPECT_EQ(got, expected);
}

TEST(CrossingSearch, NoControlLineNoCrossing) {
    const LineData data = Tracks({{1, false, {P(0, 0), P(1, 1)}}, {2, false, {P(0, 1), P(1, 0)}}});
    EXPECT_TRUE(FindCrossings(data).crossings.empty());
}

// A control line run back and forth along a diagonal many times, crossed by survey lines that
// also go back and forth over the same spot: one crossing per pair of lines, at the spot.
TEST(CrossingSearch, PassesOverOneSpotGiveOneCrossing) {
    struct Case {
        const char* name;
        int controlPasses;
        int surveyPasses;
    };
    const Case cases[] = {{"one pass each", 1, 1},
                          {"1,500 passes each", 1500, 1500},
                          {"a tie line run 300,000 times", 300000, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Track control{1, true, {}};
        for (int k = 0; k <= c.controlPasses; ++k)
            control.points.push_back(k % 2 == 0 ? P(0, 0) : P(1000, 1000));
        Track survey{2, false, {}};
        for (int k = 0; k <= c.surveyPasses; ++k)
            survey.points.push_back(k % 2 == 0 ? P(0, 1000) : P(1000, 0));
        const CrossingSearch search = FindCrossings(Tracks({control, survey}));
        EXPECT_EQ(Positions(search), (Positions_{{500, 500}}));
        ASSERT_EQ(search.crossings.size(), 1u);
        // The first pass of each line gives it.
        EXPECT_EQ(search.crossings[0].control.point, 0u);
        EXPECT_EQ(search.crossings[0].survey.point, static_cast<std::size_t>(c.controlPasses) + 1);
    }
}

// A control line that comes back to the very spot where it crossed a survey line gives that
// crossing once, the first; its crossings elsewhere stay.
TEST(CrossingSearch, SpotReturnedToIsKeptOnce) {
    const Track control{1, true, {P(0, 0), P(10, 10), P(10, 0), P(0, 10), P(10, 10), P(0, 0)}};
    const Track survey{2, false, {P(0, 5), P(10, 5)}};
    const CrossingSearch search = FindCrossings(Tracks({control, survey}));
    EXPECT_EQ(Positions(search), (Positions_{{5, 5}, {10, 5}}));
    EXPECT_EQ(search.crossings[0].control.point, 0u);
}

// Values whose products or interpolations would not be finite are refused with the point and
// its line; a value that is not finite is a gap, as ever.
TEST(CrossingSearch, ValuesBeyondWhatTheSearchComputesFail) {
    const double huge = 2 * kLargestCoordinate;
    const LinePoint beyond[] = {{huge, 0, 0, 0},
                                {0, -huge, 0, 0},
                                {0, 0, 2 * kLargestValue, 0},
                                {0, 0, 0, -2 * kLargestValue}};
    for (const LinePoint& point : beyond) {
        const LineData data = Tracks({Control(), {7, false, {P(2, -1), point, P(2, 1)}}});
        EXPECT_EQ(test::ErrorMessageOf([&] { FindCrossings(data); }),
                  "Point 2 of line 7 lies beyond the numbers the crossing search can compute");
    }
    const double inf = std::numeric_limits<double>::infinity();
    const LineData gaps =
        Tracks({Control(), {7, false, {P(2, -1), P(2, 1), {inf, 0, 0, 0}, P(8, 1), P(8, -1)}}});
    EXPECT_EQ(Positions(FindCrossings(gaps)), (Positions_{{2, 0}, {8, 0}}));
}

// Every pair of segments tested, for random tracks whose points fall on no other segment.
std::vector<std::tuple<int, int, double, double>> AllPairs(const LineData& data) {
    std::vector<std::tuple<int, int, double, double>> found;
    for (const SurveyLine& control : data.lines) {
        if (!control.control) continue;
        for (const SurveyLine& survey : data.lines) {
            if (survey.control) continue;
            for (std::size_t i = control.begin; i + 1 < control.end; ++i) {
                for (std::size_t j = survey.begin; j + 1 < survey.end; ++j) {
                    const LinePoint& a = data.points[i];
                    const LinePoint& b = data.points[i + 1];
                    const LinePoint& c = data.points[j];
                    const LinePoint& d = data.points[j + 1];
                    const double denominator =
                        (b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x);
                    const double t =
                        ((c.x - a.x) * (d.y - c.y) - (c.y - a.y) * (d.x - c.x)) / denominator;
                    const double u =
                        ((c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x)) / denominator;
                    if (t >= 0 && t <= 1 && u >= 0 && u <= 1)
                        found.emplace_back(control.number, survey.number, a.x + t * (b.x - a.x),
                                           a.y + t * (b.y - a.y));
                }
            }
        }
    }
    return found;
}

TEST(CrossingSearch, SameAsEveryPairOnRandomTracks) {
    std::mt19937_64 random(13);
    std::uniform_real_distribution<double> step(-1, 1);
    std::uniform_real_distribution<double> start(-50, 50);
    std::vector<Track> tracks;
    for (int k = 0; k < 40; ++k) {
        // Random walks, some with long strides across many cells, far from the origin.
        Track track{k % 7, k % 5 == 0, {}};
        double x = 1e6 + start(random);
        double y = -2e5 + start(random);
        const double stride = k % 3 == 0 ? 30 : 2;
        for (int i = 0; i < 60; ++i) {
            track.points.push_back({x, y, 36000.0 + i, 50000.0 + i});
            x += stride * step(random);
            y += stride * step(random);
        }
        tracks.push_back(track);
    }
    const LineData data = Tracks(tracks);
    auto expected = AllPairs(data);
    const CrossingSearch search = FindCrossings(data);
    std::vector<std::tuple<int, int, double, double>> got;
    for (const Crossing& c : search.crossings)
        got.emplace_back(c.controlLine, c.surveyLine, c.x, c.y);
    ASSERT_GT(expected.size(), 100u);
    ASSERT_EQ(got.size(), expected.size());
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(std::get<0>(got[k]), std::get<0>(expected[k]));
        EXPECT_EQ(std::get<1>(got[k]), std::get<1>(expected[k]));
        EXPECT_NEAR(std::get<2>(got[k]), std::get<2>(expected[k]), 1e-6);
        EXPECT_NEAR(std::get<3>(got[k]), std::get<3>(expected[k]), 1e-6);
    }
}

// A long survey segment through many cells, each listing dozens of control segments that are
// listed in the cells beside it too: each control segment is tested once (an overlap counted
// once), and none is passed over, nor by the next survey segment.
TEST(CrossingSearch, EachControlSegmentOfManyCellsIsTestedOnce) {
    std::vector<Track> tracks;
    // Thirty control lines over one track along y = 0, segments 10 long.
    for (int k = 0; k < 30; ++k) {
        Track along{1000 + k, true, {}};
        for (int i = 0; i <= 10; ++i) along.points.push_back(P(10 + 10 * i, 0));
        tracks.push_back(along);
    }
    // Forty control lines across it, their vertices off both survey segments.
    std::vector<double> across;
    for (int k = 0; k < 40; ++k) {
        const double x = 11.25 + 2.5 * k;
        across.push_back(x);
        tracks.push_back({2000 + k, true, {P(x, -15), P(x, -5), P(x, 5), P(x, 15)}});
    }
    // Along the track and beyond both its ends, then back across the control lines at y = 2.5.
    tracks.push_back({1, false, {P(7, 0), P(113, 0), P(113, 2.5), P(7, 2.5)}});
    for (const int threads : {1, 8}) {
        SCOPED_TRACE(threads);
        const CrossingSearch search =
            OnThreads(threads, [&] { return FindCrossings(Tracks(tracks)); });
        EXPECT_EQ(search.collinearOverlaps, 30u * 10u);
        Positions_ expected;
        for (const double x : across) expected.emplace_back(x, 0);
        for (const double x : across) expected.emplace_back(x, 2.5);
        Positions_ got = Positions(search);
        std::sort(got.begin(), got.end(), [](const auto& l, const auto& r) {
            return std::tie(l.second, l.first) < std::tie(r.second, r.first);
        });
        EXPECT_EQ(got, expected);
    }
}

// Crossings inside segments and at vertices, a control line that comes back to a spot it
// crossed, a point whose time is a gap and one whose reading is.
LineData ReadingsSurvey() {
    return Tracks({Control(),
                   {1, true, {P(0, 20), P(10, 30), P(10, 20), P(0, 30), P(10, 30), P(0, 20)}},
                   {7, false, {P(2, -1), P(2, 1)}},
                   {8, false, {P(4, -1), P(5, 0), P(6, 1)}},
                   {9, false, {P(7, -1), P(7, 1), {7.5, 2, kGap, 9}, P(8, 1), P(8, -1)}},
                   {10, false, {P(9, 1), {9, 0.5, 9000.5, kGap}, P(9, -1)}},
                   {11, false, {P(0, 25), P(10, 25)}}});
}

struct ReadingsCase {
    const char* name;
    // Sets the new readings, one a point of ReadingsSurvey (indices into its points).
    void (*change)(std::vector<double>& readings);
    bool sameTracks;
};

void PrintTo(const ReadingsCase& c, std::ostream* out) { *out << c.name; }

class CrossingReadings : public ::testing::TestWithParam<ReadingsCase> {};

// The point of ReadingsSurvey at `place` on line `number`.
std::size_t PointAt(const LineData& data, std::int32_t number, double x, double y) {
    for (const SurveyLine& line : data.lines) {
        if (line.number != number) continue;
        for (std::size_t p = line.begin; p < line.end; ++p)
            if (data.points[p].x == x && data.points[p].y == y) return p;
    }
    ADD_FAILURE() << "no point at " << x << ", " << y << " of line " << number;
    return 0;
}

TEST_P(CrossingReadings, SameAsASearchOnTheNewReadingsOrNone) {
    const ReadingsCase& c = GetParam();
    const LineData data = ReadingsSurvey();
    const CrossingSearch found = FindCrossings(data);
    ASSERT_EQ(found.crossings.size(), 6u);
    std::vector<double> readings;
    for (const LinePoint& point : data.points) readings.push_back(point.reading);
    c.change(readings);

    const std::optional<std::vector<Crossing>> got =
        CrossingsWithReadings(data, found.crossings, readings);
    ASSERT_EQ(got.has_value(), c.sameTracks);
    if (!c.sameTracks) return;
    LineData changed = data;
    for (std::size_t p = 0; p < changed.points.size(); ++p) changed.points[p].reading = readings[p];
    ExpectSameCrossings(*got, FindCrossings(changed).crossings);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CrossingReadings,
    ::testing::Values(
        ReadingsCase{"OffsetAndDriftOfEveryPoint",
                     [](std::vector<double>& r) {
                         for (std::size_t p = 0; p < r.size(); ++p) r[p] -= 0.5 + 0.37 * p;
                     },
                     true},
        ReadingsCase{"SameReadings", [](std::vector<double>&) {}, true},
        ReadingsCase{"AReadingWhereTheTimeIsAGapBecomesAGap",
                     [](std::vector<double>& r) { r[PointAt(ReadingsSurvey(), 9, 7.5, 2)] = kGap; },
                     true},
        ReadingsCase{
            "AGapReadingStaysAGapUnderAnotherNaN",
            [](std::vector<double>& r) { r[PointAt(ReadingsSurvey(), 10, 9, 0.5)] = -kGap; }, true},
        ReadingsCase{"AValidReadingOnTheSpotReturnedToBecomesAGap",
                     [](std::vector<double>& r) { r[PointAt(ReadingsSurvey(), 1, 10, 30)] = kGap; },
                     false},
        ReadingsCase{"AGapReadingAtAValidPlaceAndTimeBecomesANumber",
                     [](std::vector<double>& r) { r[PointAt(ReadingsSurvey(), 10, 9, 0.5)] = 3; },
                     false},
        ReadingsCase{"AReadingBecomesInfinite",
                     [](std::vector<double>& r) {
                         r[PointAt(ReadingsSurvey(), 7, 2, 1)] =
                             std::numeric_limits<double>::infinity();
                     },
                     false},
        ReadingsCase{"AReadingBeyondWhatTheSearchComputes",
                     [](std::vector<double>& r) {
                         r[PointAt(ReadingsSurvey(), 9, 7.5, 2)] = 2 * kLargestValue;
                     },
                     false}));

// Where the new readings break a track, the search finds other crossings than those with
// readings put in anew: the spot returned to is then crossed first by a later pass.
TEST(CrossingReadings, ABrokenTrackGivesOtherCrossings) {
    const LineData data = ReadingsSurvey();
    LineData changed = data;
    changed.points[PointAt(data, 1, 10, 30)].reading = kGap;
    const auto onSpot = [](const CrossingSearch& search) {
        for (const Crossing& c : search.crossings)
            if (c.controlLine == 1 && c.x == 5 && c.y == 25) return c.control.point;
        return std::size_t{0};
    };
    EXPECT_NE(onSpot(FindCrossings(changed)), onSpot(FindCrossings(data)));
}

// Many survey lines (tens of pieces of the search) over a grid of control lines, some of them
// passing one spot again and again across the pieces, some with gaps and long strides.
LineData ManyLines() {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> jitter(-0.4, 0.4);
    std::vector<Track> tracks;
    for (int k = 0; k < 12; ++k) {
        Track control{1000 + k, true, {}};
        for (int i = 0; i <= 400; ++i)
            control.points.push_back(P(i * 2.5 + jitter(random), 40.0 * k + jitter(random)));
        tracks.push_back(control);
    }
    for (int k = 0; k < 60; ++k) {
        Track survey{k, false, {}};
        const double x = 1000.0 * k / 60;
        for (int i = 0; i < 8000; ++i) {
            if (k % 10 == 3) {
                // Back and forth over the crossing with control line 1002, at one spot.
                survey.points.push_back(i % 2 == 0 ? P(x, 70) : P(x + 3, 90));
            } else if (k % 10 == 7 && i % 50 == 25) {
                survey.points.push_back({x, 0, kGap, 1});
            } else {
                survey.points.push_back(P(x + jitter(random), i * 0.06 + jitter(random)));
            }
        }
        tracks.push_back(survey);
    }
    return Tracks(tracks);
}

TEST(CrossingSearch, SameCrossingsOnOneThreadAndOnEight) {
    const LineData data = ManyLines();
    const CrossingSearch one = OnThreads(1, [&] { return FindCrossings(data); });
    const CrossingSearch eight = OnThreads(8, [&] { return FindCrossings(data); });
    ASSERT_GT(one.crossings.size(), 1000u);
    ExpectSameCrossings(eight.crossings, one.crossings);
    EXPECT_EQ(eight.collinearOverlaps, one.collinearOverlaps);
    // The spot passed 8,000 times by each line gives one crossing of it.
    std::size_t atSpot = 0;
    for (const Crossing& c : one.crossings) atSpot += c.surveyLine == 3 && c.controlLine == 1002;
    EXPECT_EQ(atSpot, 1u);
}

// The progress goes forward to the whole of the survey segments, and a stop the user asks for,
// raised by the progress, ends the search, on any number of threads.
TEST(CrossingSearch, TheProgressGoesToTheEndAndAStopEndsTheSearch) {
    const LineData data = ManyLines();
    struct Stop {};
    for (const int threads : {1, 8}) {
        SCOPED_TRACE(threads);
        std::size_t steps = 0;
        std::size_t lastDone = 0;
        std::size_t lastTotal = 0;
        const auto progress = [&](std::size_t done, std::size_t total) {
            EXPECT_LE(done, total);
            EXPECT_GE(done, lastDone);
            lastDone = done;
            lastTotal = total;
            ++steps;
        };
        OnThreads(threads, [&] { return FindCrossings(data, {}, progress); });
        EXPECT_GE(steps, 2u);
        EXPECT_GT(lastTotal, 0u);
        EXPECT_EQ(lastDone, lastTotal);

        steps = 0;
        const auto stopping = [&](std::size_t, std::size_t) {
            if (++steps == 2) throw Stop{};
        };
        EXPECT_THROW(OnThreads(threads, [&] { return FindCrossings(data, {}, stopping); }), Stop);
        EXPECT_EQ(steps, 2u);
    }
}

TEST(CrossingReadings, NotOneReadingAPointIsAFault) {
    const LineData data = ReadingsSurvey();
    const CrossingSearch found = FindCrossings(data);
    EXPECT_THROW(CrossingsWithReadings(data, found.crossings, {1, 2, 3}), std::invalid_argument);
}

}  // namespace
}  // namespace kraneol
