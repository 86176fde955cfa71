#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "levelling.h"

namespace kraneol {

// compare's verdict: k-fold cross-validation over the crossings. Crossings, not whole lines, are
// held out: a line whose crossings were all held out would have no correction to test. The folds
// are drawn by a shuffle of the crossings from a fixed seed, so the same crossings give the same
// folds on every run and every machine.
inline constexpr std::size_t kCrossValidationFolds = 5;
inline constexpr std::uint64_t kCrossValidationSeed = 1;

// The fold (0 .. folds - 1) of each of `crossings` crossings: a Fisher-Yates shuffle by
// SplitMix64 from `seed`, then the shuffled positions dealt round the folds, so that the folds'
// sizes differ by at most one. `folds` >= 1.
std::vector<std::size_t> CrossValidationFolds(std::size_t crossings, std::size_t folds,
                                              std::uint64_t seed);

// The figures of one levelling's cross-validation; NaN when there are too few crossings (fewer
// than 2).
struct HeldOutFigures {
    // The accuracy (root of the sum of the squared mis-ties after, divided by 2N) of every
    // crossing, each levelled by the fit to the other folds.
    double accuracy = std::numeric_limits<double>::quiet_NaN();
    // The standard error of that figure: the sample standard deviation of the folds' own
    // accuracies over the square root of their count.
    double spread = std::numeric_limits<double>::quiet_NaN();
    std::size_t folds = 0;
};

// Levels `network` by `method` and `model` on all folds but one, for each fold in turn, and
// measures the mis-ties after at the fold left out. min(kCrossValidationFolds, crossings) folds.
// The hourly method takes its corrections from `lastRun` whatever the fold (they are not fitted
// to the crossings here). Raises what LevelNetwork raises.
HeldOutFigures CrossValidate(const LevellingNetwork& network, LevellingMethod method,
                             LevellingModel model, const CorrectionRun* lastRun,
                             const LevellingOptions& options = {});

}  // namespace kraneol
