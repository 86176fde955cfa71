#include "cross_bench.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "counting_notifier.h"
#include "crossover/find_crossings.h"
#include "data/report_lines.h"
#include "dbf/dbf.h"
#include "exchange/find_crossing_lines.h"
#include "exchange/line_data_projection.h"
#include "exchange/line_data_reader.h"

#ifdef _OPENMP
#include <omp.h>
#endif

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

// The numbers of one piece of a file's text, as ReadAndConvert converts them, into an array of
// the piece's own; returns their count.
std::size_t ConvertPiece(const char* p, const char* stop) {
    std::vector<double> numbers;
    numbers.reserve(static_cast<std::size_t>(stop - p) / 8 + 1);
    AskForLargePages(numbers.data(), numbers.capacity() * sizeof(double));
    for (;;) {
        while (p != stop && IsBlank(*p)) ++p;
        if (p == stop) break;
        const char* word = p;
        while (p != stop && !IsBlank(*p)) ++p;
        double value = 0;
        const auto [last, ec] = std::from_chars(word, p, value);
        if (ec == std::errc() && last == p) numbers.push_back(value);
    }
    return numbers.size();
}

// The floor of a reader on every core: the file mapped, cut at line breaks into a piece a
// thread, each piece converted as ReadAndConvert does, on its own thread. Returns the count.
std::size_t ParseOnEveryCore(const std::filesystem::path& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) throw std::runtime_error("cannot open " + path.string());
    const std::size_t size = std::filesystem::file_size(path);
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (mapped == MAP_FAILED) throw std::runtime_error("cannot map " + path.string());
    const char* text = static_cast<const char*>(mapped);
#ifdef _OPENMP
    const std::size_t pieces = static_cast<std::size_t>(std::max(1, omp_get_max_threads()));
#else
    const std::size_t pieces = 1;
#endif
    std::vector<const char*> cuts(pieces + 1, text + size);
    cuts[0] = text;
    for (std::size_t k = 1; k < pieces; ++k) {
        const char* at = std::max(cuts[k - 1], text + size * k / pieces);
        const void* feed = std::memchr(at, '\n', static_cast<std::size_t>(text + size - at));
        cuts[k] = feed ? static_cast<const char*>(feed) + 1 : text + size;
    }
    std::size_t count = 0;
#ifdef _OPENMP
#pragma omp parallel for reduction(+ : count) schedule(static, 1)
#endif
    for (std::size_t k = 0; k < pieces; ++k) count += ConvertPiece(cuts[k], cuts[k + 1]);
    munmap(mapped, size);
    return count;
}

// Runs `run` on one thread.
template <typename Run>
void OnOneThread(Run&& run) {
#ifdef _OPENMP
    const int before = omp_get_max_threads();
    omp_set_num_threads(1);
    try {
        run();
    } catch (...) {
        omp_set_num_threads(before);
        throw;
    }
    omp_set_num_threads(before);
#else
    run();
#endif
}

std::string RightAligned(std::string_view text, std::size_t width) {
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + std::string(text);
}

// The XYZ survey `xyz` written as an ASEG-GDF2 survey `dfn` and its .dat: every row a record of
// the line and the texts of X, Y, TIME and FIELD right-aligned in fixed widths, those of the
// ASEG's published example of 2009 (eastings F11.2, readings F10.3): two blanks or more before
// each value of the generated survey.
void WriteAsGdf2(const std::filesystem::path& xyz, const std::filesystem::path& dfn) {
    std::ofstream definition(dfn, std::ios::binary | std::ios::trunc);
    definition << "DEFN 1 ST=RECD,RT=DATA;LINE:I6\n"
                  "DEFN 2 ST=RECD,RT=DATA;X:F11.2:UNIT=m\n"
                  "DEFN 3 ST=RECD,RT=DATA;Y:F11.2:UNIT=m\n"
                  "DEFN 4 ST=RECD,RT=DATA;TIME:F10.2:UNIT=s\n"
                  "DEFN 5 ST=RECD,RT=DATA;MAG:F10.2:UNIT=nT\n"
                  "DEFN 6 ST=RECD,RT=;END DEFN\n";
    std::ifstream in(xyz, std::ios::binary);
    std::filesystem::path datPath = dfn;
    datPath.replace_extension(".dat");
    std::ofstream dat(datPath, std::ios::binary | std::ios::trunc);
    std::string line;
    std::string number;
    std::string record;
    constexpr std::size_t kWidths[] = {11, 11, 10, 10};
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '/') continue;
        if (line.rfind("Line ", 0) == 0 || line.rfind("Tie ", 0) == 0) {
            number = line.substr(line.find(' ') + 1);
            continue;
        }
        record = RightAligned(number, 6);
        std::size_t at = 0;
        for (const std::size_t width : kWidths) {
            while (at < line.size() && line[at] == ' ') ++at;
            const std::size_t end = std::min(line.find(' ', at), line.size());
            record += RightAligned(std::string_view(line).substr(at, end - at), width);
            at = end;
        }
        record += '\n';
        dat << record;
    }
    if (!definition || !dat) throw std::runtime_error("cannot write " + dfn.string());
}

}  // namespace

std::vector<Measurement> RunCrossBench(const std::filesystem::path& lineData, int runs) {
    const CommandTimer timer(runs);
    std::vector<Measurement> rows;

    std::size_t numbers = 0;
    rows.push_back(timer.Measure(
        "read+convert", [&] { numbers = ReadAndConvert(lineData); },
        [&] { return std::to_string(numbers) + " numbers"; }));
    std::size_t parsed = 0;
    rows.push_back(timer.Measure(
        "parse floor", [&] { parsed = ParseOnEveryCore(lineData); },
        [&] {
            if (parsed != numbers) throw std::runtime_error("the floor missed numbers");
            return std::to_string(parsed) + " numbers on every core";
        }));
    std::size_t points = 0, lines = 0;
    rows.push_back(timer.Measure(
        "read lines",
        [&] {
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

    std::filesystem::path dfn = lineData;
    dfn.replace_extension(".dfn");
    WriteAsGdf2(lineData, dfn);
    std::size_t gdf2Points = 0;
    rows.push_back(timer.Measure(
        "read gdf2", [&] { gdf2Points = ReadLineData(dfn).points.size(); },
        [&] {
            if (gdf2Points != points) throw std::runtime_error("the GDF2 survey lost points");
            return std::to_string(gdf2Points) + " points of the same survey";
        }));
    std::filesystem::remove(dfn);
    std::filesystem::remove(std::filesystem::path(dfn).replace_extension(".dat"));

    {
        // The survey's metres as longitude and latitude near 147 E, 34 S (about the degrees of
        // the metres there), projected to their UTM zone as a survey read in degrees is.
        LineData geographic = ReadLineData(lineData);
        for (LinePoint& point : geographic.points) {
            point.x = 147 + point.x / 92'000;
            point.y = -34 + point.y / 111'000;
        }
        geographic.coordinateSystem = "EPSG:4326";
        LineData copy;
        rows.push_back(timer.Measure(
            "copy points", [&] { copy = geographic; },
            [&] { return std::to_string(copy.points.size()) + " points"; }));
        rows.push_back(timer.Measure(
            "copy+project",
            [&] {
                copy = geographic;
                ProjectLineData(copy, {}, "bench");
            },
            [&] {
                if (copy.points.empty() || !(copy.points[0].x > 1000))
                    throw std::runtime_error("the points were not projected");
                return std::to_string(copy.points.size()) + " points to " + copy.coordinateSystem;
            }));
    }

    {
        const LineData data = ReadLineData(lineData);
        std::size_t crossings = 0;
        rows.push_back(timer.Measure(
            "find", [&] { crossings = FindCrossings(data).crossings.size(); },
            [&] { return std::to_string(crossings) + " crossings"; }));
    }

    ReportLines report;
    CountingNotifier notifier;
    rows.push_back(timer.Measure(
        "cross 1 core",
        [&] { OnOneThread([&] { FindCrossingLines(lineData, {}, report, notifier); }); },
        [&] {
            if (report.Count() == 0) throw std::runtime_error("cross found no crossing");
            return std::to_string(report.Count()) + " crossing lines";
        }));
    rows.push_back(timer.Measure(
        "cross", [&] { FindCrossingLines(lineData, {}, report, notifier); },
        [&] {
            if (report.Count() == 0) throw std::runtime_error("cross found no crossing");
            return std::to_string(report.Count()) + " crossing lines";
        }));
    return rows;
}

}  // namespace kraneol::bench
