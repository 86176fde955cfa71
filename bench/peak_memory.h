#pragma once

#include <cstdint>

// The peak resident memory of this process, for the benchmarks.
namespace kraneol::bench {

// Starts a new peak at the present resident size (Linux: /proc/self/clear_refs). Returns false
// where that is not possible; PeakMemoryBytes then gives the peak since the process started.
bool ResetPeakMemory();

// The peak resident size in bytes since the last successful ResetPeakMemory, or since the
// process started: VmHWM of /proc/self/status, else getrusage's ru_maxrss.
std::uint64_t PeakMemoryBytes();

}  // namespace kraneol::bench
