// kraneol_bench: times Kraneol's commands on synthetic surveys of growing size, in the batch front
// end and (with --gui) through the main window's handlers, and prints one table.
//
// Each size and front end runs in a child process of its own, on a fresh database directory, so
// that its peak memory is its own.

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "batch_bench.h"
#include "command_suite.h"
#include "command_timer.h"
#include "cross_bench.h"
#include "line_survey_generator.h"
#include "peak_memory.h"
#include "survey_generator.h"
#ifdef KRANEOL_BENCH_WINDOW
#include "window_bench.h"
#endif

namespace kraneol::bench {
namespace {

constexpr const char* kUsage =
    "Usage: kraneol_bench [--sizes N,N,...] [--runs R] [--gui] [--keep]\n"
    "                     [--cross POINTS [--cross-lines S,T]]\n"
    "Times import, differences, report, correct and save on synthetic surveys of N crossings\n"
    "(default 10000,100000,1000000), each the median of R runs (default 3), and prints one\n"
    "table with the peak resident memory of each command.\n"
    "  --gui    also run the commands through the main window's handlers (offscreen)\n"
    "  --keep   keep the temporary directory with the surveys and databases\n"
    "  --cross POINTS  time cross on line data of POINTS readings (S survey lines and T tie\n"
    "           lines, default 2000,100) beside reading and converting the file; without\n"
    "           --sizes only this\n";

// Targets at 1,000,000 crossings, batch front end; the window may take 1.5 times as long.
const std::map<std::string, double> kBatchTargetSeconds = {
    {"import", 2.0}, {"differences", 1.5}, {"report", 2.0}, {"correct", 3.0}, {"save", 0.5}};
// The targets in seconds are judged at exactly this size. At other sizes the ratios to the batch
// front end and to the copy are printed without a verdict.
constexpr std::size_t kTargetSize = 1000000;
// Commands that go over the crossings table and write it: at most so many times a copy of it.
const std::map<std::string, double> kCopyFactors = {{"differences", 3.0}, {"correct", 6.0}};
// Applied to the batch row of the same command and size: a batch time of 1.2 s allows the window
// 1.8 s.
constexpr double kWindowFactor = 1.5;
// Decimal megabytes, as in the tables, which divide bytes by 1e6: the limit reads there as 1000
// MB.
constexpr double kPeakTargetBytes = 1e9;
// Targets of cross at 10,000,000 points: seconds, and times the reading and converting.
constexpr std::size_t kCrossTargetPoints = 10000000;
constexpr double kCrossTargetSeconds = 3.0;
constexpr double kCrossReadFactor = 2.0;
// ... and times the parse floor on every core, and how much faster than on one core.
constexpr double kCrossFloorFactor = 1.5;
constexpr double kCrossCoreSpeedUp = 4.0;
// Reading the survey as ASEG-GDF2 within this many times reading it as XYZ; its projection from
// longitude and latitude under so many seconds per 10,000,000 points.
constexpr double kGdf2ReadFactor = 1.5;
constexpr double kProjectionTargetSeconds = 0.5;
// The progress box and the repaints under it: a command with them within 1.1 times the same
// without.
constexpr double kProgressFactor = 1.1;
// Window steps with a time of their own at 1,000,000 crossings.
const std::map<std::string, double> kWindowTargetSeconds = {
    {"first key", 2.0}, {"next key", 0.1}, {"hour lists", 0.2}, {"plot window", 0.2}};

// `sizesGiven` tells a list from the command line apart from the default one, because --cross
// without --sizes drops the default sizes.
struct Options {
    std::vector<std::size_t> sizes = {10000, 100000, 1000000};
    int runs = 3;
    bool gui = false;
    bool keep = false;
    bool sizesGiven = false;
    std::size_t crossPoints = 0;  // 0: no cross benchmark
    int crossSurveyLines = 2000;
    int crossTieLines = 100;
};

// The size and the front end are the key by which Verdict finds the rows to compare this one with.
struct Row {
    std::size_t crossings;
    std::string front;
    Measurement m;
};

// Replaces `sizes` with the positive whole numbers of a comma-separated list. An empty list, an
// empty item as in "10,,20", a zero, a sign or an overflow gives false; `sizes` may then hold the
// items read before the bad one, so callers must not use it.
bool ParseSizes(std::string_view text, std::vector<std::size_t>& sizes) {
    sizes.clear();
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        std::size_t value = 0;
        const auto [ptr, ec] = std::from_chars(item.data(), item.data() + item.size(), value);
        // from_chars stops at the first character that is not a digit and still reports success,
        // so the end is compared too: "100k" would otherwise pass as 100.
        if (ec != std::errc() || ptr != item.data() + item.size() || value == 0) return false;
        sizes.push_back(value);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return !sizes.empty();
}

// Returns 0 when the options were read, else the exit status.
int ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            // Negative, to differ from both 0 for "go on" and the error status 2; Main turns it
            // into exit status 0.
            return -1;
        } else if (arg == "--gui") {
            options.gui = true;
        } else if (arg == "--keep") {
            options.keep = true;
        } else if (arg == "--sizes" && i + 1 < argc) {
            if (!ParseSizes(argv[++i], options.sizes)) {
                std::cerr << "kraneol_bench: --sizes takes whole numbers separated by commas\n";
                return 2;
            }
            options.sizesGiven = true;
        } else if (arg == "--cross" && i + 1 < argc) {
            std::vector<std::size_t> points;
            // The list parser serves here too, with a list of exactly one item, so 0 points is
            // refused like any bad number.
            if (!ParseSizes(argv[++i], points) || points.size() != 1) {
                std::cerr << "kraneol_bench: --cross takes a whole number of points\n";
                return 2;
            }
            options.crossPoints = points[0];
        } else if (arg == "--cross-lines" && i + 1 < argc) {
            std::vector<std::size_t> counts;
            // The upper limit keeps both counts within the range of int for the casts below.
            if (!ParseSizes(argv[++i], counts) || counts.size() != 2 || counts[0] > 1000000 ||
                counts[1] > 1000000) {
                std::cerr << "kraneol_bench: --cross-lines takes two whole numbers S,T\n";
                return 2;
            }
            options.crossSurveyLines = static_cast<int>(counts[0]);
            options.crossTieLines = static_cast<int>(counts[1]);
        } else if (arg == "--runs" && i + 1 < argc) {
            const std::string_view value = argv[++i];
            const auto [ptr, ec] =
                std::from_chars(value.data(), value.data() + value.size(), options.runs);
            // At least one run is needed: the check of differences divides its message count by
            // the number of runs.
            if (ec != std::errc() || ptr != value.data() + value.size() || options.runs < 1) {
                std::cerr << "kraneol_bench: --runs takes a whole number >= 1\n";
                return 2;
            }
        } else {
            // An option that needs a value but stands last fails its `i + 1 < argc` test and ends
            // up here as well.
            std::cerr << "kraneol_bench: unknown argument " << arg << "\n" << kUsage;
            return 2;
        }
    }
#ifndef KRANEOL_BENCH_WINDOW
    // The option is parsed in every build, so a build without the window gives this reason and not
    // "unknown argument".
    if (options.gui) {
        std::cerr << "kraneol_bench: built without the window (kraneol_ui); --gui is not "
                     "available\n";
        return 2;
    }
#endif
    return 0;
}

// The rows travel from the child as lines "command<TAB>seconds<TAB>cpu<TAB>peak<TAB>note", or
// as one line "!message" when it failed.
std::string EncodeRows(const std::vector<Measurement>& rows) {
    std::ostringstream out;
    // The default of six significant digits would shorten 123.456789 to 123.457.
    out.precision(9);
    for (const auto& m : rows)
        out << m.command << '\t' << m.seconds << '\t' << m.cpuSeconds << '\t' << m.peakBytes << '\t'
            << m.note << '\n';
    return out.str();
}

// One write may take only part of the text, or be interrupted by a signal before it takes any, so
// the loop goes on from `done` until all is out or a write fails.
void WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// Reads until read returns 0. On a pipe that happens only when every write end is closed, so the
// caller must close its own first.
std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

// Runs `measure` in a child process. Raises std::runtime_error when the child fails.
std::vector<Measurement> RunInChild(const std::function<std::vector<Measurement>()>& measure) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    // fork copies the buffers of the streams into the child, where text still pending could be
    // printed a second time.
    std::cout.flush();
    std::cerr.flush();
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        close(fds[0]);
        int status = 0;
        std::string text;
        try {
            text = EncodeRows(measure());
        } catch (const std::exception& e) {
            // The mark lets the parent tell a message from rows. It takes the text up to the first
            // line break only, so a message of several lines is cut to its first.
            text = std::string("!") + e.what() + "\n";
            status = 1;
        }
        WriteAll(fds[1], text);
        close(fds[1]);
        // The child must not return into the parent's loop over the sizes. _exit also skips the
        // exit handlers and stream buffers inherited from the parent.
        _exit(status);
    }
    // While the parent holds this write end itself, ReadAll would never see the end of the pipe.
    close(fds[1]);
    // Read before waiting: a child with more text than the pipe holds blocks in write until
    // someone reads, and a parent already in waitpid would wait for it forever.
    const std::string text = ReadAll(fds[0]);
    close(fds[0]);
    int status = 0;
    // Only an interrupted wait is repeated. Collecting the child also keeps it from staying behind
    // as a zombie.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Looked at before the exit status, since a child that caught an exception also exits with 1
    // and its message says more. For "!short\n" the line break is at 6, so five characters from 1
    // on give "short".
    if (!text.empty() && text[0] == '!')
        throw std::runtime_error(text.substr(1, text.find('\n') - 1));
    // A child ended by a signal cannot leave a "!" line, so its wait status is all there is to
    // report. WEXITSTATUS has a meaning only for a child that exited, hence the choice by
    // WIFSIGNALED.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(WIFSIGNALED(status)
                                     ? "killed by signal " + std::to_string(WTERMSIG(status))
                                     : "exit status " + std::to_string(WEXITSTATUS(status)));
    }
    std::vector<Measurement> rows;
    std::istringstream lines(text);
    std::string line;
    // The order of the fields must stay that of EncodeRows; the note comes last and takes the rest
    // of the line.
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        Measurement m;
        std::string seconds, cpu, peak;
        std::getline(fields, m.command, '\t');
        std::getline(fields, seconds, '\t');
        std::getline(fields, cpu, '\t');
        std::getline(fields, peak, '\t');
        std::getline(fields, m.note);
        m.seconds = std::strtod(seconds.c_str(), nullptr);
        m.cpuSeconds = std::strtod(cpu.c_str(), nullptr);
        m.peakBytes = std::strtoull(peak.c_str(), nullptr, 10);
        rows.push_back(m);
    }
    return rows;
}

std::filesystem::path MakeTempDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kraneol-bench-XXXXXX").string();
    // mkdtemp creates the directory and writes its unique ending over the X's in the string
    // itself, so `pattern` must be writable and holds the result afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
    return pattern;
}

void WriteSurvey(const std::filesystem::path& path, std::size_t crossings) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    SurveyOptions options;
    options.crossings = crossings;
    // A fixed seed, so the generator starts alike in each run of the program.
    options.seed = 1;
    GenerateSurvey(out, options);
    // close writes out what the stream still buffers and marks the stream when that fails, so the
    // check has to follow it.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Gives the text of the target column. A window row gets the first that applies: the step's own
// target in seconds, the cost of its progress box, or its ratio to the batch row. Any other row
// gets its target in seconds and its ratio to the copy row, joined by a comma. The text is empty
// when nothing applies.
std::string Verdict(const Row& row, const std::vector<Row>& rows) {
    char text[96] = "";
    if (row.front == "window") {
        if (const auto target = kWindowTargetSeconds.find(row.m.command);
            target != kWindowTargetSeconds.end()) {
            // `text` is still empty here, so such a step shows no target at other sizes and is not
            // compared with a batch row.
            if (row.crossings != kTargetSize) return text;
            std::snprintf(text, sizeof text, "< %.1f s %s", target->second,
                          row.m.seconds < target->second ? "ok" : "MISSED");
            return text;
        }
        // A command's row with its progress box against the same command without one.
        for (const Row& plain : rows) {
            // The verdict stands in the row without the box: for "report no box" the partner is
            // "report". Its time is divided by this row's, so a row of 0 s is passed over.
            if (plain.front != "window" || plain.crossings != row.crossings ||
                plain.m.command + kNoBoxSuffix != row.m.command || row.m.seconds <= 0)
                continue;
            // Both clocks: the box costs processor time (its repaints), while the wall-clock time
            // of a shared machine also holds the waits for the disk and for other processes.
            const double ratio = plain.m.seconds / row.m.seconds;
            const double cpuRatio =
                row.m.cpuSeconds > 0 ? plain.m.cpuSeconds / row.m.cpuSeconds : ratio;
            // The lower ratio decides: 1.30 x on the wall clock with 1.05 x of processor time is
            // still ok under the limit of 1.1.
            std::snprintf(text, sizeof text, "box %.2f x, cpu %.2f x %s", ratio, cpuRatio,
                          std::min(ratio, cpuRatio) <= kProgressFactor ? "ok" : "MISSED (1.1)");
            return text;
        }
        // When the batch front end failed at this size it left no rows, so the column stays empty.
        for (const Row& batch : rows) {
            if (batch.front != "batch" || batch.crossings != row.crossings ||
                batch.m.command != row.m.command || batch.m.seconds <= 0)
                continue;
            const double ratio = row.m.seconds / batch.m.seconds;
            // 3.0 s against 2.0 s in the batch prints "1.50 x batch", with " ok" added at the
            // target size, as the limit itself still passes.
            std::snprintf(text, sizeof text, "%.2f x batch%s", ratio,
                          row.crossings != kTargetSize ? ""
                          : ratio <= kWindowFactor     ? " ok"
                                                       : " MISSED (1.5)");
        }
        return text;
    }
    std::string verdict;
    const auto target = kBatchTargetSeconds.find(row.m.command);
    if (row.crossings == kTargetSize && target != kBatchTargetSeconds.end()) {
        std::snprintf(text, sizeof text, "< %.1f s %s", target->second,
                      row.m.seconds < target->second ? "ok" : "MISSED");
        verdict = text;
    }
    const auto factor = kCopyFactors.find(row.m.command);
    for (const Row& copy : rows) {
        // A command without a copy factor skips every row here, which also keeps `factor` from
        // being read below when it is the end iterator.
        if (factor == kCopyFactors.end() || copy.front != row.front ||
            copy.crossings != row.crossings || copy.m.command != kCopyRow || copy.m.seconds <= 0)
            continue;
        const double ratio = row.m.seconds / copy.m.seconds;
        // Differences in 1.2 s beside a copy in 0.5 s at the target size gives "< 1.5 s ok, 2.40 x
        // copy ok".
        std::snprintf(text, sizeof text, "%s%.2f x copy%s", verdict.empty() ? "" : ", ", ratio,
                      row.crossings != kTargetSize ? ""
                      : ratio <= factor->second    ? " ok"
                                                   : " MISSED");
        verdict += text;
    }
    return verdict;
}

// "N cores" of the machine, and how many of them the process may use when fewer (taskset).
std::string CoreCount() {
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    std::string text = std::to_string(online) + " cores";
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // 0 stands for the caller itself. If the call fails, only the number of online cores is
    // printed.
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) < online)
        text += ", " + std::to_string(CPU_COUNT(&allowed)) + " allowed";
    return text;
}

// `peakPerCommand` is what ResetPeakMemory returned and only chooses the wording of the heading.
// The whole of `rows` goes to Verdict, so the table can be printed only when all front ends are
// done.
void PrintTable(const std::vector<Row>& rows, const Options& options, bool peakPerCommand) {
    std::printf(
        "Kraneol benchmark (%s): median of %d run%s; peak = peak resident memory of the process"
        " %s\n",
        CoreCount().c_str(), options.runs, options.runs == 1 ? "" : "s",
        peakPerCommand ? "during the command's runs" : "since it started");
    std::printf("%9s  %-6s  %-11s  %8s  %8s  %8s  %-26s  %s\n", "N", "front", "command", "seconds",
                "cpu s", "peak MB", "target", "result");
    for (const Row& row : rows) {
        std::printf("%9zu  %-6s  %-11s  %8.3f  %8.3f  %8.1f  %-26s  %s\n", row.crossings,
                    row.front.c_str(), row.m.command.c_str(), row.m.seconds, row.m.cpuSeconds,
                    static_cast<double>(row.m.peakBytes) / 1e6, Verdict(row, rows).c_str(),
                    row.m.note.c_str());
    }
    // The highest peak of each front end over its rows at the target size. Without that size the
    // map stays empty and no line is printed.
    std::map<std::string, std::uint64_t> peaks;
    for (const Row& row : rows)
        if (row.crossings == kTargetSize)
            peaks[row.front] = std::max(peaks[row.front], row.m.peakBytes);
    for (const auto& [front, peak] : peaks)
        std::printf("peak memory at %zu crossings, %s: %.0f MB (target < 1000 MB) %s\n",
                    kTargetSize, front.c_str(), static_cast<double>(peak) / 1e6,
                    static_cast<double>(peak) < kPeakTargetBytes ? "ok" : "MISSED");
}

// The cross benchmark: writes the line data, times it in a child process and prints its table.
// Returns false when it failed.
bool RunCross(const Options& options, const std::filesystem::path& work, bool peakPerCommand) {
    LineSurveyOptions survey;
    survey.points = options.crossPoints;
    survey.surveyLines = options.crossSurveyLines;
    survey.tieLines = options.crossTieLines;
    const auto file = work / ("lines-" + std::to_string(survey.points) + ".xyz");
    std::cerr << "kraneol_bench: writing " << survey.points << " points of line data...\n";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        GenerateLineSurvey(out, survey);
        out.close();
        if (!out) throw std::runtime_error("cannot write " + file.string());
    }
    // Taken now because the file may be gone by the time the heading prints its size.
    const auto bytes = std::filesystem::file_size(file);
    std::cerr << "kraneol_bench: cross on " << survey.points << " points...\n";
    std::vector<Measurement> rows;
    try {
        rows = RunInChild([&] { return RunCrossBench(file, options.runs); });
    } catch (const std::exception& e) {
        std::cerr << "kraneol_bench: cross failed: " << e.what() << "\n";
        // The error ends here as a result, so that Main still removes the working directory and
        // sets the exit status. The line data goes with that directory.
        return false;
    }
    if (!options.keep) std::filesystem::remove(file);

    std::printf(
        "Crossings from line data: %zu points (%d survey lines, %d tie lines, %.0f MB), median "
        "of %d run%s; peak = peak resident memory %s\n",
        survey.points, survey.surveyLines, survey.tieLines, static_cast<double>(bytes) / 1e6,
        options.runs, options.runs == 1 ? "" : "s",
        peakPerCommand ? "during the step's runs" : "of the process since it started");
    std::printf("%-13s  %8s  %8s  %8s  %-40s  %s\n", "step", "seconds", "cpu s", "peak MB",
                "target", "result");
    // Filled while the rows are printed, so the rows that "cross" is compared with must come
    // before it, as RunCrossBench orders them.
    double readSeconds = 0, readCpuSeconds = 0, floorSeconds = 0, oneCoreSeconds = 0;
    for (const Measurement& m : rows) {
        if (m.command == "read+convert") {
            readSeconds = m.seconds;
            readCpuSeconds = m.cpuSeconds;
        }
        if (m.command == "parse floor") floorSeconds = m.seconds;
        if (m.command == "cross 1 core") oneCoreSeconds = m.seconds;
        char target[96] = "";
        if (m.command == "cross") {
            // The verdict needs the seconds, the ratio and the peak memory all within their
            // limits, and is given at exactly 10,000,000 points. The ratio of processor times is
            // shown but not judged.
            const bool atTarget = survey.points == kCrossTargetPoints;
            const double ratio = readSeconds > 0 ? m.seconds / readSeconds : 0;
            const double cpuRatio = readCpuSeconds > 0 ? m.cpuSeconds / readCpuSeconds : 0;
            std::snprintf(target, sizeof target, "%.2f x read+convert (cpu %.2f x)%s", ratio,
                          cpuRatio,
                          !atTarget ? ""
                          : m.seconds < kCrossTargetSeconds && ratio <= kCrossReadFactor &&
                                  static_cast<double>(m.peakBytes) < kPeakTargetBytes
                              ? " ok"
                              : " MISSED");
        }
        std::printf("%-13s  %8.3f  %8.3f  %8.1f  %-40s  %s\n", m.command.c_str(), m.seconds,
                    m.cpuSeconds, static_cast<double>(m.peakBytes) / 1e6, target, m.note.c_str());
        if (m.command == "cross" && floorSeconds > 0 && oneCoreSeconds > 0) {
            // With 12 s on one core, 2 s on all and a floor of 1.6 s this prints 1.25 x and 6.00
            // x. The targets stand beside the figures without a verdict.
            std::printf(
                "cross: %.2f x the parse floor on every core (target <= %.1f), %.2f x "
                "faster than on one core (target >= %.0f on 8 cores); %u cores\n",
                m.seconds / floorSeconds, kCrossFloorFactor, oneCoreSeconds / m.seconds,
                kCrossCoreSpeedUp, std::thread::hardware_concurrency());
        }
    }
    if (survey.points == kCrossTargetPoints)
        std::printf(
            "targets at %zu points: cross < %.0f s, < 1000 MB, within %.0f x read+convert\n",
            kCrossTargetPoints, kCrossTargetSeconds, kCrossReadFactor);
    const auto secondsOf = [&rows](const char* command, bool cpu) {
        for (const Measurement& m : rows)
            if (m.command == command) return cpu ? m.cpuSeconds : m.seconds;
        return 0.0;
    };
    // RunCrossBench returns all its rows or throws, so the rows named here and below are present.
    const double gdf2Ratio = secondsOf("read gdf2", false) / secondsOf("read lines", false);
    const double gdf2CpuRatio = secondsOf("read gdf2", true) / secondsOf("read lines", true);
    // The projection's seconds scaled to the 10,000,000 points of its target.
    const double perTarget =
        static_cast<double>(kCrossTargetPoints) / static_cast<double>(survey.points);
    // The projecting step copies the points first, so the copy alone is subtracted. At 1,000,000
    // points, 0.06 s less 0.02 s, times 10, makes 0.400 s, within the target of 0.5 s.
    const double projection =
        (secondsOf("copy+project", false) - secondsOf("copy points", false)) * perTarget;
    const double projectionCpu =
        (secondsOf("copy+project", true) - secondsOf("copy points", true)) * perTarget;
    std::printf("read gdf2: %.2f x read lines (cpu %.2f x), target within %.1f x %s\n", gdf2Ratio,
                gdf2CpuRatio, kGdf2ReadFactor, gdf2Ratio <= kGdf2ReadFactor ? "ok" : "MISSED");
    std::printf("projection: %.3f s (cpu %.3f s) per %zu points, target < %.1f s %s\n", projection,
                projectionCpu, kCrossTargetPoints, kProjectionTargetSeconds,
                projection < kProjectionTargetSeconds ? "ok" : "MISSED");
    return true;
}

// Writes one survey a size, runs each front end on it in a child, then prints the table, runs the
// cross benchmark if asked for, and cleans up. A child that fails sets the exit status to 1 but
// does not stop the sizes and front ends after it.
int Main(int argc, char** argv) {
    Options options;
    if (const int status = ParseOptions(argc, argv, options); status != 0)
        return status < 0 ? 0 : status;

    // The surveys are written with "." as decimal separator, which the commands read with the
    // locale's separator: run under the C locale, and offscreen for the window.
    setenv("LC_ALL", "C", 1);
    // Both variables are set before any fork, so the children inherit them.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const bool peakPerCommand = ResetPeakMemory();

    const std::filesystem::path work = MakeTempDirectory();
    std::cerr << "kraneol_bench: working in " << work.string() << "\n";
    std::vector<Row> rows;
    int status = 0;
    std::vector<std::string> fronts = {"batch"};
    if (options.gui) fronts.push_back("window");
    // With --cross and --sizes both given, both benchmarks run; with --cross alone the default
    // sizes must go.
    if (options.crossPoints != 0 && !options.sizesGiven) options.sizes.clear();
    for (const std::size_t n : options.sizes) {
        const auto survey = work / ("survey-" + std::to_string(n) + ".txt");
        WriteSurvey(survey, n);
        for (const std::string& front : fronts) {
            std::cerr << "kraneol_bench: " << n << " crossings, " << front << "...\n";
            // Size and front end name the directory, such as "10000-batch", so each child finds a
            // path that does not exist yet, as BenchInput requires.
            BenchInput input{survey, n, work / (std::to_string(n) + "-" + front), options.runs};
            const auto measure = [&] {
#ifdef KRANEOL_BENCH_WINDOW
                // Reached only with --gui, which ParseOptions refuses in a build without the
                // window.
                if (front == "window") return RunWindowBench(input, argc, argv);
#endif
                return RunBatchBench(input);
            };
            try {
                // RunInChild returns only when the child is done, so a front end that fails
                // halfway adds no rows at all.
                for (const Measurement& m : RunInChild(measure)) {
                    rows.push_back({n, front, m});
                    std::cerr << "  " << m.command << " " << m.seconds << " s\n";
                }
            } catch (const std::exception& e) {
                std::cerr << "kraneol_bench: " << n << " crossings, " << front
                          << " failed: " << e.what() << "\n";
                status = 1;
            }
            // Done after each front end, failed ones included, so that without --keep at most one
            // database takes up disk space at a time.
            if (!options.keep) std::filesystem::remove_all(input.database);
        }
        // Both front ends read the same survey, so it goes only after the last of them.
        if (!options.keep) std::filesystem::remove(survey);
    }
    if (!options.sizes.empty()) PrintTable(rows, options, peakPerCommand);
    if (options.crossPoints != 0 && !RunCross(options, work, peakPerCommand)) status = 1;
    if (!options.keep) std::filesystem::remove_all(work);
    return status;
}

}  // namespace
}  // namespace kraneol::bench

// Catches what is not tied to one child, such as a working directory that cannot be created or a
// survey that cannot be written.
int main(int argc, char** argv) {
    try {
        return kraneol::bench::Main(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "kraneol_bench: " << e.what() << "\n";
        return 1;
    }
}
