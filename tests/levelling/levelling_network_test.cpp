// The levelling's view of line data: times counted on past midnight along each run of a line,
// and the drift of a line that runs past midnight.
#include "levelling/levelling_network.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "exchange/line_data_reader.h"
#include "levelling/levelling.h"
#include "test_support.h"

namespace kraneol {
namespace {

constexpr double kGap = std::numeric_limits<double>::quiet_NaN();

TEST(TimesAlongLines, CountDaysOnPastMidnightWithinEachRun) {
    LineData data;
    const auto run = [&](std::int32_t number, std::vector<double> times) {
        const std::size_t begin = data.points.size();
        for (const double t : times) data.points.push_back({0, 0, t, 50000});
        data.lines.push_back({number, false, begin, data.points.size()});
    };
    run(1, {86000, 86300, 100, 400});        // past midnight once
    run(2, {86000, kGap, 200, 86300, 100});  // a gap, then midnight twice
    run(3, {100, 200});                      // a new run starts its own count
    run(4, {3600, 3500});                    // a small step back is no new day
    const std::vector<double> expected = {86000, 86300, 86500, 86800,  //
                                          86000, kGap,  86600, 172700, 172900,
                                          100,   200,   3600,  3500};
    const LineTimes times = TimesAlongLines(data);
    ASSERT_EQ(times.size(), expected.size());
    for (std::size_t p = 0; p < times.size(); ++p) {
        if (std::isnan(expected[p]))
            EXPECT_TRUE(std::isnan(times[p])) << p;
        else
            EXPECT_EQ(times[p], expected[p]) << p;
    }
}

// Points that no run holds have no time along a line; runs listed out of the order of their
// points count the same days.
TEST(TimesAlongLines, PointsOfNoRunAndRunsOutOfOrder) {
    LineData data;
    for (const double t : {100.0, 86000.0, 86300.0, 100.0, 400.0, 50.0, 100.0, 86399.0, 5.0, 7.0})
        data.points.push_back({0, 0, t, 50000});
    const SurveyLine first{1, false, 1, 5};
    const SurveyLine second{2, false, 6, 9};
    const std::vector<double> expected = {kGap, 86000, 86300, 86500, 86800,
                                          kGap, 100,   86399, 86405, kGap};
    for (const bool inOrder : {true, false}) {
        SCOPED_TRACE(inOrder ? "in order" : "out of order");
        data.lines = inOrder ? std::vector<SurveyLine>{first, second}
                             : std::vector<SurveyLine>{second, first};
        const LineTimes times = TimesAlongLines(data);
        ASSERT_EQ(times.size(), expected.size());
        for (std::size_t p = 0; p < times.size(); ++p) {
            if (std::isnan(expected[p]))
                EXPECT_TRUE(std::isnan(times[p])) << p;
            else
                EXPECT_EQ(times[p], expected[p]) << p;
        }
    }
}

// A survey line that runs from 23:00 to 01:00 with a drift of 10 nT/h, crossed by two clean
// control lines before and after midnight: the drift fit sees two hours between them, not -22.
TEST(TimesAlongLines, KeepTheDriftOfALinePastMidnight) {
    LineData data;
    const auto add = [&](std::int32_t number, bool control, std::vector<LinePoint> points) {
        const std::size_t begin = data.points.size();
        data.points.insert(data.points.end(), points.begin(), points.end());
        data.lines.push_back({number, control, begin, data.points.size()});
    };
    // Along y from 0 (23:00) to 2000 (01:00) over a field of 50000 nT; the reading drifts by
    // +10 nT an hour.
    const auto drifted = [](double hours) { return 50000 + 10 * hours; };
    add(1, false,
        {{0, 0, 82800, drifted(0)},
         {0, 1000, 86399, drifted(3599.0 / 3600)},
         {0, 1001, 3, drifted(3603.0 / 3600)},
         {0, 2000, 3600, drifted(2)}});
    add(901, true, {{-100, 500, 40000, 50000}, {100, 500, 40010, 50000}});
    add(902, true, {{-100, 1500, 40000, 50000}, {100, 1500, 40010, 50000}});
    const LineTimes times = TimesAlongLines(data);
    const std::vector<Crossing> crossings = FindCrossings(data).crossings;
    ASSERT_EQ(crossings.size(), 2u);
    const LineDataNetwork lines = NetworkOfLineData(data, times, crossings);
    const Levelling levelling =
        LevelNetwork(lines.network, LevellingMethod::Lines, LevellingModel::Drift, nullptr);
    const std::size_t survey = lines.lineOfRun[0];
    EXPECT_NEAR(levelling.lines[survey].Drift(), 10, 1e-3);
    EXPECT_NEAR(levelling.lines[survey].Constant(), 0, 1e-2);
}

// A survey line flown in two parts on two days, 10:00 to 10:30 each, with a drift of 1 nT an
// hour, crossed by clean control lines on the first day: with its DATE channel the second part
// lies 24 hours after the first and the drift fit finds the drift; its times of the day alone
// would put both parts into the same half hour.
TEST(TimesAlongLines, ADateChannelLetsTheDriftSpanTheDays) {
    test::TempDir dir;
    const auto drifted = [](double hours) { return std::to_string(50000 + hours); };
    test::WriteFileBytes(dir / "days.csv",
                         "line,control,x,y,time,field,date\n"
                         "1,0,0,0,10:00:00," +
                             drifted(0) +
                             ",20091202\n"
                             "1,0,0,1000,10:30:00," +
                             drifted(0.5) +
                             ",20091202\n"
                             "901,1,-100,500,12:00:00,50000,20091202\n"
                             "901,1,100,500,12:10:00,50000,20091202\n"
                             "902,1,-100,1500,12:20:00,50000,20091202\n"
                             "902,1,100,1500,12:30:00,50000,20091202\n"
                             "1,0,0,1000,10:00:00," +
                             drifted(24) +
                             ",20091203\n"
                             "1,0,0,2000,10:30:00," +
                             drifted(24.5) + ",20091203\n");
    const LineData data = ReadLineData(dir / "days.csv");
    ASSERT_TRUE(data.firstDay.has_value());
    const LineTimes times = TimesAlongLines(data);
    const std::vector<Crossing> crossings = FindCrossings(data).crossings;
    ASSERT_EQ(crossings.size(), 2u);
    const LineDataNetwork lines = NetworkOfLineData(data, times, crossings);
    const Levelling levelling =
        LevelNetwork(lines.network, LevellingMethod::Lines, LevellingModel::Drift, nullptr);
    const std::size_t survey = lines.lineOfRun[0];
    EXPECT_EQ(lines.lineOfRun[3], survey);  // both parts are the one line
    EXPECT_NEAR(levelling.lines[survey].Drift(), 1, 1e-6);
    EXPECT_NEAR(levelling.lines[survey].Constant(), 0, 1e-6);
}

}  // namespace
}  // namespace kraneol
