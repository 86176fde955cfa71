/*
 * Asks the Linux proc files for the process's peak resident memory and falls back on getrusage.
 */
#include "peak_memory.h"

#include <sys/resource.h>

#include <fstream>
#include <sstream>
#include <string>

namespace kraneol::bench {

bool ResetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    if (!clear) return false;
    clear << "5";  // 5: reset the peak resident size to the present one
    // Sends the buffered text now, so that the returned state tells whether the write succeeded.
    clear.flush();
    return static_cast<bool>(clear);
}

std::uint64_t PeakMemoryBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) != 0) continue;
        // Skips the six characters of the label; 2048 kB gives 2097152 bytes.
        std::istringstream fields(line.substr(6));
        std::uint64_t kib = 0;
        if (fields >> kib) return kib * 1024;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;  // KiB on Linux
}

}  // namespace kraneol::bench
