// The levelled line data writer on XYZ and CSV fixtures, against expected files.
#include "exchange/line_data_writer.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "exchange/line_data_reader.h"
#include "test_support.h"

namespace kraneol {
namespace {

constexpr double kGap = std::numeric_limits<double>::quiet_NaN();

struct WriterCase {
    const char* name;
    const char* input;
    std::vector<double> levelled;
    const char* expected;
};

void PrintTo(const WriterCase& c, std::ostream* out) { *out << c.name; }

class LevelledLineDataWriter : public ::testing::TestWithParam<WriterCase> {};

const std::vector<double> kSurveyValues = {0.1, -2, 1e-7, 50000.25, 3, 4, 5, kGap, 7, 8, 9.75, 10};

TEST_P(LevelledLineDataWriter, AddsTheColumnAndKeepsEveryOtherByte) {
    const WriterCase& c = GetParam();
    test::TempDir dir;
    WriteLevelledLineData(test::FixturePath(c.input), {}, c.levelled, dir / "out");
    EXPECT_EQ(test::ReadFileBytes(dir / "out"), test::ReadFileBytes(test::FixturePath(c.expected)));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LevelledLineDataWriter,
    ::testing::Values(WriterCase{"Xyz", "linedata/survey.xyz", kSurveyValues,
                                 "levelling/survey-levelled.xyz"},
                      WriterCase{"Csv", "linedata/survey.csv", kSurveyValues,
                                 "levelling/survey-levelled.csv"},
                      WriterCase{"XyzWithEveryLineBreakAndBlanks", "levelling/breaks.xyz",
                                 {1.25, 2, kGap, 4}, "levelling/breaks-levelled.xyz"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelledLineDataWriter, TheWrittenFileReadsBackWithTheSameLines) {
    test::TempDir dir;
    WriteLevelledLineData(test::FixturePath("linedata/survey.xyz"), {}, kSurveyValues,
                          dir / "out.xyz");
    const LineData read = ReadLineData(test::FixturePath("linedata/survey.xyz"));
    const LineData written = ReadLineData(dir / "out.xyz");
    ASSERT_EQ(written.points.size(), read.points.size());
    for (std::size_t p = 0; p < read.points.size(); ++p)
        EXPECT_EQ(written.points[p].x, read.points[p].x);
    // The levelled column is read in place of the field when asked for.
    LineDataOptions levelledField;
    levelledField.columns = {{"field", "LEVELLED"}};
    const LineData levelled = ReadLineData(dir / "out.xyz", levelledField);
    EXPECT_EQ(levelled.points[2].reading, 1e-7);
    EXPECT_EQ(levelled.points[3].reading, 50000.25);
}

TEST(LevelledLineDataWriter, ShortestNumberTextReadsBackEqual) {
    for (const double value : {0.1, 1.0 / 3, 50000.123456789012, -1e-300, 1e300})
        EXPECT_EQ(std::stod(ShortestNumberText(value)), value);
    EXPECT_EQ(ShortestNumberText(50000.25), "50000.25");
}

TEST(LevelledLineDataWriter, AFileThatChangedOrCannotBeWrittenLeavesTheOldOutput) {
    test::TempDir dir;
    test::WriteFileBytes(dir / "out.xyz", "old");
    // One value too few: the input no longer has the rows its crossings were found on.
    std::vector<double> shorter = kSurveyValues;
    shorter.pop_back();
    EXPECT_EQ(test::ErrorMessageOf([&] {
                  WriteLevelledLineData(test::FixturePath("linedata/survey.xyz"), {}, shorter,
                                        dir / "out.xyz");
              }),
              "survey.xyz changed since its crossings were found: find them again");
    EXPECT_EQ(test::ReadFileBytes(dir / "out.xyz"), "old");
    EXPECT_NE(test::ErrorMessageOf([&] {
                  WriteLevelledLineData(test::FixturePath("linedata/survey.xyz"), {},
                                        kSurveyValues, dir / "no folder" / "out.xyz");
              }).find("Cannot create file"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.xyz.kraneol-new"));
}

}  // namespace
}  // namespace kraneol
