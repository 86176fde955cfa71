#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "line_names/line_names.h"

namespace kraneol {

// One reading along a line: position in the survey's plane coordinates, time in seconds of the
// day, and the field reading. Along a line the clock may pass midnight: a time lower than the
// one before by more than half a day is of the next day. A point with any value not finite (NaN
// marks a gap in the file) is not a valid point: the track breaks there.
struct LinePoint {
    // Left unset: the reader sizes the array of a survey's points once and fills its parts on
    // every core, so that no page of it is written twice.
    // (a defaulted constructor would have every point zeroed).
    LinePoint() {}
    constexpr LinePoint(double atX, double atY, double atTime, double value)
        : x(atX), y(atY), time(atTime), reading(value) {}

    double x;
    double y;
    double time;
    double reading;
};

// The largest size of a coordinate, and of a time (seconds) or reading, that the crossing search
// works with: its products of coordinate differences (at most eight times the square of the
// largest coordinate) and its interpolations of times and readings then stay finite.
inline constexpr double kLargestCoordinate = 1e150;
inline constexpr double kLargestValue = 1e300;

inline constexpr double kSecondsPerHour = 3600;
inline constexpr double kSecondsPerDay = 86400;

// Whether a line's clock went past midnight between a reading at `earlier` and the next at
// `later` (seconds of the day): a line runs forward in time, so a time lower than the one before
// by more than half a day is of the next day.
inline bool PassesMidnight(double earlier, double later) {
    return earlier - later > kSecondsPerDay / 2;
}

// `later` counted on from `earlier`: plus a day when the clock went past midnight between them.
inline double TimeAfter(double earlier, double later) {
    return PassesMidnight(earlier, later) ? later + kSecondsPerDay : later;
}

// One line of the survey: its points are points[begin, end) of its LineData, in the order the
// line was run. A line number may occur in several runs (a line flown in parts). The line is
// shown by LineName(LineData::names, number).
struct SurveyLine {
    std::int32_t number;
    bool control;  // a control (tie) line; otherwise an ordinary survey line
    std::size_t begin;
    std::size_t end;
};

// Rows of a line data file read once: the rows [row, row + count) of the file (0-based, counting
// the rows of points alone, in the file's order) repeat the rows [of, of + count), which come
// before them; `droppedBefore` is how many rows the ranges before this one dropped.
struct RepeatedRows {
    std::size_t row;
    std::size_t count;
    std::size_t of;
    std::size_t droppedBefore;
};

// The line data of a survey: every point of every line in one array, so that ten million points
// cost one allocation.
struct LineData {
    std::vector<LinePoint> points;
    std::vector<SurveyLine> lines;
    // The names of the lines that are not shown by their numbers.
    LineNames names;
    // False for a survey read without a time channel: every point's time is then 0, so that the
    // points stay valid for the crossing search, the map and the grids, whose one rule for a
    // valid point is that all its values are finite (NaN would break the track at every point).
    // Whatever needs a time (an hour, a drift) asks this first and refuses.
    bool timed = true;
    // When a date channel gave each reading its day: the day of time 0 as days since 1970-01-01,
    // the times then being seconds from that day's midnight, counted on across days (a survey of
    // many days, a flight past midnight). None for times of the day alone.
    std::optional<std::int64_t> firstDay;
    // The rows of the file that repeat rows before them, which the points hold once, in the
    // order of the file (RowsOf and PointOfRow in repeated_rows.h map the rows to the points);
    // how many blocks of more than one row they make, and the line of the first.
    std::vector<RepeatedRows> repeats;
    std::size_t repeatedBlocks = 0;
    std::int32_t firstRepeatedLine = 0;
    // Where the reader broke a line's track at a step of many times the line's usual one: how
    // many breaks, each the start of one more part of a line.
    std::size_t breaks = 0;
    // The coordinate reference system of x and y as PROJ names it, when one is known (the
    // survey was read as longitude and latitude, or declared); empty for plane coordinates of
    // the survey's own.
    std::string coordinateSystem;
    // The same CRS as PROJ and GDAL take it ("EPSG:32633"), and the unit of x and y in it as
    // PROJ names it ("metre", "US survey foot"); empty with coordinateSystem.
    std::string coordinateSystemDefinition;
    std::string coordinateUnit;
};

// The field as read at every point of `data`, in the order of its points.
inline std::vector<double> ReadingsOf(const LineData& data) {
    std::vector<double> readings;
    readings.reserve(data.points.size());
    for (const LinePoint& point : data.points) readings.push_back(point.reading);
    return readings;
}

}  // namespace kraneol
