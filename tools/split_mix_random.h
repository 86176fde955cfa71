#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

namespace kraneol::bench {

// SplitMix64: a small generator whose sequence is fixed by its definition, unlike the
// distributions of <random>, so that a seed gives the same survey with every standard library.
class SplitMixRandom {
public:
    explicit SplitMixRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    double Uniform(double low, double high) { return low + (high - low) * Uniform(); }
    // Uniform whole number in [low, high].
    int Between(int low, int high) {
        return low + static_cast<int>(Next() % static_cast<std::uint64_t>(high - low + 1));
    }
    // Standard normal (Box-Muller; the second value is dropped to keep the sequence simple).
    double Normal() {
        const double u = 1.0 - Uniform();  // (0, 1]: the logarithm stays finite
        const double v = Uniform();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * std::numbers::pi * v);
    }

private:
    std::uint64_t state_;
};

}  // namespace kraneol::bench
