#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "crossover/line_data.h"

namespace kraneol {

// Where a crossing lies on one of its two lines: the segment from points[point] to
// points[point + 1] at `fraction` (0 to below 1) of its length; a crossing through a vertex is
// at that vertex with fraction 0. `time` and `reading` are interpolated linearly there. A
// segment whose end time is lower than its start time by more than half a day ran past midnight:
// its end is taken as that time of the next day (plus 86400 s), so `time` may pass 86400 and its
// hour of the day is the hour counted modulo 24.
struct CrossingSide {
    std::size_t point;
    double fraction;
    double time;
    double reading;
};

struct Crossing {
    std::int32_t controlLine;
    std::int32_t surveyLine;
    double x;
    double y;
    CrossingSide control;
    CrossingSide survey;
};

struct CrossingOptions {
    // A segment longer than this (in the units of x and y) is not a segment: the track breaks
    // there as at a gap.
    double maxSegmentLength = std::numeric_limits<double>::infinity();
};

struct CrossingSearch {
    // Ordered by control line number, survey line number, then position along the control line.
    std::vector<Crossing> crossings;
    // Pairs of a control line's and a survey line's segments that lie on one straight line and
    // share more than a point: they give no crossing.
    std::size_t collinearOverlaps = 0;
};

// More crossings than this fail the search: their crossing lines (30 characters at the least)
// would not fit into the report area anyway.
inline constexpr std::size_t kMostCrossings = 10'000'000;

// Every intersection of a control line's track with an ordinary line's track, each track the
// polyline through consecutive valid points of a line (see CrossingOptions for what breaks it).
// A crossing through a vertex of either track counts once, and so does a track that only touches
// the other at a vertex; a pair of lines that meets several times gives every crossing; segments
// that overlap on one straight line give none and are counted. Control lines are not crossed
// with each other, nor ordinary lines. Cost about linear in points plus crossings (the control
// segments are put into a uniform grid of cells, whose memory is bounded by their count), memory
// linear in points plus the crossings that remain (repeats at one spot are dropped as the search
// goes). Raises kraneol::Error when a point's values are larger than kLargestCoordinate or
// kLargestValue, when the coordinates span beyond what a double can measure, and when the
// crossings pass kMostCrossings.
// Told how far the search has come: `done` of `total` points, the survey lines' points tested.
// It may raise (a stop the user asked for), which ends the search there.
using SearchProgress = std::function<void(std::size_t done, std::size_t total)>;

// `progress`, when given, is told every few dozen segments.
CrossingSearch FindCrossings(const LineData& data, const CrossingOptions& options = {},
                             const SearchProgress& progress = {});

// The crossings `found` by FindCrossings on `data`, as the same search would give them on `data`
// with `readings` (one a point) in place of the points' readings: the tracks and so the places,
// segments and times stay; only each side's reading is interpolated anew, as the search does.
// None when the search could give other crossings or an error: a point valid before but not
// with its new reading (or the other way round), or a new reading beyond kLargestValue. Raises
// std::invalid_argument when `readings` is not one a point.
std::optional<std::vector<Crossing>> CrossingsWithReadings(const LineData& data,
                                                           const std::vector<Crossing>& found,
                                                           const std::vector<double>& readings);
// The same with the new reading of each point given by `readingAt` (an index into data.points),
// which is called from several threads at once.
std::optional<std::vector<Crossing>> CrossingsWithReadings(
    const LineData& data, const std::vector<Crossing>& found,
    const std::function<double(std::size_t point)>& readingAt);

}  // namespace kraneol
