#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kraneol::bench {

// One row of the benchmark table.
struct Measurement {
    std::string command;
    double seconds = 0;           // median over the runs, wall-clock
    double cpuSeconds = 0;        // median over the runs, processor time (user and system)
    std::uint64_t peakBytes = 0;  // peak resident size of the process during the runs
    std::string note;             // what the command produced, to show it did its work
};

// Runs a command `runs` times and measures it.
class CommandTimer {
public:
    explicit CommandTimer(int runs) : runs_(runs) {}

    // Times each run of `run` with a steady clock and the process's processor time; `check`, called
    // after the runs and not timed, returns the note of the row and throws when the command did not
    // do its work.
    Measurement Measure(const std::string& command, const std::function<void()>& run,
                        const std::function<std::string()>& check) const;

private:
    int runs_;
};

// The median of `values` (the mean of the two middle ones for an even count); 0 when empty.
double Median(std::vector<double> values);

}  // namespace kraneol::bench
