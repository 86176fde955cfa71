// "Открыть..." on files that are nothing but line breaks or short lines: the time and the peak
// memory of loading them into the report area, against the bound of B + 16 L bytes (B the file's
// bytes, L its lines) plus a constant.
//
//     report_memory_bench [DIR]     (default: the system's temporary folder)
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/report_lines.h"
#include "exchange/open_crossing_lines.h"
#include "peak_memory.h"

namespace {

struct Case {
    const char* name;
    std::size_t bytes;
    std::string line;  // repeated, break included
};

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dir =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path();
    const Case cases[] = {
        {"50 MB of empty lines (CR LF)", 50u << 20, "\r\n"},
        {"256 MB of line breaks (LF)", 256u << 20, "\n"},
        {"200 MB of crossing lines", 200u << 20, "100-03-1 12 45 9 50512.5 10 50503.25\r\n"},
    };
    std::printf("%-32s %10s %12s %12s %12s %8s\n", "file", "lines", "bytes", "peak MB", "bound MB",
                "seconds");
    for (const Case& c : cases) {
        const auto path = dir / "kraneol-report-memory.txt";
        std::size_t lines = 0;
        {
            std::ofstream out(path, std::ios::binary);
            std::string block;
            while (block.size() + c.line.size() <= (1u << 20)) block += c.line;
            std::size_t written = 0;
            while (written + block.size() <= c.bytes) {
                out.write(block.data(), static_cast<std::streamsize>(block.size()));
                written += block.size();
            }
            lines = written / c.line.size();
        }
        const std::uint64_t size = std::filesystem::file_size(path);
        kraneol::ReportLines report;
        kraneol::bench::ResetPeakMemory();
        const std::uint64_t before = kraneol::bench::PeakMemoryBytes();
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        kraneol::OpenCrossingLines(path, report);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        const std::uint64_t peak = kraneol::bench::PeakMemoryBytes() - before;
        std::filesystem::remove(path);
        if (report.Count() != lines) {
            std::printf("%s: %zu lines read, %zu expected\n", c.name, report.Count(), lines);
            return 1;
        }
        const double bound = static_cast<double>(size + 16 * lines) / (1 << 20);
        std::printf("%-32s %10zu %12llu %10.1f %10.1f %8.2f %8.2f\n", c.name, lines,
                    static_cast<unsigned long long>(size), static_cast<double>(peak) / (1 << 20),
                    bound, seconds, cpu);
    }
    return 0;
}
