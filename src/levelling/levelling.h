#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "correction/correction_run.h"
#include "levelling_network.h"

namespace kraneol {

enum class LevellingMethod {
    Hourly,   // the hourly corrections of the last completed "Расчет", the same for every line
    Lines,    // control lines held; each survey line fitted to them
    Network,  // every line fitted, the control lines' mean constant 0 in each connected part
};

enum class LevellingModel {
    Step,        // hourly: the rounded correction of the reading's hour
    Continuous,  // hourly: the smoothed corrections interpolated between the hours' middles
    Constant,    // lines, network: a constant per line
    Drift,       // lines, network: a constant and a linear drift in time per line
};

// The batch words: "hourly", "lines", "network"; "step", "continuous", "constant", "drift".
std::string_view MethodName(LevellingMethod method);
std::string_view ModelName(LevellingModel model);
std::optional<LevellingMethod> MethodNamed(std::string_view name);
std::optional<LevellingModel> ModelNamed(std::string_view name);
// The models a method takes; the first is its default.
std::vector<LevellingModel> ModelsOf(LevellingMethod method);

// The correction of one line: c(t) = constant + drift * (t - referenceTime) / 3600, subtracted
// from every reading of the line. Constants in nT, drifts in nT per hour.
struct LineCorrection {
    double constant = 0;
    double drift = 0;
    std::size_t crossings = 0;  // the crossings of the line that the fit used
    double rmsResidual = 0;     // the root mean square of the mis-ties after, at those crossings
    bool levelled = false;      // corrected from its crossings (a held control line is not)
};

// A levelling of a network: a correction per line, or for the hourly method one per hour.
struct Levelling {
    LevellingMethod method;
    LevellingModel model;
    std::vector<LineCorrection> lines;  // parallel to LevellingNetwork::lines
    std::array<double, kHourCount> hourly{};  // Step: rounded; Continuous: smoothed corrections

    // What a reading of `line` at `time` (seconds, counted on along the line) taken in `hour`
    // of the day loses.
    double CorrectionAt(const LevellingNetwork& network, std::size_t line, double time,
                        int hour) const;
    // The mis-tie after levelling: e - c_control(t_control) + c_survey(t_survey).
    double Residual(const LevellingNetwork& network, const MisTie& tie) const;
};

// Levels `network` by `method` with `model` (one that ModelsOf(method) lists). The hourly
// method needs `lastRun`, the values of the last completed "Расчет". Raises kraneol::Error with
// the user's text: no crossings, no completed "Расчет" for hourly, a model the method does not
// take, a solve that fails. Lines without crossings keep a zero correction and are not levelled;
// a drift whose line meets its crossings at fewer than two distinct times falls back to a
// constant. No result is NaN or infinite.
Levelling LevelNetwork(const LevellingNetwork& network, LevellingMethod method,
                       LevellingModel model, const CorrectionRun* lastRun);

}  // namespace kraneol
