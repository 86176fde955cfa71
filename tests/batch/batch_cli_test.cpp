#include <gtest/gtest.h>

#include <string>

#include "batch_program.h"
#include "data/survey_tables.h"

// Runs the kraneol-batch program itself, as a user or a script would.
namespace kraneol {
namespace {

using test::BatchRun;
using test::Quoted;
using test::RunProgram;
using test::TempDir;

int RecordCountOf(const std::filesystem::path& dir, const char* file,
                  const std::vector<FieldSpec>& layout) {
    Table table(file, layout, dir);
    table.Open();
    return table.RecordCount();
}

TEST(BatchCliTest, HelpPrintsTheUsage) {
    TempDir scratch;
    const BatchRun run = RunProgram("--help", scratch);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("Usage: kraneol-batch", 0), 0u) << run.out;
    EXPECT_EQ(run.err, "");
}

TEST(BatchCliTest, FreshDatabaseDirectoryIsCreatedWithTheThreeTables) {
    TempDir scratch;
    const auto db = scratch / "new" / "quelt";
    const BatchRun run = RunProgram("--db " + Quoted(db.string()) + " clear", scratch);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(RecordCountOf(db, kCrossingsFile, CrossingsLayout()), 0);
    EXPECT_EQ(RecordCountOf(db, kHourTableFile, HourTableLayout()), 0);
    EXPECT_EQ(RecordCountOf(db, kCorrectedFile, CorrectedLayout()), 0);
}

TEST(BatchCliTest, ClearEmptiesTheCrossingsTable) {
    TempDir scratch;
    const auto db = scratch / "quelt";
    EnsureDatabaseDirectory(db);
    {
        SurveyTables tables(db);
        tables.OpenAll();
        for (int i = 0; i < 4; ++i) {
            tables.Table1.Append();
            tables.Table1PLANSHET.SetText("М-" + std::to_string(i));
            tables.Table1.Post();
        }
        tables.Table3.Append();
        tables.Table3TKG.SetNumber(1);
        tables.Table3.Post();
        tables.CloseAll();
    }
    const BatchRun run = RunProgram("--db " + Quoted(db.string()) + " clear", scratch);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(RecordCountOf(db, kCrossingsFile, CrossingsLayout()), 0);
    EXPECT_EQ(RecordCountOf(db, kCorrectedFile, CorrectedLayout()), 1);
}

TEST(BatchCliTest, MissingTableFailsWithItsMessage) {
    TempDir scratch;
    const auto db = scratch / "quelt";
    EnsureDatabaseDirectory(db);
    std::filesystem::remove(db / kHourTableFile);
    const BatchRun run = RunProgram("--db " + Quoted(db.string()) + " clear", scratch);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Cannot open table " + (db / kHourTableFile).string() + ": no such file.\n");
}

}  // namespace
}  // namespace kraneol
