#include "levelling.h"

#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>
#include <cmath>
#include <numeric>

#include "data/text_language.h"
#include "dbf/dbf.h"

namespace kraneol {
namespace {

constexpr double kSecondsPerHour = 3600;
constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);
// A drift that the crossings do not pin down (two lines that meet twice hold three unknowns and
// two mis-ties) is drawn towards 0 by this weight on its square, relative to the largest count
// of crossings on a line; it moves a drift that the crossings do fix by a relative 1e-9 or so.
constexpr double kDriftRidge = 1e-9;

struct NamedMethod {
    LevellingMethod method;
    const char* name;
};
constexpr NamedMethod kMethods[] = {{LevellingMethod::Hourly, "hourly"},
                                    {LevellingMethod::Lines, "lines"},
                                    {LevellingMethod::Network, "network"}};
struct NamedModel {
    LevellingModel model;
    const char* name;
};
constexpr NamedModel kModels[] = {{LevellingModel::Step, "step"},
                                  {LevellingModel::Continuous, "continuous"},
                                  {LevellingModel::Constant, "constant"},
                                  {LevellingModel::Drift, "drift"}};

// What a line meets at its crossings: how many, and whether at two distinct times or more.
struct LineTies {
    std::size_t count = 0;
    double firstTime = 0;
    bool distinctTimes = false;

    void Add(double time) {
        if (count++ == 0)
            firstTime = time;
        else if (time != firstTime)
            distinctTimes = true;
    }
};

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

void CheckFinite(const Levelling& levelling) {
    for (const LineCorrection& line : levelling.lines)
        if (!std::isfinite(line.constant) || !std::isfinite(line.drift))
            throw Error(
                "The levelling gives no finite correction: the crossings' readings or "
                "times are out of range");
}

// Each survey line fitted by least squares to -e at its crossings with the held control lines.
void LevelLines(const LevellingNetwork& network, bool drift, const std::vector<LineTies>& ties,
                Levelling& levelling) {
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
            correction.drift = -covariance[line] / variance[line];
        correction.constant = -means[line].error - correction.drift * means[line].tau;
    }
}

std::size_t Root(std::vector<std::size_t>& parent, std::size_t at) {
    while (parent[at] != at) at = parent[at] = parent[parent[at]];
    return at;
}

// Every line with crossings fitted at once: the sparse normal equations of sum e'^2, one
// constant per line less one per connected part (fixed afterwards), one drift per line that
// meets its crossings at distinct times.
void LevelNetworkLines(const LevellingNetwork& network, bool drift,
                       const std::vector<LineTies>& ties, Levelling& levelling) {
    const std::size_t lineCount = network.lines.size();
    std::vector<std::size_t> parent(lineCount);
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    for (const MisTie& tie : network.ties)
        parent[Root(parent, tie.controlLine)] = Root(parent, tie.surveyLine);

    std::vector<std::size_t> constantColumn(lineCount, kNoColumn);
    std::vector<std::size_t> driftColumn(lineCount, kNoColumn);
    std::vector<bool> partHasReference(lineCount, false);
    std::size_t columns = 0;
    for (std::size_t line = 0; line < lineCount; ++line) {
        if (ties[line].count == 0) continue;
        const std::size_t part = Root(parent, line);
        if (partHasReference[part])
            constantColumn[line] = columns++;
        else
            partHasReference[part] = true;  // this line's constant is 0 while solving
        if (drift && ties[line].distinctTimes) driftColumn[line] = columns++;
    }

    if (columns > 0) {
        // The lower triangle of the normal matrix: the terms within one line summed per line,
        // one term for each pair of a control line's and a survey line's unknowns per crossing.
        struct LineBlock {
            double constants = 0;  // a a
            double mixed = 0;      // a b
            double drifts = 0;     // b b
        };
        std::vector<LineBlock> blocks(lineCount);
        using Triplet = Eigen::Triplet<double, std::ptrdiff_t>;
        std::vector<Triplet> triplets;
        triplets.reserve(network.ties.size() * (drift ? 4 : 1) + 3 * lineCount);
        Eigen::VectorXd rightSide = Eigen::VectorXd::Zero(static_cast<Eigen::Index>(columns));
        const auto add = [&](std::size_t row, std::size_t column, double value) {
            triplets.emplace_back(static_cast<std::ptrdiff_t>(std::max(row, column)),
                                  static_cast<std::ptrdiff_t>(std::min(row, column)), value);
        };
        for (const MisTie& tie : network.ties) {
            // e' = e + (a_s + b_s tau_s) - (a_c + b_c tau_c)
            const double surveyTau = HoursFrom(network, tie.surveyLine, tie.surveyTime);
            const double controlTau = HoursFrom(network, tie.controlLine, tie.controlTime);
            const std::array<std::pair<std::size_t, double>, 2> survey = {
                std::pair{constantColumn[tie.surveyLine], 1.0},
                std::pair{driftColumn[tie.surveyLine], surveyTau}};
            const std::array<std::pair<std::size_t, double>, 2> control = {
                std::pair{constantColumn[tie.controlLine], -1.0},
                std::pair{driftColumn[tie.controlLine], -controlTau}};
            for (const auto& [line, tau] :
                 {std::pair{tie.surveyLine, surveyTau}, std::pair{tie.controlLine, controlTau}}) {
                blocks[line].constants += 1;
                blocks[line].mixed += tau;
                blocks[line].drifts += tau * tau;
            }
            const double error = tie.Error();
            for (const auto& [column, value] : survey) {
                if (column == kNoColumn) continue;
                rightSide[static_cast<Eigen::Index>(column)] -= value * error;
                for (const auto& [other, otherValue] : control)
                    if (other != kNoColumn) add(column, other, value * otherValue);
            }
            for (const auto& [column, value] : control)
                if (column != kNoColumn)
                    rightSide[static_cast<Eigen::Index>(column)] -= value * error;
        }
        double largest = 0;
        for (const LineBlock& block : blocks) largest = std::max(largest, block.constants);
        for (std::size_t line = 0; line < lineCount; ++line) {
            const LineBlock& block = blocks[line];
            const std::size_t a = constantColumn[line];
            const std::size_t b = driftColumn[line];
            if (a != kNoColumn) add(a, a, block.constants);
            if (b != kNoColumn) {
                // A drift that the crossings do not pin down is drawn towards 0.
                add(b, b, block.drifts + kDriftRidge * std::max(largest, 1.0));
                if (a != kNoColumn) add(b, a, block.mixed);
            }
        }
        Eigen::SparseMatrix<double> normal(static_cast<Eigen::Index>(columns),
                                           static_cast<Eigen::Index>(columns));
        normal.setFromTriplets(triplets.begin(), triplets.end());
        triplets = {};
        Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>, Eigen::Lower> solver(normal);
        if (solver.info() != Eigen::Success)
            throw Error(
                Translated("Message", "Выравнивание не решается: сеть пересечений вырождена"));
        const Eigen::VectorXd solution = solver.solve(rightSide);
        if (solver.info() != Eigen::Success)
            throw Error(
                Translated("Message", "Выравнивание не решается: сеть пересечений вырождена"));
        for (std::size_t line = 0; line < lineCount; ++line) {
            LineCorrection& correction = levelling.lines[line];
            if (constantColumn[line] != kNoColumn)
                correction.constant = solution[static_cast<Eigen::Index>(constantColumn[line])];
            if (driftColumn[line] != kNoColumn)
                correction.drift = solution[static_cast<Eigen::Index>(driftColumn[line])];
        }
    }

    // The free constant of each part: its control lines' mean constant is 0, or with no control
    // line, the mean of all its lines.
    struct PartMean {
        double controlSum = 0;
        std::size_t controls = 0;
        double allSum = 0;
        std::size_t all = 0;
    };
    std::vector<PartMean> parts(lineCount);
    for (std::size_t line = 0; line < lineCount; ++line) {
        if (ties[line].count == 0) continue;
        PartMean& part = parts[Root(parent, line)];
        const double constant = levelling.lines[line].constant;
        part.allSum += constant;
        ++part.all;
        if (network.lines[line].control) {
            part.controlSum += constant;
            ++part.controls;
        }
    }
    for (std::size_t line = 0; line < lineCount; ++line) {
        if (ties[line].count == 0) continue;
        const PartMean& part = parts[Root(parent, line)];
        const double shift = part.controls > 0
                                 ? part.controlSum / static_cast<double>(part.controls)
                                 : part.allSum / static_cast<double>(part.all);
        levelling.lines[line].constant -= shift;
        levelling.lines[line].levelled = true;
    }
}

void AddResiduals(const LevellingNetwork& network, Levelling& levelling) {
    std::vector<double> squares(network.lines.size());
    for (const MisTie& tie : network.ties) {
        const double residual = levelling.Residual(network, tie);
        for (const std::size_t line : {tie.controlLine, tie.surveyLine}) {
            squares[line] += residual * residual;
            ++levelling.lines[line].crossings;
        }
    }
    for (std::size_t line = 0; line < network.lines.size(); ++line) {
        LineCorrection& correction = levelling.lines[line];
        if (correction.crossings > 0)
            correction.rmsResidual =
                std::sqrt(squares[line] / static_cast<double>(correction.crossings));
        if (!std::isfinite(correction.rmsResidual))
            throw Error(Translated("Message",
                                   "Выравнивание не дает конечной невязки: отсчеты на "
                                   "пересечениях вне допустимых пределов"));
    }
}

}  // namespace

std::string_view MethodName(LevellingMethod method) {
    for (const auto& named : kMethods)
        if (named.method == method) return named.name;
    return {};
}

std::string_view ModelName(LevellingModel model) {
    for (const auto& named : kModels)
        if (named.model == model) return named.name;
    return {};
}

std::optional<LevellingMethod> MethodNamed(std::string_view name) {
    for (const auto& named : kMethods)
        if (name == named.name) return named.method;
    return std::nullopt;
}

std::optional<LevellingModel> ModelNamed(std::string_view name) {
    for (const auto& named : kModels)
        if (name == named.name) return named.model;
    return std::nullopt;
}

std::vector<LevellingModel> ModelsOf(LevellingMethod method) {
    if (method == LevellingMethod::Hourly)
        return {LevellingModel::Step, LevellingModel::Continuous};
    return {LevellingModel::Constant, LevellingModel::Drift};
}

double Levelling::CorrectionAt(const LevellingNetwork& network, std::size_t line, double time,
                               int hour) const {
    switch (model) {
        case LevellingModel::Step:
            return hour >= 0 && hour < kHourCount ? hourly[static_cast<std::size_t>(hour)] : 0;
        case LevellingModel::Continuous: {
            // Between the middles of hours h and h + 1, round the 24-hour circle.
            const double position = std::fmod(time / kSecondsPerHour - 0.5, double{kHourCount});
            const double shifted = position < 0 ? position + kHourCount : position;
            const double lower = std::floor(shifted);
            const auto h = static_cast<std::size_t>(lower) % kHourCount;
            const double fraction = shifted - lower;
            return hourly[h] + fraction * (hourly[(h + 1) % kHourCount] - hourly[h]);
        }
        case LevellingModel::Constant:
        case LevellingModel::Drift:
            break;
    }
    const LineCorrection& correction = lines[line];
    if (correction.drift == 0) return correction.constant;
    return correction.constant + correction.drift * HoursFrom(network, line, time);
}

double Levelling::Residual(const LevellingNetwork& network, const MisTie& tie) const {
    return tie.Error() - CorrectionAt(network, tie.controlLine, tie.controlTime, tie.controlHour) +
           CorrectionAt(network, tie.surveyLine, tie.surveyTime, tie.surveyHour);
}

Levelling LevelNetwork(const LevellingNetwork& network, LevellingMethod method,
                       LevellingModel model, const CorrectionRun* lastRun) {
    const std::vector<LevellingModel> models = ModelsOf(method);
    if (std::find(models.begin(), models.end(), model) == models.end()) {
        throw Error("The method " + std::string(MethodName(method)) + " has no model " +
                    std::string(ModelName(model)));
    }
    if (network.ties.empty())
        throw Error(Translated(
            "Message", "Нет пересечений для выравнивания: сначала найдите или загрузите их"));
    Levelling levelling{method, model, std::vector<LineCorrection>(network.lines.size()), {}};
    const std::vector<LineTies> ties = TiesOfLines(network);
    switch (method) {
        case LevellingMethod::Hourly:
            if (lastRun == nullptr)
                throw Error(Translated(
                    "Message",
                    "Для выравнивания hourly нужен завершенный \"Расчет\" в этом сеансе"));
            levelling.hourly = model == LevellingModel::Step ? lastRun->roundedCorrection
                                                             : lastRun->smoothedCorrection;
            for (LineCorrection& line : levelling.lines) line.levelled = true;
            break;
        case LevellingMethod::Lines:
            LevelLines(network, model == LevellingModel::Drift, ties, levelling);
            break;
        case LevellingMethod::Network:
            LevelNetworkLines(network, model == LevellingModel::Drift, ties, levelling);
            break;
    }
    CheckFinite(levelling);
    AddResiduals(network, levelling);
    return levelling;
}

}  // namespace kraneol
