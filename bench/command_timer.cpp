#include "command_timer.h"

#include <algorithm>
#include <chrono>

#include "peak_memory.h"

namespace kraneol::bench {

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    if (values.size() % 2 == 1) return values[middle];
    return (values[middle - 1] + values[middle]) / 2;
}

Measurement CommandTimer::Measure(const std::string& command, const std::function<void()>& run,
                                  const std::function<std::string()>& check) const {
    ResetPeakMemory();
    std::vector<double> seconds;
    for (int i = 0; i < runs_; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const auto stop = std::chrono::steady_clock::now();
        seconds.push_back(std::chrono::duration<double>(stop - start).count());
    }
    Measurement m;
    m.command = command;
    m.seconds = Median(seconds);
    m.peakBytes = PeakMemoryBytes();
    m.note = check();
    return m;
}

}  // namespace kraneol::bench
