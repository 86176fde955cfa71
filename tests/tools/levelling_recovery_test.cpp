// Surveys with known line offsets and drifts: the levelling recovers them, as closely as the
// noise on the readings allows.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <utility>

#include "levelling/levelling_run.h"
#include "line_survey_generator.h"
#include "survey_test_tables.h"
#include "test_support.h"

namespace kraneol {
namespace {

class QuietNotifier : public Notifier {
public:
    void Message(const std::string&) override {}
};

struct RecoveryCase {
    const char* name;
    double speed;
    bool tieErrors;
    double drifts;
    LevellingMethod method;
    LevellingModel model;
    double offsetRms;  // nT, the bound on the root mean square error of the recovered offsets
    double driftRms;   // nT/h
};

void PrintTo(const RecoveryCase& c, std::ostream* out) { *out << c.name; }

class LevellingRecovery : public ::testing::TestWithParam<RecoveryCase> {};

TEST_P(LevellingRecovery, RecoversTheKnownOffsetsAndDrifts) {
    const RecoveryCase& c = GetParam();
    bench::LineSurveyOptions options;
    options.points = 6600;
    options.seed = 12;
    options.surveyLines = 120;
    options.tieLines = 12;
    options.lineSpacing = 500;
    options.speed = c.speed;
    options.amplitude = 0;
    options.lineOffset = 10;
    options.lineDrift = c.drifts;
    options.tieErrors = c.tieErrors;
    test::TempDir dir;
    std::vector<bench::LineTruth> truth;
    {
        std::ofstream file(dir / "survey.xyz", std::ios::binary);
        bench::GenerateLineSurvey(file, options, &truth);
    }
    std::shared_ptr<const LineSurvey> survey;
    ReportLines report;
    QuietNotifier notifier;
    FindCrossingLines(dir / "survey.xyz", {}, report, notifier, &survey);
    const LineTimes times = TimesAlongLines(survey->data);
    const LineDataNetwork lines = NetworkOfLineData(survey->data, times, survey->crossings);
    const Levelling levelling = LevelNetwork(lines.network, c.method, c.model, nullptr);

    std::map<std::pair<bool, int>, bench::LineTruth> truthOf;
    double tieOffsets = 0;
    for (const bench::LineTruth& line : truth) {
        truthOf[{line.tie, line.number}] = line;
        if (line.tie) tieOffsets += line.offset / options.tieLines;
    }
    // The network holds the mean of the tie lines' constants at 0; tie-line levelling holds
    // each tie line as it is.
    const double gauge = c.method == LevellingMethod::Network ? tieOffsets : 0;
    double offsetSquares = 0;
    double driftSquares = 0;
    std::size_t count = 0;
    for (std::size_t line = 0; line < lines.network.lines.size(); ++line) {
        const LevellingLine& l = lines.network.lines[line];
        if (c.method == LevellingMethod::Lines && l.control) continue;
        const bench::LineTruth& known = truthOf.at({l.control, l.number});
        ASSERT_NEAR(l.referenceTime, known.startSecond, 0.01);  // written with 2 decimals
        offsetSquares += std::pow(levelling.lines[line].Constant() - (known.offset - gauge), 2);
        driftSquares += std::pow(levelling.lines[line].Drift() - known.drift, 2);
        ++count;
    }
    const double offsetRms = std::sqrt(offsetSquares / static_cast<double>(count));
    const double driftRms = std::sqrt(driftSquares / static_cast<double>(count));
    EXPECT_LT(offsetRms, c.offsetRms);
    EXPECT_LT(driftRms, c.driftRms);
    // The bounds are near what the noise allows: a tenth of them would not hold.
    EXPECT_GT(offsetRms, c.offsetRms / 10);
}

INSTANTIATE_TEST_SUITE_P(
    Surveys, LevellingRecovery,
    ::testing::Values(
        // Offsets of 10 nT on every line: the network finds each to about 0.25 nT.
        RecoveryCase{"OffsetsByNetwork", 60, true, 0, LevellingMethod::Network,
                     LevellingModel::Constant, 0.4, 1e-12},
        // Offsets and drifts of 3 nT/h on the survey lines of a slow survey (lines of 1.7 h),
        // clean tie lines: tie-line levelling finds them to about 0.55 nT and 0.6 nT/h.
        RecoveryCase{"OffsetsAndDriftsByTieLines", 10, false, 3, LevellingMethod::Lines,
                     LevellingModel::Drift, 0.8, 0.9}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kraneol

namespace kraneol {
namespace {

// kraneol-genlines 300000 7 --lines 100 --ties 10 --spacing 200 --offsets 5 --drifts 2, on which
// the network's drift once fitted the crossings best and the survey worst: at the crossings the
// fit did not see it does no better than the constant (every line's crossings span about 5
// minutes), so the tie goes to the constant, which has fewer parameters.
TEST(CompareVerdict, NamesTheNetworkConstantOnTheSurveyWhereDriftOverfits) {
    bench::LineSurveyOptions options;
    options.points = 300000;
    options.seed = 7;
    options.surveyLines = 100;
    options.tieLines = 10;
    options.lineSpacing = 200;
    options.lineOffset = 5;
    options.lineDrift = 2;
    test::TempDir dir;
    {
        std::ofstream file(dir / "survey.xyz", std::ios::binary);
        bench::GenerateLineSurvey(file, options, nullptr);
    }
    test::TempDir database;
    SurveySession session(test::PreparedDatabase(database));
    session.tables.OpenAll();
    QuietNotifier notifier;
    FindSessionCrossingLines(session, dir / "survey.xyz", {}, notifier);
    CompareLevellings(session);
    std::string verdict;
    for (std::size_t i = 0; i < session.report.Count(); ++i)
        if (session.report.Line(i).starts_with("Лучше всех")) verdict = session.report.Line(i);
    EXPECT_EQ(verdict.rfind("Лучше всех: network constant, точность после ", 0), 0u) << verdict;
    session.tables.CloseAll();
}

}  // namespace
}  // namespace kraneol
