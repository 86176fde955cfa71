/*
 * Runs the commands whose results the session keeps, and derives levelled readings and grids from
 * those results on request. Whether a levelling belongs to the present survey is decided by
 * comparing the shared pointers, not the contents. Grids are made on first use and kept, later
 * ones taking the geometry of one already kept.
 */
#include "survey_session.h"

#include <algorithm>

#include "correction/variation_correction.h"
#include "data/text_language.h"
#include "grid/survey_grid.h"
#include "levelling_run.h"

namespace kraneol {

const std::vector<Crossing>* SurveySession::CrossingsAfterLevelling() const {
    // A levelling of the crossings table has no survey, so it gives null here and not an empty
    // list, which would read as a survey without crossings.
    if (!levelling_ || levelling_->survey == nullptr) return nullptr;
    return &levelling_->crossingsAfter;
}

std::string SurveySession::LevellingName() const {
    if (!levelling_) return {};
    return MethodLabel(levelling_->levelling.method) + " " +
           ModelLabel(levelling_->levelling.model);
}

void SurveySession::KeepSurvey(std::shared_ptr<const LineSurvey> survey) {
    survey_ = std::move(survey);
    // The levelling, micro-levelled readings and grids all describe the old survey's points, so
    // they go with it. The correction run stays, and the old blank distance may too, as
    // SessionGrid reads it only beside a kept grid.
    levelling_.reset();
    micro_.reset();
    for (auto& grid : grids_) grid.reset();
}

void FindSessionCrossingLines(SurveySession& session, const std::filesystem::path& file,
                              const CrossingLinesOptions& options, Notifier& notifier,
                              Progress& progress) {
    std::shared_ptr<const LineSurvey> found;
    FindCrossingLines(file, options, session.report, notifier, &found, progress);
    // `found` stays null unless the command hands over a survey, and the session then keeps its
    // earlier results.
    if (found) session.KeepSurvey(std::move(found));
}

std::vector<double> SessionLevelledReadings(const SurveySession& session) {
    const SurveyLevelling* last = session.LastLevelling();
    // The null test must precede the comparison: with no survey on either side the pointers would
    // be equal, and the null one would be dereferenced below.
    if (last == nullptr || last->survey == nullptr || last->survey != session.Survey()) return {};
    return LevelledReadings(*last->survey, PointCorrections(*last));
}

std::vector<GridChannel> SessionGridChannels(const SurveySession& session) {
    if (!session.Survey()) return {};
    std::vector<GridChannel> channels{GridChannel::Field};
    const SurveyLevelling* last = session.LastLevelling();
    if (last != nullptr && last->survey != nullptr && last->survey == session.Survey())
        channels.push_back(GridChannel::Levelled);
    // No survey comparison is needed here, because KeepSurvey and KeepLevelling both drop the
    // micro-levelled readings.
    if (session.MicroLevelled() != nullptr) channels.push_back(GridChannel::Micro);
    return channels;
}

const Grid& SessionGrid(SurveySession& session, GridChannel channel, Progress& progress) {
    // The returned reference points into the session, so it holds only until that channel's grid
    // is cleared or replaced.
    if (const Grid* kept = session.KeptGrid(channel)) return *kept;
    const std::vector<GridChannel> channels = SessionGridChannels(session);
    if (std::find(channels.begin(), channels.end(), channel) == channels.end())
        throw Error(
            channel == GridChannel::Field
                ? Translated("Grid", "Сетки нет: сначала найдите пересечения в данных галсов")
            : channel == GridChannel::Levelled
                ? Translated("Grid", "Сетки выровненного поля нет: сначала выровняйте съёмку")
                : Translated("Grid",
                             "Сетки микровыровненного поля нет: сначала "
                             "микровыровняйте съёмку"));
    const LineData& data = session.Survey()->data;
    std::vector<double> values;
    if (channel == GridChannel::Field) {
        values = ReadingsOf(data);
    } else if (channel == GridChannel::Levelled) {
        values = SessionLevelledReadings(session);
    } else {
        values = *session.MicroLevelled();
    }
    GridRequest request;
    // Any kept grid will do, as they share one geometry: with Field kept and Levelled asked for, k
    // = 0 already supplies the nodes. With none kept, the request goes out with its defaults.
    for (std::size_t k = 0; k < kGridChannels; ++k) {
        if (const Grid* other = session.KeptGrid(static_cast<GridChannel>(k))) {
            request.geometry = other->geometry;
            request.blank = session.KeptGridBlank();
            break;
        }
    }
    SurveyGrid made = GridSurvey(data, values, request, progress);
    // Reached only if GridSurvey did not throw, so a stopped or failed gridding leaves the kept
    // grids unchanged.
    session.KeepGrid(channel, std::move(made.grid), made.blank);
    return *session.KeptGrid(channel);
}

const CorrectionRun& CorrectSession(SurveySession& session, Progress& progress) {
    // Cleared before the run, not after, so that an exception from VariationCorrection leaves no
    // correction instead of an outdated one. A reference returned by an earlier call ends here.
    session.ClearCorrection();
    CorrectionRun run;
    VariationCorrection(session.tables, session.hours, session.report, session.regionVariation,
                        &run, progress);
    session.KeepCorrection(run);
    return *session.LastCorrection();
}

}  // namespace kraneol
