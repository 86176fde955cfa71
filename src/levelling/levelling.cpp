/*
 * Computes levelling corrections for survey lines from their crossings, from hourly corrections or
 * from a base station's record. Two tables drive it: a method row holds the function that fills a
 * Levelling, a model row holds the function that later reads a correction out of it, and the two
 * must agree on which fields are filled. LevelNetwork checks the request, runs the solver, once or
 * in reweighted passes, and then checks the coefficients before it derives residuals and notes,
 * since both of these call the correction functions on the result.
 */
#include "levelling.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "data/text_language.h"
#include "dbf/dbf.h"
#include "line_fits.h"
#include "line_names/shell_pattern.h"

namespace kraneol {
namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// The terms a model's basis is made of: coefficient k of a line multiplies term k at the hours
// counted by HoursFrom, so One carries the constant and Hours the drift.
double One(double) { return 1; }
double Hours(double hours) { return hours; }

// The hourly corrections of the last completed "Расчет", the same for every line.
void TakeHourlyCorrections(const LevellingNetwork&, const LevellingModelRow& model,
                           const CorrectionRun* lastRun, const LevellingOptions&,
                           Levelling& levelling) {
    // model.hourly points to the member of CorrectionRun to take, rounded for Step and smoothed
    // for Continuous. LevelNetwork has already refused a null lastRun for this method.
    levelling.hourly = lastRun->*model.hourly;
    for (LineCorrection& line : levelling.lines) line.levelled = true;
}

// The base station's record, the same for every line; it needs the time of every reading.
void TakeBaseRecord(const LevellingNetwork& network, const LevellingModelRow&, const CorrectionRun*,
                    const LevellingOptions& options, Levelling& levelling) {
    for (const MisTie& tie : network.ties)
        if (!std::isfinite(tie.controlTime) || !std::isfinite(tie.surveyTime))
            throw Error(Translated("Message",
                                   "Для выравнивания base нужно время каждого отсчета на "
                                   "пересечениях: в данных его нет"));
    levelling.base = options.base;
    for (LineCorrection& line : levelling.lines) line.levelled = true;
}

void FitLines(const LevellingNetwork& network, const LevellingModelRow& model, const CorrectionRun*,
              const LevellingOptions& options, Levelling& levelling) {
    FitLinesToControls(network, model.basis, options, levelling);
}

void FitNetwork(const LevellingNetwork& network, const LevellingModelRow& model,
                const CorrectionRun*, const LevellingOptions& options, Levelling& levelling) {
    SolveNetwork(network, model.basis, options, levelling);
}

// The rounded correction of the reading's hour; none outside the day (an hour typed into a
// table).
double StepCorrection(const Levelling& levelling, const LevellingNetwork&,
                      const LevellingPoint& point) {
    if (!std::isfinite(point.time)) return kNoValue;
    return point.hour >= 0 && point.hour < kHourCount
               ? levelling.hourly[static_cast<std::size_t>(point.hour)]
               : 0;
}

// Between the middles of hours h and h + 1, round the 24-hour circle.
double ContinuousCorrection(const Levelling& levelling, const LevellingNetwork&,
                            const LevellingPoint& point) {
    const auto& hourly = levelling.hourly;
    // Half an hour is taken off because a value belongs to the middle of its hour. At 00:15 the
    // position is 0.25 - 0.5 = -0.25, which wraps to 23.75: hour 23 with the fraction 0.75, so the
    // result lies three quarters of the way from hourly[23] to hourly[0].
    const double position = std::fmod(point.time / kSecondsPerHour - 0.5, double{kHourCount});
    const double shifted = position < 0 ? position + kHourCount : position;
    const double lower = std::floor(shifted);
    // A tiny negative position plus 24 can round to exactly 24; the remainder brings it back to
    // hour 0, with the fraction 0.
    const auto h = static_cast<std::size_t>(lower) % kHourCount;
    const double fraction = shifted - lower;
    return hourly[h] + fraction * (hourly[(h + 1) % kHourCount] - hourly[h]);
}

// The base record's variation at the reading's time, or a channel's at the reading itself; a
// reading outside the record, in one of its gaps or at a gap of the channel keeps its value (0:
// left uncorrected, not given a variation made up across the gap).
double BaseCorrection(const Levelling& levelling, const LevellingNetwork&,
                      const LevellingPoint& point) {
    // LevelNetwork refuses the base method without a record, so the pointer is set here. A channel
    // is read by the reading's point and fraction and needs no time.
    const BaseStation& base = *levelling.base;
    if (base.OfChannel()) return base.VariationAtPoint(point.point, point.fraction);
    if (!std::isfinite(point.time)) return kNoValue;
    return base.VariationAt(point.time).value_or(0);
}

// The line's terms at the point's time; a term whose coefficient is 0 needs no time.
double LineTermsCorrection(const Levelling& levelling, const LevellingNetwork& network,
                           const LevellingPoint& point) {
    const LineCorrection& correction = levelling.lines[point.line];
    const std::vector<LineBasis>& basis = ModelRow(levelling.model).basis;
    // Term 0 must be the constant, since its coefficient is added without calling basis[0]. With
    // the coefficients 2 and 0.5 and a point at 3 hours the sum is 2 + 0.5 * 3 = 3.5. A zero
    // coefficient is skipped, not multiplied, because 0 times a NaN term would make the sum NaN.
    double sum = correction.coefficients[0];
    for (std::size_t k = 1; k < basis.size(); ++k)
        if (correction.coefficients[k] != 0)
            sum +=
                correction.coefficients[k] * basis[k](HoursFrom(network, point.line, point.time));
    return sum;
}

void CheckFinite(const Levelling& levelling) {
    for (const LineCorrection& line : levelling.lines)
        for (const double coefficient : line.coefficients)
            if (!std::isfinite(coefficient))
                throw Error(
                    "The levelling gives no finite correction: the crossings' readings or "
                    "times are out of range");
}

void AddResiduals(const LevellingNetwork& network, Levelling& levelling) {
    std::vector<double> squares(network.lines.size());
    for (const MisTie& tie : network.ties) {
        // Each residual counts in full for both of its lines, so one bad crossing raises the rms
        // of two lines. Residuals of 3 and -4 on a line give an rms of sqrt(25 / 2), about 3.54.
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

// The span of each line's crossings and the notes that its figures call for: a term whose
// standard error is larger than its value, a correction at a crossing beyond
// kLargeCorrectionSpreads times the rms of the mis-ties before, a drift asked of a line whose
// crossings span too short a time.
void AddNotes(const LevellingNetwork& network, Levelling& levelling) {
    if (!MethodRow(levelling.method).PerLine()) return;
    const std::vector<LineTies> ties = TiesOfLines(network);
    double squares = 0;
    for (const MisTie& tie : network.ties) squares += tie.Error() * tie.Error();
    // The mis-ties as they were before levelling, so that a correction is judged against the
    // errors it is to remove. The ties are not empty here: LevelNetwork has refused a network
    // without them.
    const double spread = std::sqrt(squares / static_cast<double>(network.ties.size()));
    std::vector<double> largest(network.lines.size(), 0);
    for (const MisTie& tie : network.ties) {
        for (const auto& [line, time, hour] :
             {std::tuple{tie.controlLine, tie.controlTime, tie.controlHour},
              std::tuple{tie.surveyLine, tie.surveyTime, tie.surveyHour}}) {
            const double c =
                levelling.CorrectionAt(network, {line, time, hour, kNoPoint, kNoValue, kNoValue});
            // std::max returns its first argument when the comparison fails, so a NaN correction
            // leaves the largest so far.
            largest[line] = std::max(largest[line], std::fabs(c));
        }
    }
    const bool drift = ModelRow(levelling.model).basis.size() > 1;
    for (std::size_t line = 0; line < network.lines.size(); ++line) {
        if (ties[line].count == 0) continue;
        LineCorrection& c = levelling.lines[line];
        c.spanHours = ties[line].SpanHours();
        if (!c.levelled) continue;
        // The notes are or-ed in, so bits set earlier stay. A constant of 0.4 with an error of 0.6
        // is marked, an error of NaN is not.
        if (c.constantSe > std::fabs(c.Constant())) c.notes |= kConstantPoor;
        if (c.driftSe > std::fabs(c.Drift())) c.notes |= kDriftPoor;
        if (largest[line] > kLargeCorrectionSpreads * spread) c.notes |= kLargeCorrection;
        if (drift && !ties[line].DriftFitted()) c.notes |= kShortSpan;
    }
}

// Reorders its argument, which must not be empty. For an even count nth_element puts the upper
// middle in place and the largest value before it is the lower one: {4, 1, 3, 2} gives 3 and 2, so
// 2.5.
double Median(std::vector<double>& values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 == 1) return *middle;
    return (*middle + *std::max_element(values.begin(), middle)) / 2;
}

// 1.4826 times the median absolute deviation of `residuals` from their median.
double RobustSpread(std::vector<double> residuals) {
    // The argument is a copy, because Median reorders it and the caller's residuals must stay in
    // the order of the ties. {1, 2, 3, 4, 100} has the median 3, the deviations {2, 1, 0, 1, 97}
    // and their median 1, so the spread is about 1.48 despite the outlier.
    const double median = Median(residuals);
    for (double& r : residuals) r = std::fabs(r - median);
    return kMadToStandardDeviation * Median(residuals);
}

// Iteratively reweighted least squares: each pass refits with Huber's weights of the residuals
// of the pass before, the spread estimated anew each time, until no weight moves by
// kRobustWeightChange (at most kRobustPasses passes). Huber's loss is convex, so the passes settle
// on its one minimum.
constexpr int kRobustPasses = 50;
constexpr double kRobustWeightChange = 1e-4;

void SolveRobustly(const LevellingNetwork& network, const LevellingMethodRow& method,
                   const LevellingModelRow& model, const LevellingOptions& options,
                   Levelling& levelling) {
    const std::size_t count = network.ties.size();
    // Weights given by the caller stay as a factor throughout: each pass multiplies base by a new
    // Huber factor, never the weights of the pass before, so reductions do not pile up.
    const std::vector<double> base =
        options.weights.empty() ? std::vector<double>(count, 1.0) : options.weights;
    LevellingOptions pass = options;
    pass.weights = base;
    std::vector<double> residuals(count);
    // The standard errors are worked out only in a pass that looks like the last (the weights
    // moved by less than ten times the limit in the pass before), and once more at the end if
    // the last was not one of those.
    double moved = std::numeric_limits<double>::infinity();
    for (int round = 0; round < kRobustPasses; ++round) {
        Levelling fit{levelling.method,
                      levelling.model,
                      std::vector<LineCorrection>(network.lines.size()),
                      {}};
        pass.standardErrors = options.standardErrors && moved < 10 * kRobustWeightChange;
        method.solve(network, model, nullptr, pass, fit);
        for (std::size_t t = 0; t < count; ++t)
            residuals[t] = fit.Residual(network, network.ties[t]);
        const double spread = RobustSpread(residuals);
        // The weights that produced this fit, not those worked out below for the next pass.
        fit.weights = pass.weights;
        fit.robustSpread = spread;
        levelling = std::move(fit);
        // A spread of 0, as when more than half the residuals are equal, gives no scale to weigh
        // by, so the current fit stands; written this way the test also stops on NaN.
        if (!(spread > 0)) break;
        moved = 0;
        const double threshold = kRobustThreshold * spread;
        for (std::size_t t = 0; t < count; ++t) {
            const double size = std::fabs(residuals[t]);
            // Residuals within the threshold keep their base weight, larger ones fall off as 1 /
            // size: with a threshold of 2, a residual of 8 and a base of 1 the weight is 0.25.
            const double weight = base[t] * (size > threshold ? threshold / size : 1.0);
            moved = std::max(moved, std::fabs(weight - pass.weights[t]));
            pass.weights[t] = weight;
        }
        if (moved < kRobustWeightChange) break;
    }
    if (!options.standardErrors || pass.standardErrors) return;
    // The same weights as the stored fit used, so this solve adds the standard errors without
    // moving on to another set of weights.
    pass.weights = levelling.weights;
    pass.standardErrors = true;
    Levelling fit{
        levelling.method, levelling.model, std::vector<LineCorrection>(network.lines.size()), {}};
    method.solve(network, model, nullptr, pass, fit);
    fit.weights = std::move(levelling.weights);
    fit.robustSpread = levelling.robustSpread;
    levelling = std::move(fit);
}

}  // namespace

// The result has one flag per line, all false when no pattern is given. One matching pattern is
// enough to hold a line, and a pattern that matches no line is passed over without an error.
std::vector<bool> HeldLines(const LevellingNetwork& network, const LevellingOptions& options) {
    std::vector<bool> held(network.lines.size(), false);
    if (options.hold.empty()) return held;
    for (std::size_t line = 0; line < network.lines.size(); ++line) {
        const std::string name = LineName(network.names, network.lines[line].number);
        for (const std::string& pattern : options.hold)
            if (MatchesShellPattern(pattern, name)) held[line] = true;
    }
    return held;
}

// A model ties together where its figures come from and how they are read: rows with a basis are
// read by LineTermsCorrection and need One first, rows with a pointer to a CorrectionRun member
// are read from levelling.hourly. The names are put through Translated at each use, not when the
// table is built.
const std::vector<LevellingModelRow>& LevellingModels() {
    static const std::vector<LevellingModelRow> models = {
        {LevellingModel::Step,
         "step",
         KRANEOL_TEXT("Levelling", "ступени"),
         KRANEOL_TEXT("Levelling", "поправка часа"),
         {},
         &CorrectionRun::roundedCorrection,
         StepCorrection,
         true},
        {LevellingModel::Continuous,
         "continuous",
         KRANEOL_TEXT("Levelling", "плавная"),
         KRANEOL_TEXT("Levelling", "между серединами часов"),
         {},
         &CorrectionRun::smoothedCorrection,
         ContinuousCorrection,
         true},
        {LevellingModel::Constant,
         "constant",
         KRANEOL_TEXT("Levelling", "постоянная"),
         KRANEOL_TEXT("Levelling", "одна на линию"),
         {One},
         nullptr,
         LineTermsCorrection,
         false},
        {LevellingModel::Drift,
         "drift",
         KRANEOL_TEXT("Levelling", "дрейф"),
         KRANEOL_TEXT("Levelling", "постоянная и дрейф во времени"),
         {One, Hours},
         nullptr,
         LineTermsCorrection,
         true},
        {LevellingModel::Interpolated,
         "interpolated",
         KRANEOL_TEXT("Levelling", "линейная"),
         KRANEOL_TEXT("Levelling", "линейная между отсчетами базы, без ее уровня"),
         {},
         nullptr,
         BaseCorrection,
         true},
    };
    return models;
}

// Each method lists the models it accepts, and LevelNetwork refuses other pairs before calling
// solve. A model added to a row must have a correction function that reads what the row's solver
// fills in: levelling.base, levelling.hourly or the coefficients of the lines.
const std::vector<LevellingMethodRow>& LevellingMethods() {
    static const std::vector<LevellingMethodRow> methods = {
        {LevellingMethod::Base,
         "base",
         KRANEOL_TEXT("Levelling", "база"),
         KRANEOL_TEXT("Levelling", "по записи базовой станции"),
         {LevellingModel::Interpolated},
         LevellingInput::BaseRecord,
         TakeBaseRecord},
        {LevellingMethod::Hourly,
         "hourly",
         KRANEOL_TEXT("Levelling", "часовые"),
         KRANEOL_TEXT("Levelling", "поправки последнего расчета"),
         {LevellingModel::Step, LevellingModel::Continuous},
         LevellingInput::LastCorrection,
         TakeHourlyCorrections},
        {LevellingMethod::Lines,
         "lines",
         KRANEOL_TEXT("Levelling", "по КГ"),
         KRANEOL_TEXT("Levelling", "рядовые линии по контрольным"),
         {LevellingModel::Constant, LevellingModel::Drift},
         LevellingInput::Crossings,
         FitLines},
        {LevellingMethod::Network,
         "network",
         KRANEOL_TEXT("Levelling", "сеть"),
         KRANEOL_TEXT("Levelling", "все линии по методу наименьших квадратов"),
         {LevellingModel::Constant, LevellingModel::Drift},
         LevellingInput::Crossings,
         FitNetwork},
    };
    return methods;
}

// The texts state limits as numbers, so the 20 must be kept in step with kLargeCorrectionSpreads
// and the 0.1 h with what DriftFitted tests.
const std::vector<LineNoteRow>& LineNotes() {
    static const std::vector<LineNoteRow> notes = {
        {kConstantUndetermined, "constant_undetermined",
         KRANEOL_TEXT("Levelling", "постоянная не определена пересечениями")},
        {kDriftUndetermined, "drift_undetermined",
         KRANEOL_TEXT("Levelling", "дрейф не определен пересечениями")},
        {kConstantPoor, "constant_poor",
         KRANEOL_TEXT("Levelling", "ошибка постоянной больше ее значения")},
        {kDriftPoor, "drift_poor", KRANEOL_TEXT("Levelling", "ошибка дрейфа больше его значения")},
        {kLargeCorrection, "large_correction",
         KRANEOL_TEXT("Levelling", "поправка больше 20 ср. кв. невязок до выравнивания")},
        {kShortSpan, "short_span",
         KRANEOL_TEXT("Levelling",
                      "пересечения в пределах 0.1 ч: дрейф не оценен, только постоянная")},
    };
    return notes;
}

const LevellingMethodRow& MethodRow(LevellingMethod method) {
    for (const LevellingMethodRow& row : LevellingMethods())
        if (row.method == method) return row;
    throw Error("Unknown levelling method");
}

const LevellingModelRow& ModelRow(LevellingModel model) {
    for (const LevellingModelRow& row : LevellingModels())
        if (row.model == model) return row;
    throw Error("Unknown levelling model");
}

// The word of a row is fixed and read back by MethodNamed; the label is translated for display, so
// it must not be parsed.
std::string_view MethodName(LevellingMethod method) { return MethodRow(method).word; }

std::string_view ModelName(LevellingModel model) { return ModelRow(model).word; }

std::string MethodLabel(LevellingMethod method) {
    return Translated("Levelling", MethodRow(method).name);
}

std::string ModelLabel(LevellingModel model) {
    return Translated("Levelling", ModelRow(model).name);
}

// The match is exact, case included; an unknown name gives nullopt and leaves the error to the
// caller, unlike MethodRow, which throws.
std::optional<LevellingMethod> MethodNamed(std::string_view name) {
    for (const LevellingMethodRow& row : LevellingMethods())
        if (name == row.word) return row.method;
    return std::nullopt;
}

std::optional<LevellingModel> ModelNamed(std::string_view name) {
    for (const LevellingModelRow& row : LevellingModels())
        if (name == row.word) return row.model;
    return std::nullopt;
}

const std::vector<LevellingModel>& ModelsOf(LevellingMethod method) {
    return MethodRow(method).models;
}

double Levelling::CorrectionAt(const LevellingNetwork& network, const LevellingPoint& point) const {
    return ModelRow(model).correctionAt(*this, network, point);
}

double Levelling::Residual(const LevellingNetwork& network, const MisTie& tie) const {
    const LevellingPoint control{tie.controlLine,    tie.controlTime, tie.controlHour,
                                 tie.controlPoint,   kNoValue,        kNoValue,
                                 tie.controlFraction};
    const LevellingPoint survey{tie.surveyLine, tie.surveyTime, tie.surveyHour,    tie.surveyPoint,
                                kNoValue,       kNoValue,       tie.surveyFraction};
    // The control line's correction is taken off the mis-tie and the survey line's is added: an
    // error of 5 with corrections of 3 and -1 leaves 5 - 3 - 1 = 1. Equal corrections on both
    // lines cancel, so a shift common to all lines cannot be seen in the residuals.
    return tie.Error() - CorrectionAt(network, control) + CorrectionAt(network, survey);
}

Levelling LevelNetwork(const LevellingNetwork& network, LevellingMethod method,
                       LevellingModel model, const CorrectionRun* lastRun,
                       const LevellingOptions& options) {
    const LevellingMethodRow& methodRow = MethodRow(method);
    const std::vector<LevellingModel>& models = methodRow.models;
    if (std::find(models.begin(), models.end(), model) == models.end()) {
        throw Error("The method " + std::string(MethodName(method)) + " has no model " +
                    std::string(ModelName(model)));
    }
    // A network without ties must stop here: the spread in AddNotes divides by their count and
    // Median needs at least one value.
    if (network.ties.empty())
        throw Error(Translated(
            "Message", "Нет пересечений для выравнивания: сначала найдите или загрузите их"));
    if (methodRow.input == LevellingInput::LastCorrection && lastRun == nullptr)
        throw Error(Translated(
            "Message", "Для выравнивания hourly нужен завершенный \"Расчет\" в этом сеансе"));
    if (methodRow.input == LevellingInput::BaseRecord && options.base == nullptr)
        throw Error(Translated("Message",
                               "Для выравнивания base нужна запись базовой станции: --base ФАЙЛ "
                               "или --base-channel КАНАЛ"));
    Levelling levelling{method, model, std::vector<LineCorrection>(network.lines.size()), {}};
    // NaN fails the comparison and infinity fails isfinite, so only finite values from 0 up pass.
    if (!(options.damping >= 0) || !std::isfinite(options.damping))
        throw Error(Translated("Message", "Затухание должно быть числом 0 или больше"));
    if (!options.hold.empty() && !methodRow.PerLine())
        throw Error(FilledText(
            Translated("Message", "--hold относится к методам lines и network, а не к %1"),
            {MethodName(method)}));
    if (options.robust && methodRow.PerLine())
        SolveRobustly(network, methodRow, ModelRow(model), options, levelling);
    else
        methodRow.solve(network, ModelRow(model), lastRun, options, levelling);
    CheckFinite(levelling);
    AddResiduals(network, levelling);
    AddNotes(network, levelling);
    return levelling;
}

}  // namespace kraneol
