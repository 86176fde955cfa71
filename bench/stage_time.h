#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <ctime>
#include <vector>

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

// The median of each figure of `times` (not empty), taken apart.
inline StageTime Median(std::vector<StageTime> times) {
    const auto middle = [&](auto member) {
        std::vector<double> values;
        for (const StageTime& t : times) values.push_back(t.*member);
        std::nth_element(values.begin(),
                         values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2),
                         values.end());
        return values[values.size() / 2];
    };
    return {middle(&StageTime::wall), middle(&StageTime::processor)};
}

// The largest of each figure of `times`, taken apart.
inline StageTime Longest(const std::vector<StageTime>& times) {
    StageTime longest{0, 0};
    for (const StageTime& t : times) {
        longest.wall = std::max(longest.wall, t.wall);
        longest.processor = std::max(longest.processor, t.processor);
    }
    return longest;
}

// A row of a benchmark's table: the stage's name in `nameWidth` columns, its wall-clock and
// processor seconds and its target.
inline void PrintStage(int nameWidth, const char* name, StageTime time, double target) {
    std::printf("%-*s %9.3f %9.3f   < %.2f\n", nameWidth, name, time.wall, time.processor, target);
}

}  // namespace kraneol::bench
