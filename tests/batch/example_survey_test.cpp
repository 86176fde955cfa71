// The worked example of examples/: the files its README shows are what the programs give.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "batch_program.h"

namespace kraneol {
namespace {

using test::BatchResult;
using test::Quoted;
using test::ReadFileBytes;

// Both tests compare output byte for byte with the files in the example folder, so a change on
// either side alone makes them fail.
class ExampleSurvey : public test::BatchProgramTest {};

TEST_F(ExampleSurvey, ReportAndStatisticsAreThoseOfTheExample) {
    const BatchResult corrected = Run("open " + Quoted(PathText(test::ExampleFile("survey.txt"))) +
                                      " write differences correct");
    ASSERT_EQ(corrected.status, 0) << corrected.err;
    EXPECT_EQ(corrected.err, "");  // no crossing beyond the tolerance
    EXPECT_EQ(corrected.out, ReadFileBytes(test::ExampleFile("survey.report")));

    // This run names no survey: stats reads the corrected table that the run above stored, so the
    // order of the two runs matters.
    const BatchResult stats = Run("stats");
    ASSERT_EQ(stats.status, 0) << stats.err;
    EXPECT_EQ(stats.out, ReadFileBytes(test::ExampleFile("survey.stats")));
}

#ifdef KRANEOL_GENSURVEY_EXE
// Compiled only when the build defines the path of the generator program.
TEST_F(ExampleSurvey, SurveyIsTheOneTheReadmeMakes) {
    const test::BatchResult run =
        test::RunCommandLine(Quoted(KRANEOL_GENSURVEY_EXE) + " 300 12 --blunders 0");
    // Stops here on failure, as partial output would only give a confusing difference.
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.out, ReadFileBytes(test::ExampleFile("survey.txt")));
}
#endif

}  // namespace
}  // namespace kraneol
