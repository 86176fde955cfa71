#pragma once

#include <cstddef>
#include <vector>

#include "levelling.h"

namespace kraneol {

// What a line meets at its crossings: how many, and whether at two distinct times or more.
struct LineTies {
    std::size_t count = 0;
    double firstTime = 0;
    bool distinctTimes = false;

    void Add(double time) {
        if (count++ == 0)
            firstTime = time;
        else if (time != firstTime)
            distinctTimes = true;
    }
};

std::vector<LineTies> TiesOfLines(const LevellingNetwork& network);

// The hours from `line`'s reference time to `time` (seconds).
double HoursFrom(const LevellingNetwork& network, std::size_t line, double time);

// The lines method: each survey line with crossings fitted by least squares to -e at its
// crossings with the held control lines, a constant, and with two terms in `basis` a drift in
// time too (the closed form of the straight line fit).
void FitLinesToControls(const LevellingNetwork& network, const std::vector<LineBasis>& basis,
                        Levelling& levelling);

// The network method: every line with crossings fitted at once, each by the terms of `basis`,
// to sum e'^2 over all crossings, through the normal equations of the sparse design matrix (one
// row a crossing, one column an unknown). The constant of one line per connected part is fixed
// afterwards (the control lines' mean constant 0, or with none the mean of all its lines); a term
// beyond the constant is an unknown only of a line that meets its crossings at distinct times.
// Raises kraneol::Error when the normal equations cannot be solved.
void SolveNetwork(const LevellingNetwork& network, const std::vector<LineBasis>& basis,
                  Levelling& levelling);

}  // namespace kraneol
