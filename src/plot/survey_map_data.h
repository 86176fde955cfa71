#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/session.h"
#include "exchange/find_crossing_lines.h"

namespace kraneol {

// One crossing as the map shows it: where it lies, its lines, the times and readings on both
// lines (as found, before any levelling) and its mis-tie, the control reading minus the survey
// reading, before and after the levelling (NaN after when the levelled data lost it, or when
// there is no levelling).
struct MapCrossing {
    double x;
    double y;
    std::int32_t controlLine;
    std::int32_t surveyLine;
    double controlTime;
    double surveyTime;
    double controlReading;
    double surveyReading;
    double before;
    double after;
};

// What the survey map shows: the line data (shared with the session, not copied), every crossing
// with its mis-ties, whether there was a levelling, and the tolerance beyond which a crossing is
// ringed.
struct SurveyMapData {
    std::shared_ptr<const LineSurvey> survey;
    std::vector<MapCrossing> crossings;
    bool levelled = false;
    // The levelling that the mis-ties after come from, by its batch words ("network constant"),
    // as the front end that collects the data names it; empty when not known.
    std::string levelledBy{};
    double tolerance = 0;
};

// The map of `survey` (not null) with the mis-ties of its crossings, and, when `levelled` is
// given, those of the crossings found anew after its levelling, matched to the survey's by their
// lines and their places on them.
SurveyMapData CollectSurveyMapData(std::shared_ptr<const LineSurvey> survey,
                                   const std::vector<Crossing>* levelled, double tolerance);

// The same with the tolerance of `session`'s region variation. Raises kraneol::Error as
// CrossingTolerance does.
SurveyMapData CollectSurveyMapData(std::shared_ptr<const LineSurvey> survey,
                                   const std::vector<Crossing>* levelled, const Session& session);

}  // namespace kraneol
