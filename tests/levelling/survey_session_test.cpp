// The rule of what a command clears of the session's results: the line survey, the correction
// run and the levelling with its corrections per point.
#include "levelling/survey_session.h"

#include <gtest/gtest.h>

#include <cmath>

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
    const std::shared_ptr<const LineSurvey> first = s.session.Survey();
    ASSERT_NE(first, nullptr);
    LevelSurvey(s.session, kNetwork);
    ASSERT_NE(s.session.LastLevelling(), nullptr);

    // A cross that fails changes nothing.
    EXPECT_FALSE(test::ErrorMessageOf([&] { s.Cross(s / "missing.xyz"); }).empty());
    EXPECT_EQ(s.session.Survey(), first);
    ASSERT_NE(s.session.LastLevelling(), nullptr);
    EXPECT_EQ(s.session.LastLevelling()->survey, first);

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
    ASSERT_EQ(s.session.LastCorrection(), &run);
    EXPECT_GT(run.accuracyBefore, 0);
    // The levelling made before stays.
    EXPECT_NE(s.session.LastLevelling(), nullptr);
    LevelSurvey(s.session, {LevellingMethod::Hourly, LevellingModel::Step, {}, {}, {}});
    EXPECT_EQ(s.session.LastLevelling()->levelling.method, LevellingMethod::Hourly);

    s.session.regionVariation = "not a number";
    EXPECT_FALSE(test::ErrorMessageOf([&] { CorrectSession(s.session); }).empty());
    EXPECT_EQ(s.session.LastCorrection(), nullptr);
    ASSERT_NE(s.session.LastLevelling(), nullptr);
    EXPECT_EQ(s.session.LastLevelling()->levelling.method, LevellingMethod::Hourly);
}

TEST(SurveySession, ACompletedLevellingKeepsItsCorrectionsOfEveryPoint) {
    OpenSession s;
    s.Cross(Example("lines.xyz"));
    LevelSurvey(s.session, {LevellingMethod::Network, LevellingModel::Drift, {}, {}, {}});
    const SurveyLevelling* kept = s.session.LastLevelling();
    ASSERT_NE(kept, nullptr);
    const LineSurvey& survey = *s.session.Survey();
    const std::vector<double> pointCorrections = PointCorrections(*kept);
    ASSERT_EQ(pointCorrections.size(), survey.data.points.size());
    ASSERT_EQ(kept->lines.size(), kept->levelling.lines.size());
    const LineTimes times = TimesAlongLines(survey.data);
    const LineDataNetwork lines = NetworkOfLineData(survey.data, times, survey.crossings);
    std::size_t corrected = 0;
    for (std::size_t run = 0; run < survey.data.lines.size(); ++run) {
        const std::size_t line = lines.lineOfRun[run];
        const LineCorrection& c = kept->levelling.lines[line];
        for (std::size_t p = survey.data.lines[run].begin; p < survey.data.lines[run].end; ++p) {
            const double correction = pointCorrections[p];
            if (!std::isfinite(survey.data.points[p].reading)) {
                EXPECT_TRUE(std::isnan(correction)) << p;
                continue;
            }
            const double hours = (times[p] - kept->lines[line].referenceTime) / kSecondsPerHour;
            EXPECT_NEAR(correction, c.Constant() + c.Drift() * hours, 1e-9) << p;
            ++corrected;
        }
    }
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
    EXPECT_EQ(s.session.LastLevelling()->levelling.model, LevellingModel::Drift);
}

TEST(SurveySession, ALevellingOfTheCrossingsTableHasNoCrossingsForTheMap) {
    OpenSession table;
    test::AppendCrossing(table.session.tables,
                         {.kg = 101, .gals = 1, .timekg = 8, .tkg = 104, .timeg = 9, .tg = 100});
    LevelSurvey(table.session, kNetwork);
    ASSERT_NE(table.session.LastLevelling(), nullptr);
    EXPECT_EQ(table.session.LastLevelling()->survey, nullptr);
    EXPECT_TRUE(PointCorrections(*table.session.LastLevelling()).empty());
    EXPECT_EQ(table.session.CrossingsAfterLevelling(), nullptr);
}

}  // namespace
}  // namespace kraneol
