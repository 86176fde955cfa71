#include "survey_session.h"

#include "correction/variation_correction.h"

namespace kraneol {

const std::vector<Crossing>* SurveySession::CrossingsAfterLevelling() const {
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
    levelling_.reset();
    micro_.reset();
}

void FindSessionCrossingLines(SurveySession& session, const std::filesystem::path& file,
                              const CrossingLinesOptions& options, Notifier& notifier,
                              Progress& progress) {
    std::shared_ptr<const LineSurvey> found;
    FindCrossingLines(file, options, session.report, notifier, &found, progress);
    if (found) session.KeepSurvey(std::move(found));
}

const CorrectionRun& CorrectSession(SurveySession& session, Progress& progress) {
    session.ClearCorrection();
    CorrectionRun run;
    VariationCorrection(session.tables, session.hours, session.report, session.regionVariation,
                        &run, progress);
    session.KeepCorrection(run);
    return *session.LastCorrection();
}

}  // namespace kraneol
