#pragma once

#include <chrono>
#include <ctime>

namespace kraneol::bench {

// Wall-clock and processor seconds of a stage (the machine may be shared: the processor time is
// the figure to compare).
struct Stopwatch {
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    std::clock_t processor = std::clock();
};

struct StageTime {
    double wall;
    double processor;
};

inline StageTime Seconds(const Stopwatch& since) {
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - since.wall).count(),
            static_cast<double>(std::clock() - since.processor) / CLOCKS_PER_SEC};
}

}  // namespace kraneol::bench
