// kraneol-batch cross on small line data files, its output compared with an expected file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "batch_program.h"
#include "exchange/line_data_format.h"

namespace kraneol {
namespace {

using test::BatchResult;
using test::FixturePath;
using test::Quoted;
using test::ReadFileBytes;
using test::WriteFileBytes;

using BatchCross = test::BatchProgramTest;

// Already quoted for the shell, so the result can be joined straight into a command line.
std::string Fixture(const std::string& name) {
    return Quoted(PathText(FixturePath("linedata/" + name)));
}

// The XYZ and CSV tests share this one file, so both input formats must lead to identical bytes.
std::string Expected() { return ReadFileBytes(FixturePath("linedata/survey_crossings.txt")); }

// No --sheet is given here, yet the output must equal that of the CSV runs, which pass --sheet
// survey.
TEST_F(BatchCross, XyzFileGivesTheExpectedCrossingLines) {
    const BatchResult run = Run("cross " + Fixture("survey.xyz"));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Expected());
    EXPECT_EQ(run.err, "");
}

TEST_F(BatchCross, CsvFileWithItsOptionsGivesTheSameLines) {
    const BatchResult run =
        Run("cross " + Fixture("survey.csv") + " --sheet survey --columns control=tie");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Expected());
}

// Column 2 gets no role in this list, and no column is named for control.
TEST_F(BatchCross, ControlListAndColumnPositions) {
    // Without its control column the CSV names its tie lines by --control; the roles by position.
    const BatchResult run = Run("cross " + Fixture("survey.csv") +
                                " --control 900,901 --sheet survey --time seconds --columns "
                                "line=1,x=3,y=4,time=5,field=6");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Expected());
}

// The limit equals the length of the tie line segments, so they sit right on the boundary while
// the survey segments are beyond it.
TEST_F(BatchCross, LongSegmentsBreakTheTrack) {
    // Every segment of the survey lines is longer than 100, those of the tie lines are 100.
    const BatchResult run = Run("cross " + Fixture("survey.xyz") + " --max-segment 100");
    EXPECT_EQ(run.status, 0) << run.err;
    // The whole output is compared, so a second crossing would fail the test too. The readings are
    // printed with eight decimals.
    EXPECT_EQ(run.out, "survey 901 2 15 50010.00000000 10 50007.66666667\n");
}

// Here cross takes the place of open: its lines feed write, differences and report within one run.
TEST_F(BatchCross, RunsASurveyEndToEnd) {
    const BatchResult run =
        Run("cross " + Fixture("survey.xyz") + " --sheet 100-03-1 write differences report");
    EXPECT_EQ(run.status, 0) << run.err;
    // The sheet in the headings is the one given by --sheet. Only the headings are looked for, one
    // for each tie line, not the figures under them.
    EXPECT_NE(run.out.find("      Контрольный галс 900     Планшет 100-03-1\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("      Контрольный галс 901     Планшет 100-03-1\n"), std::string::npos);
}

TEST_F(BatchCross, FaultyFileFailsWithItsLine) {
    WriteFileBytes(Scratch("bad.xyz"), "Tie 1\n0 0 36000 1\n0 1 36000 1,5\n");
    // The open command comes first to put known text in the report area before cross fails.
    const BatchResult run = Run("open " + Fixture("survey_crossings.txt") + " cross " +
                                Quoted(PathText(Scratch("bad.xyz"))));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "bad.xyz, line 3: '1,5' is not a number (column FIELD)\n");
    // The report area keeps what the earlier command put there.
    EXPECT_EQ(run.out, Expected());
}

// An option without its value ends with status 2, a value that is present but not understood with
// status 1.
TEST_F(BatchCross, OptionsNeedTheirValues) {
    const BatchResult run = Run("cross " + Fixture("survey.xyz") + " --sheet");
    EXPECT_EQ(run.status, 2);
    // Only the first line of the message is compared, so what follows it may change freely.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "kraneol-batch: --sheet needs a value");
    const BatchResult time = Run("cross " + Fixture("survey.xyz") + " --time minutes");
    EXPECT_EQ(time.status, 1);
    EXPECT_EQ(time.err, "--time: 'minutes' is not seconds, hours or clock.\n");
}

TEST_F(BatchCross, HelpDocumentsTheCommand) {
    const BatchResult run = Run("--help");
    EXPECT_EQ(run.status, 0);
    for (const char* text :
         {"cross FILE [CROSS OPTIONS]", "--sheet TEXT", "--control N,N,...",
          "--columns ROLE=COLUMN", "--time seconds|hours|clock", "--max-segment LENGTH"})
        EXPECT_NE(run.out.find(text), std::string::npos) << text;
    // Every layout of the table, in its order, whatever the breaks of the lines.
    std::string joined = run.out;
    std::replace(joined.begin(), joined.end(), '\n', ' ');
    EXPECT_NE(joined.find("FILE is " + LineDataFormatsDescription() + ". "), std::string::npos)
        << run.out;
}

}  // namespace
}  // namespace kraneol
