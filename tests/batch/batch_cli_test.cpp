#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "batch_program.h"
#include "data/survey_tables.h"
#include "dbf/dbf.h"

// Runs the kraneol-batch program itself, as a user or a script would.
namespace kraneol {
namespace {

using test::BatchResult;
using test::FixturePath;
using test::Quoted;
using test::ReadFileBytes;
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
    const BatchResult run = RunProgram("--help", scratch);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("Usage: kraneol-batch", 0), 0u) << run.out;
    EXPECT_EQ(run.err, "");
}

#ifdef KRANEOL_OPENMP_WAIT_DEFAULT
// The spin of libgomp's idle threads, as libgomp itself tells it (the last of its listings: a
// library the program loads may bring a libgomp of its own, which tells its own first).
std::string SpinCountThatLibgompRead(const std::string& err) {
    const std::string key = "GOMP_SPINCOUNT = '";
    const auto at = err.rfind(key);
    if (at == std::string::npos) return "(none in: " + err + ")";
    const auto begin = at + key.size();
    return err.substr(begin, err.find('\'', begin) - begin);
}

// The program sets a short spin before libgomp reads its environment, unless the user set the
// wait: idle threads that spin for milliseconds take the cores of a busy computer.
TEST(BatchCliTest, IdleThreadsSpinShortlyUnlessTheUserSetTheirWait) {
    struct Case {
        const char* name;
        const char* value;
        const char* spinCount;
    };
    const Case cases[] = {
        {nullptr, nullptr, "10000"},
        {"GOMP_SPINCOUNT", "5", "5"},
        {"OMP_WAIT_POLICY", "passive", "0"},
        {"OMP_WAIT_POLICY", "active", "30000000000"},
    };
    // This test program sets the short spin in its own environment too, which its children
    // would inherit.
    const auto keptSpinCount = test::Environment("GOMP_SPINCOUNT");
    const auto keptPolicy = test::Environment("OMP_WAIT_POLICY");
    test::SetEnvironment("OMP_DISPLAY_ENV", "verbose");
    for (const Case& c : cases) {
        test::SetEnvironment("GOMP_SPINCOUNT", std::nullopt);
        test::SetEnvironment("OMP_WAIT_POLICY", std::nullopt);
        if (c.name != nullptr) test::SetEnvironment(c.name, std::string(c.value));
        TempDir scratch;
        const BatchResult run = RunProgram("--help", scratch);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(SpinCountThatLibgompRead(run.err), c.spinCount)
            << (c.name != nullptr ? c.name : "nothing set");
    }
    test::SetEnvironment("OMP_DISPLAY_ENV", std::nullopt);
    test::SetEnvironment("GOMP_SPINCOUNT", keptSpinCount);
    test::SetEnvironment("OMP_WAIT_POLICY", keptPolicy);
}
#endif

TEST(BatchCliTest, FreshDatabaseDirectoryIsCreatedWithTheThreeTables) {
    TempDir scratch;
    const auto db = scratch / "new" / "quelt";
    const BatchResult run = RunProgram("--db " + Quoted(db.string()) + " clear", scratch);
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
            tables.crossings.Append();
            tables.crossing.planshet.SetText("М-" + std::to_string(i));
            tables.crossings.Post();
        }
        tables.correctedCrossings.Append();
        tables.corrected.tkg.SetNumber(1);
        tables.correctedCrossings.Post();
        tables.CloseAll();
    }
    const BatchResult run = RunProgram("--db " + Quoted(db.string()) + " clear", scratch);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(RecordCountOf(db, kCrossingsFile, CrossingsLayout()), 0);
    EXPECT_EQ(RecordCountOf(db, kCorrectedFile, CorrectedLayout()), 1);
}

// write and clear keep the table they replace as Cross.bak; restore swaps the two and tells
// both counts, and a second restore undoes the first.
TEST(BatchCliTest, RestoreSwapsTheTableWithTheOneKeptByWriteOrClear) {
    TempDir scratch;
    const auto db = scratch / "quelt";
    const std::string dbArgument = "--db " + Quoted(db.string());
    const std::string crossings = Quoted(test::FixturePath("crossings.txt").string());
    ASSERT_EQ(RunProgram(dbArgument + " open " + crossings + " write", scratch).status, 0);
    EXPECT_EQ(RecordCountOf(db, kCrossingsFile, CrossingsLayout()), 20);
    EXPECT_EQ(RecordCountOf(db, kPreviousCrossingsFile, CrossingsLayout()), 0);
    ASSERT_EQ(RunProgram(dbArgument + " clear", scratch).status, 0);
    EXPECT_EQ(RecordCountOf(db, kCrossingsFile, CrossingsLayout()), 0);
    EXPECT_EQ(RecordCountOf(db, kPreviousCrossingsFile, CrossingsLayout()), 20);

    struct Step {
        int crossings;
        int previous;
    };
    for (const Step step : {Step{20, 0}, Step{0, 20}}) {
        const BatchResult run = RunProgram(dbArgument + " restore", scratch);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "Cross.dbf and Cross.bak swapped: Cross.dbf holds " +
                               std::to_string(step.crossings) + " records, Cross.bak " +
                               std::to_string(step.previous) + "\n");
        EXPECT_EQ(RecordCountOf(db, kCrossingsFile, CrossingsLayout()), step.crossings);
        EXPECT_EQ(RecordCountOf(db, kPreviousCrossingsFile, CrossingsLayout()), step.previous);
    }
}

TEST(BatchCliTest, RestoreWithNothingKeptFailsAndChangesNothing) {
    TempDir scratch;
    const auto db = scratch / "quelt";
    const BatchResult run = RunProgram("--db " + Quoted(db.string()) + " restore", scratch);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "Cannot open table " + (db / kPreviousCrossingsFile).string() + ": no such file.\n");
    EXPECT_EQ(RecordCountOf(db, kCrossingsFile, CrossingsLayout()), 0);
}

TEST(BatchCliTest, MissingTableFailsWithItsName) {
    TempDir scratch;
    const auto db = scratch / "quelt";
    EnsureDatabaseDirectory(db);
    std::filesystem::remove(db / kHourTableFile);
    const BatchResult run = RunProgram("--db " + Quoted(db.string()) + " clear", scratch);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "The database directory " + db.string() + " lacks some of its tables: time.DBF.\n");
    EXPECT_FALSE(std::filesystem::exists(db / kHourTableFile));
}

// A database directory that is a file, or an empty name, is refused with its name; nothing is
// made beside the file, and the program's own folder is not taken instead.
TEST(BatchCliTest, DatabaseDirectoryThatIsNoFolderIsRefused) {
    TempDir scratch;
    const auto file = scratch / "afile";
    test::WriteFileBytes(file, "a file");
    const BatchResult run = RunProgram("--db " + Quoted(PathText(file)) + " clear", scratch);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "The database directory " + PathText(file) + " is not a folder.\n");
    EXPECT_EQ(test::ReadFileBytes(file), "a file");

    const auto savedHome = test::Environment("HOME");
    test::SetEnvironment("HOME", PathText(scratch.path()));
    const BatchResult empty = RunProgram("--db \"\" clear", scratch);
    test::SetEnvironment("HOME", savedHome);
    EXPECT_EQ(empty.status, 2);
    EXPECT_EQ(empty.err.rfind("kraneol-batch: --db needs the name of a folder\n", 0), 0u)
        << empty.err;
    EXPECT_FALSE(std::filesystem::exists(scratch / "Kelmaro"));
}

TEST(BatchCliTest, ExistingEmptyFolderGetsTheThreeEmptyTables) {
    TempDir scratch;
    const auto db = scratch / "quelt";
    std::filesystem::create_directories(db);
    const BatchResult run = RunProgram("--db " + Quoted(db.string()) + " report", scratch);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(RecordCountOf(db, kCrossingsFile, CrossingsLayout()), 0);
    EXPECT_EQ(RecordCountOf(db, kHourTableFile, HourTableLayout()), 0);
    EXPECT_EQ(RecordCountOf(db, kCorrectedFile, CorrectedLayout()), 0);
}

// Without --db the program works in its own directory, D:\Kelmaro\quelt on Windows and
// ~/Kelmaro/quelt elsewhere, and the first run creates it with the three tables empty. On Windows
// the test runs only where D: is a scratch drive (scripts/test-windows maps it to a temporary
// folder and says so in KRANEOL_SCRATCH_DRIVE_D).
TEST(BatchCliTest, FirstRunCreatesTheDefaultDirectory) {
    TempDir scratch;
#ifdef _WIN32
    if (test::Environment("KRANEOL_SCRATCH_DRIVE_D") != "1")
        GTEST_SKIP() << "D: is not a scratch drive (KRANEOL_SCRATCH_DRIVE_D)";
    const std::filesystem::path db = "D:\\Kelmaro\\quelt";
    std::filesystem::remove_all("D:\\Kelmaro");
#else
    const auto savedHome = test::Environment("HOME");
    test::SetEnvironment("HOME", PathText(scratch.path()));
    const auto db = scratch / "Kelmaro" / "quelt";
#endif
    const BatchResult run = RunProgram("clear", scratch);
#ifndef _WIN32
    test::SetEnvironment("HOME", savedHome);
#endif
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(RecordCountOf(db, kCrossingsFile, CrossingsLayout()), 0);
    EXPECT_EQ(RecordCountOf(db, kHourTableFile, HourTableLayout()), 0);
    EXPECT_EQ(RecordCountOf(db, kCorrectedFile, CorrectedLayout()), 0);
    // The three tables, and the crossings table that "clear" replaced, kept.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(db))
        files.push_back(PathText(entry.path().filename()));
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files,
              (std::vector<std::string>{"Cross.bak", "Cross.dbf", "Cross_1.dbf", "time.DBF"}));
    EXPECT_EQ(RecordCountOf(db, kPreviousCrossingsFile, CrossingsLayout()), 0);
}

// Another program (here the test itself, a process apart from kraneol-batch) holds the crossings
// table open: neither "clear" nor the import may empty it, and the engine's message says why.
TEST(BatchCliTest, TableHeldByAnotherProgramIsNotEmptied) {
    TempDir scratch;
    const auto db = scratch / "quelt";
    const std::string crossings = Quoted(PathText(FixturePath("crossings.txt")));
    ASSERT_EQ(RunProgram("--db " + Quoted(PathText(db)) + " open " + crossings + " write", scratch)
                  .status,
              0);
    Table holder(kCrossingsFile, CrossingsLayout(), db);
    holder.Open();
    const int records = holder.RecordCount();
    ASSERT_GT(records, 0);
    // Each message says what the command was doing.
    for (const auto& [commands, action] : {std::pair<std::string, std::string>{"clear", "empty"},
                                           {"open " + crossings + " write", "write"}}) {
        SCOPED_TRACE(commands);
        const BatchResult run =
            RunProgram("--db " + Quoted(PathText(db)) + " " + commands, scratch);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "Cannot " + action + " table " + PathText(db / kCrossingsFile) +
                               ": it is open in another program.\n");
    }
    holder.Close();
    EXPECT_EQ(RecordCountOf(db, kCrossingsFile, CrossingsLayout()), records);
}

// Cyrillic folder and file names: the database directory, the crossings file and the saved report.
TEST(BatchCliTest, CyrillicNamesOpenAndSave) {
    TempDir scratch;
    const auto folder = scratch.path() / PathFromText("Съёмка №2");
    std::filesystem::create_directory(folder);
    const auto crossings = folder / PathFromText("пересечения.txt");
    std::filesystem::copy_file(FixturePath("crossings.txt"), crossings);
    const auto saved = folder / PathFromText("отчёт");
    const BatchResult run =
        RunProgram("--db " + Quoted(PathText(folder / PathFromText("база"))) + " open " +
                       Quoted(PathText(crossings)) + " write differences report save " +
                       Quoted(PathText(saved)),
                   scratch);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string expected = ReadFileBytes(FixturePath("crossings_report.txt"));
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(ReadFileBytes(saved), test::WithCrLf(expected));

    const BatchResult missing =
        RunProgram("--db " + Quoted(PathText(folder / PathFromText("база"))) + " open " +
                       Quoted(PathText(folder / PathFromText("нет.txt"))),
                   scratch);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err,
              "Cannot open file " + PathText(folder / PathFromText("нет.txt")) + ".\n");
}

class BatchFailureTest : public test::BatchProgramTest {};

// A blunder stops "differences" at its crossing; the second line says which crossing it is.
TEST_F(BatchFailureTest, DifferencesNameTheFailingCrossing) {
    test::WriteFileBytes(Scratch("survey.txt"),
                         "100-03-1 7 40 9 50001 10 50004\n"
                         "100-03-1 7 41 9 150001 10 50000\n"
                         "100-03-2 8 42 9 50002 10 50001\n");
    const BatchResult run =
        Run("open " + Quoted(Scratch("survey.txt").string()) + " write differences");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "Разница на пересечении превышает допустимую точность: планшет 100-03-1, "
              "контрольный галс 7, галс 41, разность 100001\n"
              "Value 10000200001 does not fit field 'SQUARE' (N 19.8)\n"
              "kraneol-batch: the failing crossing is record 2 (control line 7, survey line 41)\n");
}

// Saving over one of the program's tables is refused with both names, and the table stays a
// table.
TEST_F(BatchFailureTest, SaveOverAnOpenTableFails) {
    test::WriteFileBytes(Scratch("survey.txt"), "100-03-1 7 40 9 50001 10 50004\n");
    const auto cross = Scratch("db") / kCrossingsFile;
    const BatchResult run = Run("open " + Quoted(Scratch("survey.txt").string()) + " write save " +
                                Quoted(cross.string()));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Cannot create file " + cross.string() + ": it is " + cross.string() +
                           ", one of the program's tables.\n");
    EXPECT_EQ(RecordCountOf(Scratch("db"), kCrossingsFile, CrossingsLayout()), 1);
}

// An offending line of 1 MB is quoted in 200 characters.
TEST_F(BatchFailureTest, LongOffendingLineIsQuotedShort) {
    test::WriteFileBytes(Scratch("long.txt"), std::string(1000000, 'x') + "\n");
    const BatchResult run = Run("open " + Quoted(Scratch("long.txt").string()) + " write");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Line 1 has 1 field; a crossing line needs 7: '" + std::string(200, 'x') +
                           "…'\nkraneol-batch: the failing line is line 1 of the report area\n");
}

}  // namespace
}  // namespace kraneol
