/*
 * Loads files through OpenCrossingLines into a ReportLines and compares the resulting lines, the
 * final break or the error message. The byte cases share one test body: each writes its bytes to a
 * temporary file and loads them over a report that already holds a line. Two fixtures are checked
 * as whole files, and the failing loads go through ExpectLoadFails, which fills the report first
 * so that a partial change would show.
 */
#include "exchange/open_crossing_lines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "report_lines_of.h"
#include "test_support.h"

namespace kraneol {
namespace {

using test::FixturePath;
using test::LinesOf;
using test::TempDir;
using test::WriteFileBytes;

struct LoadCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
    // True for an empty file too: with no lines there is no unfinished one.
    bool endsWithBreak;
};

class LoadBytes : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadBytes, ReplacesTheReportWithTheLines) {
    const LoadCase& c = GetParam();
    TempDir dir;
    WriteFileBytes(dir / "in.txt", c.bytes);
    ReportLines report;
    // Without this line, a load that appended to the report instead of replacing it would go
    // unnoticed.
    report.Add("replaced");

    OpenCrossingLines(dir / "in.txt", report);

    EXPECT_EQ(LinesOf(report), c.lines);
    EXPECT_EQ(report.EndsWithBreak(), c.endsWithBreak);
}

// Bytes that are not valid UTF-8 are read as code page 1251. The overlong form C0 AF is therefore
// taken byte by byte as А and Ї, and the lone D0 of the truncated case as Р. Byte 98 has no
// character in 1251 and comes out as U+FFFD, the bytes EF BF BD.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadBytes,
    ::testing::Values(
        LoadCase{"Empty", "", {}, true}, LoadCase{"CrLf", "a b\r\nc d\r\n", {"a b", "c d"}, true},
        LoadCase{"MixedBreaks", "a\r\nb\rc\nd", {"a", "b", "c", "d"}, false},
        LoadCase{"LfBeforeCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}, false},
        LoadCase{"EmptyLinesKept", "a\r\n\r\nb\r\n", {"a", "", "b"}, true},
        LoadCase{"Utf8TakenAsIs", "Лист-А 3\r\n№1 ё\r\n", {"Лист-А 3", "№1 ё"}, true},
        LoadCase{"Utf8ByteOrderMarkDropped", "\xEF\xBB\xBFЛист 1\r\n", {"Лист 1"}, true},
        LoadCase{"Cp1251Converted", "\xCB\xE8\xF1\xF2-\xC0 \xB9\xA8\r\n", {"Лист-А №Ё"}, true},
        LoadCase{"Cp1251UndefinedByteReplaced", "x\x98y", {"x\xEF\xBF\xBDy"}, false},
        LoadCase{"OverlongUtf8IsCp1251", "\xC0\xAF", {"АЇ"}, false},
        LoadCase{"EncodedSurrogateIsCp1251", "\xED\xA0\x80", {"н\xC2\xA0Ђ"}, false},
        LoadCase{"TruncatedUtf8IsCp1251", "ok \xD0", {"ok Р"}, false},
        LoadCase{"TabsAndBlanksKept", " a\tb  \r\n", {" a\tb  "}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OpenCrossingLines, Cp1251FixtureBecomesUtf8) {
    ReportLines report;
    OpenCrossingLines(FixturePath("crossings_cp1251.txt"), report);
    EXPECT_EQ(LinesOf(report), (std::vector<std::string>{
                                   "Лист-А 3 102 14 47815 15 47823.5",
                                   "Лист-Б 3 103 15 47830.25 16 47760",
                                   "Ёлка-№1 7 201 8 -12.5 9 -10",
                               }));
}

TEST(OpenCrossingLines, CrOnlyFixtureGivesOneLineABreak) {
    ReportLines report;
    OpenCrossingLines(FixturePath("crossings_cr.txt"), report);
    EXPECT_EQ(LinesOf(report), (std::vector<std::string>{
                                   "A 1 11 9 100 10 90",
                                   "B 1 12 9 101 10 91",
                                   "C 2 21 9 102 10 92",
                               }));
    // Each CR of the file comes back as CR LF, the last one included.
    EXPECT_EQ(report.Text(), "A 1 11 9 100 10 90\r\nB 1 12 9 101 10 91\r\nC 2 21 9 102 10 92\r\n");
}

// A failed load raises `message` and leaves the report as it was.
void ExpectLoadFails(const std::filesystem::path& path, const std::string& message) {
    ReportLines report;
    report.SetText("kept\r\ntext");
    EXPECT_EQ(test::ErrorMessageOf([&] { OpenCrossingLines(path, report); }), message);
    EXPECT_EQ(report.Text(), "kept\r\ntext");
}

TEST(OpenCrossingLines, MissingFileCannotBeOpened) {
    TempDir dir;
    const auto path = dir / "missing.txt";
    ExpectLoadFails(path, "Cannot open file " + path.string());
}

TEST(OpenCrossingLines, MessageGivesTheFullNameOfARelativePath) {
    const std::filesystem::path relative = "kraneol-no-such-file.txt";
    ExpectLoadFails(relative,
                    "Cannot open file " + (std::filesystem::current_path() / relative).string());
}

TEST(OpenCrossingLines, DirectoryCannotBeOpened) {
    TempDir dir;
    ExpectLoadFails(dir.path(), "Cannot open file " + dir.path().string());
}

TEST(OpenCrossingLines, FileBeyondCapacityIsRefusedUnread) {
    TempDir dir;
    const auto path = dir / "huge.txt";
    // resize_file needs an existing file, so an empty one is created first.
    WriteFileBytes(path, "");
    std::filesystem::resize_file(path, kReportCapacity + 1);  // sparse: no disk space used
    ExpectLoadFails(path, "Text exceeds memo capacity");
}

}  // namespace
}  // namespace kraneol
