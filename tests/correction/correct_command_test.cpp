// kraneol-batch "correct" from end to end: the crossings are set up through the table API, then
// the program runs as a user would run it and its report is compared byte for byte.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "survey_database.h"
#include "test_support.h"

namespace kraneol {
namespace {

using test::FixturePath;
using test::Measured;
using test::ReadFileBytes;
using test::SurveyDatabase;

struct BatchResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs kraneol-batch on the database directory of `db` (whose tables it closes first) with the
// C locale, so the decimal separator is ".".
BatchResult RunCorrect(SurveyDatabase& db, const std::string& variation = "18") {
    db.tables().CloseAll();
    const auto out = db.directory().parent_path() / "stdout.txt";
    const auto err = db.directory().parent_path() / "stderr.txt";
    const std::string command = "LC_ALL=C '" KRANEOL_BATCH "' --db '" + db.directory().string() +
                                "' --variation '" + variation + "' correct >'" + out.string() +
                                "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    BatchResult result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadFileBytes(out);
    result.err = ReadFileBytes(err);
    return result;
}

TEST(CorrectCommand, SingleCrossingGivesTheWholeReport) {
    SurveyDatabase db;
    db.Add(Measured(3, 100, 5, 96));
    const BatchResult result = RunCorrect(db);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, ReadFileBytes(FixturePath("correction/single_crossing.report")));
}

TEST(CorrectCommand, SurveyOfFifteenCrossingsGivesTheGoldenReport) {
    SurveyDatabase db;
    for (const auto& crossing :
         test::ReadCrossingLines(FixturePath("correction/golden_survey.txt")))
        db.Add(crossing);
    const BatchResult result = RunCorrect(db);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, ReadFileBytes(FixturePath("correction/golden_survey.report")));
}

TEST(CorrectCommand, FailureShowsTheErrorBoxTextAndNoReport) {
    struct Case {
        const char* variation;
        const char* err;
    };
    for (const Case& c : {Case{"18", "Invalid floating point operation.\n"},
                          Case{"x", "'x' is not a valid floating point value.\n"}}) {
        SCOPED_TRACE(c.variation);
        SurveyDatabase db;
        db.Add(Measured(3, 100, 5, 20));
        const BatchResult result = RunCorrect(db, c.variation);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.err);
    }
}

}  // namespace
}  // namespace kraneol
