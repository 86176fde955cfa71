#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "correction/correction_run.h"
#include "data/notifier.h"
#include "data/progress.h"
#include "data/session.h"
#include "exchange/find_crossing_lines.h"
#include "exchange/session_kept_files.h"
#include "levelling.h"

namespace kraneol {

// What the last levelling that completed left: the correction of each line (with its figures)
// and of each point of the line data it levelled, and the crossings found anew on the levelled
// readings.
struct SurveyLevelling {
    Levelling levelling;
    std::vector<LevellingLine> lines;  // parallel to levelling.lines
    // Of line data: the survey levelled, what each of its points lost (NaN where it has no
    // levelled reading) and its crossings found anew. Of the crossings table: null and empty.
    std::shared_ptr<const LineSurvey> survey;
    std::vector<double> pointCorrections;
    std::vector<Crossing> crossingsAfter;
};

// The session that the front ends hold: the data session and the results that one command leaves
// for later ones. The rule of what a command clears:
// - a command that fails or is stopped changes no result, except "Расчет" (below);
// - "Найти пересечения..." that completes replaces the line survey and clears the levelling (a
//   levelling of the old survey, or of the crossings table, says nothing of the new one);
// - "Расчет" clears the correction run when it starts and keeps its own when it completes (so
//   after a failure there is none: the tables were put back, the run's values are not theirs);
//   a levelling made with the old run stays, as its file and report do;
// - "Выровнять съёмку..." that completes replaces the levelling ("Сравнить все методы" keeps
//   none) and clears the micro-levelling;
// - "level micro" that completes keeps the micro-levelled readings of the present survey, until
//   a new survey or levelling clears them;
// - every other command changes no result.
class SurveySession : public Session {
public:
    explicit SurveySession(const std::filesystem::path& databaseDirectory)
        : Session(databaseDirectory) {}

    // The line data and crossings of the last "Найти пересечения..." that completed; null before.
    const std::shared_ptr<const LineSurvey>& Survey() const { return survey_; }
    // The names of the lines of Survey(); none before.
    const LineNames& SurveyLineNames() const {
        static const LineNames kNone;
        return survey_ ? survey_->data.names : kNone;
    }
    // The values of the last "Расчет" that completed, as the rule keeps them; null otherwise.
    const CorrectionRun* LastCorrection() const { return correction_ ? &*correction_ : nullptr; }
    // The last levelling that completed, as the rule keeps it; null otherwise.
    const SurveyLevelling* LastLevelling() const { return levelling_ ? &*levelling_ : nullptr; }
    // The crossings found anew after the last levelling of the present line survey; null when
    // there is none (no levelling, or one of the crossings table).
    const std::vector<Crossing>* CrossingsAfterLevelling() const;

    void KeepSurvey(std::shared_ptr<const LineSurvey> survey);
    void ClearCorrection() { correction_.reset(); }
    void KeepCorrection(const CorrectionRun& run) { correction_ = run; }
    void KeepLevelling(SurveyLevelling levelling) {
        levelling_ = std::move(levelling);
        micro_.reset();
    }
    // The readings of the last "level micro" of the present survey, as the rule keeps them; null
    // otherwise.
    const std::vector<double>* MicroLevelled() const { return micro_ ? &*micro_ : nullptr; }
    void KeepMicroLevelling(std::vector<double> readings) { micro_ = std::move(readings); }

private:
    std::shared_ptr<const LineSurvey> survey_;
    std::optional<CorrectionRun> correction_;
    std::optional<SurveyLevelling> levelling_;
    std::optional<std::vector<double>> micro_;
};

// The files no output of a command of `session` may replace: its tables and its line data.
inline std::vector<KeptFile> SessionKeptFiles(const SurveySession& session) {
    return SessionKeptFiles(session, session.Survey().get());
}

// "Найти пересечения..." into the session (FindCrossingLines), keeping the survey found.
void FindSessionCrossingLines(SurveySession& session, const std::filesystem::path& file,
                              const CrossingLinesOptions& options, Notifier& notifier,
                              Progress& progress = Progress::None());

// "Расчет" on the session (VariationCorrection), keeping its values; returns them.
const CorrectionRun& CorrectSession(SurveySession& session, Progress& progress = Progress::None());

}  // namespace kraneol
