#include "survey_map_data.h"

#include <algorithm>
#include <limits>
#include <tuple>

#include "checks/tolerance.h"

namespace kraneol {
namespace {

// A crossing's lines and its places on both: the same for a crossing found anew on the levelled
// readings, whose tracks are those of the survey.
auto PlaceOf(const Crossing& c) {
    return std::make_tuple(c.controlLine, c.surveyLine, c.control.point, c.control.fraction,
                           c.survey.point, c.survey.fraction);
}

double CrossingMisTie(const Crossing& c) { return c.control.reading - c.survey.reading; }

}  // namespace

SurveyMapData CollectSurveyMapData(std::shared_ptr<const LineSurvey> survey,
                                   const std::vector<Crossing>* levelled, double tolerance) {
    SurveyMapData data;
    data.levelled = levelled != nullptr;
    data.tolerance = tolerance;
    data.crossings.reserve(survey->crossings.size());
    std::vector<const Crossing*> byPlace;
    if (levelled != nullptr) {
        byPlace.reserve(levelled->size());
        for (const Crossing& c : *levelled) byPlace.push_back(&c);
        std::sort(byPlace.begin(), byPlace.end(),
                  [](const Crossing* a, const Crossing* b) { return PlaceOf(*a) < PlaceOf(*b); });
    }
    for (const Crossing& c : survey->crossings) {
        double after = std::numeric_limits<double>::quiet_NaN();
        // A crossing the levelled data lost (a reading that became a gap) has no after.
        const auto found = std::lower_bound(
            byPlace.begin(), byPlace.end(), PlaceOf(c),
            [](const Crossing* a, const auto& place) { return PlaceOf(*a) < place; });
        if (found != byPlace.end() && PlaceOf(**found) == PlaceOf(c))
            after = CrossingMisTie(**found);
        // Line data without a time channel have no time to show.
        const double none = std::numeric_limits<double>::quiet_NaN();
        const bool timed = survey->data.timed;
        data.crossings.push_back({c.x, c.y, c.controlLine, c.surveyLine,
                                  timed ? c.control.time : none, timed ? c.survey.time : none,
                                  c.control.reading, c.survey.reading, CrossingMisTie(c), after});
    }
    data.survey = std::move(survey);
    return data;
}

SurveyMapData CollectSurveyMapData(std::shared_ptr<const LineSurvey> survey,
                                   const std::vector<Crossing>* levelled, const Session& session) {
    const long double tolerance =
        CrossingTolerance(session.regionVariation, session.tables.Format());
    return CollectSurveyMapData(std::move(survey), levelled, static_cast<double>(tolerance));
}

}  // namespace kraneol
