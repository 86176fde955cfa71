// The levelling methods on small hand-computed networks, the hourly corrections, and the
// recovery of known offsets and drifts.
#include "levelling/levelling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "line_names/shell_pattern.h"
#include "mis_tie.h"
#include "test_support.h"

namespace kraneol {
namespace {

// Networks with known answers go through LevelNetwork, and the corrections, residuals and messages
// that come back are compared with values worked out by hand or drawn beforehand. One sign rule
// runs through all the numbers: a correction is subtracted from its line's reading, so a
// crossing's residual is e - control correction + survey correction. Ties name their lines by
// index into the network's line list, and expected values are listed in that same order. The
// parameterized suites feed case tables to one test body each. Wildcard matching is tested alone
// first, then as the means of choosing lines to hold at zero.
constexpr double kHour = 3600;

using test::Tie;

// A reading of `line` at `time` (seconds) in `hour`, anywhere.
LevellingPoint At(std::size_t line, double time, int hour) {
    // NaN makes a use of the position show up: a correction computed from it would be NaN and fail
    // every comparison.
    const double nowhere = std::numeric_limits<double>::quiet_NaN();
    return {line, time, hour, kNoPoint, nowhere, nowhere};
}

// The last field is the reference time from which drift is counted. With 0 here, an expected
// constant is the correction at hour 0, not at the line's first crossing.
LevellingLine Control(std::int32_t number) { return {number, true, 0}; }
LevellingLine Survey(std::int32_t number) { return {number, false, 0}; }

// One row of the table: the input of LevelNetwork and what must come out. The levelled flag tells
// a line that was fitted from one left at 0, which a zero constant alone cannot: a lone control
// under the network method has constant 0 and is still levelled.
struct NetworkCase {
    const char* name;
    LevellingNetwork network;
    LevellingMethod method;
    LevellingModel model;
    std::vector<double> constants;  // per line
    std::vector<double> drifts;     // per line, empty: all 0
    std::vector<bool> levelled;
    std::vector<double> residuals;  // per tie
};

// GoogleTest finds this overload by argument lookup and prints the case's name in failures instead
// of the raw bytes of the struct.
void PrintTo(const NetworkCase& c, std::ostream* out) { *out << c.name; }

class HandComputedNetwork : public ::testing::TestWithParam<NetworkCase> {};

// The null argument is the hourly correction run, which the line and network methods do without.
TEST_P(HandComputedNetwork, GivesTheCorrectionsAndResiduals) {
    const NetworkCase& c = GetParam();
    const Levelling levelling = LevelNetwork(c.network, c.method, c.model, nullptr);
    // ASSERT rather than EXPECT, since the loop below indexes both lists and must not start when
    // their sizes differ.
    ASSERT_EQ(levelling.lines.size(), c.constants.size());
    for (std::size_t line = 0; line < c.constants.size(); ++line) {
        SCOPED_TRACE("line " + std::to_string(c.network.lines[line].number));
        EXPECT_NEAR(levelling.lines[line].Constant(), c.constants[line], 1e-9);
        EXPECT_NEAR(levelling.lines[line].Drift(), c.drifts.empty() ? 0 : c.drifts[line], 1e-9);
        EXPECT_EQ(levelling.lines[line].levelled, c.levelled[line]);
    }
    // Requires one expected residual for each tie, so a case cannot leave a crossing unchecked by
    // listing too few.
    ASSERT_EQ(c.residuals.size(), c.network.ties.size());
    for (std::size_t k = 0; k < c.residuals.size(); ++k)
        EXPECT_NEAR(levelling.Residual(c.network, c.network.ties[k]), c.residuals[k], 1e-9) << k;
}

// The 2 x 2 loop C1, C2 across S1, S2 with mis-ties 1, 2 (C1) and 3, 6 (C2): the additive fit
// e = 3 + row + column leaves +-0.5 at every crossing.
LevellingNetwork Loop() {
    // Indices 0 and 1 are the controls, 2 and 3 the survey lines. Constants cancel out of the
    // alternating sum 1 - 2 - 3 + 6 = 2, so no choice of them closes the loop; least squares
    // spreads the 2 evenly, 0.5 on each of the four crossings.
    return {{Control(101), Control(102), Survey(1), Survey(2)},
            {Tie(0, 2, 1), Tie(0, 3, 2), Tie(1, 2, 3), Tie(1, 3, 6)}};
}

// The line method keeps controls at 0 and gives each survey line minus the mean of its mis-ties:
// in ChainLines -(4 - 2) / 2 = -1, leaving 4 - 1 = 3 and -2 - 1 = -3. The network method moves
// controls too and fixes the free level by making their mean 0 in each connected part: the same
// chain gives 3, -1, -3 and closes exactly. In LoopLines the column means 2 and 4 give -2 and -4.
// The drift case has its constant at hour 0: 1 + 2 (0 - 1) = -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandComputedNetwork,
    ::testing::Values(
        NetworkCase{"OneLineHeldControl",
                    {{Control(101), Survey(1)}, {Tie(0, 1, 5)}},
                    LevellingMethod::Lines,
                    LevellingModel::Constant,
                    {0, -5},
                    {},
                    {false, true},
                    {0}},
        NetworkCase{"OneLineNetwork",
                    {{Control(101), Survey(1)}, {Tie(0, 1, 5)}},
                    LevellingMethod::Network,
                    LevellingModel::Constant,
                    {0, -5},
                    {},
                    {true, true},
                    {0}},
        NetworkCase{"ChainLines",
                    {{Control(101), Survey(1), Control(102)}, {Tie(0, 1, 4), Tie(2, 1, -2)}},
                    LevellingMethod::Lines,
                    LevellingModel::Constant,
                    {0, -1, 0},
                    {},
                    {false, true, false},
                    {3, -3}},
        NetworkCase{"ChainNetworkControlsMeanZero",
                    {{Control(101), Survey(1), Control(102)}, {Tie(0, 1, 4), Tie(2, 1, -2)}},
                    LevellingMethod::Network,
                    LevellingModel::Constant,
                    {3, -1, -3},
                    {},
                    {true, true, true},
                    {0, 0}},
        NetworkCase{"LoopLines",
                    Loop(),
                    LevellingMethod::Lines,
                    LevellingModel::Constant,
                    {0, 0, -2, -4},
                    {},
                    {false, false, true, true},
                    {-1, -2, 1, 2}},
        NetworkCase{"LoopNetwork",
                    Loop(),
                    LevellingMethod::Network,
                    LevellingModel::Constant,
                    {-1.5, 1.5, -2, -4},
                    {},
                    {true, true, true, true},
                    {0.5, -0.5, -0.5, 0.5}},
        NetworkCase{
            "TwoUnconnectedPartsEachFixedByItsControls",
            {{Control(101), Survey(1), Control(102), Survey(2)}, {Tie(0, 1, 2), Tie(2, 3, -3)}},
            LevellingMethod::Network,
            LevellingModel::Constant,
            {0, -2, 0, 3},
            {},
            {true, true, true, true},
            {0, 0}},
        NetworkCase{"LineWithoutCrossingsLeftAsItIs",
                    {{Control(101), Survey(1), Survey(2)}, {Tie(0, 1, 2)}},
                    LevellingMethod::Network,
                    LevellingModel::Drift,
                    {0, -2, 0},
                    {},
                    {true, true, false},
                    {0}},
        // S1 meets C1 at 1 h with e = -1 and C2 at 3 h with e = -5: -e = 1 + 2 (t - 1 h).
        NetworkCase{
            "DriftOfASurveyLine",
            {{Control(101), Control(102), Survey(1)}, {Tie(0, 2, -1, 5, 1), Tie(1, 2, -5, 7, 3)}},
            LevellingMethod::Lines,
            LevellingModel::Drift,
            {0, 0, -1},
            {0, 0, 2},
            {false, false, true},
            {0, 0}},
        // Both crossings of S1 at one time: no drift can be told, a constant is fitted.
        NetworkCase{
            "DriftWithOneCrossingTimeFallsBackToAConstant",
            {{Control(101), Control(102), Survey(1)}, {Tie(0, 2, -1, 5, 2), Tie(1, 2, -5, 7, 2)}},
            LevellingMethod::Lines,
            LevellingModel::Drift,
            {0, 0, 3},
            {0, 0, 0},
            {false, false, true},
            {2, -2}},
        NetworkCase{"NetworkDriftWithOneCrossingTimeFallsBackToAConstant",
                    {{Control(101), Survey(1)}, {Tie(0, 1, 4, 3, 2)}},
                    LevellingMethod::Network,
                    LevellingModel::Drift,
                    {0, -4},
                    {0, 0},
                    {true, true},
                    {0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The line method holds the controls, yet they get residual statistics like the lines it fits.
TEST(Levelling, CountsCrossingsAndResidualsOfEachLine) {
    const LevellingNetwork network = Loop();
    const Levelling levelling =
        LevelNetwork(network, LevellingMethod::Lines, LevellingModel::Constant, nullptr);
    // S1: residuals -1 and 1; C2: residuals 1 and 2.
    EXPECT_EQ(levelling.lines[2].crossings, 2u);
    EXPECT_DOUBLE_EQ(levelling.lines[2].rmsResidual, 1);
    // C2 is at index 1. The mean square is taken over its two crossings, (1 + 4) / 2 = 2.5, with
    // nothing taken off for fitted terms.
    EXPECT_DOUBLE_EQ(levelling.lines[1].rmsResidual, std::sqrt(2.5));
}

TEST(Levelling, FailsWithAClearMessage) {
    // Lines without a single tie are refused with an error rather than returned uncorrected.
    const LevellingNetwork none{{Control(101), Survey(1)}, {}};
    EXPECT_EQ(test::ErrorMessageOf([&] {
                  LevelNetwork(none, LevellingMethod::Network, LevellingModel::Constant, nullptr);
              }),
              "Нет пересечений для выравнивания: сначала найдите или загрузите их");
    // One tie is enough to get past the check for crossings, so the next two calls reach the
    // errors meant for them: hourly levelling without a correction run, then a model that does not
    // belong to the method.
    const LevellingNetwork one{{Control(101), Survey(1)}, {Tie(0, 1, 1)}};
    EXPECT_EQ(test::ErrorMessageOf([&] {
                  LevelNetwork(one, LevellingMethod::Hourly, LevellingModel::Step, nullptr);
              }),
              "Для выравнивания hourly нужен завершенный \"Расчет\" в этом сеансе");
    EXPECT_EQ(test::ErrorMessageOf([&] {
                  LevelNetwork(one, LevellingMethod::Lines, LevellingModel::Step, nullptr);
              }),
              "The method lines has no model step");
}

// The round trip also proves the names distinct: if two methods shared one, the lookup could
// return only one of them and the other's comparison would fail.
TEST(Levelling, NamesMethodsAndModelsBothWays) {
    for (const LevellingMethod method :
         {LevellingMethod::Hourly, LevellingMethod::Lines, LevellingMethod::Network}) {
        EXPECT_EQ(MethodNamed(MethodName(method)), method);
        for (const LevellingModel model : ModelsOf(method))
            EXPECT_EQ(ModelNamed(ModelName(model)), model);
    }
    // An unknown name gives an empty result, neither a default nor an exception.
    EXPECT_FALSE(MethodNamed("x2sys"));
    EXPECT_FALSE(ModelNamed("linear"));
}

CorrectionRun HourlyRun() {
    CorrectionRun run;
    for (int h = 0; h < kHourCount; ++h) {
        run.smoothedCorrection[h] = 10.0 * std::sin(h / 24.0 * 2 * std::numbers::pi) + 0.3;
        run.roundedCorrection[h] = std::nearbyint(run.smoothedCorrection[h]);
    }
    return run;
}

TEST(HourlyLevelling, StepTakesTheRoundedCorrectionOfTheHour) {
    const CorrectionRun run = HourlyRun();
    // Tie cuts the times down to whole hours, so 3.9 falls in hour 3 and 5.1 in hour 5. The
    // residual checked at the end is then 1 - 7 + 10 = 4.
    const LevellingNetwork network{{Control(101), Survey(1)}, {Tie(0, 1, 1, 3.9, 5.1)}};
    const Levelling step =
        LevelNetwork(network, LevellingMethod::Hourly, LevellingModel::Step, &run);
    for (const int hour : {0, 5, 23})
        EXPECT_EQ(step.CorrectionAt(network, At(1, hour * kHour + 10, hour)),
                  run.roundedCorrection[hour]);
    // An hour outside the table (typed into it) has no correction.
    EXPECT_EQ(step.CorrectionAt(network, At(1, 0, -1)), 0);
    EXPECT_DOUBLE_EQ(step.Residual(network, network.ties[0]),
                     1 - run.roundedCorrection[3] + run.roundedCorrection[5]);
}

TEST(HourlyLevelling, ContinuousInterpolatesBetweenTheMiddlesOfTheHoursRoundTheDay) {
    const CorrectionRun run = HourlyRun();
    const LevellingNetwork network{{Control(101), Survey(1)}, {Tie(0, 1, 1)}};
    const Levelling continuous =
        LevelNetwork(network, LevellingMethod::Hourly, LevellingModel::Continuous, &run);
    // Each smoothed value belongs to the middle of its hour: s[7] holds exactly at 7.5 h, and 8.0
    // h lies halfway between s[7] and s[8].
    const auto& s = run.smoothedCorrection;
    struct Case {
        double hours;
        double expected;
    };
    // The pair round midnight runs from 23.5 h to 0.5 h of the next day. 23.75 h is a quarter of
    // the way, about -1.64, and 0.25 h three quarters, about -0.35. The last case is a day later
    // and must repeat 7.5 h.
    for (const Case& c :
         {Case{7.5, s[7]}, Case{8.0, (s[7] + s[8]) / 2}, Case{23.75, s[23] + 0.25 * (s[0] - s[23])},
          Case{0.25, s[23] + 0.75 * (s[0] - s[23])}, Case{24 + 7.5, s[7]}}) {
        // The hour passed is 0 for every case, so the right answer can come only from the time.
        EXPECT_NEAR(continuous.CorrectionAt(network, At(1, c.hours * kHour, 0)), c.expected, 1e-12)
            << c.hours;
    }
}

// Lines with known offsets and drifts, every crossing exact: the network recovers them, the
// constants less the mean of the control lines' constants.
TEST(NetworkLevelling, RecoversKnownOffsetsAndDriftsOfExactMisTies) {
    // The fixed seed makes runs repeatable with one standard library. Another library may draw
    // other numbers from the same distributions, so the expectations are computed from the draws
    // and not written out.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> offset(-20, 20);
    std::uniform_real_distribution<double> drift(-3, 3);
    std::uniform_real_distribution<double> hours(0, 4);
    LevellingNetwork network;
    std::vector<double> constants;
    std::vector<double> drifts;
    constexpr int kControls = 5;
    constexpr int kSurveys = 30;
    for (int k = 0; k < kControls + kSurveys; ++k) {
        const bool control = k < kControls;
        // Controls come first, which the tie loop and the mean below rely on. The reference time
        // of 8 h makes the drawn constants the corrections at 8 h, matching the lambda that
        // follows.
        network.lines.push_back({control ? 1000 + k : k, control, 8 * kHour});
        constants.push_back(offset(random));
        drifts.push_back(drift(random));
    }
    // The true correction, with time in seconds and drift per hour: a drift of 2 adds 3 to the
    // constant at 9.5 h.
    const auto c = [&](std::size_t line, double time) {
        return constants[line] + drifts[line] * (time / kHour - 8);
    };
    for (std::size_t control = 0; control < kControls; ++control) {
        for (std::size_t survey = kControls; survey < kControls + kSurveys; ++survey) {
            // Separate draws for the two lines and for each crossing spread the times along every
            // line, which is what lets the drifts be told apart from the constants. The 150
            // crossings far outnumber the 70 unknowns.
            const double tc = (8 + hours(random)) * kHour;
            const double ts = (8 + hours(random)) * kHour;
            // Readings that levelling by the true corrections makes equal.
            network.ties.push_back(
                {control, survey, tc, ts, 0, 0, 50000 + c(control, tc), 50000 + c(survey, ts)});
        }
    }
    for (const LevellingModel model : {LevellingModel::Drift}) {
        const Levelling levelling = LevelNetwork(network, LevellingMethod::Network, model, nullptr);
        // Adding one amount to all constants changes no residual, so their common level cannot be
        // recovered, and the solver sets the controls' mean to 0. The drifts are compared without
        // such a shift, because a common drift would show wherever the two times of a crossing
        // differ.
        double controlMean = 0;
        for (int k = 0; k < kControls; ++k) controlMean += constants[k] / kControls;
        for (std::size_t line = 0; line < network.lines.size(); ++line) {
            EXPECT_NEAR(levelling.lines[line].Constant(), constants[line] - controlMean, 1e-6);
            EXPECT_NEAR(levelling.lines[line].Drift(), drifts[line], 1e-6);
        }
        for (const MisTie& tie : network.ties)
            EXPECT_NEAR(levelling.Residual(network, tie), 0, 1e-6);
    }
}

// Two lines that meet twice: four unknowns, two mis-ties. The drifts are not pinned down, yet
// the answer is finite and fits the crossings.
TEST(NetworkLevelling, UndeterminedDriftsStayFinite) {
    // The crossings fix only a difference of drifts. Subtracting the two zero-residual equations
    // gives 2 (survey drift - control drift) = 4, so the survey line must drift by 2 per hour more
    // than the control, whatever the control's own drift.
    const LevellingNetwork network{{Control(101), Survey(1)},
                                   {Tie(0, 1, 3, 9, 10), Tie(0, 1, -1, 11, 12)}};
    const Levelling levelling =
        LevelNetwork(network, LevellingMethod::Network, LevellingModel::Drift, nullptr);
    for (const LineCorrection& line : levelling.lines) {
        EXPECT_TRUE(std::isfinite(line.Constant()));
        EXPECT_TRUE(std::isfinite(line.Drift()));
    }
    for (const MisTie& tie : network.ties) EXPECT_NEAR(levelling.Residual(network, tie), 0, 1e-6);
}

}  // namespace
}  // namespace kraneol

namespace kraneol {
namespace {

TEST(ShellPattern, MatchesTheWholeNumberText) {
    // A star may match nothing, a question mark takes exactly one character, and an exclamation
    // mark negates a set. An unclosed bracket stands for itself. "*9" on "1999" needs the star to
    // take more after its first 9 turns out not to be the end, and "**1**0*" tries this with
    // doubled stars.
    const struct {
        const char* pattern;
        const char* text;
        bool matches;
    } cases[] = {{"101", "101", true},     {"101", "1010", false},  {"10?", "102", true},
                 {"10?", "10", false},     {"1*", "1", true},       {"1*", "1999", true},
                 {"*9", "1999", true},     {"*9*", "1090", true},   {"*9", "1990", false},
                 {"[12]0", "20", true},    {"[12]0", "30", false},  {"[1-3]?", "25", true},
                 {"[!1-3]?", "25", false}, {"[!1-3]?", "45", true}, {"-*", "-12", true},
                 {"[1", "[1", true},       {"*", "", true},         {"?", "", false},
                 {"**1**0*", "1000", true}};
    for (const auto& c : cases)
        EXPECT_EQ(MatchesShellPattern(c.pattern, c.text), c.matches) << c.pattern << " " << c.text;
}

// As in NetworkCase, the lists follow the order of the network's lines; hold has patterns in any
// number, and a line matching one of them is kept at 0.
struct HoldCase {
    const char* name;
    LevellingNetwork network;
    LevellingMethod method;
    std::vector<std::string> hold;
    std::vector<double> constants;
    std::vector<bool> levelled;
};

void PrintTo(const HoldCase& c, std::ostream* out) { *out << c.name; }

class HeldLines : public ::testing::TestWithParam<HoldCase> {};

// A held line replaces the controls' mean as the level of its part. With both controls of the loop
// held, the network method gives the line method's answer, -2 and -4. In the two-part case S1 is
// held, so C101 must take the whole mis-tie of 2, while the other part still sets its control to
// 0.
TEST_P(HeldLines, KeepAZeroCorrectionAndFixTheirPartsLevel) {
    const HoldCase& c = GetParam();
    LevellingOptions options;
    options.hold = c.hold;
    const Levelling levelling =
        LevelNetwork(c.network, c.method, LevellingModel::Constant, nullptr, options);
    for (std::size_t line = 0; line < c.constants.size(); ++line) {
        EXPECT_NEAR(levelling.lines[line].Constant(), c.constants[line], 1e-9) << line;
        // A held line reports levelled as false, like a control under the line method.
        EXPECT_EQ(levelling.lines[line].levelled, c.levelled[line]) << line;
    }
}

// The loop's additive fit (a_C, a_S) = (-1.5, 1.5, -2, -4) + k: holding C101 at 0 takes k = 1.5
// instead of the controls' mean 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeldLines,
    ::testing::Values(
        HoldCase{"ControlHeldInTheNetwork",
                 Loop(),
                 LevellingMethod::Network,
                 {"101"},
                 {0, 3, -0.5, -2.5},
                 {false, true, true, true}},
        HoldCase{"BothControlsByOnePattern",
                 Loop(),
                 LevellingMethod::Network,
                 {"10?"},
                 {0, 0, -2, -4},
                 {false, false, true, true}},
        // A line with a name is held by its name, not by the number it was given.
        HoldCase{"ControlHeldByItsName",
                 [] {
                     LevellingNetwork named = Loop();
                     // Once named, 102 answers to "TL-2" only, so the pattern "102" in this case
                     // holds nothing and that control still gets its 3.
                     named.names = LineNames({{101, "TL-1"}, {102, "TL-2"}});
                     return named;
                 }(),
                 LevellingMethod::Network,
                 {"TL-1", "102"},
                 {0, 3, -0.5, -2.5},
                 {false, true, true, true}},
        HoldCase{"SurveyLineHeldByTheLines",
                 Loop(),
                 LevellingMethod::Lines,
                 {"2"},
                 {0, 0, -2, 0},
                 {false, false, true, false}},
        // Part C101-S1 takes its level from the held S1; part C102-S2 keeps its control at 0.
        HoldCase{
            "OnlyThePartWithAHeldLineLosesItsMean",
            {{Control(101), Survey(1), Control(102), Survey(2)}, {Tie(0, 1, 2), Tie(2, 3, -3)}},
            LevellingMethod::Network,
            {"7", "1"},
            {2, 0, 0, 3},
            {true, false, true, true}}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain TEST, so it is registered under HeldLines itself and apart from the parameterized
// Cases/HeldLines.
TEST(HeldLines, AreRefusedByTheHourlyMethod) {
    // Passing a run keeps the error for a missing one from being raised in place of the refusal
    // expected here.
    CorrectionRun run;
    LevellingOptions options;
    options.hold = {"1"};
    EXPECT_EQ(test::ErrorMessageOf([&] {
                  LevelNetwork(Loop(), LevellingMethod::Hourly, LevellingModel::Step, &run,
                               options);
              }),
              "--hold относится к методам lines и network, а не к hourly");
}

}  // namespace
}  // namespace kraneol
