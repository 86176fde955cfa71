/*
 * Estimates how well a levelling predicts crossings it was not fitted to. CrossValidationFolds
 * gives each crossing one fold, and CrossValidate then fits the network once per fold without that
 * fold's crossings and measures the residuals there. The squares are kept by fold, since their
 * total gives the accuracy and their separate roots give its spread.
 */
#include "cross_validation.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kraneol {
namespace {

// SplitMix64 (Steele, Lea and Flood 2014): a fixed, portable sequence for a seed.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        // The state advances by a fixed odd step, wrapping modulo 2^64; the lines below mix a
        // copy, so the sequence depends on the seed alone.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in 0 .. bound - 1 (bound >= 1), by rejection of the uneven tail.
    std::uint64_t Below(std::uint64_t bound) {
        // The limit is a multiple of bound, so each remainder is equally frequent below it. For a
        // bound of 10 it ends in 610 and the maximum in 615: the top six values are drawn again,
        // or 0 to 5 would come up slightly more often.
        const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() -
                                    std::numeric_limits<std::uint64_t>::max() % bound;
        for (;;)
            if (const std::uint64_t value = Next(); value < limit) return value % bound;
    }

private:
    std::uint64_t state_;
};

}  // namespace

std::vector<std::size_t> CrossValidationFolds(std::size_t crossings, std::size_t folds,
                                              std::uint64_t seed) {
    std::vector<std::size_t> order(crossings);
    std::iota(order.begin(), order.end(), std::size_t{0});
    SplitMix64 random(seed);
    // Position i - 1 is swapped with one of 0 to i - 1, itself included; leaving itself out would
    // make some orders impossible.
    for (std::size_t i = crossings; i > 1; --i)
        std::swap(order[i - 1], order[static_cast<std::size_t>(random.Below(i))]);
    std::vector<std::size_t> fold(crossings);
    // Twelve crossings over five folds give sizes 3, 3, 2, 2 and 2.
    for (std::size_t position = 0; position < crossings; ++position)
        fold[order[position]] = position % folds;
    return fold;
}

HeldOutFigures CrossValidate(const LevellingNetwork& network, LevellingMethod method,
                             LevellingModel model, const CorrectionRun* lastRun,
                             const LevellingOptions& options) {
    HeldOutFigures figures;
    const std::size_t crossings = network.ties.size();
    if (crossings < 2) return figures;
    // With no more folds than crossings, each fold holds at least one, so no fold's count below is
    // zero.
    figures.folds = std::min(kCrossValidationFolds, crossings);
    const std::vector<std::size_t> foldOf =
        CrossValidationFolds(crossings, figures.folds, kCrossValidationSeed);
    std::vector<double> foldSquares(figures.folds, 0);
    std::vector<std::size_t> foldCounts(figures.folds, 0);
    // All lines are kept, even one left without a training crossing, so the lines keep their
    // positions for the ties and for Residual.
    LevellingNetwork training{network.lines, {}};
    training.ties.reserve(crossings);
    LevellingOptions trainingOptions = options;
    // Only residuals are read from these fits.
    trainingOptions.standardErrors = false;
    for (std::size_t fold = 0; fold < figures.folds; ++fold) {
        training.ties.clear();
        trainingOptions.weights.clear();
        for (std::size_t t = 0; t < crossings; ++t) {
            if (foldOf[t] == fold) continue;
            training.ties.push_back(network.ties[t]);
            // Weights are matched to ties by position, so they are filtered together; an empty
            // list stays empty.
            if (!options.weights.empty()) trainingOptions.weights.push_back(options.weights[t]);
        }
        const Levelling levelling = LevelNetwork(training, method, model, lastRun, trainingOptions);
        for (std::size_t t = 0; t < crossings; ++t) {
            if (foldOf[t] != fold) continue;
            const double residual = levelling.Residual(network, network.ties[t]);
            foldSquares[fold] += residual * residual;
            ++foldCounts[fold];
        }
    }
    const double allSquares = std::accumulate(foldSquares.begin(), foldSquares.end(), 0.0);
    // Residuals of 3 and 4 at two crossings give the root of 25 / 4, which is 2.5.
    figures.accuracy = std::sqrt(allSquares / (2.0 * static_cast<double>(crossings)));
    std::vector<double> accuracies;
    for (std::size_t fold = 0; fold < figures.folds; ++fold)
        accuracies.push_back(
            std::sqrt(foldSquares[fold] / (2.0 * static_cast<double>(foldCounts[fold]))));
    const double mean = std::accumulate(accuracies.begin(), accuracies.end(), 0.0) /
                        static_cast<double>(accuracies.size());
    double deviations = 0;
    for (const double a : accuracies) deviations += (a - mean) * (a - mean);
    // The divisor is at least 1, as there are two folds or more. In the same example the folds'
    // accuracies are 2.121 and 2.828, their deviation is 0.5 and the spread 0.354.
    figures.spread = std::sqrt(deviations / static_cast<double>(accuracies.size() - 1)) /
                     std::sqrt(static_cast<double>(accuracies.size()));
    return figures;
}

}  // namespace kraneol
