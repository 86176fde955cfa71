#include "exchange/save_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "exchange/load_text.h"
#include "test_support.h"

namespace kraneol {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

struct SaveCase {
    const char* name;
    std::vector<std::string> added;  // lines added by a command
    const char* typed;               // or text set as a whole (typed, loaded), when not null
    std::string bytes;
};

class SaveReportBytes : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveReportBytes, WritesTheAreaExactly) {
    const SaveCase& c = GetParam();
    ReportLines report;
    for (const auto& line : c.added) report.Add(line);
    if (c.typed != nullptr) report.SetText(c.typed);
    TempDir dir;

    SaveReport(report, dir / "report");

    EXPECT_EQ(ReadFileBytes(dir / "report"), c.bytes);
    EXPECT_EQ(c.bytes.size(), report.TextSize());
}

INSTANTIATE_TEST_SUITE_P(
    Reports, SaveReportBytes,
    ::testing::Values(
        SaveCase{"EmptyArea", {}, nullptr, ""},
        SaveCase{"TwoAddedLines", {"first", "second"}, nullptr, "first\r\nsecond\r\n"},
        SaveCase{"AddedEmptyLine", {"", "x"}, nullptr, "\r\nx\r\n"},
        SaveCase{"CyrillicAsUtf8NoByteOrderMark",
                 {"Общая сумма разностей 0"},
                 nullptr,
                 "Общая сумма разностей 0\r\n"},
        SaveCase{"TypedWithoutFinalBreak", {}, "typed\r\nno break", "typed\r\nno break"},
        SaveCase{"TypedBreaksBecomeCrLf", {}, "a\nb\rc\n", "a\r\nb\r\nc\r\n"},
        SaveCase{"TrailingBlanksKept", {"x   ", "  "}, nullptr, "x   \r\n  \r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveReport, ReplacesALongerFile) {
    TempDir dir;
    WriteFileBytes(dir / "out.txt", std::string(1000, 'z'));
    ReportLines report;
    report.Add("short");
    SaveReport(report, dir / "out.txt");
    EXPECT_EQ(ReadFileBytes(dir / "out.txt"), "short\r\n");
}

TEST(SaveReport, LongReportRoundTripsThroughLoad) {
    ReportLines report;
    for (int i = 0; i < 100000; ++i) report.Add("Лист-" + std::to_string(i) + " 1 2 3 4.5 6 7.25");
    TempDir dir;
    SaveReport(report, dir / "big.txt");
    EXPECT_EQ(ReadFileBytes(dir / "big.txt"), report.Text());

    ReportLines loaded;
    LoadCrossingLines(dir / "big.txt", loaded);
    EXPECT_EQ(loaded.Text(), report.Text());
}

void ExpectSaveFails(const std::filesystem::path& path, const std::string& message) {
    ReportLines report;
    report.Add("line");
    EXPECT_EQ(test::ErrorMessageOf([&] { SaveReport(report, path); }), message);
}

TEST(SaveReport, MissingFolderCannotBeCreated) {
    TempDir dir;
    const auto path = dir / "no-such-folder" / "out.txt";
    ExpectSaveFails(path, "Cannot create file " + path.string());
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(SaveReport, FolderNameCannotBeCreated) {
    TempDir dir;
    ExpectSaveFails(dir.path(), "Cannot create file " + dir.path().string());
}

TEST(SaveReport, RelativeNameIsReportedInFull) {
    const std::filesystem::path relative = "kraneol-no-such-folder/out.txt";
    // The full name in the system's own form (on Windows with "\\" between its parts).
    const auto full = (std::filesystem::current_path() / relative).make_preferred();
    ExpectSaveFails(relative, "Cannot create file " + full.string());
}

TEST(SaveReport, FullDeviceIsAStreamWriteError) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    ExpectSaveFails("/dev/full", "Stream write error");
}

}  // namespace
}  // namespace kraneol
