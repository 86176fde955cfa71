#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

#include "command_timer.h"

namespace kraneol::bench {

// What one benchmark run works on: the survey file of `crossings` lines and a database directory
// that does not exist yet (it is created with empty tables).
struct BenchInput {
    std::filesystem::path survey;
    std::size_t crossings = 0;
    std::filesystem::path database;
    int runs = 3;
};

// The commands as the batch front end runs them, in-process: import ("open" and "write"),
// differences, report, correct, save, each followed by the flush that ends a batch command.
// Raises kraneol::Error or std::runtime_error when a command fails or does not do its work.
std::vector<Measurement> RunBatchBench(const BenchInput& input);

}  // namespace kraneol::bench
