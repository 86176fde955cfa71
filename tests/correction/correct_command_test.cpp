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

// The one crossing of each fixture beyond 3 x 18: 52024.0 - 52090.1 and 100 - 20.
constexpr const char* kBeyondTolerance =
    "Разница на пересечении превышает допустимую точность: планшет N-38-1, контрольный галс 3, "
    "галс 5, разность -66.1\n";
constexpr const char* kNothingWithin =
    "Разница на пересечении превышает допустимую точность: планшет N-38-1, контрольный галс 1, "
    "галс 1, разность 80\n";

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

// Under --lang en the same figures come with English texts; --lang ru is the default, byte for
// byte, and the crossings file read is the same in both.
TEST_F(CorrectCommand, LanguageOptionChoosesTheReportsTexts) {
    const std::string commands = "open " +
                                 Quoted(FixturePath("correction/golden_survey.txt").string()) +
                                 " write differences correct";
    const BatchResult english = Run("--lang en " + commands);
    EXPECT_EQ(english.status, 0) << english.err;
    EXPECT_EQ(english.err,
              "The difference at the crossing exceeds the allowed accuracy: map sheet N-38-1, "
              "control line 3, survey line 5, difference -66.1\n");
    EXPECT_EQ(english.out, ReadFileBytes(FixturePath("correction/golden_survey.en.report")));

    const BatchResult russian = Run("--lang ru " + commands);
    EXPECT_EQ(russian.status, 0) << russian.err;
    EXPECT_EQ(russian.err, kBeyondTolerance);
    EXPECT_EQ(russian.out, ReadFileBytes(FixturePath("correction/golden_survey.report")));
}

TEST_F(CorrectCommand, UnknownLanguageIsAUsageError) {
    for (const char* value : {"de", "EN", "english"}) {
        const BatchResult run = Run(std::string("--lang ") + value + " report");
        EXPECT_EQ(run.status, 2) << value;
        EXPECT_EQ(run.out, "") << value;
        EXPECT_NE(run.err.find(std::string("--lang takes ru or en, not '") + value + "'"),
                  std::string::npos)
            << run.err;
    }
}

// Nothing within the tolerance: the command fails before its report begins, so the report area
// still holds the file that was opened.
TEST_F(CorrectCommand, NothingBinnedFailsAndLeavesTheReportArea) {
    const BatchResult run = ImportAndCorrect("correction/beyond_tolerance.txt");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, std::string(kNothingWithin) + "Invalid floating point operation.\n");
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
