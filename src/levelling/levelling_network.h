#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "crossover/find_crossings.h"
#include "crossover/line_data.h"
#include "data/survey_tables.h"

namespace kraneol {

// A line of a survey being levelled: a control (tie) line or an ordinary survey line. Runs of
// one line number (a line flown in parts) are one line: they get one correction.
struct LevellingLine {
    std::int32_t number;
    bool control;
    // The time (seconds, counted on past midnight along the line) that the line's drift is
    // measured from: its first valid reading, or with crossings only, its earliest crossing.
    double referenceTime = 0;
};

inline constexpr std::size_t kNoPoint = std::numeric_limits<std::size_t>::max();

// One crossing of a control line with a survey line, as the levelling sees it. The mis-tie is
// control reading - survey reading (KG-Г, as in the crossings table).
struct MisTie {
    std::size_t controlLine;  // indices into LevellingNetwork::lines
    std::size_t surveyLine;
    double controlTime;  // seconds, counted on past midnight along each line
    double surveyTime;
    int controlHour;  // the hour of the day whose step correction each reading takes; outside
    int surveyHour;   // 0..23 (typed into a table) it takes none
    double controlReading;
    double surveyReading;
    // Where the lines cross, in the survey's plane coordinates; NaN for the crossings table.
    double x = std::numeric_limits<double>::quiet_NaN();
    double y = std::numeric_limits<double>::quiet_NaN();
    // Where the crossing lies among each line's points (CrossingSide's point and fraction), for
    // a correction taken at the points themselves; kNoPoint for the crossings table.
    std::size_t controlPoint = kNoPoint;
    std::size_t surveyPoint = kNoPoint;
    double controlFraction = 0;
    double surveyFraction = 0;

    double Error() const { return controlReading - surveyReading; }
};

struct LevellingNetwork {
    std::vector<LevellingLine> lines;
    std::vector<MisTie> ties;
    // The names the lines are shown by (LineName of a line's number).
    LineNames names{};
};

// The times of the points of a LineData, counted on past midnight along each run of a line: a
// time lower than the last valid one before it by more than half a day is of the next day (86400
// s more). Gaps, and points of no run, stay NaN. It keeps only the points where the count of days
// changes, not a time a point, and reads the points' own times: the LineData must outlive it.
class LineTimes {
public:
    explicit LineTimes(const LineData& data);

    double operator[](std::size_t point) const;
    std::size_t size() const { return points_->size(); }

private:
    struct DaysFrom {
        std::size_t point;
        double days;  // seconds added to the times from `point` on; NaN outside every run
    };
    const std::vector<LinePoint>* points_;
    std::vector<DaysFrom> changes_;  // ordered by point
    // Runs that overlap or are not in the order of their points keep a time a point.
    std::vector<double> everyTime_;
};

LineTimes TimesAlongLines(const LineData& data);

// The line of `data` that each run of `data.lines` belongs to (an index into `network.lines`),
// and the network of the crossings found on it. Every line of the data is a line of the network,
// with crossings or without.
struct LineDataNetwork {
    LevellingNetwork network;
    std::vector<std::size_t> lineOfRun;
};
LineDataNetwork NetworkOfLineData(const LineData& data, const LineTimes& times,
                                  const std::vector<Crossing>& crossings);

// The network of the crossings table: each record a mis-tie between its control line (KG) and
// survey line (GALS), with the readings TKG and TG at the middle of the whole hours TIMEKG and
// TIMEG. The lines are those the table names, shown by the names of the names file beside it.
LevellingNetwork NetworkOfCrossingsTable(SurveyTables& tables);

}  // namespace kraneol
