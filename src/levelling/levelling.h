#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base_station.h"
#include "correction/correction_run.h"
#include "levelling_network.h"

namespace kraneol {

enum class LevellingMethod {
    Hourly,  // the hourly corrections of the last completed "Расчет", the same for every line
    Lines,   // control lines held; each survey line fitted to them
    Network,  // every line fitted, the control lines' mean constant 0 in each connected part
    Base,     // the field recorded at a base station, the same for every line
};

enum class LevellingModel {
    Step,          // hourly: the rounded correction of the reading's hour
    Continuous,    // hourly: the smoothed corrections interpolated between the hours' middles
    Constant,      // lines, network: a constant per line
    Drift,         // lines, network: a constant and a linear drift in time per line
    Interpolated,  // base: the base record interpolated linearly at the reading's time
};

// The most basis functions a per-line model has.
inline constexpr std::size_t kLineTerms = 2;

// One reading as a correction sees it: its line, when it was taken and where.
struct LevellingPoint {
    std::size_t line;  // an index into LevellingNetwork::lines
    double time;       // seconds, counted on past midnight along the line; NaN: none
    int hour;          // the hour of the day of the reading, 0..23; -1: none or outside
    // The index of the point in the survey's line data; at a crossing of line data, the first
    // point of the segment it lies on, `fraction` of the way to the next; kNoPoint: not known.
    std::size_t point;
    double x;  // its place in the survey's plane coordinates; NaN: not known
    double y;
    double fraction = 0;
};

// A drift is fitted only to a line whose crossings span at least this many hours; a line whose
// crossings fall closer together in time keeps a constant alone (its drift would be a ratio of
// noise to a short time).
inline constexpr double kShortestDriftSpanHours = 0.1;

// What the crossings leave open about a line's correction, one bit each.
enum LineNote : unsigned {
    kConstantUndetermined = 1u << 0,  // the constant moves along a direction the crossings miss
    kDriftUndetermined = 1u << 1,     // the drift does
    kConstantPoor = 1u << 2,          // its standard error is larger than its value
    kDriftPoor = 1u << 3,             // the same of the drift
    kLargeCorrection = 1u << 4,       // a correction at a crossing over kLargeCorrectionSpreads
                                      // times the rms of the mis-ties before
    kShortSpan = 1u << 5,             // a drift was asked, the crossings span too short a time
};
inline constexpr double kLargeCorrectionSpreads = 20;

// A row of the table of notes: its bit, its word in the corrections table, what the report says
// (Russian; context "Levelling").
struct LineNoteRow {
    LineNote note;
    const char* word;
    const char* text;
};
const std::vector<LineNoteRow>& LineNotes();

// The correction of one line: c(t) = sum of coefficients[k] * basis[k]((t - referenceTime) /
// 3600) over the basis functions of the model (for constant and drift: 1 and the hours), in nT,
// subtracted from every reading of the line.
struct LineCorrection {
    std::array<double, kLineTerms> coefficients{};
    std::size_t crossings = 0;  // the crossings of the line that the fit used
    double rmsResidual = 0;     // the root mean square of the mis-ties after, at those crossings
    bool levelled = false;      // corrected from its crossings (a held control line is not)
    // The standard errors of the constant (nT) and the drift (nT/h): the diagonal of the inverse
    // normal matrix scaled by the residual variance; NaN when not estimated (no such term, a
    // term the crossings do not determine, no degree of freedom left).
    double constantSe = std::numeric_limits<double>::quiet_NaN();
    double driftSe = std::numeric_limits<double>::quiet_NaN();
    // Hours between the line's first and last crossing; NaN without crossings.
    double spanHours = std::numeric_limits<double>::quiet_NaN();
    unsigned notes = 0;  // LineNote bits

    double Constant() const { return coefficients[0]; }  // nT
    double Drift() const { return coefficients[1]; }     // nT per hour
};

struct Levelling;

// How a per-line method fits: the network's penalty on the drifts, the weight of each crossing.
struct LevellingOptions {
    // Adds damping * sum of the squared drifts (nT/h) to the sum of the squared mis-ties (nT),
    // so `damping` is in hours squared; 0: the plain least squares.
    double damping = 0;
    // The weight of each mis-tie (parallel to LevellingNetwork::ties, each > 0); empty: all 1.
    std::vector<double> weights;
    // A per-line method fits by iteratively reweighted least squares with Huber's weights: 1 up
    // to kRobustThreshold robust spreads of the residuals, then the threshold over |residual|.
    bool robust = false;
    // Shell-style patterns (*, ?, [...], [!...]) on the name a line is shown by: the lines that
    // match any of them keep a zero correction (a trusted tie, a block levelled before), and the
    // connected part they are in takes its level from them rather than from the mean.
    std::vector<std::string> hold{};
    // The network's standard errors; false leaves them NaN and saves their cost (the passes of a
    // robust fit, the folds of a cross-validation).
    bool standardErrors = true;
    // The base station's record that the base method subtracts; the other methods pass it over.
    std::shared_ptr<const BaseStation> base{};
};

// Which lines of `network` `options.hold` names.
std::vector<bool> HeldLines(const LevellingNetwork& network, const LevellingOptions& options);

// Huber's threshold in robust spreads (1.4826 times the median absolute deviation of the
// residuals from their median, the standard deviation for normal errors): a crossing of normal
// noise is down-weighted 3 times in 1000, a blunder by its size.
inline constexpr double kRobustThreshold = 3;
inline constexpr double kMadToStandardDeviation = 1.4826;

// A function of the hours since a line's reference time: one term of a per-line model.
using LineBasis = double (*)(double hours);

// A row of the table of models.
struct LevellingModelRow {
    LevellingModel model;
    const char* word;  // the batch word
    // Its name wherever a user reads it, the report and the level dialog (Russian; context
    // "Levelling"; its English is the batch word); at most 10 characters, the report's column.
    const char* name;
    const char* caption;  // what the level dialog lists after the name (Russian; "Levelling")
    // The per-line model's terms, at most kLineTerms, the constant first; empty for a model that
    // is not per line.
    std::vector<LineBasis> basis;
    // The hourly corrections of "Расчет" that a model of hourly corrections takes; null for the
    // other models.
    std::array<double, kHourCount> CorrectionRun::*hourly;
    // What a reading loses; NaN when the reading lacks what the model needs (a time).
    double (*correctionAt)(const Levelling& levelling, const LevellingNetwork& network,
                           const LevellingPoint& point);
    // The model's corrections depend on the time of a reading (its hour, or the time along its
    // line): it cannot level line data without a time channel.
    bool needsTime;
};

// What a method takes its corrections from.
enum class LevellingInput {
    Crossings,       // each line corrected from its own crossings (a line without any is left as
                     // it is)
    LastCorrection,  // one correction for all: the hourly ones of the last completed "Расчет"
    BaseRecord,      // one correction for all: the record of a base station (options.base)
};

// A row of the table of methods.
struct LevellingMethodRow {
    LevellingMethod method;
    const char* word;
    // As a model's: the report's and the dialog's name (at most 7 characters), then the rest of
    // what the dialog lists.
    const char* name;
    const char* caption;
    std::vector<LevellingModel> models;  // the models it takes; the first is its default
    LevellingInput input;
    // Fills the lines' corrections (or the hourly ones, or the base record) of `levelling` from
    // `network`; `lastRun` is not null for a method of LevellingInput::LastCorrection, nor
    // `options.base` for one of LevellingInput::BaseRecord.
    void (*solve)(const LevellingNetwork& network, const LevellingModelRow& model,
                  const CorrectionRun* lastRun, const LevellingOptions& options,
                  Levelling& levelling);

    bool PerLine() const { return input == LevellingInput::Crossings; }
};

// The methods in the order that compare reports them; the models in the order of the batch
// grammar. The batch words, the level dialog's lists and compare are built from these.
const std::vector<LevellingMethodRow>& LevellingMethods();
const std::vector<LevellingModelRow>& LevellingModels();
const LevellingMethodRow& MethodRow(LevellingMethod method);
const LevellingModelRow& ModelRow(LevellingModel model);

// The batch words: "hourly", "lines", "network", "base"; "step", "continuous", "constant",
// "drift", "interpolated".
std::string_view MethodName(LevellingMethod method);
std::string_view ModelName(LevellingModel model);
// The names a user reads, in the language of the texts: "сеть", "постоянная" (English: the
// batch words).
std::string MethodLabel(LevellingMethod method);
std::string ModelLabel(LevellingModel model);
std::optional<LevellingMethod> MethodNamed(std::string_view name);
std::optional<LevellingModel> ModelNamed(std::string_view name);
// The models a method takes; the first is its default.
const std::vector<LevellingModel>& ModelsOf(LevellingMethod method);

// A levelling of a network: a correction per line, or for the hourly method one per hour.
struct Levelling {
    LevellingMethod method;
    LevellingModel model;
    std::vector<LineCorrection> lines;        // parallel to LevellingNetwork::lines
    std::array<double, kHourCount> hourly{};  // Step: rounded; Continuous: smoothed corrections
    // The directions of the network's unknowns that the crossings do not determine, beyond the
    // common level of each connected part (which its control lines fix).
    std::size_t undetermined = 0;
    // Of a robust fit: the final weight of each crossing (parallel to the ties) and the spread
    // that the threshold is counted in (nT); empty and 0 otherwise.
    std::vector<double> weights{};
    double robustSpread = 0;
    // Of the base method: the record subtracted.
    std::shared_ptr<const BaseStation> base{};

    // What `point` loses; NaN when it lacks what the model needs.
    double CorrectionAt(const LevellingNetwork& network, const LevellingPoint& point) const;
    // The mis-tie after levelling: e - c_control(t_control) + c_survey(t_survey).
    double Residual(const LevellingNetwork& network, const MisTie& tie) const;
};

// Levels `network` by `method` with `model` (one that ModelsOf(method) lists). The hourly
// method needs `lastRun`, the values of the last completed "Расчет", the base method
// `options.base` and a time at every crossing. Raises kraneol::Error with the user's text: no
// crossings, no completed "Расчет" for hourly, no base record or a crossing without a time for
// base, a model the method does not take, a solve that fails. Lines without crossings keep a zero
// correction and are not levelled; a drift whose line's crossings span less than
// kShortestDriftSpanHours falls back to a constant (noted kShortSpan). Held lines (`options.hold`;
// not for the hourly method) keep a zero correction and are not levelled. Every line with crossings
// gets its standard errors, span and notes. No correction or residual is NaN or infinite.
Levelling LevelNetwork(const LevellingNetwork& network, LevellingMethod method,
                       LevellingModel model, const CorrectionRun* lastRun,
                       const LevellingOptions& options = {});

}  // namespace kraneol
