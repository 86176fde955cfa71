// Surveys with known line offsets and drifts: the levelling recovers them, as closely as the
// noise on the readings allows.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/text_language.h"
#include "exchange/base_record_file.h"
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
// The report lines of compare on kraneol-genlines 300000 7 --lines 100 --ties 10 --spacing
// `spacing` --offsets 5 --drifts 2, in `language`.
std::vector<std::string> CompareReportOf(double spacing, TextLanguage language) {
    bench::LineSurveyOptions options;
    options.points = 300000;
    options.seed = 7;
    options.surveyLines = 100;
    options.tieLines = 10;
    options.lineSpacing = spacing;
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
    const ScopedTextLanguage scoped(language);
    CompareLevellings(session);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < session.report.Count(); ++i)
        lines.emplace_back(session.report.Line(i));
    session.tables.CloseAll();
    return lines;
}

// The last line of `report` that starts with `start`; empty when none does.
std::string LineStarting(const std::vector<std::string>& report, std::string_view start) {
    std::string found;
    for (const std::string& line : report)
        if (line.starts_with(start)) found = line;
    return found;
}

// kraneol-genlines 300000 7 --lines 100 --ties 10 --spacing 200 --offsets 5 --drifts 2, on which
// the network's drift once fitted the crossings best and the survey worst: at the crossings the
// fit did not see it does no better than the constant (every line's crossings span about 5
// minutes), so the tie goes to the constant, which has fewer parameters.
TEST(CompareVerdict, NamesTheNetworkConstantOnTheSurveyWhereDriftOverfits) {
    const std::string verdict =
        LineStarting(CompareReportOf(200, TextLanguage::Russian), "Лучше всех");
    EXPECT_EQ(verdict.rfind("Лучше всех: сеть постоянная, точность после ", 0), 0u) << verdict;
}

}  // namespace
}  // namespace kraneol

namespace kraneol {
namespace {

struct BaseRecoveryCase {
    const char* name;
    bench::TimeForm timeForm;
    double startHour;
};

void PrintTo(const BaseRecoveryCase& c, std::ostream* out) { *out << c.name; }

class BaseRecovery : public ::testing::TestWithParam<BaseRecoveryCase> {};

// The root mean square of `values` about their mean.
double SpreadAboutMean(const std::vector<double>& values) {
    double mean = 0;
    for (const double v : values) mean += v / static_cast<double>(values.size());
    double squares = 0;
    for (const double v : values) squares += (v - mean) * (v - mean);
    return std::sqrt(squares / static_cast<double>(values.size()));
}

// A survey with a daily variation of 30 nT and its base station's record: the readings levelled by
// the record differ from those of the same survey made without the variation by a constant (the
// record's level) and the base's own noise, 0.1 nT; as read, by the variation over hours.
TEST_P(BaseRecovery, TakesTheKnownVariationOut) {
    const BaseRecoveryCase& c = GetParam();
    bench::LineSurveyOptions options;
    options.points = 6600;
    options.seed = 3;
    options.surveyLines = 30;
    options.tieLines = 4;
    options.lineSpacing = 500;
    options.speed = 20;
    options.startSecond = c.startHour * 3600;
    options.timeForm = c.timeForm;
    options.amplitude = 30;
    test::TempDir dir;
    {
        std::ofstream survey(dir / "survey.xyz", std::ios::binary);
        std::ofstream base(dir / "base.csv", std::ios::binary);
        bench::GenerateLineSurvey(survey, options, nullptr, &base);
        bench::LineSurveyOptions clean = options;
        clean.amplitude = 0;
        std::ofstream cleanFile(dir / "clean.xyz", std::ios::binary);
        bench::GenerateLineSurvey(cleanFile, clean, nullptr);
    }
    std::shared_ptr<const LineSurvey> survey;
    ReportLines report;
    QuietNotifier notifier;
    FindCrossingLines(dir / "survey.xyz", {}, report, notifier, &survey);
    const LineData clean = ReadLineData(dir / "clean.xyz");
    const LineTimes times = TimesAlongLines(survey->data);
    const LineDataNetwork lines = NetworkOfLineData(survey->data, times, survey->crossings);
    LevellingOptions levellingOptions;
    levellingOptions.base = std::make_shared<const BaseStation>(
        "base.csv", ReadBaseRecord(dir / "base.csv"), std::nullopt);
    const Levelling levelling =
        LevelNetwork(lines.network, LevellingMethod::Base, LevellingModel::Interpolated, nullptr,
                     levellingOptions);
    EXPECT_TRUE(levellingOptions.base->Gaps().empty());
    const std::vector<double> levelled = LevelledReadings(*survey, lines, times, levelling);
    ASSERT_EQ(levelled.size(), clean.points.size());
    std::vector<double> after;
    std::vector<double> before;
    for (std::size_t p = 0; p < levelled.size(); ++p) {
        ASSERT_TRUE(levellingOptions.base->VariationAt(times[p])) << p;
        after.push_back(levelled[p] - clean.points[p].reading);
        before.push_back(survey->data.points[p].reading - clean.points[p].reading);
    }
    EXPECT_LT(SpreadAboutMean(after), 0.1);
    EXPECT_GT(SpreadAboutMean(before), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Surveys, BaseRecovery,
    ::testing::Values(BaseRecoveryCase{"SecondsOfTheDay", bench::TimeForm::SecondsOfDay, 7},
                      BaseRecoveryCase{"DecimalHours", bench::TimeForm::DecimalHours, 9},
                      // Lines wait for midnight and start again at 0; the record runs on.
                      BaseRecoveryCase{"ClockPastMidnight", bench::TimeForm::Clock, 22.5}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kraneol

namespace kraneol {
namespace {

// kraneol-genlines 300000 7 --lines 100 --ties 10 --spacing 400 --offsets 5 --drifts 2: the
// network's drift does a little better at the held-out crossings (0.47 against 0.51) but leaves
// most of its lines' drifts worse determined than their size, and the survey itself far worse
// (the directions no crossing sees): the simpler constant is named, and the report says why.
TEST(CompareVerdict, NamesTheNetworkConstantWhereTheDriftIsPoorlyDetermined) {
    const std::vector<std::string> report = CompareReportOf(400, TextLanguage::English);
    const std::string verdict = LineStarting(report, "Best");
    const std::string doubt = LineStarting(report, "Not determined");
    EXPECT_EQ(verdict.rfind("Best: network constant, accuracy after ", 0), 0u) << verdict;
    EXPECT_EQ(doubt.rfind("Not determined by the crossings: network drift leaves ", 0), 0u)
        << doubt;
}

}  // namespace
}  // namespace kraneol
