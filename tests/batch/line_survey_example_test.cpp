// A survey from its line data to its corrections, as examples/ shows it: kraneol-genlines writes
// line data that carry a known daily variation, and cross, write, differences and correct must
// find that variation again.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "batch_program.h"
#include "survey_generator.h"

namespace kraneol {
namespace {

using test::BatchResult;
using test::Quoted;
using test::ReadFileBytes;

// The arguments with which the README makes examples/lines.xyz.
constexpr const char* kExampleArguments = "6600 12 --lines 120 --ties 12 --spacing 500";

// The known variation of hour h (0..23): the generator's curve averaged over the hour, as the
// readings that fall into hour h see it.
double HourlyVariation(int hour, double amplitude) {
    constexpr int kSteps = 600;
    double sum = 0;
    for (int k = 0; k < kSteps; ++k)
        sum += bench::DailyVariation(hour + (k + 0.5) / kSteps, amplitude);
    return sum / kSteps;
}

// The 24 numbers of the line after the report's "Поправки сглаженные".
std::vector<double> SmoothedCorrections(const std::string& report) {
    const std::string title = "Поправки сглаженные\n";
    const std::size_t at = report.find(title);
    if (at == std::string::npos) return {};
    std::istringstream row(
        report.substr(at + title.size(), report.find('\n', at + title.size()) - at - title.size()));
    std::vector<double> values;
    for (double value; row >> value;) values.push_back(value);
    return values;
}

// The number at the end of the report line that starts with `title`, or NaN.
double ReportFigure(const std::string& report, const std::string& title) {
    const std::size_t at = report.find("\n" + title + " ");
    if (at == std::string::npos) return std::nan("");
    return std::stod(report.substr(at + title.size() + 2));
}

// How far the corrections lie from the known hourly variation: the mean offset (the indirect
// method fixes the variation only up to a constant, which cancels in every difference) and the
// RMS of what is left.
struct Recovery {
    double offset = 0;
    double rms = 0;
};

Recovery Compare(const std::vector<double>& corrections, double amplitude) {
    Recovery r;
    for (int h = 0; h < 24; ++h) r.offset += corrections[h] - HourlyVariation(h, amplitude);
    r.offset /= 24;
    for (int h = 0; h < 24; ++h) {
        const double miss = corrections[h] - HourlyVariation(h, amplitude) - r.offset;
        r.rms += miss * miss;
    }
    r.rms = std::sqrt(r.rms / 24);
    return r;
}

std::size_t LineCount(const std::string& text) {
    std::size_t count = 0;
    for (char c : text) count += c == '\n';
    return count;
}

class LineSurveyExample : public test::BatchProgramTest {
protected:
    // Writes kraneol-genlines' survey for `arguments` into the scratch folder.
    std::string Generate(const std::string& arguments, const std::string& name) {
        const std::string file = PathText(Scratch(name));
        int status = 0;
        test::CommandOutput(Quoted(KRANEOL_GENLINES_EXE) + " " + arguments + " > " + Quoted(file),
                            status);
        EXPECT_EQ(status, 0) << arguments;
        return file;
    }
};

TEST_F(LineSurveyExample, ExampleFilesAreWhatTheProgramsGive) {
    int status = 0;
    const std::string lines =
        test::CommandOutput(Quoted(KRANEOL_GENLINES_EXE) + " " + kExampleArguments, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(lines, ReadFileBytes(test::ExampleFile("lines.xyz")));

    const BatchResult corrected = Run("cross " + Quoted(PathText(test::ExampleFile("lines.xyz"))) +
                                      " write differences correct");
    ASSERT_EQ(corrected.status, 0) << corrected.err;
    EXPECT_EQ(corrected.err, "");  // no crossing beyond the tolerance, no collinear overlap
    EXPECT_EQ(corrected.out, ReadFileBytes(test::ExampleFile("lines.report")));
}

// Line data -> cross -> write -> differences -> correct: every survey line crosses every tie
// line once, and the smoothed corrections follow the known hourly variation within `rms` nT
// whatever the form of the times. The method alone, on exact hourly values, misses the curve by
// 0.48 nT RMS at an amplitude of 30 nT (0.64 at 45): it smooths over three hours and rounds to
// whole nT.
TEST_F(LineSurveyExample, CorrectionRecoversTheKnownHourlyVariation) {
    struct Case {
        const char* arguments;  // of kraneol-genlines; empty: examples/lines.xyz
        double amplitude;
        std::size_t crossings;  // 0: at least 97 % of the 200 × 10
        double rms;
    };
    const Case cases[] = {
        {"", 30, 120 * 12, 1.3},
        {"200000 1", 30, 200 * 10, 1.25},
        {"200000 2 --time clock --start 13.5", 30, 200 * 10, 1.25},
        {"200000 3 --time hours --noise 1", 30, 200 * 10, 1.25},
        {"200000 4 --amplitude 0", 0, 200 * 10, 0.5},
        {"200000 5 --amplitude 45 --gaps 0.003", 45, 0, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.arguments ? c.arguments : kExampleArguments);
        const std::string file = *c.arguments ? Generate(c.arguments, "lines.xyz")
                                              : PathText(test::ExampleFile("lines.xyz"));
        const std::string crossingLines = PathText(Scratch("crossings.txt"));
        const BatchResult run = Run("cross " + Quoted(file) + " save " + Quoted(crossingLines) +
                                    " write differences correct");
        ASSERT_EQ(run.status, 0) << run.err;
        const std::size_t found = LineCount(ReadFileBytes(crossingLines));
        if (c.crossings != 0) {
            EXPECT_EQ(found, c.crossings);
        } else {
            EXPECT_TRUE(found >= 1940 && found < 2000) << found << " crossings, gaps break some";
        }

        const std::vector<double> corrections = SmoothedCorrections(run.out);
        ASSERT_EQ(corrections.size(), 24u) << run.out;
        const Recovery recovery = Compare(corrections, c.amplitude);
        EXPECT_LT(recovery.rms, c.rms) << "offset " << recovery.offset;
        EXPECT_LT(std::fabs(recovery.offset), 4.0);

        const double before = ReportFigure(run.out, "Точность измерений на галсе до исправления");
        const double after = ReportFigure(run.out, "Точность измерений на галсе после исправления");
        EXPECT_LT(after, 2.0) << "before correction " << before;
        if (c.amplitude > 0) {
            EXPECT_GT(before, 4 * after);
        }
    }
}

}  // namespace
}  // namespace kraneol
