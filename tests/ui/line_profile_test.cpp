// The profile of a line: its samples' distance and time along it, its crossings' places and
// mis-ties, the nearest sample to a place, and the scale's zoom and pan.
#include "line_profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "crossover/find_crossings.h"

namespace kraneol {
namespace {

constexpr double kGap = std::numeric_limits<double>::quiet_NaN();

// Survey line 1 in two runs: (0,0) to (30,40) at 23:59:00 and 23:59:50, a point with no place,
// then 00:00:30 at (30,100); the second run from (100,100) at 00:10:00 to (100,0). Control line
// 900 along y = 20 crosses both runs, at x = 15 and x = 100; control line 901 along y = 50 crosses
// the second run at (100, 50).
struct ProfiledSurvey {
    LineSurvey survey;
    SurveyLineIndex index;
    SurveyMapData map;
    std::size_t line = 0;
};

ProfiledSurvey MakeSurvey() {
    ProfiledSurvey s;
    LineData& data = s.survey.data;
    const auto add = [&](std::int32_t number, bool control, std::vector<LinePoint> points) {
        const std::size_t begin = data.points.size();
        data.points.insert(data.points.end(), points.begin(), points.end());
        data.lines.push_back({number, control, begin, data.points.size()});
    };
    add(1, false,
        {{0, 0, 86340, 50000},
         {30, 40, 86390, 50010},
         {kGap, kGap, 86395, 50011},
         {30, 100, 30, 50020}});
    add(900, true, {{-10, 20, 1000, 50004}, {200, 20, 1100, 50004}});
    add(1, false, {{100, 100, 600, 50030}, {100, 0, 700, 50040}});
    add(901, true, {{50, 50, 2000, 50000}, {150, 50, 2100, 50000}});
    s.survey.crossings = FindCrossings(data).crossings;
    s.index = IndexSurveyLines(s.survey, {});
    s.map.survey = std::shared_ptr<const LineSurvey>(&s.survey, [](const LineSurvey*) {});
    for (const Crossing& c : s.survey.crossings)
        s.map.crossings.push_back({c.x, c.y, c.controlLine, c.surveyLine, c.control.time,
                                   c.survey.time, c.control.reading, c.survey.reading,
                                   c.control.reading - c.survey.reading, 0.25});
    s.map.levelled = true;
    for (std::size_t l = 0; l < s.index.LineCount(); ++l)
        if (s.index.lines.network.lines[l].number == 1) s.line = l;
    return s;
}

TEST(LineProfile, DistanceAndTimeRunOnAcrossGapsRunsAndMidnight) {
    const ProfiledSurvey s = MakeSurvey();
    const LineProfile profile = ProfileOfLine(s.survey, s.index, s.line, s.map);
    EXPECT_EQ(profile.points, (std::vector<std::size_t>{0, 1, 2, 3, 6, 7}));
    // 50 to (30,40); the point with no place keeps it; 60 up to (30,100); the jump to the next
    // run, 70; then 100 down.
    const std::vector<double> distance = {0, 50, 50, 110, 180, 280};
    const std::vector<double> time = {86340, 86390, 86395, 86430, 87000, 87100};
    ASSERT_EQ(profile.distance.size(), distance.size());
    for (std::size_t i = 0; i < distance.size(); ++i) {
        EXPECT_DOUBLE_EQ(profile.distance[i], distance[i]) << i;
        EXPECT_DOUBLE_EQ(profile.time[i], time[i]) << i;
    }
}

TEST(LineProfile, CrossingsLieWhereTheLinesMeetWithTheirMisTies) {
    const ProfiledSurvey s = MakeSurvey();
    const LineProfile profile = ProfileOfLine(s.survey, s.index, s.line, s.map);
    ASSERT_EQ(profile.crossings.size(), 3u);
    // In order along the line.
    EXPECT_LT(profile.crossings[0].distance, profile.crossings[1].distance);
    EXPECT_LT(profile.crossings[1].distance, profile.crossings[2].distance);
    for (const ProfileCrossing& mark : profile.crossings) {
        const Crossing& c = s.survey.crossings[mark.crossing];
        EXPECT_EQ(c.surveyLine, 1);
        if (c.controlLine == 900 && c.x < 50) {
            // Half way along the first segment.
            EXPECT_NEAR(mark.distance, 25, 1e-9);
            EXPECT_NEAR(mark.time, 86365, 1e-9);
            EXPECT_NEAR(mark.before, 50004 - 50005, 1e-9);
        } else if (c.controlLine == 900) {
            // 80 down the second run, past the jump between the runs.
            EXPECT_NEAR(mark.distance, 260, 1e-9);
            EXPECT_NEAR(mark.time, 87080, 1e-9);
            EXPECT_NEAR(mark.before, 50004 - 50038, 1e-9);
        } else {
            EXPECT_EQ(c.controlLine, 901);
            EXPECT_NEAR(mark.distance, 230, 1e-9);
            EXPECT_NEAR(mark.time, 87050, 1e-9);
            EXPECT_NEAR(mark.before, 50000 - 50035, 1e-9);
        }
        EXPECT_EQ(mark.after, 0.25);
    }
}

TEST(LineProfile, NearestSamplesAlongTheAxisAndOnTheMap) {
    const ProfiledSurvey s = MakeSurvey();
    const LineProfile profile = ProfileOfLine(s.survey, s.index, s.line, s.map);
    struct AlongCase {
        ProfileAxis axis;
        double at;
        std::size_t sample;
    };
    for (const AlongCase& c :
         {AlongCase{ProfileAxis::Distance, -5, 0}, AlongCase{ProfileAxis::Distance, 24, 0},
          AlongCase{ProfileAxis::Distance, 26, 1},  // the first of a tie
          AlongCase{ProfileAxis::Distance, 1e9, 5}, AlongCase{ProfileAxis::Time, 86432, 3},
          AlongCase{ProfileAxis::Time, 87060, 5}}) {
        const auto sample = profile.NearestSample(c.axis, c.at);
        ASSERT_TRUE(sample.has_value());
        EXPECT_EQ(*sample, c.sample) << c.at;
    }
    // On the map: the point with no place is never the nearest.
    EXPECT_EQ(profile.NearestSampleTo(s.survey.data, 31, 45), std::optional<std::size_t>(1));
    EXPECT_EQ(profile.NearestSampleTo(s.survey.data, 99, 10), std::optional<std::size_t>(5));
    // The samples of survey points, and none for a point of another line.
    EXPECT_EQ(profile.SampleOf(6), std::optional<std::size_t>(4));
    EXPECT_EQ(profile.SampleOf(3), std::optional<std::size_t>(3));
    EXPECT_EQ(profile.SampleOf(4), std::nullopt);
    EXPECT_EQ(LineProfile().NearestSample(ProfileAxis::Distance, 0), std::nullopt);
}

TEST(LineProfile, ValuesOfTheCurvesFromTheirSources) {
    const ProfiledSurvey s = MakeSurvey();
    const LineProfile profile = ProfileOfLine(s.survey, s.index, s.line, s.map);
    const std::vector<double> corrections(s.survey.data.points.size(), 4);
    ProfileSources sources{&s.survey.data, nullptr, nullptr};
    EXPECT_FALSE(sources.Has(ProfileSeries::Levelled));
    EXPECT_TRUE(std::isnan(sources.Value(ProfileSeries::Levelled, 0)));
    sources.corrections = &corrections;
    EXPECT_EQ(sources.Value(ProfileSeries::Levelled, 1), 50006);
    EXPECT_EQ(sources.Value(ProfileSeries::Correction, 1), 4);
    EXPECT_FALSE(sources.Has(ProfileSeries::MicroLevelled));
    // The range of what is in sight, read and levelled, with a margin.
    const auto range = ValueRange(profile, sources, {ProfileSeries::Read, ProfileSeries::Levelled},
                                  ProfileAxis::Distance, 0, 60);
    ASSERT_TRUE(range.has_value());
    EXPECT_LT(range->first, 49996);
    EXPECT_GT(range->first, 49995);
    EXPECT_GT(range->second, 50011);
    EXPECT_LT(range->second, 50012);
    EXPECT_EQ(ValueRange(profile, sources, {ProfileSeries::Read}, ProfileAxis::Distance, 300, 400),
              std::nullopt);
    EXPECT_EQ(AxisRange(profile, ProfileAxis::Distance), (std::pair<double, double>{0, 280}));
}

TEST(ProfileScale, ZoomKeepsThePlaceUnderThePointerAndPanMovesWithIt) {
    ProfileScale scale{QRectF(50, 10, 400, 200), 0, 1000, 0, 100};
    EXPECT_DOUBLE_EQ(scale.PixelX(500), 250);
    EXPECT_DOUBLE_EQ(scale.AlongAt(150), 250);
    EXPECT_DOUBLE_EQ(scale.PixelY(0), 210);
    EXPECT_DOUBLE_EQ(scale.PixelY(100), 10);
    const double under = scale.AlongAt(130);
    scale.ZoomAt(130, 4);
    EXPECT_NEAR(scale.axisTo - scale.axisFrom, 250, 1e-9);
    EXPECT_NEAR(scale.AlongAt(130), under, 1e-9);
    scale.PanBy(40);  // the curve follows the pointer to the right
    EXPECT_NEAR(scale.AlongAt(170), under, 1e-9);
    scale.CentreOn(700, 100);
    EXPECT_DOUBLE_EQ(scale.axisFrom, 650);
    EXPECT_DOUBLE_EQ(scale.axisTo, 750);
    // However far it zooms, the span stays one its sums tell apart, and nothing breaks it.
    for (int i = 0; i < 200; ++i) scale.ZoomAt(250, 10);
    EXPECT_GT(scale.axisTo - scale.axisFrom, 0);
    for (const double bad : {0.0, -2.0, kGap}) {
        const ProfileScale before = scale;
        scale.ZoomAt(250, bad);
        scale.CentreOn(kGap, 10);
        EXPECT_EQ(scale.axisFrom, before.axisFrom);
        EXPECT_EQ(scale.axisTo, before.axisTo);
    }
}

}  // namespace
}  // namespace kraneol
