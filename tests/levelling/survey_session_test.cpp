// The rule of what a command clears of the session's results: the line survey, the correction
// run, the levelling with its corrections per point and the grids of the channels.
#include "levelling/survey_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "checks/crossing_differences.h"
#include "exchange/write_crossing_lines.h"
#include "levelling/levelling_run.h"
#include "open_session.h"
#include "survey_test_tables.h"
#include "test_support.h"

namespace kraneol {
namespace {

using test::Example;
using test::OpenSession;
using test::QuietNotifier;

// The example survey crossed, written and differenced, ready for "Расчет".
void Prepare(OpenSession& s) {
    // The steps follow the data: the cross comes first, then the session's report is written to
    // the tables, and the differences are taken on those tables last.
    s.Cross(Example("lines.xyz"));
    QuietNotifier notifier;
    WriteCrossingLines(s.session.report, s.session.tables);
    CrossingDifferences(s.session.tables, "18", notifier);
}

const LevellingRequest kNetwork{LevellingMethod::Network, LevellingModel::Constant, {}, {}, {}};

TEST(SurveySession, ACompletedCrossReplacesTheSurveyAndClearsTheLevelling) {
    OpenSession s;
    EXPECT_EQ(s.session.Survey(), nullptr);
    EXPECT_EQ(s.session.LastLevelling(), nullptr);
    s.Cross(Example("lines.xyz"));
    // Holding the shared pointer keeps the first survey alive after the session has let go of it,
    // so a later survey cannot have the same address and pass for it in the comparisons below.
    const std::shared_ptr<const LineSurvey> first = s.session.Survey();
    ASSERT_NE(first, nullptr);
    LevelSurvey(s.session, kNetwork);
    ASSERT_NE(s.session.LastLevelling(), nullptr);

    // A cross that fails changes nothing.
    EXPECT_FALSE(test::ErrorMessageOf([&] { s.Cross(s / "missing.xyz"); }).empty());
    EXPECT_EQ(s.session.Survey(), first);
    ASSERT_NE(s.session.LastLevelling(), nullptr);
    // The levelling refers to the very survey it was made from, not to an equal one.
    EXPECT_EQ(s.session.LastLevelling()->survey, first);

    // This cross completes, so the levelling of the old survey must go, and the crossings after
    // levelling go with it.
    s.Cross(test::FixturePath("linedata/survey.xyz"));
    EXPECT_NE(s.session.Survey(), first);
    EXPECT_EQ(s.session.LastLevelling(), nullptr);
    EXPECT_EQ(s.session.CrossingsAfterLevelling(), nullptr);
}

TEST(SurveySession, CorrectionRunIsClearedWhenACorrectStartsAndKeptWhenItCompletes) {
    OpenSession s;
    Prepare(s);
    LevelSurvey(s.session, kNetwork);
    const CorrectionRun& run = CorrectSession(s.session);
    // The session owns the run and returns a reference to it, so `run` must not be read once a
    // later correct has cleared it.
    ASSERT_EQ(s.session.LastCorrection(), &run);
    EXPECT_GT(run.accuracyBefore, 0);
    // The levelling made before stays.
    EXPECT_NE(s.session.LastLevelling(), nullptr);
    // Hourly completes here after Prepare; the same request fails in the next test, where the
    // survey is crossed but the tables are not filled.
    LevelSurvey(s.session, {LevellingMethod::Hourly, LevellingModel::Step, {}, {}, {}});
    EXPECT_EQ(s.session.LastLevelling()->levelling.method, LevellingMethod::Hourly);

    // A region variation that is not a number makes the correct fail after it has started.
    s.session.regionVariation = "not a number";
    EXPECT_FALSE(test::ErrorMessageOf([&] { CorrectSession(s.session); }).empty());
    // Unlike a failed cross or levelling, a failed correct does not bring the earlier result back:
    // the run was cleared at the start.
    EXPECT_EQ(s.session.LastCorrection(), nullptr);
    ASSERT_NE(s.session.LastLevelling(), nullptr);
    EXPECT_EQ(s.session.LastLevelling()->levelling.method, LevellingMethod::Hourly);
}

TEST(SurveySession, ACompletedLevellingKeepsItsCorrectionsOfEveryPoint) {
    OpenSession s;
    s.Cross(Example("lines.xyz"));
    // With the drift model the correction changes along a line, so the check below depends on the
    // time of each point and not just on the line's constant.
    LevelSurvey(s.session, {LevellingMethod::Network, LevellingModel::Drift, {}, {}, {}});
    const SurveyLevelling* kept = s.session.LastLevelling();
    ASSERT_NE(kept, nullptr);
    const LineSurvey& survey = *s.session.Survey();
    const std::vector<double> pointCorrections = PointCorrections(*kept);
    ASSERT_EQ(pointCorrections.size(), survey.data.points.size());
    ASSERT_EQ(kept->lines.size(), kept->levelling.lines.size());
    const LineTimes times = TimesAlongLines(survey.data);
    // The network is built again from the survey to learn which line each run belongs to, since
    // corrections are held per line and a line may have several runs.
    const LineDataNetwork lines = NetworkOfLineData(survey.data, times, survey.crossings);
    std::size_t corrected = 0;
    for (std::size_t run = 0; run < survey.data.lines.size(); ++run) {
        const std::size_t line = lines.lineOfRun[run];
        const LineCorrection& c = kept->levelling.lines[line];
        for (std::size_t p = survey.data.lines[run].begin; p < survey.data.lines[run].end; ++p) {
            const double correction = pointCorrections[p];
            // A point without a reading has no correction: NaN, not the value the line's formula
            // would give.
            if (!std::isfinite(survey.data.points[p].reading)) {
                EXPECT_TRUE(std::isnan(correction)) << p;
                continue;
            }
            // Drift is per hour from the line's own reference time. With constant 3 and drift 0.5,
            // a point two hours after the reference is corrected by 3 + 0.5 * 2 = 4.
            const double hours = (times[p] - kept->lines[line].referenceTime) / kSecondsPerHour;
            EXPECT_NEAR(correction, c.Constant() + c.Drift() * hours, 1e-9) << p;
            ++corrected;
        }
    }
    // Guards against a pass in which nearly every point was skipped as a gap.
    EXPECT_GT(corrected, survey.data.points.size() / 2);
    EXPECT_EQ(s.session.CrossingsAfterLevelling(), &kept->crossingsAfter);
    EXPECT_EQ(kept->crossingsAfter.size(), survey.crossings.size());

    // A levelling that fails and a comparison keep it as it was.
    EXPECT_FALSE(
        test::ErrorMessageOf([&] {
            LevelSurvey(s.session, {LevellingMethod::Hourly, LevellingModel::Step, {}, {}, {}});
        }).empty());
    CompareLevellings(s.session);
    EXPECT_EQ(s.session.LastLevelling(), kept);
    // The address alone would not show a result overwritten in place, so the model is checked as
    // well.
    EXPECT_EQ(s.session.LastLevelling()->levelling.model, LevellingModel::Drift);
}

// Counts the steps of a gridding and stops it at the `stopAt`-th.
class StoppingProgress : public Progress {
public:
    explicit StoppingProgress(std::size_t stopAt) : stopAt_(stopAt) {}
    void Step(std::size_t, std::size_t) override {
        // The count goes up before the comparison, so a limit of 3 throws on the third step, while
        // a limit of 0 never matches and merely counts.
        if (++steps == stopAt_) throw CommandCancelled();
    }
    std::size_t steps = 0;

private:
    std::size_t stopAt_;
};

TEST(SurveySession, TheGridOfAChannelIsKeptUntilItsReadingsChange) {
    OpenSession s;
    EXPECT_TRUE(SessionGridChannels(s.session).empty());
    EXPECT_FALSE(test::ErrorMessageOf([&] { SessionGrid(s.session, GridChannel::Field); }).empty());
    s.Cross(Example("lines.xyz"));
    EXPECT_EQ(SessionGridChannels(s.session), std::vector<GridChannel>{GridChannel::Field});
    // No levelling yet: no levelled grid, and nothing kept by the failure.
    EXPECT_FALSE(
        test::ErrorMessageOf([&] { SessionGrid(s.session, GridChannel::Levelled); }).empty());
    EXPECT_EQ(s.session.KeptGrid(GridChannel::Levelled), nullptr);

    // A stopped gridding keeps nothing; the next one is made in full and kept.
    StoppingProgress stopped(3);
    EXPECT_THROW(SessionGrid(s.session, GridChannel::Field, stopped), CommandCancelled);
    EXPECT_EQ(s.session.KeptGrid(GridChannel::Field), nullptr);
    StoppingProgress counted(0);
    const Grid& field = SessionGrid(s.session, GridChannel::Field, counted);
    // More than 3 steps in a full gridding shows that the one before was stopped partway and not
    // at its end.
    EXPECT_GT(counted.steps, 3u);
    EXPECT_EQ(s.session.KeptGrid(GridChannel::Field), &field);
    // Asked again: the grid kept, not made again.
    StoppingProgress again(0);
    // The same address and no steps together show that nothing was gridded again.
    EXPECT_EQ(&SessionGrid(s.session, GridChannel::Field, again), &field);
    EXPECT_EQ(again.steps, 0u);
    // The field as read: the grid of the readings, on the survey's nodes.
    std::size_t filled = 0;
    for (const double value : field.values) filled += std::isfinite(value) ? 1 : 0;
    // Nodes may be empty, so the test asks just that over a quarter of them hold a value.
    EXPECT_GT(filled, field.values.size() / 4);

    // A levelling leaves the field's grid and adds its own on the same nodes.
    LevelSurvey(s.session, {LevellingMethod::Network, LevellingModel::Drift, {}, {}, {}});
    EXPECT_EQ(SessionGridChannels(s.session),
              (std::vector<GridChannel>{GridChannel::Field, GridChannel::Levelled}));
    EXPECT_EQ(s.session.KeptGrid(GridChannel::Field), &field);
    const Grid& levelled = SessionGrid(s.session, GridChannel::Levelled);
    EXPECT_EQ(levelled.geometry.west, field.geometry.west);
    EXPECT_EQ(levelled.geometry.north, field.geometry.north);
    EXPECT_EQ(levelled.geometry.cell, field.geometry.cell);
    ASSERT_EQ(levelled.values.size(), field.values.size());
    double largest = 0;
    for (std::size_t n = 0; n < field.values.size(); ++n) {
        // Both grids must be empty at the same nodes, or a comparison of the two would show holes
        // that come from the gridding and not from the levelling.
        EXPECT_EQ(std::isnan(levelled.values[n]), std::isnan(field.values[n])) << n;
        if (std::isfinite(field.values[n]))
            largest = std::max(largest, std::fabs(levelled.values[n] - field.values[n]));
    }
    // Without a visible change somewhere, the levelled grid could be the field's grid under
    // another channel.
    EXPECT_GT(largest, 0.01);

    // Micro-levelled readings: a grid of their own, gone with the next "level micro".
    std::vector<double> micro = SessionLevelledReadings(s.session);
    // Lowering every reading by 1 should lower the grid by 1, which gives a known value to check
    // at the middle node. That node must be filled, as NaN would fail the check.
    for (double& value : micro) value -= 1;
    s.session.KeepMicroLevelling(micro);
    EXPECT_EQ(SessionGridChannels(s.session).back(), GridChannel::Micro);
    const Grid& microGrid = SessionGrid(s.session, GridChannel::Micro);
    EXPECT_NEAR(microGrid.values[field.values.size() / 2],
                levelled.values[field.values.size() / 2] - 1, 1e-6);
    // The readings are the same as before, yet the grid goes: keeping a micro-levelling clears it
    // without regard to whether the values changed.
    s.session.KeepMicroLevelling(micro);
    EXPECT_EQ(s.session.KeptGrid(GridChannel::Micro), nullptr);
    EXPECT_NE(s.session.KeptGrid(GridChannel::Levelled), nullptr);
    // Made again so that the next levelling has a micro-levelled grid to clear.
    SessionGrid(s.session, GridChannel::Micro);

    // A new levelling: the levelled and micro-levelled grids go, the field's stays.
    LevelSurvey(s.session, kNetwork);
    EXPECT_EQ(s.session.KeptGrid(GridChannel::Levelled), nullptr);
    EXPECT_EQ(s.session.KeptGrid(GridChannel::Micro), nullptr);
    EXPECT_EQ(s.session.KeptGrid(GridChannel::Field), &field);
    // Made again so that the failed cross has a levelled grid to leave alone.
    SessionGrid(s.session, GridChannel::Levelled);

    // A cross that fails changes nothing; one that completes clears every grid.
    EXPECT_FALSE(test::ErrorMessageOf([&] { s.Cross(s / "missing.xyz"); }).empty());
    EXPECT_NE(s.session.KeptGrid(GridChannel::Levelled), nullptr);
    s.Cross(test::FixturePath("linedata/survey.xyz"));
    for (const GridChannel channel :
         {GridChannel::Field, GridChannel::Levelled, GridChannel::Micro})
        EXPECT_EQ(s.session.KeptGrid(channel), nullptr);
    // The list names the channels that can be gridded, not the grids kept: the field is offered as
    // soon as there is a survey.
    EXPECT_EQ(SessionGridChannels(s.session), std::vector<GridChannel>{GridChannel::Field});
}

TEST(SurveySession, ALevellingOfTheCrossingsTableHasNoCrossingsForTheMap) {
    OpenSession table;
    test::AppendCrossing(table.session.tables,
                         {.kg = 101, .gals = 1, .timekg = 8, .tkg = 104, .timeg = 9, .tg = 100});
    // No cross was made in this session, so the levelling works from the crossing in the table and
    // has no survey, and no points to correct.
    LevelSurvey(table.session, kNetwork);
    ASSERT_NE(table.session.LastLevelling(), nullptr);
    EXPECT_EQ(table.session.LastLevelling()->survey, nullptr);
    EXPECT_TRUE(PointCorrections(*table.session.LastLevelling()).empty());
    EXPECT_EQ(table.session.CrossingsAfterLevelling(), nullptr);
}

}  // namespace
}  // namespace kraneol
