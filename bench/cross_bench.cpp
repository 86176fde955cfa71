/*
 * Times the stages of finding crossings on one line data file, from plain number reading up to the
 * whole command. The count of numbers from the first row serves as the expected value for the line
 * reader in the second. The finder is then timed on points loaded beforehand, and the last row
 * repeats all the work through the command itself.
 */
#include "cross_bench.h"

#include <sys/mman.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "counting_notifier.h"
#include "crossover/find_crossings.h"
#include "data/report_lines.h"
#include "dbf/dbf.h"
#include "exchange/find_crossing_lines.h"
#include "exchange/line_data_reader.h"

namespace kraneol::bench {
namespace {

// Rounds the start up and the end down to 2 MiB, so only whole large pages inside the array are
// named. For 5 MiB starting at 3 MiB that is the range from 4 to 8 MiB. The result of madvise is
// ignored because it is only a hint.
void AskForLargePages(void* start, std::size_t bytes) {
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    const auto first =
        (reinterpret_cast<std::uintptr_t>(start) + kLargePage - 1) & ~(kLargePage - 1);
    const auto last = (reinterpret_cast<std::uintptr_t>(start) + bytes) & ~(kLargePage - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Every word of the file that reads as a number, converted into one array as large as the file
// may need, allocated afresh and in large pages as the line data reader allocates its points
// (other words, such as "Line" and the comment's names, are passed over). Returns the count.
std::size_t ReadAndConvert(const std::filesystem::path& path) {
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "rb"));
    if (!file) throw std::runtime_error("cannot open " + path.string());
    std::vector<double> numbers;
    // Room for one number per 8 bytes of file, reserved before the large pages are requested,
    // because the request applies to this allocation alone.
    numbers.reserve(std::filesystem::file_size(path) / 8);
    AskForLargePages(numbers.data(), numbers.capacity() * sizeof(double));
    std::vector<char> buffer(1 << 20);
    std::size_t kept = 0;  // the start of a word cut by the end of the last block
    for (;;) {
        const std::size_t got =
            std::fread(buffer.data() + kept, 1, buffer.size() - kept, file.get());
        const bool end = got == 0;
        const char* p = buffer.data();
        const char* stop = buffer.data() + kept + got;
        for (;;) {
            while (p != stop && IsBlank(*p)) ++p;
            const char* word = p;
            while (p != stop && !IsBlank(*p)) ++p;
            // The word may go on in the next block, so it is moved to the front and the next read
            // appends to it: "12." followed by "5" becomes "12.5". At the end of the file the last
            // word is converted even without a blank after it.
            if (p == stop && !end) {
                kept = static_cast<std::size_t>(stop - word);
                std::copy(word, stop, buffer.data());
                break;
            }
            if (word == stop) break;
            double value = 0;
            const auto [last, ec] = std::from_chars(word, p, value);
            // The whole word has to convert, so "12abc" adds nothing.
            if (ec == std::errc() && last == p) numbers.push_back(value);
        }
        if (end) break;
        // With no room left, the next fread would ask for 0 bytes, and its 0 would be taken for
        // the end of the file.
        if (kept == buffer.size()) throw std::runtime_error("a word of 1 MiB");
    }
    return numbers.size();
}

}  // namespace

std::vector<Measurement> RunCrossBench(const std::filesystem::path& lineData, int runs) {
    const CommandTimer timer(runs);
    std::vector<Measurement> rows;

    std::size_t numbers = 0;
    rows.push_back(timer.Measure(
        "read+convert", [&] { numbers = ReadAndConvert(lineData); },
        [&] { return std::to_string(numbers) + " numbers"; }));
    std::size_t points = 0, lines = 0;
    rows.push_back(timer.Measure(
        "read lines",
        [&] {
            // The data lives only inside the run, so freeing it is timed too and just the counts
            // go to the check. Two lines of 5 points must match 5 * 2 * 4 + 2 = 42 numbers.
            const LineData data = ReadLineData(lineData);
            points = data.points.size();
            lines = data.lines.size();
        },
        [&] {
            // Four numbers a point, and the number of each line's block.
            if (points * 4 + lines != numbers)
                throw std::runtime_error("the reader missed numbers");
            return std::to_string(points) + " points, " + std::to_string(lines) + " lines";
        }));

    {
        // Loaded outside the timer, and freed at the end of this block so that these points do not
        // add to the peak of "cross".
        const LineData data = ReadLineData(lineData);
        std::size_t crossings = 0;
        rows.push_back(timer.Measure(
            "find", [&] { crossings = FindCrossings(data).crossings.size(); },
            [&] { return std::to_string(crossings) + " crossings"; }));
    }

    ReportLines report;
    CountingNotifier notifier;
    rows.push_back(timer.Measure(
        "cross", [&] { FindCrossingLines(lineData, {}, report, notifier); },
        [&] {
            if (report.Count() == 0) throw std::runtime_error("cross found no crossing");
            return std::to_string(report.Count()) + " crossing lines";
        }));
    return rows;
}

}  // namespace kraneol::bench
