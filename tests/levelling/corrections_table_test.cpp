// The corrections table of each kind of method: figures per line, or none for the hourly one.
#include "levelling/corrections_table.h"

#include <gtest/gtest.h>

namespace kraneol {
namespace {

// Compares the CSV text that CorrectionsTable builds with literal strings, so column order, number
// format and the CRLF after every row are all fixed. A row joins two vectors by index: number,
// kind and reference time come from the LevellingLine, the figures from the LineCorrection at the
// same place. Both vectors therefore need the same length and order. One Levelling is filled,
// printed, then changed in place and printed again as hourly.
TEST(CorrectionsTable, HasTheLinesFiguresOrNoneForTheHourlyMethod) {
    const std::vector<LevellingLine> lines = {{101, true, 30600}, {1, false, 34200.5}};
    Levelling levelling{LevellingMethod::Network, LevellingModel::Drift, {{}, {}}, {}};
    levelling.lines[0].coefficients = {0.25, 0};
    levelling.lines[0].crossings = 2;
    levelling.lines[0].rmsResidual = 0.1;
    levelling.lines[1].coefficients = {-1.5, 1e-7};
    levelling.lines[1].crossings = 3;
    levelling.lines[1].rmsResidual = 3;
    // The first line's driftSe stays at its default and gives an empty cell, whereas its spanHours
    // of 0 is a figure and prints as 0.
    levelling.lines[0].constantSe = 0.5;
    levelling.lines[0].spanHours = 0;
    // Two flags in one mask come out as two words joined by a semicolon, which needs no quoting in
    // a comma-separated row.
    levelling.lines[0].notes = kConstantPoor | kShortSpan;
    levelling.lines[1].constantSe = 0.125;
    levelling.lines[1].driftSe = 2;
    levelling.lines[1].spanHours = 1.5;
    levelling.lines[1].notes = kDriftUndetermined;
    EXPECT_EQ(CorrectionsTable(lines, levelling),
              "line,kind,method,model,constant,drift,crossings,rms_residual,reference_time,"
              "constant_se,drift_se,span_hours,note\r\n"
              "101,control,network,drift,0.25,0,2,0.1,30600,0.5,,0,constant_poor;short_span\r\n"
              "1,survey,network,drift,-1.5,1e-07,3,3,34200.5,0.125,2,1.5,drift_undetermined\r\n");
    levelling.method = LevellingMethod::Hourly;
    levelling.model = LevellingModel::Step;
    // With no crossings the rms_residual cell must be empty, although rmsResidual still holds 3
    // here.
    levelling.lines[1].crossings = 0;
    // A fresh LineCorrection drops the coefficients, errors, span and notes set above; only the
    // crossings and their residual carry over.
    for (LineCorrection& line : levelling.lines) {
        LineCorrection hourly;
        hourly.crossings = line.crossings;
        hourly.rmsResidual = line.rmsResidual;
        line = hourly;
    }
    EXPECT_EQ(CorrectionsTable(lines, levelling),
              "line,kind,method,model,constant,drift,crossings,rms_residual,reference_time,"
              "constant_se,drift_se,span_hours,note\r\n"
              "101,control,hourly,step,,,2,0.1,30600,,,,\r\n"
              "1,survey,hourly,step,,,0,,34200.5,,,,\r\n");
}

// Each row names its line as the line data do; a name that CSV would split or trim is quoted.
TEST(CorrectionsTable, NamesTheLinesQuotedWhereCsvNeedsIt) {
    const std::vector<LevellingLine> lines = {
        {1, true, 0}, {2, false, 0}, {3, false, 0}, {4, false, 0}, {5, false, 0}};
    const Levelling levelling{
        LevellingMethod::Hourly, LevellingModel::Step, std::vector<LineCorrection>(5), {}};
    const LineNames names({{1, "TL3-2"}, {2, "FL 1,2"}, {3, "say \"x\""}, {4, " L4"}});
    const std::string table = CorrectionsTable(lines, levelling, names);
    // Skips the header row: the first CRLF ends it, and 2 is that pair's length.
    const std::string rows = table.substr(table.find("\r\n") + 2);
    EXPECT_EQ(rows,
              "TL3-2,control,hourly,step,,,0,,0,,,,\r\n"
              "\"FL 1,2\",survey,hourly,step,,,0,,0,,,,\r\n"
              "\"say \"\"x\"\"\",survey,hourly,step,,,0,,0,,,,\r\n"
              "\" L4\",survey,hourly,step,,,0,,0,,,,\r\n"
              "5,survey,hourly,step,,,0,,0,,,,\r\n");
}

}  // namespace
}  // namespace kraneol
