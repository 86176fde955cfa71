#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <vector>

#include "correction/accuracy_measure.h"
#include "correction/correction_run.h"
#include "data/progress.h"
#include "data/session.h"
#include "exchange/find_crossing_lines.h"
#include "levelling.h"

namespace kraneol {

// What "Выровнять съёмку..." and `level` are asked for. An empty path writes no file.
struct LevellingRequest {
    LevellingMethod method = LevellingMethod::Network;
    LevellingModel model = LevellingModel::Constant;
    std::filesystem::path levelledFile;     // the levelled line data
    std::filesystem::path correctionsFile;  // the corrections table (CSV)
};

// The figures of one levelling, as the report shows them. `after` and its counts come from the
// crossings found anew on the levelled line data, or with the crossings table alone, from the
// model's residuals.
struct LevellingFigures {
    LevellingMethod method;
    LevellingModel model;
    std::size_t crossings = 0;
    std::size_t levelled = 0;  // lines corrected from their crossings
    std::size_t held = 0;      // control lines held by the method
    std::size_t left = 0;      // lines without a crossing, left as they are
    AccuracyMeasure before{};
    std::size_t crossingsAfter = 0;
    AccuracyMeasure after{};
    double largestAfter = 0;  // the largest |e'|
    std::size_t beyondTolerance = 0;
};

// What the last levelling of a line survey left: the survey's crossings found anew on the
// levelled readings (LevelledCrossings), and the survey they come from. The survey is not held,
// so that a new "Найти пересечения..." frees the old one.
struct LevelledSurvey {
    std::weak_ptr<const LineSurvey> survey;
    std::vector<Crossing> crossings;
};

// The crossings of the session's last levelling when it levelled the session's present line
// survey; null otherwise (no levelling yet, of the crossings table alone, or of a survey that a
// later "Найти пересечения..." replaced).
const std::vector<Crossing>* LastLevelledCrossings(const Session& session);

// The levelled reading of every point of `survey` (NaN where the reading, or a time the model
// needs, is a gap), in the order of its points.
std::vector<double> LevelledReadings(const LineSurvey& survey, const LineDataNetwork& lines,
                                     const std::vector<double>& times, const Levelling& levelling);

// The crossings of `survey`'s lines found anew with the levelled readings in place of the read.
std::vector<Crossing> LevelledCrossings(const LineSurvey& survey,
                                        const std::vector<double>& levelled);

// Levels the session's survey: the line data and crossings of its last "Найти пересечения..."
// or, with none, the crossings table. Writes the levelled line data and the corrections table
// when asked (each replaced only when whole, and only after both are ready) and replaces the
// report area with the figures; with line data, keeps the levelled crossings in
// `session.levelledSurvey`. `lastRun`: the values of the last completed "Расчет", or null.
// Raises kraneol::Error (no crossings, hourly without "Расчет", levelled line data asked of the
// crossings table or over its own input, a file that cannot be written) and CommandCancelled
// from `progress`; then no file, not the report area and not the kept crossings have changed.
void LevelSurvey(Session& session, const CorrectionRun* lastRun, const LevellingRequest& request,
                 Progress& progress = Progress::None());

// Every method and model (hourly only after a completed "Расчет") on the same crossings, side by
// side in the report area, and which leaves the lowest accuracy figure. Writes no file.
void CompareLevellings(Session& session, const CorrectionRun* lastRun,
                       Progress& progress = Progress::None());

}  // namespace kraneol
