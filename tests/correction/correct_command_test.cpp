// kraneol-batch "correct" from end to end, as a user runs it: crossings imported from a text
// file, their differences computed, the correction run; the report compared byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "batch/batch_program.h"

namespace kraneol {
namespace {

using test::BatchResult;
using test::FixturePath;
using test::Quoted;
using test::ReadFileBytes;

constexpr const char* kBeyondTolerance = "Разница на пересечении превышает допустимую точность\n";

class CorrectCommand : public test::BatchProgramTest {
protected:
    // Imports the crossings of a fixture and computes their differences, then corrects.
    BatchResult ImportAndCorrect(const std::string& fixture) {
        return Run("open " + Quoted(FixturePath(fixture).string()) + " write differences correct");
    }
};

TEST_F(CorrectCommand, SingleCrossingGivesTheWholeReport) {
    const BatchResult run = ImportAndCorrect("correction/single_crossing.txt");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, ReadFileBytes(FixturePath("correction/single_crossing.report")));
}

TEST_F(CorrectCommand, SurveyOfFifteenCrossingsGivesTheGoldenReport) {
    const BatchResult run = ImportAndCorrect("correction/golden_survey.txt");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, kBeyondTolerance);
    EXPECT_EQ(run.out, ReadFileBytes(FixturePath("correction/golden_survey.report")));
}

// Nothing within the tolerance: the command fails before its report begins, so the report area
// still holds the file that was opened.
TEST_F(CorrectCommand, NothingBinnedFailsAndLeavesTheReportArea) {
    const BatchResult run = ImportAndCorrect("correction/beyond_tolerance.txt");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, std::string(kBeyondTolerance) + "Invalid floating point operation.\n");
    EXPECT_EQ(run.out, ReadFileBytes(FixturePath("correction/beyond_tolerance.txt")));
}

// The tables outlive a run of the program: the crossings imported by one run are corrected by
// the next, which reads the region variation afresh.
TEST_F(CorrectCommand, LaterRunCorrectsTheStoredCrossings) {
    ASSERT_EQ(Run("open " + Quoted(FixturePath("correction/single_crossing.txt").string()) +
                  " write differences")
                  .status,
              0);

    const BatchResult bad = Run("--variation 18nT correct");
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "'18nT' is not a valid floating point value.\n");
    EXPECT_EQ(bad.out, "");

    const BatchResult good = Run("correct");
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_EQ(good.out, ReadFileBytes(FixturePath("correction/single_crossing.report")));
}

}  // namespace
}  // namespace kraneol
