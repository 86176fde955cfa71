/*
 * Builds the network of lines and mis-ties that a levelling works on, either from line data with
 * the crossings found in it or from the records of the crossings table. Both routes get their line
 * indices from a LineIndex, which enters a line when it is first met, so the indices in the ties
 * are positions in the network's list of lines. The line data route needs a LineTimes made from
 * the same data, and enters the lines of the runs before it turns to the crossings. The table
 * route knows whole hours only, and leaves the places and points of its ties at their defaults.
 */
#include "levelling_network.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <utility>

#include "data/table_line_names.h"
#include "dbf/dbf.h"
#include "exchange/crossing_line_text.h"

namespace kraneol {
namespace {

using LineKey = std::pair<bool, std::int32_t>;  // control flag, then number

class LineIndex {
public:
    explicit LineIndex(LevellingNetwork& network) : network_(network) {}

    // `time` becomes the reference time of a new line only; for a line already known it is
    // ignored, so callers lower the reference themselves.
    std::size_t Of(std::int32_t number, bool control, double time) {
        const auto [at, added] = index_.try_emplace({control, number}, network_.lines.size());
        if (added) network_.lines.push_back({number, control, time});
        return at->second;
    }

private:
    LevellingNetwork& network_;
    std::map<LineKey, std::size_t> index_;
};

// The time of one side of a crossing, counted on along its line as `times` counts.
double TimeAlongLine(const CrossingSide& side, const std::vector<LinePoint>& points,
                     const LineTimes& times) {
    // The finder counts a segment that passes midnight on from its start; the start's own day
    // comes from the count along the line.
    return side.time + (times[side.point] - points[side.point].time);
}

}  // namespace

// Checks first whether the runs follow each other without overlap. If they do, only the points
// where the added seconds change are stored; if not, one ordered list cannot describe them and a
// time is kept for each point.
LineTimes::LineTimes(const LineData& data) : points_(&data.points) {
    constexpr double kNoTime = std::numeric_limits<double>::quiet_NaN();
    bool inOrder = true;
    std::size_t covered = 0;  // the points before this are of runs already seen, or of none
    for (const SurveyLine& run : data.lines) {
        if (run.begin < covered || run.end < run.begin) inOrder = false;
        covered = std::max(covered, run.end);
    }
    // Two entries for one point arise when a run is empty; the later one replaces the earlier. NaN
    // equals nothing, so the comparison is negated to let a gap through.
    const auto daysFrom = [this](std::size_t point, double days) {
        const double before = changes_.empty() ? 0 : changes_.back().days;
        if (!changes_.empty() && changes_.back().point == point)
            changes_.back().days = days;
        else if (!(before == days))
            changes_.push_back({point, days});
    };
    if (!inOrder) everyTime_.assign(data.points.size(), kNoTime);
    std::size_t end = 0;
    for (const SurveyLine& run : data.lines) {
        if (inOrder) {
            if (end < run.begin) daysFrom(end, kNoTime);
            // The count starts again at 0 for each run, which also ends the days added by the run
            // before.
            daysFrom(run.begin, 0);
            end = run.end;
        }
        double days = 0;
        double last = kNoTime;
        for (std::size_t p = run.begin; p < run.end; ++p) {
            const double time = data.points[p].time;
            // A missing time leaves `last` alone, so midnight is still noticed across a stretch
            // without times: 86390, NaN, 5 gives 86405 for the last point.
            if (!std::isfinite(time)) continue;
            if (std::isfinite(last) && PassesMidnight(last, time)) {
                days += kSecondsPerDay;
                if (inOrder) daysFrom(p, days);
            }
            last = time;
            if (!inOrder) everyTime_[p] = time + days;
        }
    }
    if (inOrder && end < data.points.size()) daysFrom(end, kNoTime);
}

// The entry in force is the last one at or before the point. With a change to 86400 at point 40,
// point 39 keeps its time and point 40 gains a day; a NaN entry turns the time into NaN.
double LineTimes::operator[](std::size_t point) const {
    if (!everyTime_.empty()) return everyTime_[point];
    const double time = (*points_)[point].time;
    if (changes_.empty() || !std::isfinite(time)) return time;
    const auto after =
        std::upper_bound(changes_.begin(), changes_.end(), point,
                         [](std::size_t p, const DaysFrom& c) { return p < c.point; });
    return after == changes_.begin() ? time : time + std::prev(after)->days;
}

LineTimes TimesAlongLines(const LineData& data) { return LineTimes(data); }

// Goes through the runs first, so that lines without crossings are entered too and have their
// reference times before any tie is made.
LineDataNetwork NetworkOfLineData(const LineData& data, const LineTimes& times,
                                  const std::vector<Crossing>& crossings) {
    LineDataNetwork result;
    result.network.names = data.names;
    LineIndex index(result.network);
    for (const SurveyLine& run : data.lines) {
        double first = std::numeric_limits<double>::quiet_NaN();
        for (std::size_t p = run.begin; p < run.end && !std::isfinite(first); ++p)
            if (std::isfinite(data.points[p].reading)) first = times[p];
        const std::size_t line = index.Of(run.number, run.control, first);
        double& reference = result.network.lines[line].referenceTime;
        // Of several runs of one line the earliest start wins; a NaN reference gives way to
        // whatever the next run offers.
        if (!std::isfinite(reference) || (std::isfinite(first) && first < reference))
            reference = first;
        result.lineOfRun.push_back(line);
    }
    // A line with no timed reading gets 0, so that subtracting the reference never makes a finite
    // time NaN.
    for (LevellingLine& line : result.network.lines)
        if (!std::isfinite(line.referenceTime)) line.referenceTime = 0;

    result.network.ties.reserve(crossings.size());
    for (const Crossing& crossing : crossings) {
        MisTie tie{};
        // The 0 counts only for a line that no run has; the others were entered above.
        tie.controlLine = index.Of(crossing.controlLine, true, 0);
        tie.surveyLine = index.Of(crossing.surveyLine, false, 0);
        tie.controlTime = TimeAlongLine(crossing.control, data.points, times);
        tie.surveyTime = TimeAlongLine(crossing.survey, data.points, times);
        tie.controlHour = HourOfDay(crossing.control.time);
        tie.surveyHour = HourOfDay(crossing.survey.time);
        tie.controlReading = crossing.control.reading;
        tie.surveyReading = crossing.survey.reading;
        tie.x = crossing.x;
        tie.y = crossing.y;
        tie.controlPoint = crossing.control.point;
        tie.surveyPoint = crossing.survey.point;
        tie.controlFraction = crossing.control.fraction;
        tie.surveyFraction = crossing.survey.fraction;
        result.network.ties.push_back(tie);
    }
    return result;
}

// Line numbers outside 32 bits raise an Error, while an hour outside 0..23 is accepted and marked
// -1.
LevellingNetwork NetworkOfCrossingsTable(SurveyTables& tables) {
    LevellingNetwork network;
    network.names = CrossingsTableLineNames(tables);
    LineIndex index(network);
    CrossingFields& field = tables.crossing;
    for (tables.crossings.First(); !tables.crossings.Eof(); tables.crossings.Next()) {
        const auto lineNumber = [](Field& f) {
            const std::int64_t number = f.AsInteger();
            if (number < std::numeric_limits<std::int32_t>::min() ||
                number > std::numeric_limits<std::int32_t>::max())
                throw Error("Line number " + std::to_string(number) + " is out of range");
            return static_cast<std::int32_t>(number);
        };
        const auto hour = [](Field& f) {
            const std::int64_t value = f.AsInteger();
            return value < 0 || value > 23 ? -1 : static_cast<int>(value);
        };
        MisTie tie{};
        tie.controlHour = hour(field.timekg);
        tie.surveyHour = hour(field.timeg);
        // The middle of the hour: the reading was taken somewhere in it.
        tie.controlTime = (field.timekg.AsInteger() + 0.5) * kSecondsPerHour;
        // The time uses the hour as typed, even one marked -1 above: 14 gives 14.5 hours, 25 gives
        // 25.5.
        tie.surveyTime = (field.timeg.AsInteger() + 0.5) * kSecondsPerHour;
        tie.controlLine = index.Of(lineNumber(field.kg), true, tie.controlTime);
        tie.surveyLine = index.Of(lineNumber(field.gals), false, tie.surveyTime);
        // Lowers the reference to the earliest crossing seen, since the index sets it from the
        // first record alone.
        for (const auto& [line, time] : {std::pair{tie.controlLine, tie.controlTime},
                                         std::pair{tie.surveyLine, tie.surveyTime}}) {
            double& reference = network.lines[line].referenceTime;
            if (time < reference) reference = time;
        }
        tie.controlReading = field.tkg.AsNumber();
        tie.surveyReading = field.tg.AsNumber();
        network.ties.push_back(tie);
    }
    return network;
}

}  // namespace kraneol
