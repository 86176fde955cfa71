#include "exchange/save_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "dbf/dbf.h"
#include "exchange/open_crossing_lines.h"
#include "survey_test_tables.h"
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

    SaveReport(report, dir / "report", {});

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

// Lines longer than the buffer of a megabyte, between short ones, go to the file whole and in
// their place.
TEST(SaveReport, LinesLongerThanTheBufferKeepTheirPlace) {
    ReportLines report;
    report.Add("first");
    report.Add(std::string(3 << 20, 'a'));
    report.Add(std::string((1 << 20) - 1, 'b'));
    report.Add("last");
    TempDir dir;
    SaveReport(report, dir / "long.txt", {});
    EXPECT_EQ(ReadFileBytes(dir / "long.txt"), "first\r\n" + std::string(3 << 20, 'a') + "\r\n" +
                                                   std::string((1 << 20) - 1, 'b') +
                                                   "\r\nlast\r\n");
}

TEST(SaveReport, ReplacesALongerFile) {
    TempDir dir;
    WriteFileBytes(dir / "out.txt", std::string(1000, 'z'));
    ReportLines report;
    report.Add("short");
    SaveReport(report, dir / "out.txt", {});
    EXPECT_EQ(ReadFileBytes(dir / "out.txt"), "short\r\n");
}

TEST(SaveReport, LongReportRoundTripsThroughLoad) {
    ReportLines report;
    for (int i = 0; i < 100000; ++i) report.Add("Лист-" + std::to_string(i) + " 1 2 3 4.5 6 7.25");
    TempDir dir;
    SaveReport(report, dir / "big.txt", {});
    EXPECT_EQ(ReadFileBytes(dir / "big.txt"), report.Text());

    ReportLines loaded;
    OpenCrossingLines(dir / "big.txt", loaded);
    EXPECT_EQ(loaded.Text(), report.Text());
}

void ExpectSaveFails(const std::filesystem::path& path, const std::string& message) {
    ReportLines report;
    report.Add("line");
    EXPECT_EQ(test::ErrorMessageOf([&] { SaveReport(report, path, {}); }), message);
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

// The files in `dir`, by name.
std::vector<std::string> FilesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(PathText(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SaveReport, FailingWriteIsAStreamWriteErrorAndAFullDiskSaysSo) {
    const std::pair<FileFaults::Kind, bool> kinds[] = {{FileFaults::Kind::FailWritesFrom, false},
                                                       {FileFaults::Kind::DiskFullFrom, true}};
    for (const auto& [kind, diskFull] : kinds) {
        TempDir dir;
        FileFaults::Arm(kind, 1);
        // The file the user named, once; not the new file beside it.
        ExpectSaveFails(dir / "out.txt", diskFull
                                             ? "Stream write error: " + (dir / "out.txt").string() +
                                                   ": the disk is full"
                                             : "Stream write error");
        FileFaults::Disarm();
        EXPECT_TRUE(FilesIn(dir.path()).empty());
    }
}

// Saves to one new file at the same time, from two threads: each writes its own new file, so
// the name holds one whole report, and a save that fails says so and is not the one in the file.
TEST(SaveReport, SavesToOneNewFileAtOnceNeverMix) {
    ReportLines reports[2];
    for (int i = 0; i < 20000; ++i) {
        reports[0].Add("first " + std::to_string(i));
        reports[1].Add("second, a longer line " + std::to_string(i));
    }
    for (int round = 0; round < 20; ++round) {
        TempDir dir;
        const auto path = dir / "out.txt";
        std::string errors[2];
        std::thread writers[2];
        for (int w = 0; w < 2; ++w) {
            writers[w] = std::thread([&, w] {
                errors[w] = test::ErrorMessageOf([&] { SaveReport(reports[w], path, {}); });
            });
        }
        for (auto& writer : writers) writer.join();
        const std::string saved = ReadFileBytes(path);
        EXPECT_TRUE(saved == reports[0].Text() || saved == reports[1].Text()) << round;
        // A rename the system refuses while the other one runs (Windows) fails its save, and the
        // file is the other's.
        EXPECT_TRUE(errors[0].empty() || errors[1].empty()) << round;
        for (int w = 0; w < 2; ++w) {
            if (errors[w].empty()) continue;
            EXPECT_EQ(errors[w], "Stream write error") << round;
            EXPECT_EQ(saved, reports[1 - w].Text()) << round;
        }
        EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"out.txt"});
    }
}

// A device is no file to replace: the new file would take the device's name.
TEST(SaveReport, DeviceCannotBeSavedOver) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    ExpectSaveFails("/dev/full", "Cannot create file /dev/full");
}

// A table this program holds open is a file held by a program: saving over it fails as saving
// over another program's file does, and the table stays as it was.
TEST(SaveReport, OpenTableCannotBeSavedOver) {
    test::OpenSurvey survey;
    test::AppendCrossing(survey.tables, {.planshet = "kept"});
    survey.tables.Flush();
    for (const char* name : {kCrossingsFile, kHourTableFile, kCorrectedFile}) {
        const auto path = survey.Directory() / name;
        const std::string bytes = ReadFileBytes(path);
        ExpectSaveFails(path, "Cannot create file " + path.string());
        EXPECT_EQ(ReadFileBytes(path), bytes) << name;
    }
    survey.tables.crossings.Refresh();
    EXPECT_EQ(survey.tables.crossing.planshet.AsText(), "kept");
}

// A save that fails at any write leaves the file that was there untouched and nothing beside it.
TEST(SaveReport, FailedSaveLeavesTheOldFile) {
    TempDir dir;
    WriteFileBytes(dir / "out.txt", "old\r\n");
    ReportLines report;
    for (int i = 0; i < 300000; ++i) report.Add("line " + std::to_string(i));
    for (std::uint64_t nth = 1;; ++nth) {
        FileFaults::Arm(FileFaults::Kind::FailWrite, nth);
        const std::string message =
            test::ErrorMessageOf([&] { SaveReport(report, dir / "out.txt", {}); });
        const bool reached = FileFaults::Writes() >= nth;
        FileFaults::Disarm();
        if (!reached) break;
        EXPECT_EQ(message, "Stream write error") << nth;
        EXPECT_EQ(ReadFileBytes(dir / "out.txt"), "old\r\n") << nth;
        EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"out.txt"}) << nth;
    }
    EXPECT_EQ(ReadFileBytes(dir / "out.txt"), report.Text());
}

TEST(SaveReport, ReadOnlyFileCannotBeReplaced) {
    TempDir dir;
    WriteFileBytes(dir / "ro.txt", "old");
    std::filesystem::permissions(dir / "ro.txt", std::filesystem::perms::owner_read);
    // Root writes read-only files, and so does Wine run by root.
    if (std::ofstream(dir / "ro.txt", std::ios::app).is_open())
        GTEST_SKIP() << "this user writes read-only files";
    ExpectSaveFails(dir / "ro.txt", "Cannot create file " + (dir / "ro.txt").string());
    EXPECT_EQ(ReadFileBytes(dir / "ro.txt"), "old");
}

}  // namespace
}  // namespace kraneol
