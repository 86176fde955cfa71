#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "correction/correction_run.h"
#include "data/notifier.h"
#include "data/progress.h"
#include "data/session.h"
#include "exchange/find_crossing_lines.h"
#include "exchange/session_kept_files.h"
#include "grid/grid.h"
#include "levelling.h"

namespace kraneol {

// What the last levelling that completed left: the correction of each line (with its figures),
// from which that of each point of the line data it levelled follows (PointCorrections in
// levelling_run.h), and the crossings after it on the levelled readings.
struct SurveyLevelling {
    Levelling levelling;
    std::vector<LevellingLine> lines;  // parallel to levelling.lines
    // Of line data: the survey levelled, the line (an index into `lines`) of each run of its
    // line data, and its crossings on the levelled readings. Of the crossings table: null and
    // empty.
    std::shared_ptr<const LineSurvey> survey;
    std::vector<std::size_t> lineOfRun;
    std::vector<Crossing> crossingsAfter;
    // The crossings that the request's list left out, as indices into the network's ties: of line
    // data the survey's crossings, of the crossings table its records, in their order.
    std::vector<std::size_t> leftOut{};
    // The weight each crossing had in the fit, parallel to the network's ties: 1, a robust fit's
    // weight below 1, or 0 for one left out (by the list or beyond the tolerance).
    std::vector<double> crossingWeights{};
    // How it was asked to fit, so that a front end can run it again the same way (with the base
    // station's record that the base method read).
    LevellingOptions options{};
    bool excludeBeyondTolerance = false;
};

// The readings of the session's line data that it grids: the field as read, levelled by the last
// levelling of the present survey, micro-levelled by its last "level micro".
enum class GridChannel { Field, Levelled, Micro };
inline constexpr std::size_t kGridChannels = 3;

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
// - the grid of a channel (SessionGrid) is kept until its readings change: that of the field as
//   read until a new survey, the levelled one until a new survey or levelling, the
//   micro-levelled one until either of those or a new "level micro";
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
    // The batch words of the last levelling's method and model ("network drift"); empty when
    // there is none.
    std::string LevellingName() const;

    void KeepSurvey(std::shared_ptr<const LineSurvey> survey);
    void ClearCorrection() { correction_.reset(); }
    void KeepCorrection(const CorrectionRun& run) { correction_ = run; }
    void KeepLevelling(SurveyLevelling levelling) {
        levelling_ = std::move(levelling);
        micro_.reset();
        ClearGrid(GridChannel::Levelled);
        ClearGrid(GridChannel::Micro);
    }
    // The readings of the last "level micro" of the present survey, as the rule keeps them; null
    // otherwise.
    const std::vector<double>* MicroLevelled() const { return micro_ ? &*micro_ : nullptr; }
    void KeepMicroLevelling(std::vector<double> readings) {
        micro_ = std::move(readings);
        ClearGrid(GridChannel::Micro);
    }

    // The grid of `channel` made earlier, as the rule keeps it; null otherwise. The kept grids
    // share one geometry, and one blank distance (metres), that of the first made.
    const Grid* KeptGrid(GridChannel channel) const {
        const auto& grid = grids_[static_cast<std::size_t>(channel)];
        return grid ? &*grid : nullptr;
    }
    double KeptGridBlank() const { return gridBlank_; }
    void KeepGrid(GridChannel channel, Grid grid, double blank) {
        grids_[static_cast<std::size_t>(channel)] = std::move(grid);
        gridBlank_ = blank;
    }

private:
    void ClearGrid(GridChannel channel) { grids_[static_cast<std::size_t>(channel)].reset(); }

    std::shared_ptr<const LineSurvey> survey_;
    std::optional<CorrectionRun> correction_;
    std::optional<SurveyLevelling> levelling_;
    std::optional<std::vector<double>> micro_;
    std::array<std::optional<Grid>, kGridChannels> grids_;
    double gridBlank_ = 0;
};

// The files no output of a command of `session` may replace: its tables and its line data.
inline std::vector<KeptFile> SessionKeptFiles(const SurveySession& session) {
    return SessionKeptFiles(session, session.Survey().get());
}

// "Найти пересечения..." into the session (FindCrossingLines), keeping the survey found.
void FindSessionCrossingLines(SurveySession& session, const std::filesystem::path& file,
                              const CrossingLinesOptions& options, Notifier& notifier,
                              Progress& progress = Progress::None());

// The levelled reading of every point of the session's line survey by its last levelling (NaN
// where it has none); empty when that levelling was not of the present survey, or there is none.
std::vector<double> SessionLevelledReadings(const SurveySession& session);

// The channels the session has readings of: the field as read once a survey is found, levelled
// after a levelling of it, micro-levelled after a "level micro" of it; in that order.
std::vector<GridChannel> SessionGridChannels(const SurveySession& session);

// The grid of `channel` of the session's survey (GridSurvey with its default cell and blank
// distance, or on the nodes and blank distance of the grids kept already), made and kept when the
// session keeps none, `progress` told and heeded while it is made. Raises kraneol::Error when the
// session has no readings of the channel, and as GridSurvey does; a failure keeps nothing.
const Grid& SessionGrid(SurveySession& session, GridChannel channel,
                        Progress& progress = Progress::None());

// "Расчет" on the session (VariationCorrection), keeping its values; returns them.
const CorrectionRun& CorrectSession(SurveySession& session, Progress& progress = Progress::None());

}  // namespace kraneol
