// kraneol_level_bench: times the levelling of a line data file stage by stage (the crossings,
// the network's solve, the levelled readings, the written file) and sets the network's
// constants beside those of GMT's x2sys_solve -Ec on the same crossings (level_side_by_side.sh).

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <exception>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/base_record_file.h"
#include "exchange/line_data_writer.h"
#include "levelling/levelling_run.h"
#include "peak_memory.h"
#include "stage_time.h"

namespace kraneol::bench {
namespace {

// Run matches these option names by hand, so an option added here needs its branch there too. The
// text goes to stderr with exit code 2 when the input path is not given or an option is unknown.
constexpr const char* kUsage =
    "Usage: kraneol_level_bench LINES.xyz [--coe FILE] [--x2sys FILE] [--out FILE] [--base FILE]\n"
    "Finds the crossings of LINES.xyz and levels them by the network (constant and drift),\n"
    "printing the time of each stage and the peak memory.\n"
    "  --base FILE   also reads the base station's record FILE (kraneol-genlines --base) and\n"
    "                levels by it, timing both\n"
    "  --coe FILE    writes the mis-ties as x2sys_list -Fnc writes them for x2sys_solve -Ec\n"
    "                (tag KRANEOL, column field): COE L<line> T<tie>, COE the survey line's\n"
    "                reading less the tie line's (x2sys_solve takes the two names in this\n"
    "                order only)\n"
    "  --x2sys FILE  x2sys_solve -Ec's corrections (track, correction) for those mis-ties: prints\n"
    "                the largest difference from the network's constants once their mean\n"
    "                difference (the one common constant) is taken off\n"
    "  --out FILE    writes the levelled line data (network, drift) there\n";

// The common constant of the two solutions is their mean difference.
constexpr double kAgreement = 1e-4;  // nT

// FindCrossingLines wants a Notifier; this one drops each message so that none of them lands among
// the lines of the results table.
class QuietNotifier : public Notifier {
public:
    void Message(const std::string&) override {}
};

// The widths 44, 10 and 10 are repeated in the table's header line in Run; change them together or
// the columns no longer line up.
void PrintStage(const char* name, StageTime time) {
    std::printf("%-44s %10.3f %10.3f\n", name, time.wall, time.processor);
}

// A line numbered 12 becomes "T12" if it is a control line and "L12" otherwise. The --coe file is
// written with these names and the --x2sys table is looked up by them, so both sides must keep
// using this one function.
std::string TrackName(const LevellingLine& line) {
    return (line.control ? "T" : "L") + std::to_string(line.number);
}

// x2sys_solve's table: a track name, the column and its correction on each line; "#" lines are
// comments.
std::map<std::string, double> ReadX2sysCorrections(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::map<std::string, double> corrections;
    std::string line;
    while (std::getline(in, line)) {
        // Only a '#' in the very first position marks a comment.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string track, column;
        double value = 0;
        // The column's name is read just to reach the number after it. A line without three
        // readable fields adds nothing, words after the third are ignored, and a track given twice
        // keeps its last value.
        if (words >> track >> column >> value) corrections[track] = value;
    }
    return corrections;
}

// Returns 0 on success, 1 when the --x2sys comparison misses kAgreement and 2 on wrong usage;
// failures are thrown to main. All stages run and are timed first, and the table is printed after
// the last stopwatch reading, so printing costs no stage any time.
int Run(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string input = argv[1];
    std::string coeFile, x2sysFile, outFile, baseFile;
    // Options come as name and value pairs after the input path, hence the step of two; the bound
    // i + 1 < argc keeps argv[i + 1] inside the arguments. An option given twice keeps its last
    // value.
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--coe")
            coeFile = argv[i + 1];
        else if (option == "--x2sys")
            x2sysFile = argv[i + 1];
        else if (option == "--out")
            outFile = argv[i + 1];
        else if (option == "--base")
            baseFile = argv[i + 1];
        else {
            std::cerr << "kraneol_level_bench: unknown option " << option << "\n" << kUsage;
            return 2;
        }
    }

    // Must come before the first stage, as the peak printed at the end is meant to cover the
    // stages from here on.
    ResetPeakMemory();
    Stopwatch start;
    std::shared_ptr<const LineSurvey> survey;
    ReportLines report;
    QuietNotifier notifier;
    // The survey comes back through the last argument, and the later stages all work from it. The
    // report lines are collected but not printed.
    FindCrossingLines(input, {}, report, notifier, &survey);
    const StageTime crossSeconds = Seconds(start);

    start = Stopwatch();
    // The times along the lines and the network made from them are built once here and shared by
    // the solves and by both LevelledReadings calls, so their cost shows in this stage alone.
    const LineTimes times = TimesAlongLines(survey->data);
    const LineDataNetwork lines = NetworkOfLineData(survey->data, times, survey->crossings);
    const StageTime networkSeconds = Seconds(start);

    start = Stopwatch();
    // Besides its timing, this solution serves only the --x2sys comparison at the end; the
    // levelled readings come from the drift solution below.
    const Levelling constant =
        LevelNetwork(lines.network, LevellingMethod::Network, LevellingModel::Constant, nullptr);
    const StageTime constantSeconds = Seconds(start);
    start = Stopwatch();
    const Levelling drift =
        LevelNetwork(lines.network, LevellingMethod::Network, LevellingModel::Drift, nullptr);
    const StageTime driftSeconds = Seconds(start);
    start = Stopwatch();
    LevellingOptions robust;
    // The same drift solve with the robust option on. Of its result only the weights are used, for
    // the count of down-weighted crossings.
    robust.robust = true;
    const Levelling robustDrift = LevelNetwork(lines.network, LevellingMethod::Network,
                                               LevellingModel::Drift, nullptr, robust);
    const StageTime robustSeconds = Seconds(start);
    std::size_t downWeighted = 0;
    // A weight of exactly 1 counts as untouched: weights 1, 0.4 and 1 give a count of 1.
    for (const double weight : robustDrift.weights) downWeighted += weight < 1 ? 1 : 0;

    // Both stay zero without --base, and the table then leaves their rows out.
    StageTime baseReadSeconds{0, 0};
    StageTime baseSeconds{0, 0};
    if (!baseFile.empty()) {
        start = Stopwatch();
        LevellingOptions base;
        // Reading the record is timed apart from levelling by it, so a slow file does not blur the
        // cost of the method.
        base.base =
            std::make_shared<const BaseStation>(baseFile, ReadBaseRecord(baseFile), std::nullopt);
        baseReadSeconds = Seconds(start);
        start = Stopwatch();
        const Levelling byBase = LevelNetwork(lines.network, LevellingMethod::Base,
                                              LevellingModel::Interpolated, nullptr, base);
        // These readings are computed for their time only. The stage covers the solve and the
        // readings together, whereas the drift solution has a row for each.
        const std::vector<double> levelledByBase = LevelledReadings(*survey, lines, times, byBase);
        baseSeconds = Seconds(start);
    }

    start = Stopwatch();
    // The drift readings feed two later steps: the column written by --out and the search for
    // crossings on the levelled data.
    const std::vector<double> levelled = LevelledReadings(*survey, lines, times, drift);
    const StageTime readingsSeconds = Seconds(start);
    StageTime writeSeconds{0, 0};
    if (!outFile.empty()) {
        start = Stopwatch();
        // The column's function holds levelled by reference and is asked for a value by point
        // index, so the vector must live until the call returns.
        WriteLineDataWithColumns(survey->file, survey->lineData, survey->data,
                                 {{"levelled", [&levelled](std::size_t p) { return levelled[p]; }}},
                                 outFile);
        writeSeconds = Seconds(start);
    }
    start = Stopwatch();
    // Only the number is kept; it is printed beside the network's own count of ties so the two can
    // be compared.
    const std::size_t anew = LevelledCrossings(*survey, levelled).size();
    const StageTime anewSeconds = Seconds(start);

    std::printf("%zu points, %zu lines, %zu crossings (%zu found anew on the levelled data)\n",
                survey->data.points.size(), lines.network.lines.size(), lines.network.ties.size(),
                anew);
    std::printf("%-44s %10s %10s\n", "stage", "wall s", "cpu s");
    PrintStage("read and cross (as cross)", crossSeconds);
    PrintStage("mis-ties of the network", networkSeconds);
    PrintStage("solve network constant", constantSeconds);
    PrintStage("solve network drift", driftSeconds);
    PrintStage("solve network drift --robust", robustSeconds);
    std::printf("robust: %zu crossings down-weighted\n", downWeighted);
    if (!baseFile.empty()) {
        PrintStage("read the base record", baseReadSeconds);
        PrintStage("level base and its levelled readings", baseSeconds);
    }
    PrintStage("levelled readings", readingsSeconds);
    if (!outFile.empty()) PrintStage("write levelled line data", writeSeconds);
    PrintStage("crossings found anew", anewSeconds);
    // Read before the --coe and --x2sys work, which therefore does not count towards the peak. MB
    // here means 1e6 bytes.
    std::printf("peak memory %.1f MB\n", static_cast<double>(PeakMemoryBytes()) / 1e6);

    if (!coeFile.empty()) {
        std::ofstream coe(coeFile);
        coe << "# Tag: KRANEOL field\n# Command: kraneol_level_bench\n#\n"
               "# field_x\ttrack_1\ttrack_2\n";
        char value[64];
        for (const MisTie& tie : lines.network.ties) {
            // The sign is turned to give the order promised in the usage text, survey line less
            // tie line: an Error() of 2.5 is written as -2.5000000000. Ten decimals keep the
            // rounding of the file far below kAgreement.
            std::snprintf(value, sizeof value, "%.10f", -tie.Error());
            // The survey line's name must come first and the control line's second, matching the
            // sign above; swapping only one of the two would reverse the corrections.
            coe << value << '\t' << TrackName(lines.network.lines[tie.surveyLine]) << '\t'
                << TrackName(lines.network.lines[tie.controlLine]) << '\n';
        }
        // One test after the writing is enough to catch a file that could not be opened as well,
        // since the stream stays in its failed state.
        if (!coe) throw std::runtime_error("cannot write " + coeFile);
    }
    if (!x2sysFile.empty()) {
        const std::map<std::string, double> x2sys = ReadX2sysCorrections(x2sysFile);
        std::vector<double> differences;
        for (std::size_t line = 0; line < lines.network.lines.size(); ++line) {
            // A line without crossings appears in no mis-tie written for x2sys_solve, so there is
            // no correction to compare it with.
            if (constant.lines[line].crossings == 0) continue;
            const auto found = x2sys.find(TrackName(lines.network.lines[line]));
            // A line that does have crossings must be in the table; passing over it would let an
            // incomplete table count as agreement.
            if (found == x2sys.end())
                throw std::runtime_error("x2sys_solve gives no correction for " +
                                         TrackName(lines.network.lines[line]));
            differences.push_back(constant.lines[line].Constant() - found->second);
        }
        // Adding the same constant to every line changes no mis-tie, so two right solutions may
        // differ by it. Differences of 3.00001, 3.00003 and 2.99999 have the mean 3.00001 and
        // leave at most 0.00002, which is below kAgreement and returns 0. The division sits inside
        // the loop, so an empty list divides by nothing.
        double mean = 0;
        for (const double d : differences) mean += d / static_cast<double>(differences.size());
        double largest = 0;
        for (const double d : differences) largest = std::max(largest, std::fabs(d - mean));
        std::printf(
            "network constant vs x2sys_solve -Ec: %zu lines, common constant %.6f nT, "
            "largest difference after it %.3g nT (asked: below %g)\n",
            differences.size(), mean, largest, kAgreement);
        return largest < kAgreement ? 0 : 1;
    }
    return 0;
}

}  // namespace
}  // namespace kraneol::bench

// Turns an exception into a message on stderr and exit code 1, the same code as a failed
// comparison; the message tells them apart.
int main(int argc, char** argv) {
    try {
        return kraneol::bench::Run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "kraneol_level_bench: " << e.what() << "\n";
        return 1;
    }
}
