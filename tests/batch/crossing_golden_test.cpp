// kraneol-batch run on crossing files, its output compared byte for byte with expected files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "batch_program.h"

namespace kraneol {
namespace {

using test::BatchResult;
using test::FixturePath;
using test::Quoted;
using test::ReadFileBytes;
using test::WithCrLf;
using test::WriteFileBytes;

// The one crossing of crossings.txt beyond 3 x 18: 47830.25 - 47760.
std::string BeyondTolerance(const std::string& sheet) {
    return "Разница на пересечении превышает допустимую точность: планшет " + sheet +
           ", контрольный галс 3, галс 103, разность 70.25\n";
}

using BatchCrossings = test::BatchProgramTest;

std::string Fixture(const std::string& name) { return Quoted(FixturePath(name).string()); }

// A crossing beyond tolerance is a warning: the run still ends with status 0, the report goes to
// stdout and the message to stderr, so the two streams are compared apart.
TEST_F(BatchCrossings, ReportOfImportedCrossingsMatchesExpectedFile) {
    const BatchResult run = Run("open " + Fixture("crossings.txt") + " write differences report");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, ReadFileBytes(FixturePath("crossings_report.txt")));
    EXPECT_EQ(run.err, BeyondTolerance("Лист-А"));
}

// The saved file is held to the same fixture as the printed report, with its breaks turned to CR
// LF, so one expected file serves both tests.
TEST_F(BatchCrossings, SavedReportHasCrLfBreaks) {
    const auto saved = Scratch("saved report");
    const BatchResult run = Run("open " + Fixture("crossings.txt") +
                                " write differences report save " + Quoted(saved.string()));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(saved), WithCrLf(ReadFileBytes(FixturePath("crossings_report.txt"))));
}

// The expected names are UTF-8 literals of this source, so they match only if the import converted
// the Cp1251 bytes; Ё and № lie outside the run of letters А to я.
TEST_F(BatchCrossings, Cp1251FileImportsWithItsCyrillicSheets) {
    const BatchResult run =
        Run("open " + Fixture("crossings_cp1251.txt") + " write differences report");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("      Контрольный галс 3     Планшет Лист-А\n"), std::string::npos);
    EXPECT_NE(run.out.find("      Контрольный галс 7     Планшет Ёлка-№1\n"), std::string::npos);
    EXPECT_EQ(run.err, BeyondTolerance("Лист-Б"));
}

// The three runs share stored crossings, so their order matters: a good import is written, a bad
// one fails, and a report without "open" must still show the first.
TEST_F(BatchCrossings, FailedImportKeepsTheCrossingsOfTheLastGoodOne) {
    ASSERT_EQ(Run("open " + Fixture("crossings.txt") + " write").status, 0);
    WriteFileBytes(Scratch("bad.txt"), "A 1 2 3 4 5 6\r\nB 1 2 3 4,5 5 6\r\n");

    const BatchResult failed = Run("open " + Quoted(Scratch("bad.txt").string()) + " write");
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err,
              "'4,5' is not a valid floating point value.\n"
              "kraneol-batch: the failing line is line 2 of the report area\n");

    const BatchResult report = Run("differences report");
    EXPECT_EQ(report.status, 0) << report.err;
    EXPECT_EQ(report.out, ReadFileBytes(FixturePath("crossings_report.txt")));
}

}  // namespace
}  // namespace kraneol
