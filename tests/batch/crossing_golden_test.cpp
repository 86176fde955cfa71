// kraneol-batch run on crossing files, its output compared byte for byte with expected files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "test_support.h"

namespace kraneol {
namespace {

using test::FixturePath;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

constexpr const char* kBeyondTolerance = "Разница на пересечении превышает допустимую точность\n";

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (const char ch : text) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return quoted + "'";
}

struct BatchResult {
    int status;
    std::string out;
    std::string err;
};

// Runs kraneol-batch with `args` (already quoted) on the database directory of `dir`, in the C
// locale, so that the decimal separator is ".".
BatchResult RunKraneolBatch(const TempDir& dir, const std::string& args) {
    const std::string command =
        "LC_ALL=C " + Quote(KRANEOL_BATCH_BINARY) + " --db " + Quote((dir / "db").string()) + " " +
        args + " >" + Quote((dir / "out.txt").string()) + " 2>" + Quote((dir / "err.txt").string());
    const int raw = std::system(command.c_str());
    const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return {status, ReadFileBytes(dir / "out.txt"), ReadFileBytes(dir / "err.txt")};
}

std::string Fixture(const std::string& name) { return Quote(FixturePath(name).string()); }

std::string WithCrLf(const std::string& text) {
    std::string converted;
    for (const char ch : text) {
        if (ch == '\n') converted += '\r';
        converted += ch;
    }
    return converted;
}

TEST(BatchCrossings, ReportOfImportedCrossingsMatchesExpectedFile) {
    TempDir dir;
    const auto result =
        RunKraneolBatch(dir, "open " + Fixture("crossings.txt") + " write differences report");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, ReadFileBytes(FixturePath("crossings_report.txt")));
    EXPECT_EQ(result.err, kBeyondTolerance);
}

TEST(BatchCrossings, SavedReportHasCrLfBreaks) {
    TempDir dir;
    const auto saved = dir / "saved report";
    const auto result =
        RunKraneolBatch(dir, "open " + Fixture("crossings.txt") +
                                 " write differences report save " + Quote(saved.string()));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadFileBytes(saved), WithCrLf(ReadFileBytes(FixturePath("crossings_report.txt"))));
}

TEST(BatchCrossings, Cp1251FileImportsWithItsCyrillicSheets) {
    TempDir dir;
    const auto result = RunKraneolBatch(
        dir, "open " + Fixture("crossings_cp1251.txt") + " write differences report");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("      Контрольный галс 3     Планшет Лист-А\n"), std::string::npos);
    EXPECT_NE(result.out.find("      Контрольный галс 7     Планшет Ёлка-№1\n"), std::string::npos);
    EXPECT_EQ(result.err, kBeyondTolerance);  // 47830.25 - 47760
}

TEST(BatchCrossings, FailedImportKeepsTheCrossingsOfTheLastGoodOne) {
    TempDir dir;
    ASSERT_EQ(RunKraneolBatch(dir, "open " + Fixture("crossings.txt") + " write").status, 0);
    WriteFileBytes(dir / "bad.txt", "A 1 2 3 4 5 6\r\nB 1 2 3 4,5 5 6\r\n");

    const auto failed =
        RunKraneolBatch(dir, "open " + Quote((dir / "bad.txt").string()) + " write");
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err, "'4,5' is not a valid floating point value.\n");

    const auto report = RunKraneolBatch(dir, "differences report");
    EXPECT_EQ(report.status, 0) << report.err;
    EXPECT_EQ(report.out, ReadFileBytes(FixturePath("crossings_report.txt")));
}

}  // namespace
}  // namespace kraneol
