#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/progress.h"
#include "exchange/find_crossing_lines.h"
#include "exchange/left_out_crossings.h"
#include "levelling.h"
#include "survey_session.h"

namespace kraneol {

// Where the base method takes the record of its base station from: a file or a channel of the
// line data (one of them; neither: no base).
struct BaseRequest {
    std::filesystem::path file;                                  // read by ReadBaseRecord
    std::vector<std::pair<std::string, std::string>> columns{};  // the file's time and field
    std::string channel{};  // a diurnal channel of the survey's line data, by name or position
    std::optional<double> datum{};  // the level removed, nT; none: the mean of the record
    double longestGap = kLongestBaseGapSeconds;

    bool Given() const { return !file.empty() || !channel.empty(); }
};

// What "Выровнять съёмку..." and `level` are asked for. An empty path writes no file.
struct LevellingRequest {
    LevellingMethod method = LevellingMethod::Network;
    LevellingModel model = LevellingModel::Constant;
    std::filesystem::path levelledFile;     // the levelled line data
    std::filesystem::path correctionsFile;  // the corrections table (CSV)
    LevellingOptions options;
    // Crossings whose mis-tie before is beyond the tolerance (CrossingTolerance) are left out of
    // the fit and counted; the figures after still count them.
    bool excludeBeyondTolerance = false;
    // The crossings the user leaves out (LeaveOutCrossings): taken out of the levelling as if the
    // crossings list had never held them, so out of the fit and out of the figures before; the
    // figures after come from the crossings found anew on the levelled line data, as they would
    // without them. The report lists those left out and the entries that matched none.
    std::vector<LeftOutCrossing> leftOut{};
    // The files those crossings were read from: inputs, which no output may replace.
    std::vector<std::filesystem::path> leftOutFiles{};
    BaseRequest base{};
};

// What a point of `survey` loses by `levelling` (NaN where the reading, or a time the model
// needs, is a gap, and at a point of no run), computed when asked, so that a survey of ten
// million points holds no array of them; `times` as TimesAlongLines counts them. The four
// arguments must outlive it.
class PointCorrector {
public:
    PointCorrector(const LineSurvey& survey, const LineDataNetwork& lines, const LineTimes& times,
                   const Levelling& levelling);

    double operator()(std::size_t point) const;

private:
    // The index of the run of data_.lines that holds `point`; data_.lines.size() for none.
    std::size_t RunOf(std::size_t point) const;

    const LineData& data_;
    const LineDataNetwork& lines_;
    const LineTimes& times_;
    const Levelling& levelling_;
    double (*correctionAt_)(const Levelling&, const LevellingNetwork&, const LevellingPoint&);
    bool runsInOrder_ = true;
    // Of runs in order: for each bucket of kBucketPoints points from its first point, the runs
    // that begin at or before it (a few bytes a thousand points), so that a point's run is looked
    // for among the runs that begin in its bucket only.
    static constexpr unsigned kBucketBits = 10;
    std::vector<std::size_t> runsBefore_;
};

// What each point of `survey` loses by `levelling`, in the order of its points (PointCorrector).
std::vector<double> PointCorrections(const LineSurvey& survey, const LineDataNetwork& lines,
                                     const LineTimes& times, const Levelling& levelling);
// The same of a levelling the session keeps; empty of one of the crossings table.
std::vector<double> PointCorrections(const SurveyLevelling& kept);

// The levelled reading of every point of `survey`: its reading less its correction (NaN where
// either is).
std::vector<double> LevelledReadings(const LineSurvey& survey,
                                     const std::vector<double>& corrections);
std::vector<double> LevelledReadings(const LineSurvey& survey, const LineDataNetwork& lines,
                                     const LineTimes& times, const Levelling& levelling);

// The crossings of `survey`'s lines with the levelled readings in place of the read: those the
// survey found, their readings interpolated anew from `levelled` (CrossingsWithReadings), or,
// when a levelled reading changes which points the tracks run through, those found anew.
std::vector<Crossing> LevelledCrossings(const LineSurvey& survey,
                                        const std::vector<double>& levelled);

// LevelledCrossings of the readings less `correction`'s, without an array of them.
std::vector<Crossing> CorrectedCrossings(const LineSurvey& survey,
                                         const PointCorrector& correction);

// The crossings of `survey`'s lines found by a whole new search on a copy of its line data with
// the levelled readings in place of the read: what LevelledCrossings gives, at the cost of a
// search and of a copy of the points.
std::vector<Crossing> CrossingsFoundAnew(const LineSurvey& survey,
                                         const std::vector<double>& levelled);

// Levels the session's survey: the line data and crossings of its last "Найти пересечения..."
// or, with none, the crossings table, with the session's last "Расчет" for the hourly method.
// Writes the levelled line data and the corrections table when asked (each replaced only when
// whole, and only after both are ready), replaces the report area with the figures and keeps the
// levelling in the session (SurveySession::KeepLevelling). Raises kraneol::Error (no crossings,
// hourly without "Расчет", levelled line data asked of the crossings table or over its own input,
// a file that cannot be written) and CommandCancelled from `progress`; then no file, not the
// report area and not the session's results have changed.
void LevelSurvey(SurveySession& session, const LevellingRequest& request,
                 Progress& progress = Progress::None());

// Every method and model of the table (hourly only after a completed "Расчет", base only when
// `base` is given) on the same crossings, side by side in the report area, and which leaves the
// lowest accuracy figure; with both a "Расчет" and a base, the smoothed hourly corrections beside
// the base record's hourly means. Writes no file and keeps no levelling. Raises kraneol::Error
// as LevelSurvey does, and for a base record that cannot be read.
void CompareLevellings(SurveySession& session, Progress& progress = Progress::None(),
                       const BaseRequest& base = {});

}  // namespace kraneol
