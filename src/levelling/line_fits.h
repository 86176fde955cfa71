#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "levelling.h"

namespace kraneol {

// What a line meets at its crossings: how many, and the earliest and latest time of them.
struct LineTies {
    std::size_t count = 0;
    double firstTime = 0;  // seconds
    double lastTime = 0;

    void Add(double time) {
        if (count++ == 0) {
            firstTime = lastTime = time;
        } else {
            firstTime = std::min(firstTime, time);
            lastTime = std::max(lastTime, time);
        }
    }
    double SpanHours() const { return (lastTime - firstTime) / kSecondsPerHour; }
    // Whether a drift is fitted to the line (its crossings span kShortestDriftSpanHours or more).
    bool DriftFitted() const { return count > 1 && SpanHours() >= kShortestDriftSpanHours; }
};

std::vector<LineTies> TiesOfLines(const LevellingNetwork& network);

// The hours from `line`'s reference time to `time` (seconds).
double HoursFrom(const LevellingNetwork& network, std::size_t line, double time);

// The lines method: each survey line with crossings fitted by weighted least squares to -e at
// its crossings with the held control lines, a constant, and with two terms in `basis` a drift
// in time too (the closed form of the straight line fit), with its standard errors.
void FitLinesToControls(const LevellingNetwork& network, const std::vector<LineBasis>& basis,
                        const LevellingOptions& options, Levelling& levelling);

// The network method: every line with crossings fitted at once, each by the terms of `basis`, to
// the least squares of the weighted mis-ties after (plus `options.damping` times the squared
// drifts) over all crossings. What the crossings do not determine is set by two rules: the datum,
// each connected part's control lines at mean constant 0 (with none, all its lines), and among
// the least-squares solutions on that datum the one of minimum norm (the sum of the squared
// constants, nT, and drifts, nT/h), so that the solution has no component along a direction that
// keeps every crossing and the datum. A term beyond the constant is an unknown only of a line
// whose crossings span kShortestDriftSpanHours or more. The survey lines' unknowns are eliminated
// (every crossing joins a control line to a survey line) and the reduced system of the control
// lines solved densely through its eigenvalues. Fills the standard errors and the
// kConstantUndetermined / kDriftUndetermined notes. Raises kraneol::Error when both sides of the
// network hold too many unknowns to solve.
void SolveNetwork(const LevellingNetwork& network, const std::vector<LineBasis>& basis,
                  const LevellingOptions& options, Levelling& levelling);

}  // namespace kraneol
