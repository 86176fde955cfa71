/*
 * Levels the session's survey by one method and model, or runs the methods side by side for
 * comparison. SourceOf turns the session into a network of mis-ties, LevelSource fits a levelling
 * to it and measures the mis-ties that remain, and the two entry functions at the end turn those
 * outcomes into reports. With line data, the fitted levelling becomes a correction for a single
 * point through PointCorrector, which feeds both the levelled file and the crossings after
 * levelling. With the crossings table alone there are no points, so residuals of the model stand
 * in for those crossings. LevelSurvey writes its files before it changes the session's report and
 * kept levelling.
 */
#include "levelling_run.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "checks/tolerance.h"
#include "corrections_table.h"
#include "cross_validation.h"
#include "data/full_file_name.h"
#include "data/output_target.h"
#include "data/text_language.h"
#include "dbf/dbf.h"
#include "exchange/crossing_line_text.h"
#include "exchange/line_data_parser.h"
#include "exchange/line_data_writer.h"
#include "exchange/replaced_text_file.h"
#include "exchange/session_kept_files.h"
#include "leave_out_crossings.h"
#include "levelling_report.h"

namespace kraneol {
namespace {

// The correction of a point that cannot have one. Being NaN, it carries through `reading -
// correction`, so such a point has no levelled reading either, instead of passing for one
// corrected by zero.
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// What a levelling works on: the session's line data and crossings, or the crossings table.
struct LevellingSource {
    // Null means that the crossings table alone is the source; the functions below branch on this
    // pointer.
    std::shared_ptr<const LineSurvey> survey;
    // Set exactly when `survey` is set, so a check of `survey` is what allows `*source.times`.
    std::optional<LineTimes> times;  // of the survey's points, counted on along each line
    LineDataNetwork lines;           // with the crossings table alone, only `lines.network`
};

// Line data wins over the crossings table when the session has both. The times are built before
// the network because the network of line data is computed from them.
LevellingSource SourceOf(SurveySession& session) {
    LevellingSource source;
    source.survey = session.Survey();
    if (source.survey != nullptr) {
        source.times.emplace(source.survey->data);
        source.lines =
            NetworkOfLineData(source.survey->data, *source.times, source.survey->crossings);
    } else {
        source.lines.network = NetworkOfCrossingsTable(session.tables);
    }
    return source;
}

// The base station that `request` names, of the source's line data for a channel; null when none
// is asked for.
std::shared_ptr<const BaseStation> BaseStationOf(const LevellingSource& source,
                                                 const BaseRequest& request) {
    // Null is an ordinary result here: compare then skips the methods that need a base record.
    if (!request.Given()) return nullptr;
    if (!request.file.empty() && !request.channel.empty())
        throw Error(Translated("Message",
                               "Запись базы задается одним способом: --base ФАЙЛ или "
                               "--base-channel КАНАЛ"));
    if (!request.file.empty()) {
        const std::string name = PathText(request.file.filename());
        BaseRecord record = ReadBaseRecord(request.file, request.columns);
        // Times of the day alone match a reading of one day to the field of another at the same
        // hour: a record of several days needs the survey's dates, and its first day is then
        // taken as the survey's.
        const bool dated = source.survey != nullptr && source.survey->data.firstDay.has_value();
        // A record of 3 days with an undated survey is refused, while the same record with a dated
        // survey, or a record of one day with either, goes on.
        if (const std::size_t days = DaysSpanned(record); days > 1 && !dated)
            throw Error(FilledText(
                Translated("Message",
                           "%1: запись базы охватывает %2 сут., а время съёмки - время суток без "
                           "даты; разделите запись по дням или укажите канал даты в данных линий "
                           "(--columns date=ИМЯ)"),
                {name, std::to_string(days)}));
        return std::make_shared<const BaseStation>(name, std::move(record), request.datum,
                                                   request.longestGap, dated);
    }
    if (source.survey == nullptr)
        throw Error(Translated("Message",
                               "Канал базовой станции берется из данных линий: сначала найдите в "
                               "них пересечения (\"Найти пересечения...\", cross)"));
    // The same file read once more with the channel in the place of the field: the same rows,
    // the same points.
    LineDataOptions options = source.survey->lineData;
    // The old "field" entry goes before the new one is added, so that the options name a single
    // column as the field. The other columns stay as the survey was read with.
    std::erase_if(options.columns, [](const auto& column) { return column.first == "field"; });
    options.columns.emplace_back("field", request.channel);
    const LineData channel = ReadLineData(source.survey->file, options);
    // The values are paired with the survey's points by index alone. A different count shows that
    // the file no longer gives the points the survey holds, and pairing them would shift readings
    // to other points.
    if (channel.points.size() != source.survey->data.points.size())
        throw ChangedError(source.survey->file);
    std::vector<double> values(channel.points.size());
    std::vector<double> times(channel.points.size());
    for (std::size_t p = 0; p < values.size(); ++p) {
        values[p] = channel.points[p].reading;
        // The times are those counted for the survey, not the ones in the channel's own points, so
        // that the base and the correction of a point use the same clock.
        times[p] = (*source.times)[p];
    }
    return std::make_shared<const BaseStation>(
        BaseStation::OfChannel(request.channel, std::move(values), times, request.datum));
}

// The readings (of the line data, or at the crossings of the table) that the base record does
// not cover: outside it or in one of its gaps; of a channel, those where it has a gap.
std::size_t UncoveredReadings(const LevellingSource& source, const BaseStation& base) {
    // With line data the count is of points; with the table it is of crossing sides, so one
    // mis-tie can add 0, 1 or 2.
    std::size_t count = 0;
    if (source.survey != nullptr) {
        const std::vector<LinePoint>& points = source.survey->data.points;
        for (std::size_t p = 0; p < points.size(); ++p) {
            // A point without a reading has nothing to correct and is not counted as uncovered.
            if (!std::isfinite(points[p].reading)) continue;
            // A channel is looked up by the point's index and a record by its time. For a record,
            // a point without a finite time is therefore left out of the count, as no time can be
            // looked up for it.
            if (base.OfChannel()
                    ? !base.HasValueAt(p)
                    : std::isfinite((*source.times)[p]) && !base.VariationAt((*source.times)[p]))
                ++count;
        }
        return count;
    }
    for (const MisTie& tie : source.lines.network.ties)
        for (const double time : {tie.controlTime, tie.surveyTime})
            if (!base.VariationAt(time)) ++count;
    return count;
}

// One levelling of the source, with what the report and the session need of it.
struct LevellingOutcome {
    Levelling levelling;
    std::vector<Crossing> crossingsAfter;
    LevellingFigures figures;
    // Indices into the source's full network, not into the reduced network that the fit saw.
    std::vector<std::size_t> leftOut;  // the ties of the source's network left out
    std::vector<double> tieWeights;    // parallel to the source's ties, as SurveyLevelling's
};

// Three numberings of the mis-ties meet here: the source's, that of `network` after the list is
// left out, and that of `fitted` after the tolerance is applied. Say the source has ties 0 to 4,
// the list leaves out 1 and 3, and tie 2 is beyond the tolerance. Then `keptTies` is {0, 2, 4},
// `fittedTies` is {0, 2}, and the fitted ties 0 and 1 are the source's 0 and 4. Weights and names
// must be read with the index of their own numbering.
LevellingOutcome LevelSource(const LevellingSource& source, LevellingMethod method,
                             LevellingModel model, const CorrectionRun* lastRun,
                             long double tolerance, const LevellingOptions& options = {},
                             bool excludeBeyondTolerance = false,
                             const std::vector<LeftOutCrossing>& leftOut = {}) {
    LeftOutCrossings left;
    if (!leftOut.empty()) left = LeaveOutCrossings(source.lines.network, leftOut);
    // A reference into `left` when a list was given, so `left.kept` must stay unmoved until the
    // function ends; only its other members are moved out below.
    const LevellingNetwork& network = leftOut.empty() ? source.lines.network : left.kept;
    LevellingNetwork within;
    std::vector<std::size_t> fittedTies;  // the index in `network` of each tie fitted
    if (excludeBeyondTolerance) {
        // The lines are copied whole, even those that lose all their ties, so that line indices
        // mean the same in both networks. The names are not copied, which is why they are taken
        // from `network` further down.
        within.lines = network.lines;
        // The test is on the mis-tie before levelling. One exactly at the tolerance is kept, and a
        // NaN error fails the comparison and is excluded.
        for (std::size_t t = 0; t < network.ties.size(); ++t)
            if (std::fabs(static_cast<long double>(network.ties[t].Error())) <= tolerance) {
                within.ties.push_back(network.ties[t]);
                fittedTies.push_back(t);
            }
    }
    const LevellingNetwork& fitted = excludeBeyondTolerance ? within : network;
    LevellingOutcome outcome{LevelNetwork(fitted, method, model, lastRun, options), {}, {}, {}, {}};
    // The index in the source's network of each tie kept: those the list left out are skipped.
    std::vector<std::size_t> keptTies;
    keptTies.reserve(network.ties.size());
    // Walks the source's ties and the left-out indices together in one pass. This relies on
    // `left.leftOut` being in ascending order: an index out of order would never be met by `next`,
    // and its tie would be taken as kept.
    for (std::size_t t = 0, next = 0; t < source.lines.network.ties.size(); ++t) {
        if (next < left.leftOut.size() && left.leftOut[next] == t) {
            ++next;
            continue;
        }
        keptTies.push_back(t);
    }
    // Starts at zero so that a tie outside the fit, by the list or by the tolerance, ends with
    // weight 0. In the example above the weights of an ordinary fit come out as {1, 0, 0, 0, 1}.
    outcome.tieWeights.assign(source.lines.network.ties.size(), 0.0);
    for (std::size_t t = 0; t < fitted.ties.size(); ++t) {
        const std::size_t tie = keptTies[excludeBeyondTolerance ? fittedTies[t] : t];
        // An empty weight list means that the fit was not a robust one, and each tie fitted then
        // counts in full.
        outcome.tieWeights[tie] =
            outcome.levelling.weights.empty() ? 1.0 : outcome.levelling.weights[t];
    }
    std::vector<double> after;
    if (source.survey != nullptr) {
        // The corrector is a temporary that lives until the full expression ends, which covers its
        // use inside the call.
        outcome.crossingsAfter = CorrectedCrossings(
            *source.survey,
            PointCorrector(*source.survey, source.lines, *source.times, outcome.levelling));
        // Without a crossing there is no accuracy after levelling to report, so this stops before
        // any figures are made.
        if (outcome.crossingsAfter.empty())
            throw Error(Translated("Message",
                                   "В выровненных данных линий не осталось пересечений: в их "
                                   "времени пропуски"));
        after.reserve(outcome.crossingsAfter.size());
        for (const Crossing& crossing : outcome.crossingsAfter)
            after.push_back(crossing.control.reading - crossing.survey.reading);
    } else {
        // Goes over `network`, not `fitted`: mis-ties excluded by the tolerance still count in the
        // accuracy after, while those on the list do not.
        after.reserve(network.ties.size());
        for (const MisTie& tie : network.ties)
            after.push_back(outcome.levelling.Residual(network, tie));
    }
    outcome.figures = FiguresOf(network, outcome.levelling, after, tolerance);
    // Counts only the ties dropped for the tolerance. With 5 ties in the source, 2 on the list and
    // 1 beyond the tolerance, this is 3 - 2 = 1.
    outcome.figures.excluded = network.ties.size() - fitted.ties.size();
    const std::vector<double>& weights = outcome.levelling.weights;
    outcome.figures.robust = !weights.empty();
    outcome.figures.robustSpread = outcome.levelling.robustSpread;
    // The weights are parallel to `fitted.ties`, so the tie is taken from there by the same index.
    // When the fit has no weights the loop does not run and the list stays empty.
    for (std::size_t t = 0; t < weights.size(); ++t) {
        if (weights[t] >= 1) continue;
        const MisTie& tie = fitted.ties[t];
        outcome.figures.downWeighted.push_back(
            {LineName(network.names, fitted.lines[tie.controlLine].number),
             LineName(network.names, fitted.lines[tie.surveyLine].number), tie.x, tie.y,
             tie.Error(), weights[t]});
    }
    // The stable sort keeps crossings of equal weight in the order of the network's ties.
    std::stable_sort(outcome.figures.downWeighted.begin(), outcome.figures.downWeighted.end(),
                     [](const auto& a, const auto& b) { return a.weight < b.weight; });
    const LevellingNetwork& all = source.lines.network;
    // The names and positions come from the source's full network, since `network` no longer holds
    // these ties. This has to run before `left.leftOut` is moved away below.
    for (const std::size_t t : left.leftOut) {
        const MisTie& tie = all.ties[t];
        outcome.figures.leftOut.push_back({LineName(all, all.lines[tie.controlLine]),
                                           LineName(all, all.lines[tie.surveyLine]), tie.x, tie.y});
    }
    outcome.figures.notMatched = std::move(left.notMatched);
    outcome.leftOut = std::move(left.leftOut);
    if (outcome.levelling.base != nullptr) {
        outcome.figures.base = outcome.levelling.base;
        outcome.figures.uncovered = UncoveredReadings(source, *outcome.levelling.base);
    }
    return outcome;
}

// The values a levelling takes from the data: the 24 hourly corrections, or the model's terms for
// each line levelled.
std::size_t ParameterCount(const LevellingMethodRow& method, LevellingModel model,
                           const Levelling& levelling) {
    // Fixed at the number of hours, however many of them had crossings to be fitted from.
    if (ModelRow(model).hourly != nullptr) return kHourCount;
    // A method that is neither hourly nor per line fits nothing to the crossings as counted here,
    // so in a tie it has the fewest parameters.
    if (!method.PerLine()) return 0;
    std::size_t levelled = 0;
    for (const LineCorrection& line : levelling.lines) levelled += line.levelled ? 1 : 0;
    // With 12 levelled lines and a model of 2 terms this gives 24. Control lines held and lines
    // left as they are add nothing.
    return levelled * ModelRow(model).basis.size();
}

std::string ReportTitle(const LevellingSource& source) {
    return source.survey != nullptr
               ? Translated("Report", "Выравнивание съёмки по линиям ") +
                     PathText(source.survey->file.filename())
               : std::string(Translated("Report", "Выравнивание съёмки по таблице пересечений"));
}

// Refuses outputs that need line data the session has not, or that are a file of the session
// (by any file a layout makes of the name) or the other output.
void CheckLevellingOutputs(const SurveySession& session, const LevellingSource& source,
                           const LevellingRequest& request) {
    // Must come first: the list of files below is made from `source.survey->file`.
    if (!request.levelledFile.empty() && source.survey == nullptr)
        throw Error(Translated("Message",
                               "Для выровненных данных линий нужны данные линий съёмки: "
                               "сначала найдите в них пересечения (\"Найти пересечения...\", "
                               "cross)"));
    // Every file each output makes: the levelled survey may be two (an ASEG-GDF2 .dat and .dfn).
    std::vector<std::filesystem::path> levelled;
    if (!request.levelledFile.empty())
        levelled = LineDataFilesWritten(source.survey->file, request.levelledFile);
    std::vector<std::filesystem::path> corrections;
    if (!request.correctionsFile.empty()) corrections.push_back(request.correctionsFile);
    if (levelled.empty() && corrections.empty()) return;
    std::vector<KeptFile> read = SessionKeptFiles(session);
    // The base record and the lists are inputs of this command rather than files of the session,
    // so they are added by hand; otherwise an output could replace the file it was computed from.
    if (!request.base.file.empty())
        read.push_back({request.base.file, "the base record the command reads"});
    for (const std::filesystem::path& list : request.leftOutFiles)
        read.push_back({list, "the list of crossings left out that the command reads"});
    // Checks each path of `outputs` against the files read, the paths of `others` and its own
    // siblings.
    const auto check = [&](const std::vector<std::filesystem::path>& outputs,
                           const std::vector<std::filesystem::path>& others) {
        for (const std::filesystem::path& output : outputs) {
            std::vector<KeptFile> kept = read;
            for (const std::filesystem::path& other : others)
                kept.push_back({other, "the other output of the command"});
            // Compares addresses, not paths, so that an output is not held against itself. Two
            // separate entries with the same path are still checked against each other.
            for (const std::filesystem::path& same : outputs)
                if (&same != &output) kept.push_back({same, "the other output of the command"});
            CheckOutputTarget(output, kept);
        }
    };
    check(levelled, corrections);
    check(corrections, levelled);
}

// The refusal of a model that needs a time on line data read without a time channel; nothing
// for the others, or for the crossings table, which keeps the hours.
std::optional<std::string> UntimedRefusal(const LevellingSource& source, LevellingModel model) {
    // Returns the refusal as text instead of throwing, because the callers differ: LevelSurvey
    // stops on it, while CompareLevellings notes it and goes on to the next model.
    if (source.survey == nullptr || source.survey->data.timed || !ModelRow(model).needsTime)
        return std::nullopt;
    return FilledText(Translated("Message",
                                 "%1: в данных линий нет канала времени (time), а модели %2 "
                                 "нужно время каждого отсчёта; выровняйте моделью constant или "
                                 "укажите канал времени (--columns time=ИМЯ)"),
                      {PathText(source.survey->file.filename()), ModelName(model)});
}

}  // namespace

// Prepares the lookup that RunOf makes for a point. When the runs are in order, `runsBefore_`
// holds for each bucket of points how many runs begin at or before its first point, which narrows
// the search to a few runs.
PointCorrector::PointCorrector(const LineSurvey& survey, const LineDataNetwork& lines,
                               const LineTimes& times, const Levelling& levelling)
    : data_(survey.data),
      lines_(lines),
      times_(times),
      levelling_(levelling),
      correctionAt_(ModelRow(levelling.model).correctionAt) {
    // `covered` is the furthest end seen so far. A run that begins before it overlaps an earlier
    // one or is out of order, and either rules out the binary search. A run of no point, with
    // begin equal to end, is allowed.
    std::size_t covered = 0;
    for (const SurveyLine& run : data_.lines) {
        if (run.begin < covered || run.end < run.begin) runsInOrder_ = false;
        covered = std::max(covered, run.end);
    }
    if (!runsInOrder_) return;
    const std::vector<SurveyLine>& runs = data_.lines;
    // The added 1 covers a last bucket that is only partly filled. The loop below also runs to
    // `buckets` inclusive, giving one closing entry, so that `bucket + 1` can be read for the last
    // bucket too.
    const std::size_t buckets = (data_.points.size() >> kBucketBits) + 1;
    runsBefore_.reserve(buckets + 1);
    // Not reset between buckets: the bucket starts only grow, so one pass over the runs fills the
    // whole index.
    std::size_t before = 0;
    for (std::size_t bucket = 0; bucket <= buckets; ++bucket) {
        const std::size_t first = bucket << kBucketBits;
        while (before < runs.size() && runs[before].begin <= first) ++before;
        runsBefore_.push_back(before);
    }
}

// Returns the index of the run that holds the point, or the number of runs when none does; callers
// must test for that before indexing with it.
std::size_t PointCorrector::RunOf(std::size_t point) const {
    const std::vector<SurveyLine>& runs = data_.lines;
    if (runsInOrder_) {
        // The first run that begins after the point is among those that begin after its
        // bucket's first point and at or before the next bucket's.
        const std::size_t bucket = std::min(point >> kBucketBits, runsBefore_.size() - 2);
        // Suppose kBucketBits were 4, with 40 points and runs [0, 10), [10, 30) and [35, 40).
        // Point 32 is in bucket 2, whose entries are 2 (runs beginning by 32) and 3 (by 48), so
        // only run 2 is searched. It begins at 35, after the point, so the candidate is run 1,
        // which ends at 30: no run holds the point, and the result is 3.
        const auto after = std::upper_bound(
            runs.begin() + static_cast<std::ptrdiff_t>(runsBefore_[bucket]),
            runs.begin() + static_cast<std::ptrdiff_t>(runsBefore_[bucket + 1]), point,
            [](std::size_t p, const SurveyLine& run) { return p < run.begin; });
        // Runs of no point may share their begin with the next: the last that begins at or
        // before the point is the one that holds it, if any does.
        if (after == runs.begin() || point >= std::prev(after)->end) return runs.size();
        return static_cast<std::size_t>(std::prev(after) - runs.begin());
    }
    // Runs that overlap: the last that holds the point gives its correction.
    for (std::size_t run = runs.size(); run-- > 0;)
        if (runs[run].begin <= point && point < runs[run].end) return run;
    return runs.size();
}

// Gives the value to subtract from the reading. It is NaN for a point without a reading or outside
// the runs; for the others the model's own function decides.
double PointCorrector::operator()(std::size_t point) const {
    const LinePoint& at = data_.points[point];
    if (!std::isfinite(at.reading)) return kNoValue;
    const std::size_t run = RunOf(point);
    if (run == data_.lines.size()) return kNoValue;
    // -1 marks a point without a time of day, as HourOfDay is called only with a finite time. The
    // elapsed time passed beside it comes from `times_` and is a separate value.
    const int hour = std::isfinite(at.time) ? HourOfDay(at.time) : -1;
    return correctionAt_(levelling_, lines_.network,
                         {lines_.lineOfRun[run], times_[point], hour, point, at.x, at.y});
}

// The result is parallel to the survey's points, with NaN kept in place of a missing correction so
// that the indices still match.
std::vector<double> PointCorrections(const LineSurvey& survey, const LineDataNetwork& lines,
                                     const LineTimes& times, const Levelling& levelling) {
    const PointCorrector correction(survey, lines, times, levelling);
    std::vector<double> corrections(survey.data.points.size());
    for (std::size_t p = 0; p < corrections.size(); ++p) corrections[p] = correction(p);
    return corrections;
}

std::vector<double> PointCorrections(const SurveyLevelling& kept) {
    if (kept.survey == nullptr) return {};
    // Rebuilds from what the session kept only as much of the network as is needed here: the lines
    // and the run-to-line table, without the mis-ties. A levelling kept from the crossings table
    // has no survey and gave an empty result above.
    const LineDataNetwork lines{{kept.lines, {}}, kept.lineOfRun};
    return PointCorrections(*kept.survey, lines, LineTimes(kept.survey->data), kept.levelling);
}

std::vector<double> LevelledReadings(const LineSurvey& survey,
                                     const std::vector<double>& corrections) {
    // Sized by `corrections`, which must not be longer than the survey's points. A NaN correction
    // gives a NaN reading.
    std::vector<double> levelled(corrections.size());
    for (std::size_t p = 0; p < corrections.size(); ++p)
        levelled[p] = survey.data.points[p].reading - corrections[p];
    return levelled;
}

std::vector<double> LevelledReadings(const LineSurvey& survey, const LineDataNetwork& lines,
                                     const LineTimes& times, const Levelling& levelling) {
    return LevelledReadings(survey, PointCorrections(survey, lines, times, levelling));
}

// First tries to give the known crossings their new readings. When that yields no result, the
// crossings are searched for again in the levelled data.
std::vector<Crossing> LevelledCrossings(const LineSurvey& survey,
                                        const std::vector<double>& levelled) {
    if (std::optional<std::vector<Crossing>> crossings =
            CrossingsWithReadings(survey.data, survey.crossings, levelled))
        return std::move(*crossings);
    return CrossingsFoundAnew(survey, levelled);
}

// Same two routes as LevelledCrossings, but the corrections are computed on request. A vector of
// all levelled readings is built only if the crossings have to be found anew.
std::vector<Crossing> CorrectedCrossings(const LineSurvey& survey,
                                         const PointCorrector& correction) {
    const std::vector<LinePoint>& points = survey.data.points;
    if (std::optional<std::vector<Crossing>> crossings =
            CrossingsWithReadings(survey.data, survey.crossings,
                                  [&](std::size_t p) { return points[p].reading - correction(p); }))
        return std::move(*crossings);
    std::vector<double> levelled(points.size());
    for (std::size_t p = 0; p < points.size(); ++p) levelled[p] = points[p].reading - correction(p);
    return CrossingsFoundAnew(survey, levelled);
}

std::vector<Crossing> CrossingsFoundAnew(const LineSurvey& survey,
                                         const std::vector<double>& levelled) {
    // Works on a copy of the lines and points, because the survey is shared and must keep its
    // measured readings. `levelled` needs a value for each point. The search uses the survey's own
    // crossing settings, so the results before and after stay comparable.
    LineData data;
    data.lines = survey.data.lines;
    data.points = survey.data.points;
    for (std::size_t p = 0; p < data.points.size(); ++p) data.points[p].reading = levelled[p];
    return FindCrossings(data, survey.crossing).crossings;
}

// The checks of the model and the outputs come before the fit, and the files are written before
// the report and the kept levelling change. An error in any of those steps therefore leaves both
// as this function found them.
void LevelSurvey(SurveySession& session, const LevellingRequest& request, Progress& progress) {
    const long double tolerance =
        CrossingTolerance(session.regionVariation, session.tables.Format());
    const LevellingSource source = SourceOf(session);
    if (const auto refusal = UntimedRefusal(source, request.model)) throw Error(*refusal);
    CheckLevellingOutputs(session, source, request);
    // A copy, since the base record may be added to it; the copy is also what the session keeps at
    // the end.
    LevellingOptions options = request.options;
    // A base record given is read; a levelling run again (the workspace's) brings the one it read.
    if (MethodRow(request.method).input == LevellingInput::BaseRecord &&
        (request.base.Given() || options.base == nullptr))
        options.base = BaseStationOf(source, request.base);
    LevellingOutcome outcome =
        LevelSource(source, request.method, request.model, session.LastCorrection(), tolerance,
                    options, request.excludeBeyondTolerance, request.leftOut);
    progress.Step(0, 1);

    // The table is filled here but not yet put in place. It waits for the levelled line data when
    // both are asked for, so a failure in that longer write does not leave a new table beside old
    // data.
    std::optional<ReplacedTextFile> corrections;
    if (!request.correctionsFile.empty()) {
        corrections.emplace(request.correctionsFile);
        corrections->Append(CorrectionsTable(source.lines.network.lines, outcome.levelling,
                                             source.lines.network.names));
    }
    if (!request.levelledFile.empty()) {
        const std::vector<LinePoint>& points = source.survey->data.points;
        // A named object, because the column's function below holds a reference to it and calls it
        // while the file is being written.
        const PointCorrector correction(*source.survey, source.lines, *source.times,
                                        outcome.levelling);
        // Both files go in place as a pair: both old or both new.
        WriteLineDataWithColumns(
            source.survey->file, source.survey->lineData, source.survey->data,
            {{"levelled", [&](std::size_t p) { return points[p].reading - correction(p); }}},
            request.levelledFile, progress, corrections ? &*corrections : nullptr);
    } else if (corrections) {
        // Reached only when no levelled file was asked for; otherwise the table was handed to the
        // line data writer, and committing it here as well would be a second commit.
        corrections->Commit();
    }
    session.report = LevellingReport(ReportTitle(source), {outcome.figures}, false, tolerance,
                                     session.tables.Format());
    if (options.base != nullptr && source.survey == nullptr)
        session.report.Add(Translated("Report",
                                      "Время пересечений таблицы - середины часов (TIMEKG, TIMEG): "
                                      "запись базы взята в них, а не во время отсчетов"));
    // Comes last because it moves the parts out of `outcome`, whose figures the report has already
    // used. The options go along with the base record in them, which lets a later run do without
    // reading it again.
    session.KeepLevelling({std::move(outcome.levelling), source.lines.network.lines, source.survey,
                           source.lines.lineOfRun, std::move(outcome.crossingsAfter),
                           std::move(outcome.leftOut), std::move(outcome.tieWeights), options,
                           request.excludeBeyondTolerance});
}

// Changes only the session's report: the levellings tried here are dropped after their figures are
// taken, and no file is written.
void CompareLevellings(SurveySession& session, Progress& progress, const BaseRequest& base) {
    const long double tolerance =
        CrossingTolerance(session.regionVariation, session.tables.Format());
    const LevellingSource source = SourceOf(session);
    const CorrectionRun* lastRun = session.LastCorrection();
    LevellingOptions options;
    options.base = BaseStationOf(source, base);
    // Counts the models of all methods, including those skipped below. With methods of 2, 1 and 3
    // models the total is 6, and skipping the second moves `done` from 2 to 3, so the progress
    // still ends in step.
    std::size_t runs = 0;
    for (const LevellingMethodRow& method : LevellingMethods()) runs += method.models.size();
    std::vector<LevellingFigures> rows;
    std::vector<std::string> refused;
    std::size_t done = 0;
    for (const LevellingMethodRow& method : LevellingMethods()) {
        // A method whose input is absent is passed over with no row.
        if ((method.input == LevellingInput::LastCorrection && lastRun == nullptr) ||
            (method.input == LevellingInput::BaseRecord && options.base == nullptr)) {
            done += method.models.size();
            continue;
        }
        for (const LevellingModel model : method.models) {
            progress.Step(done++, runs);
            if (const auto refusal = UntimedRefusal(source, model)) {
                const std::string line =
                    MethodLabel(method.method) + " " + ModelLabel(model) + ": " + *refusal;
                refused.push_back(line);
                continue;
            }
            // Called without exclusion or a list, so each row is fitted and measured on the same
            // full set of crossings.
            LevellingOutcome outcome =
                LevelSource(source, method.method, model, lastRun, tolerance, options);
            LevellingFigures& figures = outcome.figures;
            // Validates on the same network and options as the fit above, so the held-out figures
            // belong to the levelling of this row.
            const HeldOutFigures heldOut =
                CrossValidate(source.lines.network, method.method, model, lastRun, options);
            figures.heldOut = heldOut.accuracy;
            figures.heldOutSpread = heldOut.spread;
            figures.heldOutFolds = heldOut.folds;
            figures.parameters = ParameterCount(method, model, outcome.levelling);
            rows.push_back(std::move(figures));
        }
    }
    session.report =
        LevellingReport(ReportTitle(source), rows, true, tolerance, session.tables.Format());
    // The additions follow the assignment of the report, which would otherwise replace them.
    if (lastRun == nullptr)
        session.report.Add(
            FilledText(Translated("Report", "%1: нет завершенного \"Расчет\" в этом сеансе"),
                       {MethodLabel(LevellingMethod::Hourly)}));
    // Needs both sides of the comparison: the hourly corrections of the last run and a base
    // record.
    if (lastRun != nullptr && options.base != nullptr)
        AddHourlyBesideBase(session.report, *lastRun, *options.base, session.tables.Format());
    for (const std::string& line : refused) session.report.Add(line);
}

}  // namespace kraneol
