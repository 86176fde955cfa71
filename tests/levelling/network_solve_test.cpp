// The network solve against hand-computed networks and an independent dense solver: the
// least-squares optimum, the datum and the minimum norm on rank-deficient networks, the standard
// errors, the damping of the drifts and the notes of what the crossings do not determine.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "levelling/levelling.h"
#include "levelling/line_fits.h"
#include "mis_tie.h"

namespace kraneol {
namespace {

constexpr double kHour = 3600;

using test::Tie;

Levelling Solve(const LevellingNetwork& network, LevellingModel model,
                const LevellingOptions& options = {}) {
    return LevelNetwork(network, LevellingMethod::Network, model, nullptr, options);
}

// C1 meets S1 at 0 h and 1 h (e = 2, -2) and S2 once at 2 h (e = 1); every reference time is 0.
// Unknowns (a_C1, d_C1, a_S1, d_S1, a_S2) with a_S1 - a_C1 = -2, d_S1 - d_C1 = 4,
// a_S2 - a_C1 - 2 d_C1 = -1: rank 3 of 5. The datum a_C1 = 0 leaves (0, b, -2, b + 4, 2b - 1),
// whose norm is least at b = -1/3. The direction (0, 1, 0, 1, 2) keeps every crossing and the
// datum: C1's and S1's drifts and S2's constant are not determined.
TEST(NetworkSolve, RankDeficientNetworkGivesTheMinimumNormSolutionOnTheDatum) {
    const LevellingNetwork network{{{101, true, 0}, {1, false, 0}, {2, false, 0}},
                                   {Tie(0, 1, 2, 0, 0), Tie(0, 1, -2, 1, 1), Tie(0, 2, 1, 2, 5)}};
    const Levelling levelling = Solve(network, LevellingModel::Drift);
    const std::vector<double> constants{0, -2, -5.0 / 3};
    const std::vector<double> drifts{-1.0 / 3, 11.0 / 3, 0};
    const std::vector<unsigned> notes{kDriftUndetermined, kDriftUndetermined,
                                      kConstantUndetermined | kShortSpan};
    for (std::size_t line = 0; line < 3; ++line) {
        SCOPED_TRACE(line);
        EXPECT_NEAR(levelling.lines[line].Constant(), constants[line], 1e-9);
        EXPECT_NEAR(levelling.lines[line].Drift(), drifts[line], 1e-9);
        EXPECT_EQ(levelling.lines[line].notes & ~(kConstantPoor | kDriftPoor | kLargeCorrection),
                  notes[line]);
    }
    for (const MisTie& tie : network.ties) EXPECT_NEAR(levelling.Residual(network, tie), 0, 1e-9);
    EXPECT_EQ(levelling.undetermined, 1u);
    // No degree of freedom is left: no standard error.
    EXPECT_TRUE(std::isnan(levelling.lines[0].constantSe));
    EXPECT_TRUE(std::isnan(levelling.lines[1].driftSe));
}

// The loop C1, C2 across S1, S2 with e = 1, 2 (C1) and 3, 6 (C2): e = a_C - a_S with the
// controls' mean 0 gives a_C = row mean - grand mean, a_S = -column mean, residuals +-0.5 and one
// degree of freedom, s^2 = 4 * 0.25 / 1 = 1. a_C1 = (e11 + e12 - e21 - e22) / 4 has variance
// 4/16 s^2, a_S1 = -(e11 + e21) / 2 has 2/4 s^2.
TEST(NetworkSolve, StandardErrorsOfTheLoopDoneByHand) {
    const LevellingNetwork network{
        {{101, true, 0}, {102, true, 0}, {1, false, 0}, {2, false, 0}},
        {Tie(0, 2, 1, 10, 10), Tie(0, 3, 2, 10, 10), Tie(1, 2, 3, 10, 10), Tie(1, 3, 6, 10, 10)}};
    const Levelling levelling = Solve(network, LevellingModel::Constant);
    const std::vector<double> constants{-1.5, 1.5, -2, -4};
    const std::vector<double> errors{0.5, 0.5, std::sqrt(0.5), std::sqrt(0.5)};
    for (std::size_t line = 0; line < 4; ++line) {
        EXPECT_NEAR(levelling.lines[line].Constant(), constants[line], 1e-9) << line;
        EXPECT_NEAR(levelling.lines[line].constantSe, errors[line], 1e-9) << line;
        EXPECT_TRUE(std::isnan(levelling.lines[line].driftSe));
        EXPECT_EQ(levelling.lines[line].notes, 0u) << line;
    }
    EXPECT_EQ(levelling.undetermined, 0u);
}

// The same network solved densely, as an independent check: the design matrix over the same
// unknowns (a constant per line with crossings, a drift where they span long enough), the datum
// rows G (each part's control lines' mean constant 0) and the damping rows stacked under it; the
// minimum-norm least-squares solution of the stack through a complete orthogonal decomposition.
struct DenseSolution {
    std::vector<std::array<double, kLineTerms>> coefficients;
    std::vector<std::array<double, kLineTerms>> errors;
    std::vector<double> residuals;
};

DenseSolution SolveDensely(const LevellingNetwork& network, bool drift, double damping) {
    const std::vector<LineTies> ties = TiesOfLines(network);
    std::vector<std::array<int, kLineTerms>> column(network.lines.size(), {-1, -1});
    int n = 0;
    for (std::size_t line = 0; line < network.lines.size(); ++line) {
        if (ties[line].count == 0) continue;
        column[line][0] = n++;
        if (drift && ties[line].DriftFitted()) column[line][1] = n++;
    }
    // The parts, by a flood over the crossings.
    std::vector<int> part(network.lines.size(), -1);
    int parts = 0;
    for (std::size_t start = 0; start < network.lines.size(); ++start) {
        if (part[start] >= 0 || ties[start].count == 0) continue;
        part[start] = parts;
        for (bool grown = true; grown;) {
            grown = false;
            for (const MisTie& tie : network.ties)
                for (const auto& [a, b] : {std::pair{tie.controlLine, tie.surveyLine},
                                           std::pair{tie.surveyLine, tie.controlLine}})
                    if (part[a] == parts && part[b] < 0) part[b] = parts, grown = true;
        }
        ++parts;
    }
    int drifts = 0;
    for (const auto& c : column) drifts += c[1] >= 0;
    const int m = static_cast<int>(network.ties.size());
    Eigen::MatrixXd stack = Eigen::MatrixXd::Zero(m + parts + drifts, n);
    Eigen::VectorXd right = Eigen::VectorXd::Zero(stack.rows());
    for (int row = 0; row < m; ++row) {
        const MisTie& tie = network.ties[static_cast<std::size_t>(row)];
        for (const auto& [line, time, sign] :
             {std::tuple{tie.surveyLine, tie.surveyTime, 1.0},
              std::tuple{tie.controlLine, tie.controlTime, -1.0}}) {
            stack(row, column[line][0]) += sign;
            if (column[line][1] >= 0)
                stack(row, column[line][1]) += sign * HoursFrom(network, line, time);
        }
        right[row] = -tie.Error();
    }
    for (int p = 0; p < parts; ++p) {
        std::vector<std::size_t> members;
        bool controls = false;
        for (std::size_t line = 0; line < network.lines.size(); ++line)
            if (part[line] == p) controls |= network.lines[line].control;
        for (std::size_t line = 0; line < network.lines.size(); ++line)
            if (part[line] == p && (!controls || network.lines[line].control))
                members.push_back(line);
        for (const std::size_t line : members)
            stack(m + p, column[line][0]) = 1.0 / static_cast<double>(members.size());
    }
    int dampingRow = m + parts;
    for (const auto& c : column)
        if (c[1] >= 0) stack(dampingRow++, c[1]) = std::sqrt(damping);
    const Eigen::CompleteOrthogonalDecomposition<Eigen::MatrixXd> cod(stack);
    const Eigen::MatrixXd pseudoInverse = cod.pseudoInverse();
    const Eigen::VectorXd x = pseudoInverse * right;

    const Eigen::MatrixXd design = stack.topRows(m);
    const Eigen::VectorXd residuals = design * x - right.head(m);
    const int rank = static_cast<int>(
        Eigen::CompleteOrthogonalDecomposition<Eigen::MatrixXd>(design.transpose() * design)
            .rank());
    const double variance = residuals.squaredNorm() / (m - rank);
    const Eigen::MatrixXd map = pseudoInverse.leftCols(m);
    const Eigen::VectorXd covariance = variance * (map * map.transpose()).diagonal();

    DenseSolution solution;
    solution.residuals.assign(residuals.begin(), residuals.end());
    for (const auto& c : column) {
        std::array<double, kLineTerms> coefficient{};
        std::array<double, kLineTerms> error{NAN, NAN};
        for (std::size_t k = 0; k < kLineTerms; ++k)
            if (c[k] >= 0) {
                coefficient[k] = x[c[k]];
                error[k] = std::sqrt(covariance[c[k]]);
            }
        solution.coefficients.push_back(coefficient);
        solution.errors.push_back(error);
    }
    return solution;
}

// Controls crossing every survey line once, each at a time along both lines that grows with the
// position (so a drift of each control in proportion to its position, with matching survey
// constants, keeps every crossing), a survey line flown twice within minutes across the same
// control, and a second part of its own.
LevellingNetwork RankDeficientSurvey(std::uint32_t seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0, 1);
    LevellingNetwork network;
    constexpr int kControls = 3;
    constexpr int kSurveys = 12;
    for (int c = 0; c < kControls; ++c) network.lines.push_back({100 + c, true, (8 + c) * kHour});
    for (int s = 0; s < kSurveys; ++s)
        network.lines.push_back({s + 1, false, (11 + 0.4 * s) * kHour});
    for (int c = 0; c < kControls; ++c)
        for (int s = 0; s < kSurveys; ++s)
            network.ties.push_back(
                Tie(static_cast<std::size_t>(c), static_cast<std::size_t>(kControls + s),
                    5 * noise(random) + 0.3 * s, 8 + c + 0.05 * s, 11 + 0.4 * s + 0.1 * c));
    // A line crossing the first control twice, three minutes apart.
    network.lines.push_back({50, false, 15 * kHour});
    network.ties.push_back(Tie(0, network.lines.size() - 1, 4, 8.2, 15));
    network.ties.push_back(Tie(0, network.lines.size() - 1, 5, 8.3, 15.05));
    // A part of its own: one control, two survey lines.
    network.lines.push_back({200, true, 16 * kHour});
    const std::size_t control = network.lines.size() - 1;
    for (int s = 0; s < 2; ++s) {
        network.lines.push_back({60 + s, false, 17 * kHour});
        network.ties.push_back(Tie(control, network.lines.size() - 1, 3 + s, 16 + s, 17 + s));
        network.ties.push_back(Tie(control, network.lines.size() - 1, -2 * s, 16.5 + s, 18 + s));
    }
    return network;
}

struct DenseCase {
    const char* name;
    LevellingModel model;
    double damping;
};

void PrintTo(const DenseCase& c, std::ostream* out) { *out << c.name; }

class AgainstDenseSolver : public ::testing::TestWithParam<DenseCase> {};

TEST_P(AgainstDenseSolver, SameSolutionResidualsAndStandardErrors) {
    const DenseCase& c = GetParam();
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        const LevellingNetwork network = RankDeficientSurvey(seed);
        LevellingOptions options;
        options.damping = c.damping;
        const Levelling levelling = Solve(network, c.model, options);
        const DenseSolution dense =
            SolveDensely(network, c.model == LevellingModel::Drift, c.damping);
        for (std::size_t t = 0; t < network.ties.size(); ++t)
            EXPECT_NEAR(levelling.Residual(network, network.ties[t]), dense.residuals[t], 1e-6)
                << t;
        for (std::size_t line = 0; line < network.lines.size(); ++line) {
            SCOPED_TRACE(network.lines[line].number);
            const LineCorrection& ours = levelling.lines[line];
            EXPECT_NEAR(ours.Constant(), dense.coefficients[line][0], 1e-6);
            EXPECT_NEAR(ours.Drift(), dense.coefficients[line][1], 1e-6);
            // Damped, the errors are those of the damped normal matrix, not of the estimate's
            // spread; they are checked undamped.
            if (c.damping > 0) continue;
            if (!(ours.notes & kConstantUndetermined)) {
                EXPECT_NEAR(ours.constantSe, dense.errors[line][0], 1e-6);
            }
            if (std::isfinite(dense.errors[line][1]) && !(ours.notes & kDriftUndetermined)) {
                EXPECT_NEAR(ours.driftSe, dense.errors[line][1], 1e-6);
            }
        }
        if (c.model == LevellingModel::Drift && c.damping == 0) {
            EXPECT_GT(levelling.undetermined, 0u);
        } else {
            EXPECT_EQ(levelling.undetermined, 0u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AgainstDenseSolver,
                         ::testing::Values(DenseCase{"Constant", LevellingModel::Constant, 0},
                                           DenseCase{"Drift", LevellingModel::Drift, 0},
                                           DenseCase{"DampedDrift", LevellingModel::Drift, 0.5}),
                         [](const auto& info) { return std::string(info.param.name); });

// A line whose crossings span three minutes keeps its constant alone, and says so.
TEST(NetworkSolve, ADriftOverTooShortASpanFallsBackToTheConstant) {
    const LevellingNetwork network = RankDeficientSurvey(4);
    const Levelling levelling = Solve(network, LevellingModel::Drift);
    const std::size_t shortLine = 3 + 12;
    EXPECT_EQ(network.lines[shortLine].number, 50);
    EXPECT_EQ(levelling.lines[shortLine].Drift(), 0);
    EXPECT_NE(levelling.lines[shortLine].notes & kShortSpan, 0u);
    EXPECT_NEAR(levelling.lines[shortLine].spanHours, 0.05, 1e-12);
    EXPECT_EQ(levelling.lines[3].notes & kShortSpan, 0u);
}

// The damping draws the drifts towards 0: their sum of squares falls as it grows.
TEST(NetworkSolve, DampingDrawsTheDriftsTowardsZero) {
    const LevellingNetwork network = RankDeficientSurvey(5);
    double last = std::numeric_limits<double>::infinity();
    for (const double damping : {0.0, 1.0, 100.0, 1e4}) {
        LevellingOptions options;
        options.damping = damping;
        const Levelling levelling = Solve(network, LevellingModel::Drift, options);
        double squares = 0;
        for (const LineCorrection& line : levelling.lines) squares += line.Drift() * line.Drift();
        EXPECT_LT(squares, last) << damping;
        last = squares;
    }
    EXPECT_LT(last, 1e-3);
}

}  // namespace
}  // namespace kraneol
