// compare's verdict: the folds of the cross-validation, the held-out figures, and the choice of
// the best with ties going to the model of fewer parameters.
#include "levelling/cross_validation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

#include "levelling/levelling_report.h"
#include "mis_tie.h"

namespace kraneol {
namespace {

TEST(CrossValidationFolds, TheSameSeedGivesTheSameBalancedFolds) {
    for (const std::size_t crossings : {1u, 2u, 5u, 7u, 1000u}) {
        SCOPED_TRACE(crossings);
        const std::size_t folds = std::min<std::size_t>(5, crossings);
        const std::vector<std::size_t> first = CrossValidationFolds(crossings, folds, 1);
        EXPECT_EQ(CrossValidationFolds(crossings, folds, 1), first);
        std::vector<std::size_t> sizes(folds, 0);
        for (const std::size_t fold : first) {
            ASSERT_LT(fold, folds);
            ++sizes[fold];
        }
        const auto [smallest, largest] = std::minmax_element(sizes.begin(), sizes.end());
        EXPECT_LE(*largest - *smallest, 1u);
    }
    // Another seed deals other folds, and the folds are not runs of neighbours.
    const std::vector<std::size_t> one = CrossValidationFolds(1000, 5, 1);
    EXPECT_NE(CrossValidationFolds(1000, 5, 2), one);
    std::size_t sameAsNext = 0;
    for (std::size_t i = 0; i + 1 < one.size(); ++i) sameAsNext += one[i] == one[i + 1];
    EXPECT_LT(sameAsNext, 300u);  // about 1000 / 5 for a shuffle
}

using test::Tie;

// Four controls across twenty survey lines with exact constant offsets: every held-out crossing
// is predicted exactly by the constant; with noise added, the held-out figure of the constant is
// above its figure after, as a crossing left out of the fit is not fitted.
TEST(CrossValidate, MeasuresTheMisTiesTheFitDidNotSee) {
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0, 1);
    for (const double sd : {0.0, 1.0}) {
        LevellingNetwork network;
        std::vector<double> offset;
        for (int c = 0; c < 4; ++c) network.lines.push_back({100 + c, true, 0});
        for (int s = 0; s < 20; ++s) network.lines.push_back({s, false, 0});
        for (std::size_t line = 0; line < network.lines.size(); ++line)
            offset.push_back(10 * noise(random));
        for (std::size_t c = 0; c < 4; ++c)
            for (std::size_t s = 4; s < 24; ++s)
                network.ties.push_back(
                    Tie(c, s, offset[c] - offset[s] + sd * noise(random), 8 + c, 9 + 0.1 * s));
        const HeldOutFigures held =
            CrossValidate(network, LevellingMethod::Network, LevellingModel::Constant, nullptr);
        EXPECT_EQ(held.folds, 5u);
        const Levelling all =
            LevelNetwork(network, LevellingMethod::Network, LevellingModel::Constant, nullptr);
        double squares = 0;
        for (const MisTie& tie : network.ties) squares += std::pow(all.Residual(network, tie), 2);
        const double after = std::sqrt(squares / (2.0 * network.ties.size()));
        if (sd == 0) {
            EXPECT_NEAR(held.accuracy, 0, 1e-9);
        } else {
            EXPECT_GT(held.accuracy, after * 1.05);
            EXPECT_LT(held.accuracy, after * 2);
            EXPECT_GT(held.spread, 0);
        }
    }
    const LevellingNetwork one{{{100, true, 0}, {1, false, 0}}, {Tie(0, 1, 1, 8, 9)}};
    EXPECT_TRUE(std::isnan(
        CrossValidate(one, LevellingMethod::Network, LevellingModel::Constant, nullptr).accuracy));
}

LevellingFigures Row(LevellingModel model, double after, double heldOut, double spread,
                     std::size_t parameters) {
    LevellingFigures row{};
    row.method = LevellingMethod::Network;
    row.model = model;
    row.after.accuracy = after;
    row.heldOut = heldOut;
    row.heldOutSpread = spread;
    row.heldOutFolds = std::isfinite(heldOut) ? 5 : 0;
    row.parameters = parameters;
    return row;
}

TEST(BestLevelling, TheLowestHeldOutFigureOrTheSimplerWithinItsSpread) {
    const double none = std::nan("");
    const struct {
        const char* name;
        std::vector<LevellingFigures> rows;
        std::size_t best;
        bool tie;
    } cases[] = {
        {"DriftClearlyBetter",
         {Row(LevellingModel::Constant, 0.5, 0.60, 0.01, 110),
          Row(LevellingModel::Drift, 0.3, 0.40, 0.01, 220)},
         1,
         false},
        {"DriftWithinItsSpread",
         {Row(LevellingModel::Constant, 0.5, 0.45, 0.01, 110),
          Row(LevellingModel::Drift, 0.3, 0.44, 0.02, 220)},
         0,
         true},
        // Fitting the crossings best is not what counts.
        {"BestAfterIsNotBestHeldOut",
         {Row(LevellingModel::Constant, 0.5, 0.55, 0.01, 110),
          Row(LevellingModel::Drift, 0.0, 3.0, 0.5, 220)},
         0,
         false},
        {"NoneMeasuredTakesTheLowestAfter",
         {Row(LevellingModel::Constant, 0.5, none, none, 110),
          Row(LevellingModel::Drift, 0.3, none, none, 220)},
         1,
         false},
    };
    for (const auto& c : cases) {
        const Verdict verdict = BestLevelling(c.rows);
        EXPECT_EQ(verdict.best, c.best) << c.name;
        EXPECT_EQ(verdict.tie, c.tie) << c.name;
    }
}

}  // namespace
}  // namespace kraneol

namespace kraneol {
namespace {

// `row` with `count` lines noted `notes`.
LevellingFigures Noted(LevellingFigures row, std::size_t count, unsigned notes) {
    for (std::size_t k = 0; k < count; ++k)
        row.notedLines.push_back({std::to_string(k + 1), false, notes});
    return row;
}

// Held-out crossings cannot see a direction that no crossing sees: a model whose lines carry
// notes of poor or no determination yields to a simpler one with fewer of them within 20% of its
// held-out figure and its spread.
TEST(BestLevelling, TheSimplerModelWinsWithinTheMarginWhenTheOtherIsPoorlyDetermined) {
    const auto constant = Row(LevellingModel::Constant, 0.45, 0.51, 0.01, 110);
    const auto drift = Row(LevellingModel::Drift, 0.35, 0.47, 0.01, 220);
    const struct {
        const char* name;
        std::vector<LevellingFigures> rows;
        std::size_t best;
        std::optional<std::size_t> doubted;
    } cases[] = {
        {"DriftPoorConstantWithin", {constant, Noted(drift, 74, kDriftPoor)}, 0, 1},
        {"DriftUndetermined", {constant, Noted(drift, 3, kDriftUndetermined)}, 0, 1},
        {"DriftLargeCorrections", {constant, Noted(drift, 1, kLargeCorrection)}, 0, 1},
        // Notes that say nothing of what the crossings determine, or none at all: the held-out
        // figure decides.
        {"ShortSpanIsNoDoubt", {constant, Noted(drift, 74, kShortSpan)}, 1, std::nullopt},
        {"NoNotes", {constant, drift}, 1, std::nullopt},
        // The simpler one has as many doubtful lines: nothing to prefer it for.
        {"BothAsPoor",
         {Noted(constant, 5, kConstantPoor), Noted(drift, 5, kDriftPoor)},
         1,
         std::nullopt},
        // Beyond the margin the data speak: 0.47 x 1.2 + 0.01 = 0.574.
        {"ConstantBeyondTheMargin",
         {Row(LevellingModel::Constant, 0.45, 0.58, 0.01, 110), Noted(drift, 74, kDriftPoor)},
         1,
         std::nullopt},
        {"ConstantAtTheMargin",
         {Row(LevellingModel::Constant, 0.45, 0.57, 0.01, 110), Noted(drift, 74, kDriftPoor)},
         0,
         1},
        // A simpler row must have fewer parameters too.
        {"NotSimpler",
         {Row(LevellingModel::Constant, 0.45, 0.51, 0.01, 300), Noted(drift, 74, kDriftPoor)},
         1,
         std::nullopt},
        // A tie goes to the drift of fewer parameters (0.49 within 0.47 + 0.03); the notes then
        // overrule it in turn.
        {"TieThenNotes",
         {Row(LevellingModel::Constant, 0.45, 0.52, 0.01, 110),
          Noted(Row(LevellingModel::Drift, 0.35, 0.47, 0.03, 300), 9, kDriftPoor),
          Noted(Row(LevellingModel::Drift, 0.35, 0.49, 0.01, 220), 9, kDriftPoor)},
         0,
         2},
        // From drift to constant, and on from the constant (noted too) to a row of none.
        {"OnToTheSimplest",
         {Noted(constant, 2, kConstantPoor), Noted(drift, 74, kDriftPoor),
          Row(LevellingModel::Constant, 0.5, 0.55, 0.02, 0)},
         2,
         1},
    };
    for (const auto& c : cases) {
        const Verdict verdict = BestLevelling(c.rows);
        EXPECT_EQ(verdict.best, c.best) << c.name;
        EXPECT_EQ(verdict.doubted, c.doubted) << c.name;
        EXPECT_EQ(verdict.tie, std::string_view(c.name) == "TieThenNotes") << c.name;
        if (verdict.tie) {
            EXPECT_EQ(verdict.tied, 2u) << c.name;
        }
    }
}

}  // namespace
}  // namespace kraneol
