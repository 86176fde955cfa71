// kraneol-gensurvey: writes a synthetic survey of N crossings in the crossing lines text format to
// stdout.

#include <cerrno>
#include <cmath>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include "generator_arguments.h"
#include "survey_generator.h"

namespace {

// The two defaults named here must agree with the initial values of SurveyOptions.
constexpr const char* kUsage =
    "Usage: kraneol-gensurvey N SEED [--amplitude A] [--blunders P] > FILE\n"
    "Writes N crossing lines (map sheet, control line, survey line, hour and reading on the\n"
    "control line, hour and reading on the crossing line), the same for the same arguments.\n"
    "  --amplitude A  range of the daily variation over the day, nT (default 30; keep it below\n"
    "                 about 45 so that only the blunders exceed the 54 nT tolerance)\n"
    "  --blunders P   share of crossings with a blunder beyond the tolerance, 0..1 (default 0.03)\n"
    "Readings are written with \".\" as decimal separator: import them with a locale that uses\n"
    "\".\" (LC_ALL=C).\n";

using kraneol::bench::FinishOutput;
using kraneol::bench::ParseArgumentValue;
using kraneol::bench::ReadCountOrSeed;

// Returns 2, apart from the 1 that FinishOutput gives when the survey cannot be written.
int UsageError(const std::string& what) {
    std::cerr << "kraneol-gensurvey: " << what << "\n" << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    kraneol::bench::WriteStdoutAsBytes();
    kraneol::bench::SurveyOptions options;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        // These are the only options taken here. Any other text goes on to ReadCountOrSeed, so a
        // misspelt option is reported as a wrong N or SEED, or as an unexpected argument.
        if (arg == "--amplitude" || arg == "--blunders") {
            if (i + 1 >= argc) return UsageError(std::string(arg) + " needs a value");
            double value = 0;
            // The index moves on inside the condition, so argv[i] in the message is already the
            // value. isfinite is needed because "inf" and "nan" parse as numbers.
            if (!ParseArgumentValue(argv[++i], value) || !std::isfinite(value) || value < 0)
                return UsageError(std::string(arg) + ": not a number >= 0: " + argv[i]);
            if (arg == "--amplitude") {
                options.amplitude = value;
            } else {
                // Only the share has an upper limit; both 0 and 1 are accepted.
                if (value > 1) return UsageError("--blunders takes a share between 0 and 1");
                options.blunderRate = value;
            }
            continue;
        }
        const std::string wrong =
            ReadCountOrSeed(arg, "N", positional, options.crossings, options.seed);
        if (!wrong.empty()) return UsageError(wrong);
    }
    // A third positional argument has been refused in the loop, so this catches only missing ones.
    if (positional != 2) return UsageError("N and SEED are needed");

    // Must precede the first survey output.
    std::ios::sync_with_stdio(false);
    kraneol::bench::GenerateSurvey(std::cout, options);
    // Flushes cout first, so that a full disk, for example, ends in status 1 and not in a silently
    // short file.
    return FinishOutput("kraneol-gensurvey");
}
