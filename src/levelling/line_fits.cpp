#include "line_fits.h"

#include <Eigen/Dense>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <utility>

#include "data/text_language.h"
#include "dbf/dbf.h"

namespace kraneol {
namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
// An eigenvalue of the reduced normal matrix at or below this share of its largest diagonal is a
// direction that the crossings do not determine: far above the rounding of the elimination
// (1e-15 of it), far below what a crossing adds to a determined term.
constexpr double kNullEigenvalueShare = 1e-10;
// A parameter whose unit vector projects onto the undetermined directions with at least this
// length is one that the crossings do not determine; rounding leaves 1e-12 or so on the others.
constexpr double kUndeterminedComponent = 1e-6;
// The dense reduced system holds the unknowns of the side with fewer of them; beyond this count
// its factorisation alone would take minutes.
constexpr std::size_t kLargestReducedSystem = 6000;

// The block of one line: its one or two terms.
using Block = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, 0, kLineTerms, kLineTerms>;
using Terms = Eigen::Matrix<double, Eigen::Dynamic, 1, 0, kLineTerms, 1>;

double WeightOf(const LevellingOptions& options, std::size_t tie) {
    return options.weights.empty() ? 1.0 : options.weights[tie];
}

// The terms of `line`'s model at `time`: 1, and with two terms the hours from its reference.
Terms TermsAt(const LevellingNetwork& network, std::size_t line, double time, std::size_t count) {
    Terms terms(static_cast<Eigen::Index>(count));
    terms[0] = 1;
    if (count > 1) terms[1] = HoursFrom(network, line, time);
    return terms;
}

Block InverseOf(const Block& block) {
    if (block.rows() == 1) return Block::Constant(1, 1, 1 / block(0, 0));
    return block.inverse();
}

std::size_t Root(std::vector<std::size_t>& parent, std::size_t at) {
    while (parent[at] != at) at = parent[at] = parent[parent[at]];
    return at;
}

// The normal equations of the network, with the unknowns of the side that has more of them (the
// survey lines, as a rule) eliminated. Every crossing joins a control line to a survey line, so
// each side's own block is diagonal by lines: N = [D B; Bᵀ K], and the reduced matrix
// S = K - Bᵀ D⁻¹ B holds the kept side alone, small and dense.
class NetworkSystem {
public:
    NetworkSystem(const LevellingNetwork& network, std::size_t terms,
                  const std::vector<LineTies>& ties, const LevellingOptions& options);

    std::size_t Unknowns() const { return unknowns_; }
    std::size_t NullDimension() const { return static_cast<std::size_t>(keptNull_.cols()); }
    std::size_t FirstOf(std::size_t line) const { return first_[line]; }
    std::size_t TermsOf(std::size_t line) const { return terms_[line]; }
    const Eigen::VectorXd& RightSide() const { return right_; }

    // N⁻ v for a generalised inverse N⁻ of N (the block inverse through S⁺): a least-squares
    // solution for v = Aᵀ(-e).
    Eigen::VectorXd Solve(const Eigen::VectorXd& v) const;
    // The diagonal of that N⁻.
    Eigen::VectorXd InverseDiagonal() const;
    // The null space of N, one column a direction (not orthonormal).
    Eigen::MatrixXd NullSpace() const;

private:
    struct Coupling {
        std::size_t keptLine;
        Block block;  // rows: the eliminated line's terms, columns: the kept line's
    };
    std::vector<std::size_t> first_;
    std::vector<std::size_t> terms_;
    std::vector<std::size_t> keptAt_;  // the kept line's first row in S; kNone when eliminated
    std::vector<std::size_t> eliminated_;
    std::vector<Block> inverse_;  // D_l⁻¹ of each eliminated line, by line
    // B_l of each eliminated line as one dense block over the kept rows it touches.
    struct DenseCoupling {
        std::vector<Eigen::Index> rows;  // into S
        Eigen::MatrixXd block;           // the line's terms x rows
    };
    std::vector<DenseCoupling> coupling_;
    std::size_t unknowns_ = 0;
    Eigen::VectorXd right_;
    Eigen::MatrixXd eigenvectors_;       // of S
    Eigen::VectorXd inverseEigenvalue_;  // 1/λ, 0 on the null directions
    Eigen::MatrixXd keptNull_;

    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

    Eigen::VectorXd KeptSolve(const Eigen::VectorXd& v) const {
        return eigenvectors_ * inverseEigenvalue_.cwiseProduct(eigenvectors_.transpose() * v);
    }
    auto Segment(Eigen::VectorXd& v, std::size_t line) const {
        return v.segment(static_cast<Eigen::Index>(first_[line]),
                         static_cast<Eigen::Index>(terms_[line]));
    }
    auto Segment(const Eigen::VectorXd& v, std::size_t line) const {
        return v.segment(static_cast<Eigen::Index>(first_[line]),
                         static_cast<Eigen::Index>(terms_[line]));
    }
};

NetworkSystem::NetworkSystem(const LevellingNetwork& network, std::size_t terms,
                             const std::vector<LineTies>& ties, const LevellingOptions& options) {
    const std::size_t lineCount = network.lines.size();
    first_.assign(lineCount, 0);
    terms_.assign(lineCount, 0);
    std::size_t controlUnknowns = 0;
    std::size_t surveyUnknowns = 0;
    const std::vector<bool> held = HeldLines(network, options);
    for (std::size_t line = 0; line < lineCount; ++line) {
        if (ties[line].count == 0 || held[line]) continue;
        terms_[line] = terms > 1 && ties[line].DriftFitted() ? terms : 1;
        first_[line] = unknowns_;
        unknowns_ += terms_[line];
        (network.lines[line].control ? controlUnknowns : surveyUnknowns) += terms_[line];
    }
    // Eliminate the side with more unknowns.
    const bool eliminateControls = controlUnknowns > surveyUnknowns;
    const std::size_t keptCount = eliminateControls ? surveyUnknowns : controlUnknowns;
    if (keptCount > kLargestReducedSystem)
        throw Error("The levelling cannot be solved: " + std::to_string(keptCount) +
                    " unknowns on each side of the network of crossings");
    keptAt_.assign(lineCount, kNone);
    std::size_t kept = 0;
    for (std::size_t line = 0; line < lineCount; ++line) {
        if (terms_[line] == 0) continue;
        if (network.lines[line].control == eliminateControls) {
            eliminated_.push_back(line);
        } else {
            keptAt_[line] = kept;
            kept += terms_[line];
        }
    }

    // The blocks of N and the right side Aᵀ(-e), each crossing's row a = (φ_survey, -φ_control).
    std::vector<Block> own(lineCount);
    for (std::size_t line = 0; line < lineCount; ++line)
        if (terms_[line] > 0) {
            const auto size = static_cast<Eigen::Index>(terms_[line]);
            own[line] = Block::Zero(size, size);
            if (size > 1) own[line](1, 1) = options.damping;
        }
    right_ = Eigen::VectorXd::Zero(static_cast<Eigen::Index>(unknowns_));
    coupling_.assign(lineCount, {});
    std::vector<Coupling> couplings;
    std::vector<std::size_t> slot(lineCount, kNone);  // of a kept line in `couplings`
    std::vector<std::vector<std::size_t>> tiesOf(lineCount);
    for (std::size_t t = 0; t < network.ties.size(); ++t) {
        const MisTie& tie = network.ties[t];
        tiesOf[eliminateControls ? tie.controlLine : tie.surveyLine].push_back(t);
    }
    Eigen::MatrixXd schur =
        Eigen::MatrixXd::Zero(static_cast<Eigen::Index>(kept), static_cast<Eigen::Index>(kept));
    // A held line has no unknowns: its crossings only pull the other line's.
    for (std::size_t line = 0; line < lineCount; ++line) {
        if (network.lines[line].control != eliminateControls) continue;
        couplings.clear();
        for (const std::size_t t : tiesOf[line]) {
            const MisTie& tie = network.ties[t];
            const double weight = WeightOf(options, t);
            const std::size_t other = eliminateControls ? tie.surveyLine : tie.controlLine;
            const double time = eliminateControls ? tie.controlTime : tie.surveyTime;
            const double otherTime = eliminateControls ? tie.surveyTime : tie.controlTime;
            const double sign = eliminateControls ? -1 : 1;
            if (terms_[line] > 0) {
                const Terms phi = TermsAt(network, line, time, terms_[line]);
                own[line] += weight * phi * phi.transpose();
                Segment(right_, line) -= weight * sign * tie.Error() * phi;
            }
            if (terms_[other] > 0) {
                const Terms otherPhi = TermsAt(network, other, otherTime, terms_[other]);
                own[other] += weight * otherPhi * otherPhi.transpose();
                Segment(right_, other) += weight * sign * tie.Error() * otherPhi;
            }
            if (terms_[line] == 0 || terms_[other] == 0) continue;
            const Terms phi = TermsAt(network, line, time, terms_[line]);
            const Terms otherPhi = TermsAt(network, other, otherTime, terms_[other]);
            if (slot[other] == kNone) {
                slot[other] = couplings.size();
                couplings.push_back({other, Block::Zero(phi.size(), otherPhi.size())});
            }
            couplings[slot[other]].block -= weight * phi * otherPhi.transpose();
        }
        DenseCoupling& dense = coupling_[line];
        Eigen::Index width = 0;
        for (const Coupling& c : couplings) width += c.block.cols();
        dense.block.resize(static_cast<Eigen::Index>(terms_[line]), width);
        Eigen::Index at = 0;
        for (const Coupling& c : couplings) {
            slot[c.keptLine] = kNone;
            for (Eigen::Index k = 0; k < c.block.cols(); ++k)
                dense.rows.push_back(static_cast<Eigen::Index>(keptAt_[c.keptLine]) + k);
            dense.block.middleCols(at, c.block.cols()) = c.block;
            at += c.block.cols();
        }
    }
    inverse_.assign(lineCount, Block());
    for (const std::size_t line : eliminated_) inverse_[line] = InverseOf(own[line]);
    double largestDiagonal = 0;
    for (std::size_t line = 0; line < lineCount; ++line) {
        if (terms_[line] == 0) continue;
        largestDiagonal = std::max(largestDiagonal, own[line].diagonal().maxCoeff());
        if (keptAt_[line] == kNone) continue;
        const auto at = static_cast<Eigen::Index>(keptAt_[line]);
        schur.block(at, at, own[line].rows(), own[line].cols()) += own[line];
    }
    for (const std::size_t line : eliminated_) {
        const DenseCoupling& c = coupling_[line];
        const Eigen::MatrixXd update = c.block.transpose() * inverse_[line] * c.block;
        schur(c.rows, c.rows) -= update;
    }
    if (kept == 0) {  // every line of the kept side held: nothing to reduce
        eigenvectors_.resize(0, 0);
        inverseEigenvalue_.resize(0);
        keptNull_.resize(0, 0);
        return;
    }
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(schur);
    if (eigen.info() != Eigen::Success)
        throw Error(Translated("Message", "Выравнивание не решается: сеть пересечений вырождена"));
    eigenvectors_ = eigen.eigenvectors();
    const Eigen::VectorXd& values = eigen.eigenvalues();
    inverseEigenvalue_ = Eigen::VectorXd::Zero(values.size());
    std::vector<Eigen::Index> null;
    for (Eigen::Index k = 0; k < values.size(); ++k) {
        if (values[k] > kNullEigenvalueShare * largestDiagonal)
            inverseEigenvalue_[k] = 1 / values[k];
        else
            null.push_back(k);
    }
    keptNull_.resize(values.size(), static_cast<Eigen::Index>(null.size()));
    for (std::size_t k = 0; k < null.size(); ++k)
        keptNull_.col(static_cast<Eigen::Index>(k)) = eigenvectors_.col(null[k]);
}

Eigen::VectorXd NetworkSystem::Solve(const Eigen::VectorXd& v) const {
    Eigen::VectorXd kept(eigenvectors_.rows());
    for (std::size_t line = 0; line < first_.size(); ++line)
        if (terms_[line] > 0 && keptAt_[line] != kNone)
            kept.segment(static_cast<Eigen::Index>(keptAt_[line]),
                         static_cast<Eigen::Index>(terms_[line])) = Segment(v, line);
    for (const std::size_t line : eliminated_) {
        const Terms own = inverse_[line] * Segment(v, line);
        const DenseCoupling& c = coupling_[line];
        kept(c.rows) -= c.block.transpose() * own;
    }
    const Eigen::VectorXd keptSolution = KeptSolve(kept);
    Eigen::VectorXd solution(static_cast<Eigen::Index>(unknowns_));
    for (std::size_t line = 0; line < first_.size(); ++line)
        if (terms_[line] > 0 && keptAt_[line] != kNone)
            Segment(solution, line) = keptSolution.segment(static_cast<Eigen::Index>(keptAt_[line]),
                                                           static_cast<Eigen::Index>(terms_[line]));
    for (const std::size_t line : eliminated_) {
        const DenseCoupling& c = coupling_[line];
        const Terms rest = Segment(v, line) - c.block * keptSolution(c.rows);
        Segment(solution, line) = inverse_[line] * rest;
    }
    return solution;
}

Eigen::VectorXd NetworkSystem::InverseDiagonal() const {
    const Eigen::MatrixXd keptInverse =
        eigenvectors_ * inverseEigenvalue_.asDiagonal() * eigenvectors_.transpose();
    Eigen::VectorXd diagonal(static_cast<Eigen::Index>(unknowns_));
    for (std::size_t line = 0; line < first_.size(); ++line)
        if (terms_[line] > 0 && keptAt_[line] != kNone)
            Segment(diagonal, line) = keptInverse.diagonal().segment(
                static_cast<Eigen::Index>(keptAt_[line]), static_cast<Eigen::Index>(terms_[line]));
    // D⁻¹ + M S⁺ Mᵀ with M = D⁻¹ B, a row of M at a time.
    for (const std::size_t line : eliminated_) {
        const DenseCoupling& c = coupling_[line];
        const Eigen::MatrixXd m = inverse_[line] * c.block;
        const Eigen::MatrixXd local = keptInverse(c.rows, c.rows);
        Segment(diagonal, line) =
            inverse_[line].diagonal() + (m * local).cwiseProduct(m).rowwise().sum();
    }
    return diagonal;
}

Eigen::MatrixXd NetworkSystem::NullSpace() const {
    Eigen::MatrixXd null(static_cast<Eigen::Index>(unknowns_), keptNull_.cols());
    for (Eigen::Index k = 0; k < keptNull_.cols(); ++k) {
        Eigen::VectorXd direction(static_cast<Eigen::Index>(unknowns_));
        for (std::size_t line = 0; line < first_.size(); ++line)
            if (terms_[line] > 0 && keptAt_[line] != kNone)
                Segment(direction, line) =
                    keptNull_.col(k).segment(static_cast<Eigen::Index>(keptAt_[line]),
                                             static_cast<Eigen::Index>(terms_[line]));
        for (const std::size_t line : eliminated_) {
            const DenseCoupling& c = coupling_[line];
            const Terms rest = -(c.block * keptNull_.col(k)(c.rows));
            Segment(direction, line) = inverse_[line] * rest;
        }
        null.col(k) = direction;
    }
    return null;
}

// An orthonormal basis of the columns of `columns` (all independent).
Eigen::MatrixXd Orthonormal(const Eigen::MatrixXd& columns) {
    if (columns.cols() == 0) return columns;
    const Eigen::HouseholderQR<Eigen::MatrixXd> qr(columns);
    return qr.householderQ() * Eigen::MatrixXd::Identity(columns.rows(), columns.cols());
}

// The connected parts of the network: the part of each line (an index of its root line).
std::vector<std::size_t> PartsOf(const LevellingNetwork& network) {
    std::vector<std::size_t> parent(network.lines.size());
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    for (const MisTie& tie : network.ties)
        parent[Root(parent, tie.controlLine)] = Root(parent, tie.surveyLine);
    for (std::size_t line = 0; line < parent.size(); ++line) parent[line] = Root(parent, line);
    return parent;
}

// The level of each part: the functional g whose value the datum holds at 0 (the mean of its
// control lines' constants, or with none of all its lines'), one column a part.
Eigen::MatrixXd LevelsOf(const LevellingNetwork& network, const NetworkSystem& system,
                         const LevellingOptions& options) {
    const std::vector<std::size_t> parts = PartsOf(network);
    const std::size_t lineCount = network.lines.size();
    // A held line with crossings fixes its part's level itself.
    const std::vector<bool> held = HeldLines(network, options);
    const std::vector<LineTies> ties = TiesOfLines(network);
    std::vector<bool> partHeld(lineCount, false);
    for (std::size_t line = 0; line < lineCount; ++line)
        if (held[line] && ties[line].count > 0) partHeld[parts[line]] = true;
    std::vector<Eigen::Index> columnOfPart(lineCount, -1);
    std::vector<std::size_t> controls;
    std::vector<std::size_t> all;
    std::vector<Eigen::Index> columnOfLine(lineCount, -1);
    for (std::size_t line = 0; line < lineCount; ++line) {
        if (system.TermsOf(line) == 0 || partHeld[parts[line]]) continue;
        Eigen::Index& column = columnOfPart[parts[line]];
        if (column < 0) {
            column = static_cast<Eigen::Index>(controls.size());
            controls.push_back(0);
            all.push_back(0);
        }
        columnOfLine[line] = column;
        ++all[static_cast<std::size_t>(column)];
        if (network.lines[line].control) ++controls[static_cast<std::size_t>(column)];
    }
    Eigen::MatrixXd level = Eigen::MatrixXd::Zero(static_cast<Eigen::Index>(system.Unknowns()),
                                                  static_cast<Eigen::Index>(controls.size()));
    for (std::size_t line = 0; line < lineCount; ++line) {
        const Eigen::Index column = columnOfLine[line];
        if (column < 0) continue;
        const auto at = static_cast<Eigen::Index>(system.FirstOf(line));
        const auto part = static_cast<std::size_t>(column);
        if (controls[part] > 0) {
            if (network.lines[line].control)
                level(at, column) = 1.0 / static_cast<double>(controls[part]);
        } else {
            level(at, column) = 1.0 / static_cast<double>(all[part]);
        }
    }
    return level;
}

// The weighted sum of the squared mis-ties after `solution`.
double ResidualSquares(const LevellingNetwork& network, const NetworkSystem& system,
                       const Eigen::VectorXd& solution, const LevellingOptions& options) {
    const auto correction = [&](std::size_t line, double time) {
        const std::size_t terms = system.TermsOf(line);
        if (terms == 0) return 0.0;
        return TermsAt(network, line, time, terms)
            .dot(solution.segment(static_cast<Eigen::Index>(system.FirstOf(line)),
                                  static_cast<Eigen::Index>(terms)));
    };
    double sum = 0;
    for (std::size_t t = 0; t < network.ties.size(); ++t) {
        const MisTie& tie = network.ties[t];
        const double residual = tie.Error() + correction(tie.surveyLine, tie.surveyTime) -
                                correction(tie.controlLine, tie.controlTime);
        sum += WeightOf(options, t) * residual * residual;
    }
    return sum;
}

// The covariance diagonal (in units of the residual variance) of the estimate T N⁺ b, where
// T = I - H Gᵀ moves N⁺ b along the null space Q onto the datum Gᵀx = 0: diag(T N⁺ Tᵀ), with
// N⁺ = P N⁻ P and P = I - Q Qᵀ.
Eigen::VectorXd CovarianceDiagonal(const NetworkSystem& system, const Eigen::MatrixXd& null,
                                   const Eigen::MatrixXd& level, const Eigen::MatrixXd& shift) {
    const auto project = [&](const Eigen::MatrixXd& v) -> Eigen::MatrixXd {
        return null.cols() == 0 ? v : Eigen::MatrixXd(v - null * (null.transpose() * v));
    };
    const auto solveColumns = [&](const Eigen::MatrixXd& v) {
        Eigen::MatrixXd solved(v.rows(), v.cols());
        for (Eigen::Index k = 0; k < v.cols(); ++k) solved.col(k) = system.Solve(v.col(k));
        return solved;
    };
    Eigen::VectorXd diagonal = system.InverseDiagonal();
    if (null.cols() > 0) {
        const Eigen::MatrixXd solvedNull = solveColumns(null);
        const Eigen::MatrixXd inner = null.transpose() * solvedNull;
        diagonal += -2 * null.cwiseProduct(solvedNull).rowwise().sum() +
                    (null * inner).cwiseProduct(null).rowwise().sum();
    }
    const Eigen::MatrixXd pseudoLevel = project(solveColumns(project(level)));
    const Eigen::MatrixXd levelInner = level.transpose() * pseudoLevel;
    diagonal += -2 * shift.cwiseProduct(pseudoLevel).rowwise().sum() +
                (shift * levelInner).cwiseProduct(shift).rowwise().sum();
    return diagonal;
}

double StandardError(double variance, double diagonal) {
    return std::isfinite(variance) ? std::sqrt(std::max(variance * diagonal, 0.0)) : kNoValue;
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
                        const LevellingOptions& options, Levelling& levelling) {
    const std::vector<LineTies> ties = TiesOfLines(network);
    const std::size_t lineCount = network.lines.size();
    std::vector<std::size_t> terms(lineCount, 0);
    std::vector<Block> normal(lineCount);
    std::vector<Terms> right(lineCount);
    const std::vector<bool> held = HeldLines(network, options);
    for (std::size_t line = 0; line < lineCount; ++line) {
        if (network.lines[line].control || ties[line].count == 0 || held[line]) continue;
        terms[line] = basis.size() > 1 && ties[line].DriftFitted() ? basis.size() : 1;
        const auto size = static_cast<Eigen::Index>(terms[line]);
        normal[line] = Block::Zero(size, size);
        right[line] = Terms::Zero(size);
    }
    for (std::size_t t = 0; t < network.ties.size(); ++t) {
        const MisTie& tie = network.ties[t];
        const std::size_t line = tie.surveyLine;
        if (terms[line] == 0) continue;
        const Terms phi = TermsAt(network, line, tie.surveyTime, terms[line]);
        normal[line] += WeightOf(options, t) * phi * phi.transpose();
        right[line] -= WeightOf(options, t) * tie.Error() * phi;
    }
    std::vector<double> squares(lineCount, 0);
    for (std::size_t line = 0; line < lineCount; ++line) {
        if (terms[line] == 0) continue;
        LineCorrection& correction = levelling.lines[line];
        correction.levelled = true;
        const Block inverse = InverseOf(normal[line]);
        const Terms solution = inverse * right[line];
        for (Eigen::Index k = 0; k < solution.size(); ++k)
            correction.coefficients[static_cast<std::size_t>(k)] = solution[k];
    }
    for (std::size_t t = 0; t < network.ties.size(); ++t) {
        const MisTie& tie = network.ties[t];
        const LineCorrection& c = levelling.lines[tie.surveyLine];
        const double residual = tie.Error() + c.Constant() +
                                c.Drift() * HoursFrom(network, tie.surveyLine, tie.surveyTime);
        squares[tie.surveyLine] += WeightOf(options, t) * residual * residual;
    }
    for (std::size_t line = 0; line < lineCount; ++line) {
        if (terms[line] == 0 || ties[line].count <= terms[line]) continue;
        const double variance = squares[line] / static_cast<double>(ties[line].count - terms[line]);
        const Block inverse = InverseOf(normal[line]);
        LineCorrection& correction = levelling.lines[line];
        correction.constantSe = StandardError(variance, inverse(0, 0));
        if (terms[line] > 1) correction.driftSe = StandardError(variance, inverse(1, 1));
    }
}

void SolveNetwork(const LevellingNetwork& network, const std::vector<LineBasis>& basis,
                  const LevellingOptions& options, Levelling& levelling) {
    const std::vector<LineTies> ties = TiesOfLines(network);
    const NetworkSystem system(network, basis.size(), ties, options);
    if (system.Unknowns() == 0) return;
    const Eigen::MatrixXd level = LevelsOf(network, system, options);
    const Eigen::MatrixXd null = Orthonormal(system.NullSpace());
    Eigen::VectorXd solution = system.Solve(system.RightSide());
    if (null.cols() > 0) solution -= null * (null.transpose() * solution);
    // Onto the datum by the shortest step along the null space: x = x⁺ - Q M⁺ Gᵀ x⁺ with
    // M = Gᵀ Q, so that x has no component along the null directions that keep the datum.
    const Eigen::MatrixXd datumOfNull = level.transpose() * null;
    const Eigen::MatrixXd shift =
        level.cols() == 0 || null.cols() == 0
            ? Eigen::MatrixXd(Eigen::MatrixXd::Zero(null.rows(), level.cols()))
            : Eigen::MatrixXd(null *
                              Eigen::CompleteOrthogonalDecomposition<Eigen::MatrixXd>(datumOfNull)
                                  .pseudoInverse());
    solution -= shift * (level.transpose() * solution);
    // The diagonal of the projection onto the null directions that keep the datum, Q - H M.
    const Eigen::VectorXd openShare =
        (null - shift * datumOfNull).cwiseProduct(null).rowwise().sum();

    const auto rank = static_cast<double>(system.Unknowns() - system.NullDimension());
    const double freedom = static_cast<double>(network.ties.size()) - rank;
    const double variance =
        freedom > 0 ? ResidualSquares(network, system, solution, options) / freedom : kNoValue;
    const Eigen::VectorXd covariance =
        options.standardErrors
            ? CovarianceDiagonal(system, null, level, shift)
            : Eigen::VectorXd(Eigen::VectorXd::Constant(solution.size(), kNoValue));
    const auto parts = static_cast<std::size_t>(level.cols());
    levelling.undetermined = system.NullDimension() > parts ? system.NullDimension() - parts : 0;
    for (std::size_t line = 0; line < network.lines.size(); ++line) {
        const std::size_t terms = system.TermsOf(line);
        if (terms == 0) continue;
        LineCorrection& correction = levelling.lines[line];
        correction.levelled = true;
        const std::size_t at = system.FirstOf(line);
        for (std::size_t k = 0; k < terms; ++k) {
            const auto i = static_cast<Eigen::Index>(at + k);
            correction.coefficients[k] = solution[i];
            const bool open = openShare[i] >= kUndeterminedComponent * kUndeterminedComponent;
            if (open) correction.notes |= k == 0 ? kConstantUndetermined : kDriftUndetermined;
            (k == 0 ? correction.constantSe : correction.driftSe) =
                open ? kNoValue : StandardError(variance, covariance[i]);
        }
    }
}

}  // namespace kraneol
