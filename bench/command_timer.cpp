/*
 * Runs a command several times and reduces the wall-clock and processor times to medians. The
 * memory peak is reset once before the first run and read after the last, so it covers the runs
 * together.
 */
#include "command_timer.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>

#include "peak_memory.h"

namespace kraneol::bench {
namespace {

double ProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

// Takes its argument by value because it sorts it. For {4, 1, 3, 2} the middle is 2, and the
// result is (2 + 3) / 2 = 2.5.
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
    std::vector<double> seconds, cpuSeconds;
    for (int i = 0; i < runs_; ++i) {
        // The processor clock is read outside the two wall-clock readings, so its own cost stays
        // out of the wall time.
        const double cpuStart = ProcessorSeconds();
        const auto start = std::chrono::steady_clock::now();
        run();
        const auto stop = std::chrono::steady_clock::now();
        cpuSeconds.push_back(ProcessorSeconds() - cpuStart);
        seconds.push_back(std::chrono::duration<double>(stop - start).count());
    }
    Measurement m;
    m.command = command;
    m.seconds = Median(seconds);
    m.cpuSeconds = Median(cpuSeconds);
    // Read before the check, whose own memory must not count.
    m.peakBytes = PeakMemoryBytes();
    m.note = check();
    return m;
}

}  // namespace kraneol::bench
