// The workspace's index of a survey's lines: the runs, points and crossings of each line and the
// rms of its mis-ties before and after.
#include "levelling/survey_line_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "crossover/find_crossings.h"

namespace kraneol {
namespace {

// NaN stands both for a missing reading and for a crossing without a mis-tie after the levelling.
// It equals nothing, itself included, so the tests look for it with std::isnan.
constexpr double kGap = std::numeric_limits<double>::quiet_NaN();

// Control line 900 along y = 0 reads 50000 nT; survey line 1 crosses it in two runs, at x = 10
// (50003 nT) and x = 60 (49996 nT); line 2 crosses once at x = 30 (50001 nT) with a gap in its
// readings away from the crossing; line 3 crosses nothing.
LineSurvey SmallSurvey() {
    LineSurvey survey;
    LineData& data = survey.data;
    // Each run is a half-open range of the one point array: `begin` is taken before the insert and
    // the end after it, so the first call gives 0 to 3 and the second 3 to 5.
    const auto add = [&](std::int32_t number, bool control, std::vector<LinePoint> points) {
        const std::size_t begin = data.points.size();
        data.points.insert(data.points.end(), points.begin(), points.end());
        data.lines.push_back({number, control, begin, data.points.size()});
    };
    add(900, true, {{0, 0, 100, 50000}, {50, 0, 200, 50000}, {100, 0, 300, 50000}});
    add(1, false, {{10, -10, 1000, 50003}, {10, 10, 1100, 50003}});
    add(2, false, {{30, -10, 2000, 50001}, {30, 10, 2100, 50001}, {30, 20, 2200, kGap}});
    add(1, false, {{60, 10, 3000, 49996}, {60, -10, 3100, 49996}});
    add(3, false, {{0, 50, 4000, 50000}, {100, 50, 4100, 50000}});
    survey.crossings = FindCrossings(data).crossings;
    return survey;
}

// Finds a line's position by its number, so that the tests don't depend on the order of the index.
// An unknown number fails the test but does not stop it: the checks that follow then look at
// position 0.
std::size_t LineNumbered(const SurveyLineIndex& index, std::int32_t number) {
    for (std::size_t l = 0; l < index.LineCount(); ++l)
        if (index.lines.network.lines[l].number == number) return l;
    ADD_FAILURE() << "no line " << number;
    return 0;
}

TEST(SurveyLineIndex, CountsEachLinesRunsPointsAndCrossings) {
    const LineSurvey survey = SmallSurvey();
    ASSERT_EQ(survey.crossings.size(), 3u);
    const SurveyLineIndex index = IndexSurveyLines(survey, {});
    ASSERT_EQ(index.LineCount(), 4u);
    struct Case {
        std::int32_t number;
        std::vector<std::size_t> runs;
        std::size_t points;
        std::size_t crossings;
    };
    for (const Case& c :
         {Case{900, {0}, 3, 3}, Case{1, {1, 3}, 4, 2}, Case{2, {2}, 3, 1}, Case{3, {4}, 2, 0}}) {
        SCOPED_TRACE(c.number);
        const std::size_t line = LineNumbered(index, c.number);
        EXPECT_EQ(index.runsOfLine[line], c.runs);
        EXPECT_EQ(index.figures[line].points, c.points);
        // A crossing counts for both of its lines, so the three crossings give 3 + 2 + 1 + 0 = 6
        // here.
        EXPECT_EQ(index.figures[line].crossings, c.crossings);
        EXPECT_EQ(index.crossingsOfLine[line].size(), c.crossings);
        for (const std::size_t crossing : index.crossingsOfLine[line]) {
            const Crossing& found = survey.crossings[crossing];
            EXPECT_TRUE(found.controlLine == c.number || found.surveyLine == c.number);
        }
    }
    // Before a levelling: the rms before of the mis-ties -3, 4 and -1; none after.
    const LineFigures& control = index.figures[LineNumbered(index, 900)];
    EXPECT_NEAR(control.rmsBefore, std::sqrt((9.0 + 16.0 + 1.0) / 3), 1e-9);
    EXPECT_TRUE(std::isnan(control.rmsAfter));
    EXPECT_NEAR(index.figures[LineNumbered(index, 1)].rmsBefore, std::sqrt((9.0 + 16.0) / 2), 1e-9);
    // A line without crossings has no rms; 0 would look like a perfect fit.
    EXPECT_TRUE(std::isnan(index.figures[LineNumbered(index, 3)].rmsBefore));
}

TEST(SurveyLineIndex, RmsAfterCountsOnlyTheCrossingsThatKeptAMisTie) {
    const LineSurvey survey = SmallSurvey();
    std::vector<double> after(survey.crossings.size(), kGap);
    std::size_t onLine1 = 0;
    for (std::size_t c = 0; c < survey.crossings.size(); ++c) {
        if (survey.crossings[c].surveyLine == 1) after[c] = onLine1++ == 0 ? 0.5 : kGap;
        if (survey.crossings[c].surveyLine == 2) after[c] = -1.5;
    }
    const SurveyLineIndex index = IndexSurveyLines(survey, after);
    EXPECT_NEAR(index.figures[LineNumbered(index, 1)].rmsAfter, 0.5, 1e-12);
    EXPECT_NEAR(index.figures[LineNumbered(index, 2)].rmsAfter, 1.5, 1e-12);
    // The divisor is the two crossings left, which gives 1.118; dividing by all three would give
    // 0.913.
    EXPECT_NEAR(index.figures[LineNumbered(index, 900)].rmsAfter, std::sqrt((0.25 + 2.25) / 2),
                1e-12);
    EXPECT_TRUE(std::isnan(index.figures[LineNumbered(index, 3)].rmsAfter));
}

TEST(SurveyLineIndex, TiesAreParallelToTheCrossings) {
    const LineSurvey survey = SmallSurvey();
    const SurveyLineIndex index = IndexSurveyLines(survey, {});
    ASSERT_EQ(index.lines.network.ties.size(), survey.crossings.size());
    for (std::size_t c = 0; c < survey.crossings.size(); ++c) {
        const MisTie& tie = index.lines.network.ties[c];
        // A tie holds the line's position in the network and a crossing holds its number, hence
        // the lookup.
        EXPECT_EQ(index.lines.network.lines[tie.surveyLine].number, survey.crossings[c].surveyLine);
        EXPECT_EQ(tie.x, survey.crossings[c].x);
    }
}

}  // namespace
}  // namespace kraneol
