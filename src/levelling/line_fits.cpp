#include "line_fits.h"

#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>

#include "data/text_language.h"
#include "dbf/dbf.h"

namespace kraneol {
namespace {

constexpr std::size_t kNoColumn = std::numeric_limits<std::size_t>::max();
// A term beyond the constant (a drift) that the crossings do not pin down (two lines that meet
// twice hold three unknowns and two mis-ties) is drawn towards 0 by this weight on its square,
// relative to the largest count of crossings on a line; it moves a term that the crossings do fix
// by a relative 1e-9 or so.
constexpr double kDriftRidge = 1e-9;

using NormalMatrix = Eigen::SparseMatrix<double>;

std::size_t Root(std::vector<std::size_t>& parent, std::size_t at) {
    while (parent[at] != at) at = parent[at] = parent[parent[at]];
    return at;
}

// The unknowns of a network solve: the column of each term of each line, kNoColumn for a term
// that is not solved for, and the connected parts of the network (a union-find forest).
struct NetworkUnknowns {
    std::vector<std::size_t> parent;
    std::vector<std::array<std::size_t, kLineTerms>> columns;
    std::size_t count = 0;

    std::size_t PartOf(std::size_t line) { return Root(parent, line); }
};

// The first line with crossings of each part keeps its constant 0 while solving; the terms
// beyond the constant are unknowns only of lines that meet their crossings at distinct times.
NetworkUnknowns UnknownsOf(const LevellingNetwork& network, std::size_t terms,
                           const std::vector<LineTies>& ties) {
    const std::size_t lineCount = network.lines.size();
    NetworkUnknowns unknowns;
    unknowns.parent.resize(lineCount);
    std::iota(unknowns.parent.begin(), unknowns.parent.end(), std::size_t{0});
    for (const MisTie& tie : network.ties)
        unknowns.parent[unknowns.PartOf(tie.controlLine)] = unknowns.PartOf(tie.surveyLine);
    unknowns.columns.assign(lineCount, {});
    std::vector<bool> partHasReference(lineCount, false);
    for (std::size_t line = 0; line < lineCount; ++line) {
        auto& columns = unknowns.columns[line];
        columns.fill(kNoColumn);
        if (ties[line].count == 0) continue;
        const std::size_t part = unknowns.PartOf(line);
        if (partHasReference[part])
            columns[0] = unknowns.count++;
        else
            partHasReference[part] = true;
        for (std::size_t k = 1; k < terms; ++k)
            if (ties[line].distinctTimes) columns[k] = unknowns.count++;
    }
    return unknowns;
}

// One row per crossing: e' = e + c_survey(t_survey) - c_control(t_control), so the row holds the
// survey line's terms and the control line's terms negated.
NormalMatrix DesignMatrix(const LevellingNetwork& network, const std::vector<LineBasis>& basis,
                          const NetworkUnknowns& unknowns) {
    using Triplet = Eigen::Triplet<double>;
    std::vector<Triplet> triplets;
    triplets.reserve(network.ties.size() * 2 * basis.size());
    for (std::size_t row = 0; row < network.ties.size(); ++row) {
        const MisTie& tie = network.ties[row];
        for (const auto& [line, time, sign] :
             {std::tuple{tie.surveyLine, tie.surveyTime, 1.0},
              std::tuple{tie.controlLine, tie.controlTime, -1.0}}) {
            const double hours = HoursFrom(network, line, time);
            for (std::size_t k = 0; k < basis.size(); ++k) {
                const std::size_t column = unknowns.columns[line][k];
                if (column != kNoColumn)
                    triplets.emplace_back(static_cast<int>(row), static_cast<int>(column),
                                          sign * basis[k](hours));
            }
        }
    }
    NormalMatrix design(static_cast<Eigen::Index>(network.ties.size()),
                        static_cast<Eigen::Index>(unknowns.count));
    design.setFromTriplets(triplets.begin(), triplets.end());
    return design;
}

// The solution of the normal equations AᵀA x = Aᵀ(-e), the terms beyond the constant drawn
// towards 0.
Eigen::VectorXd SolveNormalEquations(const LevellingNetwork& network, const NormalMatrix& design,
                                     const NetworkUnknowns& unknowns,
                                     const std::vector<LineTies>& ties) {
    Eigen::VectorXd misTies(static_cast<Eigen::Index>(network.ties.size()));
    for (std::size_t row = 0; row < network.ties.size(); ++row)
        misTies[static_cast<Eigen::Index>(row)] = -network.ties[row].Error();
    const Eigen::VectorXd rightSide = design.transpose() * misTies;
    NormalMatrix normal = design.transpose() * design;
    std::size_t largest = 0;
    for (const LineTies& line : ties) largest = std::max(largest, line.count);
    const double ridge = kDriftRidge * std::max(static_cast<double>(largest), 1.0);
    for (const auto& columns : unknowns.columns)
        for (std::size_t k = 1; k < kLineTerms; ++k)
            if (columns[k] != kNoColumn) {
                const auto at = static_cast<Eigen::Index>(columns[k]);
                normal.coeffRef(at, at) += ridge;
            }
    Eigen::SimplicialLDLT<NormalMatrix, Eigen::Lower> solver(normal);
    if (solver.info() != Eigen::Success)
        throw Error(Translated("Message", "Выравнивание не решается: сеть пересечений вырождена"));
    Eigen::VectorXd solution = solver.solve(rightSide);
    if (solver.info() != Eigen::Success)
        throw Error(Translated("Message", "Выравнивание не решается: сеть пересечений вырождена"));
    return solution;
}

// The free constant of each part: its control lines' mean constant is 0, or with no control
// line, the mean of all its lines.
void FixPartConstants(const LevellingNetwork& network, const std::vector<LineTies>& ties,
                      NetworkUnknowns& unknowns, Levelling& levelling) {
    struct PartMean {
        double controlSum = 0;
        std::size_t controls = 0;
        double allSum = 0;
        std::size_t all = 0;
    };
    const std::size_t lineCount = network.lines.size();
    std::vector<PartMean> parts(lineCount);
    for (std::size_t line = 0; line < lineCount; ++line) {
        if (ties[line].count == 0) continue;
        PartMean& part = parts[unknowns.PartOf(line)];
        const double constant = levelling.lines[line].coefficients[0];
        part.allSum += constant;
        ++part.all;
        if (network.lines[line].control) {
            part.controlSum += constant;
            ++part.controls;
        }
    }
    for (std::size_t line = 0; line < lineCount; ++line) {
        if (ties[line].count == 0) continue;
        const PartMean& part = parts[unknowns.PartOf(line)];
        const double shift = part.controls > 0
                                 ? part.controlSum / static_cast<double>(part.controls)
                                 : part.allSum / static_cast<double>(part.all);
        levelling.lines[line].coefficients[0] -= shift;
        levelling.lines[line].levelled = true;
    }
}

}  // namespace

std::vector<LineTies> TiesOfLines(const LevellingNetwork& network) {
    std::vector<LineTies> ties(network.lines.size());
    for (const MisTie& tie : network.ties) {
        ties[tie.controlLine].Add(tie.controlTime);
        ties[tie.surveyLine].Add(tie.surveyTime);
    }
    return ties;
}

double HoursFrom(const LevellingNetwork& network, std::size_t line, double time) {
    return (time - network.lines[line].referenceTime) / kSecondsPerHour;
}

void FitLinesToControls(const LevellingNetwork& network, const std::vector<LineBasis>& basis,
                        Levelling& levelling) {
    const bool drift = basis.size() > 1;
    const std::vector<LineTies> ties = TiesOfLines(network);
    struct Sums {
        double tau = 0;
        double error = 0;
    };
    std::vector<Sums> means(network.lines.size());
    for (const MisTie& tie : network.ties) {
        means[tie.surveyLine].tau += HoursFrom(network, tie.surveyLine, tie.surveyTime);
        means[tie.surveyLine].error += tie.Error();
    }
    std::vector<double> covariance(network.lines.size());
    std::vector<double> variance(network.lines.size());
    for (std::size_t line = 0; line < network.lines.size(); ++line) {
        if (ties[line].count == 0) continue;
        means[line].tau /= static_cast<double>(ties[line].count);
        means[line].error /= static_cast<double>(ties[line].count);
    }
    if (drift) {
        for (const MisTie& tie : network.ties) {
            const std::size_t line = tie.surveyLine;
            const double tau = HoursFrom(network, line, tie.surveyTime) - means[line].tau;
            covariance[line] += tau * (tie.Error() - means[line].error);
            variance[line] += tau * tau;
        }
    }
    for (std::size_t line = 0; line < network.lines.size(); ++line) {
        if (network.lines[line].control || ties[line].count == 0) continue;
        LineCorrection& correction = levelling.lines[line];
        correction.levelled = true;
        if (drift && ties[line].distinctTimes && variance[line] > 0)
            correction.coefficients[1] = -covariance[line] / variance[line];
        correction.coefficients[0] = -means[line].error - correction.Drift() * means[line].tau;
    }
}

void SolveNetwork(const LevellingNetwork& network, const std::vector<LineBasis>& basis,
                  Levelling& levelling) {
    if (network.ties.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw Error("Too many crossings: " + std::to_string(network.ties.size()));
    const std::vector<LineTies> ties = TiesOfLines(network);
    NetworkUnknowns unknowns = UnknownsOf(network, basis.size(), ties);
    if (unknowns.count > 0) {
        const Eigen::VectorXd solution =
            SolveNormalEquations(network, DesignMatrix(network, basis, unknowns), unknowns, ties);
        for (std::size_t line = 0; line < network.lines.size(); ++line)
            for (std::size_t k = 0; k < basis.size(); ++k)
                if (const std::size_t column = unknowns.columns[line][k]; column != kNoColumn)
                    levelling.lines[line].coefficients[k] =
                        solution[static_cast<Eigen::Index>(column)];
    }
    FixPartConstants(network, ties, unknowns, levelling);
}

}  // namespace kraneol
