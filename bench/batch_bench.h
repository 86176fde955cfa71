#pragma once

#include <vector>

#include "command_suite.h"

namespace kraneol::bench {

// The commands as the batch front end runs them, in-process: import ("open" and "write"),
// differences, report, correct, save, each followed by the flush that ends a batch command.
// Raises kraneol::Error or std::runtime_error when a command fails or does not do its work.
std::vector<Measurement> RunBatchBench(const BenchInput& input);

}  // namespace kraneol::bench
