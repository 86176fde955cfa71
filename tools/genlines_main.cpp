// kraneol-genlines: writes a synthetic survey as line data in the XYZ exchange layout to stdout.

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "generator_arguments.h"
#include "line_survey_generator.h"

namespace {

using kraneol::bench::FinishOutput;
using kraneol::bench::ParseArgumentValue;
using kraneol::bench::ReadCountOrSeed;

// Printed to stdout for --help and to stderr after a wrong command line. The defaults quoted here
// are plain text, while the values used are those LineSurveyOptions starts with, so a change to
// one needs the same change to the other.
constexpr const char* kUsage =
    "Usage: kraneol-genlines POINTS SEED [options] > FILE.xyz\n"
    "Writes a survey of POINTS readings as line data: a comment \"/ X Y TIME FIELD\", then blocks\n"
    "\"Line N\" (survey lines, north-south) and \"Tie N\" (tie lines, east-west, from the first\n"
    "power of ten above the number of survey lines, plus 1) in the order they were flown, rows\n"
    "X Y TIME FIELD. The readings are an anomaly field plus a known daily variation plus noise;\n"
    "the same arguments give the same bytes.\n"
    "  --lines S        survey lines (default 200)\n"
    "  --ties T         tie lines (default 10)\n"
    "  --spacing M      distance between survey lines, m (default 100); the area is a square\n"
    "                   of side S x M\n"
    "  --speed V        speed along the lines and between them, m/s (default 60)\n"
    "  --turn SECONDS   time of a turn between two lines (default 120)\n"
    "  --start HOURS    time of day at which the survey starts (default 7)\n"
    "  --time FORM      TIME as seconds of the day (seconds, the default), decimal hours\n"
    "                   (hours) or hh:mm:ss.ss (clock)\n"
    "  --amplitude A    range of the daily variation over the day, nT (default 30)\n"
    "  --noise N        standard deviation of the noise on each reading, nT (default 0.5)\n"
    "  --gaps P         share of readings written as a gap \"*\", 0..1 (default 0)\n"
    "  --offsets SD     each line gets a constant offset drawn with this standard deviation,\n"
    "                   nT (default 0)\n"
    "  --drifts SD      each line (each flight) gets a linear drift in time drawn with this\n"
    "                   standard deviation, nT/h from its first reading (default 0)\n"
    "  --errors-on all|survey  which lines get the offsets and drifts (default all; survey:\n"
    "                   the tie lines stay clean)\n"
    "  --truth FILE     writes each line's offset and drift to FILE as CSV:\n"
    "                   line,kind,offset,drift,start_time (kind tie or survey, start_time the\n"
    "                   time of day of its first reading, s)\n"
    "  --base FILE      writes the base station's record of the same daily variation to FILE\n"
    "                   as CSV: time,field, a reading every --base-interval seconds from a\n"
    "                   minute before the first reading to a minute after the last, the field\n"
    "                   49500 nT plus the variation plus its own noise, TIME as --time says\n"
    "  --base-interval SECONDS  between the base readings, 0.1..3600 (default 10)\n"
    "  --base-noise N   standard deviation of the base readings' noise, nT (default 0.1)\n"
    "Numbers are written with \".\" as decimal separator.\n";

// Returns 2 so that main can end with "return UsageError(...)". A file or stdout that cannot be
// written ends with 1 instead.
int UsageError(const std::string& what) {
    std::cerr << "kraneol-genlines: " << what << "\n" << kUsage;
    return 2;
}

}  // namespace

// Options may stand before, between or after POINTS and SEED, and a repeated option overrides the
// earlier one. Nothing is generated until the whole command line has been read. The base file is
// then opened, the survey written, the truth file written, and stdout checked last.
int main(int argc, char** argv) {
    kraneol::bench::WriteStdoutAsBytes();
    kraneol::bench::LineSurveyOptions options;
    std::string truthFile;
    std::string baseFile;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (arg.starts_with("--")) {
            if (i + 1 >= argc) return UsageError(std::string(arg) + " needs a value");
            // The next argument is taken as the value whatever it looks like, so "--lines --ties"
            // complains about the number "--ties". This happens before the name is looked up: an
            // unknown option at the very end is reported as lacking a value.
            const std::string_view text = argv[++i];
            if (arg == "--lines" || arg == "--ties") {
                int& count = arg == "--lines" ? options.surveyLines : options.tieLines;
                // The parse writes straight into the options field through the reference. A text
                // such as "12x" may leave 12 there, which does not matter because the program ends
                // at once.
                if (!ParseArgumentValue(text, count) || count < 1)
                    return UsageError(std::string(arg) +
                                      ": not a whole number >= 1: " + std::string(text));
                continue;
            }
            if (arg == "--errors-on") {
                if (text != "all" && text != "survey")
                    return UsageError("--errors-on takes all or survey");
                options.tieErrors = text == "all";
                continue;
            }
            if (arg == "--truth" || arg == "--base") {
                (arg == "--truth" ? truthFile : baseFile) = std::string(text);
                continue;
            }
            if (arg == "--time") {
                using kraneol::bench::TimeForm;
                if (text == "seconds")
                    options.timeForm = TimeForm::SecondsOfDay;
                else if (text == "hours")
                    options.timeForm = TimeForm::DecimalHours;
                else if (text == "clock")
                    options.timeForm = TimeForm::Clock;
                else
                    return UsageError("--time takes seconds, hours or clock");
                continue;
            }
            // Maps each remaining option to the field it sets, so that one parse and one range
            // check serve them all. A new numeric option needs only a line here, unless its unit
            // differs from the field's, as with --start.
            double* target = arg == "--spacing"         ? &options.lineSpacing
                             : arg == "--speed"         ? &options.speed
                             : arg == "--turn"          ? &options.turnSeconds
                             : arg == "--start"         ? &options.startSecond
                             : arg == "--amplitude"     ? &options.amplitude
                             : arg == "--noise"         ? &options.noise
                             : arg == "--gaps"          ? &options.gapRate
                             : arg == "--offsets"       ? &options.lineOffset
                             : arg == "--drifts"        ? &options.lineDrift
                             : arg == "--base-interval" ? &options.baseInterval
                             : arg == "--base-noise"    ? &options.baseNoise
                                                        : nullptr;
            if (target == nullptr) return UsageError("unknown option " + std::string(arg));
            // from_chars accepts "inf" and "nan", hence the test for finite values. Only the limit
            // common to all these options is checked here. Narrower ones, such as a speed above 0
            // or a share of gaps up to 1, are left to GenerateLineSurvey, which throws.
            if (!ParseArgumentValue(text, *target) || !std::isfinite(*target) || *target < 0)
                return UsageError(std::string(arg) + ": not a number >= 0: " + std::string(text));
            if (arg == "--start") {
                // The limit is tested while the value is still in hours; the field holds seconds.
                // For example 7.5 becomes 27000, and 24 is refused because it belongs to the next
                // day.
                if (*target >= 24) return UsageError("--start takes an hour of the day, 0..24");
                *target *= 3600.0;
            }
            continue;
        }
        // A single dash does not make an option: "-5" arrives here and is refused as a count,
        // since an unsigned number takes no sign. A third positional argument is refused too, so
        // the count below can only fall short of 2, not exceed it.
        const std::string wrong =
            ReadCountOrSeed(arg, "POINTS", positional, options.points, options.seed);
        if (!wrong.empty()) return UsageError(wrong);
    }
    if (positional != 2) return UsageError("POINTS and SEED are needed");

    // Has to come before the survey's first output, as the effect of a later call is left to the
    // implementation. It lets std::cout buffer on its own instead of following C stdio.
    std::ios::sync_with_stdio(false);
    std::vector<kraneol::bench::LineTruth> truth;
    std::ofstream base;
    // Opened before generation so that a path that cannot be written is reported before any of the
    // survey reaches stdout. Binary mode keeps "\n" line ends on every system, as for stdout.
    if (!baseFile.empty()) {
        base.open(baseFile, std::ios::binary);
        if (!base) {
            std::cerr << "kraneol-genlines: cannot write " << baseFile << ": "
                      << std::strerror(errno) << "\n";
            return 1;
        }
    }
    // GenerateLineSurvey checks the options before it writes anything, so options that parse but
    // do not fit together end as a usage error with no survey rows on stdout. For example, 300
    // points over the default 210 lines are fewer than 2 a line.
    try {
        kraneol::bench::GenerateLineSurvey(std::cout, options, &truth,
                                           baseFile.empty() ? nullptr : &base);
    } catch (const std::exception& e) {
        return UsageError(e.what());
    }
    if (!baseFile.empty()) {
        // Closing flushes what is still buffered. Testing the stream afterwards catches a failure
        // of this flush as well as one of any earlier write.
        base.close();
        if (!base) {
            std::cerr << "kraneol-genlines: cannot write " << baseFile << ": "
                      << std::strerror(errno) << "\n";
            return 1;
        }
    }
    if (!truthFile.empty()) {
        std::ofstream file(truthFile, std::ios::binary);
        file << "line,kind,offset,drift,start_time\n";
        char number[64];
        // Without a precision, to_chars gives the shortest text that reads back as the same
        // double, so the truth file loses nothing to rounding. It writes no terminating zero,
        // hence the returned end pointer. The buffer is shared, but each result is copied into its
        // own string before the next call.
        const auto shortest = [&number](double value) {
            return std::string(number, std::to_chars(number, number + sizeof number, value).ptr);
        };
        // Rows follow the order in which the lines were flown, not their numbers, because the
        // generator records each line as it starts it.
        for (const auto& line : truth) {
            file << line.number << (line.tie ? ",tie," : ",survey,") << shortest(line.offset) << ','
                 << shortest(line.drift) << ',' << shortest(line.startSecond) << '\n';
        }
        file.close();
        if (!file) {
            std::cerr << "kraneol-genlines: cannot write " << truthFile << ": "
                      << std::strerror(errno) << "\n";
            return 1;
        }
    }
    // Checked even when the side files succeeded, so a full disk or a closed pipe behind stdout
    // still gives status 1.
    return FinishOutput("kraneol-genlines");
}
