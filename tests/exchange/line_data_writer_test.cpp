// The line data writer on XYZ and CSV fixtures, against expected files, and the table of layouts.
#include "exchange/line_data_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "dbf/dbf.h"
#include "exchange/line_data_format.h"
#include "exchange/line_data_reader.h"
#include "same_crossings.h"
#include "test_support.h"

namespace kraneol {
namespace {

// Checks that adding columns to a line data file leaves its other bytes as they were, on fixtures
// and on inputs built here, and that sample first lines are each taken by just one layout. Most
// tests go through WriteLevelled, which hands the writer one value per point, and then compare the
// output with expected bytes or read it back with ReadLineData. NaN stands for a point without a
// value. Where a test builds a large input, it builds the expected output in the same loop, so the
// two have to be changed together.
constexpr double kGap = std::numeric_limits<double>::quiet_NaN();

// One run of the parameterised test. The input and expected names are fixture paths, and the
// values go to the points in file order.
struct WriterCase {
    const char* name;
    const char* input;
    std::vector<double> levelled;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WriterCase. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const WriterCase& c, std::ostream* out) { *out << c.name; }

// The values as the column "levelled", the levelling's own.
void WriteLevelled(const std::filesystem::path& input, const std::vector<double>& levelled,
                   const std::filesystem::path& output) {
    // The count is how many points the writer must find. An input with another number of rows is
    // refused, which later tests provoke by dropping the last value. The lambda holds a reference,
    // so the vector must outlive the call.
    WriteLineDataWithColumns(input, {}, levelled.size(),
                             {{"levelled", [&levelled](std::size_t p) { return levelled[p]; }}},
                             output);
}

// Only the TEST_P below uses this class. The plain TESTs that share its name derive from
// testing::Test and are listed without the "Layouts/" prefix.
class LevelledLineDataWriter : public ::testing::TestWithParam<WriterCase> {};

// One value for each of the twelve points in both survey fixtures. Positions matter: the read-back
// test expects 1e-7 at index 2 and 50000.25 at index 3, and the gap is at index 7.
const std::vector<double> kSurveyValues = {0.1, -2, 1e-7, 50000.25, 3, 4, 5, kGap, 7, 8, 9.75, 10};

TEST_P(LevelledLineDataWriter, AddsTheColumnAndKeepsEveryOtherByte) {
    const WriterCase& c = GetParam();
    test::TempDir dir;
    WriteLevelled(test::FixturePath(c.input), c.levelled, dir / "out");
    EXPECT_EQ(test::ReadFileBytes(dir / "out"), test::ReadFileBytes(test::FixturePath(c.expected)));
}

INSTANTIATE_TEST_SUITE_P(Layouts, LevelledLineDataWriter,
                         ::testing::Values(WriterCase{"Xyz", "linedata/survey.xyz", kSurveyValues,
                                                      "levelling/survey-levelled.xyz"},
                                           WriterCase{"Csv", "linedata/survey.csv", kSurveyValues,
                                                      "levelling/survey-levelled.csv"},
                                           WriterCase{"XyzWithEveryLineBreakAndBlanks",
                                                      "levelling/breaks.xyz",
                                                      {1.25, 2, kGap, 4},
                                                      "levelling/breaks-levelled.xyz"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LevelledLineDataWriter, TheWrittenFileReadsBackWithTheSameLines) {
    test::TempDir dir;
    WriteLevelled(test::FixturePath("linedata/survey.xyz"), kSurveyValues, dir / "out.xyz");
    const LineData read = ReadLineData(test::FixturePath("linedata/survey.xyz"));
    const LineData written = ReadLineData(dir / "out.xyz");
    ASSERT_EQ(written.points.size(), read.points.size());
    for (std::size_t p = 0; p < read.points.size(); ++p)
        EXPECT_EQ(written.points[p].x, read.points[p].x);
    // The levelled column is read in place of the field when asked for.
    LineDataOptions levelledField;
    // The XYZ layout writes the added name in capitals, so the column passed as "levelled" is
    // asked for here as "LEVELLED".
    levelledField.columns = {{"field", "LEVELLED"}};
    const LineData levelled = ReadLineData(dir / "out.xyz", levelledField);
    EXPECT_EQ(levelled.points[2].reading, 1e-7);
    EXPECT_EQ(levelled.points[3].reading, 50000.25);
}

// A file of many batches and pieces of rows, with blocks, blank lines, a comment and each kind
// of line break, written on one thread and on eight: the same bytes, each row with its value.
TEST(LevelledLineDataWriter, SameBytesOnOneThreadAndOnEight) {
    test::TempDir dir;
    const char* breaks[] = {"\r\n", "\n", "\r"};
    std::string input = "/ X Y TIME FIELD\r\n";
    std::string expected = "/ X Y TIME FIELD LEVELLED\r\n";
    std::vector<double> levelled;
    for (int line = 0; line < 40; ++line) {
        const std::string block = (line % 7 == 0 ? "Tie " : "Line ") + std::to_string(line);
        input += block + "\r\n\r\n";
        expected += block + "\r\n\r\n";
        for (int k = 0; k < 6000; ++k) {
            const std::string row = std::to_string(line * 100 + k % 13) + " " + std::to_string(k) +
                                    " " + std::to_string(36000 + k) + "  " +
                                    std::to_string(50000 + k % 101) + ".5 ";
            // Gaps fall at k = 5, 102, 199 and so on. The other values are multiples of 0.125,
            // which a double holds exactly.
            const double value = k % 97 == 5 ? kGap : (line * 6000 + k) * 0.125 - 7e3;
            levelled.push_back(value);
            const char* lineBreak = breaks[(line + k) % 3];
            input += row + lineBreak;
            expected +=
                row + " " + (std::isnan(value) ? "*" : ShortestNumberText(value)) + lineBreak;
        }
    }
    // A smaller input would let the test pass without ever crossing from one batch to the next, so
    // this stops the test.
    ASSERT_GT(input.size(), std::size_t{4} << 20);  // more than one batch
    test::WriteFileBytes(dir / "in.xyz", input);
    test::OnThreads(1, [&] { WriteLevelled(dir / "in.xyz", levelled, dir / "one.xyz"); });
    test::OnThreads(8, [&] { WriteLevelled(dir / "in.xyz", levelled, dir / "eight.xyz"); });
    const std::string one = test::ReadFileBytes(dir / "one.xyz");
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both strings, megabytes long, on a
    // failure.
    EXPECT_TRUE(one == expected);
    EXPECT_TRUE(test::ReadFileBytes(dir / "eight.xyz") == one);
}

// Files large enough that their rest is copied in pieces on every core, with blocks passed over
// that hold the starts of pieces, comments and blank lines among the rows, every kind of break,
// and records that are not rows: the bytes of a copy on one thread, as built here.
TEST(LevelledLineDataWriter, LargeFilesAreCopiedInPiecesToTheSameBytes) {
    constexpr std::size_t kLargeFile = std::size_t{17} << 20;
    const char* breaks[] = {"\n", "\r\n", "\r"};
    struct Layout {
        const char* name;
        std::string header;
        std::string headerCopied;
        // The text of block `k` that comes before each few thousand rows; empty for none.
        std::string (*block)(int k);
        // When set, blocks 2, 5, 8 and so on are headed "Test". Their rows are copied unchanged
        // and take no entry in the list of values, so the values of later rows do not shift.
        bool passedOver;  // of each third block, whose rows get no value
        // Empty for the fixed-width layout, and tested below as the mark of it: no expected column
        // is built there and the output is not compared with the expected text.
        const char* separator;
        // What follows the separator when there is no value. With an empty gap a CSV row just ends
        // in a comma, as in "0,5,2,36005,5,".
        const char* gap;
    };
    const Layout layouts[] = {
        {"in.xyz", "/ X Y TIME FIELD\n", "/ X Y TIME FIELD LEVELLED\n",
         [](int k) {
             return std::string(k % 3 == 2   ? "Test "
                                : k % 3 == 1 ? "Tie "
                                             : "Line ") +
                    std::to_string(k) + "\n/ a remark\n  \n";
         },
         true, " ", "*"},
        {"in.csv", "line,x,y,time,field\n", "line,x,y,time,field,levelled\n",
         [](int) { return std::string("\n"); }, false, ",", ""},
        {"in.dat", "", "", [](int k) { return "COMM block " + std::to_string(k) + "\n"; }, false,
         "", ""},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        test::TempDir dir;
        if (std::string_view(layout.name) == "in.dat") {
            // These widths, 8, 12, 12, 10 and 10, are those of the snprintf format below, 52
            // characters a row. Change one and the other has to follow.
            test::WriteFileBytes(dir / "in.dfn",
                                 "DEFN   ST=RECORD,RT=COMM;RT:A4;COMMENTS:A76\n"
                                 "DEFN 1 ST=RECORD,RT=DATA;LINE:I8\n"
                                 "DEFN 2 ST=RECORD,RT=DATA;X:F12.2\n"
                                 "DEFN 3 ST=RECORD,RT=DATA;Y:F12.2\n"
                                 "DEFN 4 ST=RECORD,RT=DATA;TIME:F10.2\n"
                                 "DEFN 5 ST=RECORD,RT=DATA;FIELD:F10.2\n"
                                 "DEFN 6 ST=RECD,RT=;END DEFN\n");
        }
        std::string input = layout.header;
        std::string expected = layout.headerCopied;
        std::vector<double> levelled;
        // The size is looked at only between blocks, so the file ends with a whole block and runs
        // somewhat past the limit.
        for (int k = 0; input.size() < kLargeFile; ++k) {
            // The block function is called twice with the same k, so its text may depend on
            // nothing else, or input and expected would part.
            input += layout.block(k);
            expected += layout.block(k);
            const bool passedOver = layout.passedOver && k % 3 == 2;
            // Block lengths run through 4000, 4777, 5554, 6331 and 7108 rows, a cycle of five
            // against the cycle of three in the headings.
            for (int r = 0; r < 4000 + 777 * (k % 5); ++r) {
                char row[96];
                std::snprintf(row, sizeof row, "%8d%12.2f%12.2f%10.2f%10.2f", k % 50, r * 1.5,
                              k * 2.25, 36000 + r * 0.5, 50000 + (r % 101) * 0.25);
                std::string text = row;
                if (*layout.separator == ',') {
                    text = std::to_string(k % 50) + "," + std::to_string(r) + ",2," +
                           std::to_string(36000 + r) + ",5";
                }
                // A block may end in a lone "\r": for k = 2 the last r is 5553, and (2 + 5553) % 3
                // is 2. In the CSV layout the next block begins with "\n", so the two form a
                // single "\r\n" there instead of a blank line. The expected bytes are the same
                // either way.
                const char* lineBreak = breaks[(k + r) % 3];
                input += text + lineBreak;
                expected += text;
                if (!passedOver) {
                    const double value = r % 97 == 5 ? kGap : (k * 6000 + r) * 0.125 - 7e3;
                    levelled.push_back(value);
                    // (GDF2's channel, of a fixed width, is left to the copy on one thread.)
                    if (*layout.separator != 0) {
                        expected += layout.separator;
                        expected += std::isnan(value) ? layout.gap : ShortestNumberText(value);
                    }
                }
                expected += lineBreak;
            }
        }
        test::WriteFileBytes(dir / layout.name, input);
        const std::filesystem::path in = dir / layout.name;
        // Each output keeps the suffix of its input.
        const std::string suffix = in.extension().string();
        test::OnThreads(1, [&] { WriteLevelled(in, levelled, dir / ("one" + suffix)); });
        test::OnThreads(8, [&] { WriteLevelled(in, levelled, dir / ("eight" + suffix)); });
        const std::string one = test::ReadFileBytes(dir / ("one" + suffix));
        if (*layout.separator != 0) {
            EXPECT_TRUE(one == expected);
        }
        EXPECT_TRUE(test::ReadFileBytes(dir / ("eight" + suffix)) == one);
        // For the fixed-width layout this is the only sign that a column was added, since its text
        // is compared only between the two thread counts.
        EXPECT_GT(one.size(), input.size());
        // A file whose rows are not those it was read with is refused, as line by line.
        EXPECT_EQ(
            test::ErrorMessageOf([&] {
                test::OnThreads(8, [&] {
                    // One value fewer than the rows that take one. The refusal must name the input
                    // without its folder and, as checked after it, leave no output behind.
                    std::vector<double> fewer(levelled.begin(), levelled.end() - 1);
                    WriteLevelled(in, fewer, dir / ("fewer" + suffix));
                });
            }),
            std::string(layout.name) + " changed since its crossings were found: find them again");
        EXPECT_FALSE(std::filesystem::exists(dir / ("fewer" + suffix)));
    }
}

TEST(LevelledLineDataWriter, ShortestNumberTextReadsBackEqual) {
    // These need up to 17 significant digits or a large exponent. All are normal doubles, which
    // matters because std::stod may throw on subnormal ones.
    for (const double value : {0.1, 1.0 / 3, 50000.123456789012, -1e-300, 1e300})
        EXPECT_EQ(std::stod(ShortestNumberText(value)), value);
    EXPECT_EQ(ShortestNumberText(50000.25), "50000.25");
}

TEST(LevelledLineDataWriter, AFileThatChangedOrCannotBeWrittenLeavesTheOldOutput) {
    test::TempDir dir;
    test::WriteFileBytes(dir / "out.xyz", "old");
    // One value too few: the input no longer has the rows its crossings were found on.
    std::vector<double> shorter = kSurveyValues;
    // Eleven values are left for twelve points.
    shorter.pop_back();
    EXPECT_EQ(test::ErrorMessageOf([&] {
                  WriteLevelled(test::FixturePath("linedata/survey.xyz"), shorter, dir / "out.xyz");
              }),
              "survey.xyz changed since its crossings were found: find them again");
    EXPECT_EQ(test::ReadFileBytes(dir / "out.xyz"), "old");
    // The folder does not exist, so this write fails on creating its file and not on the rows,
    // which match this time.
    EXPECT_NE(test::ErrorMessageOf([&] {
                  WriteLevelled(test::FixturePath("linedata/survey.xyz"), kSurveyValues,
                                dir / "no folder" / "out.xyz");
              }).find("Cannot create file"),
              std::string::npos);
    // The refused write to out.xyz must not leave a file of this name beside it.
    EXPECT_FALSE(std::filesystem::exists(dir / "out.xyz.kraneol-new"));
}

// Each added column is read back, by its name, as the field of the same points.
TEST(LevelledLineDataWriter, EveryAddedColumnReadsBackByItsName) {
    struct Layout {
        const char* input;
        const char* output;
        const char* first;
        const char* second;
    };
    // The same two columns come back under capitals from XYZ and under the names as given from
    // CSV.
    for (const Layout& layout : {Layout{"linedata/survey.xyz", "out.xyz", "LEVELLED", "MICRO"},
                                 Layout{"linedata/survey.csv", "out.csv", "levelled", "micro"}}) {
        SCOPED_TRACE(layout.input);
        test::TempDir dir;
        // The gap is at index 11, while that of kSurveyValues is at 7, so columns that were
        // swapped would show in the gaps as well as in the numbers.
        const std::vector<double> micro = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, kGap};
        WriteLineDataWithColumns(test::FixturePath(layout.input), {}, kSurveyValues.size(),
                                 {{"levelled", [](std::size_t p) { return kSurveyValues[p]; }},
                                  {"micro", [&micro](std::size_t p) { return micro[p]; }}},
                                 dir / layout.output);
        for (const auto& [name, values] :
             {std::pair{layout.first, kSurveyValues}, std::pair{layout.second, micro}}) {
            LineDataOptions asField;
            asField.columns = {{"field", name}};
            const LineData read = ReadLineData(dir / layout.output, asField);
            // Stops before the loop below could index past the points that were read.
            ASSERT_EQ(read.points.size(), values.size()) << name;
            for (std::size_t p = 0; p < values.size(); ++p) {
                // NaN is unequal to itself, so a gap needs its own check.
                if (std::isnan(values[p]))
                    EXPECT_TRUE(std::isnan(read.points[p].reading)) << name << " " << p;
                else
                    EXPECT_EQ(read.points[p].reading, values[p]) << name << " " << p;
            }
        }
    }
}

// A byte order mark before the comment that names the columns is no part of the comment, to the
// writer as to the reader.
TEST(LevelledLineDataWriter, AByteOrderMarkKeepsTheNamingCommentOnTheFirstLine) {
    test::TempDir dir;
    // The escape "\xBF" ends at the slash only because a slash is no hexadecimal digit. A letter
    // from A to F or a digit in its place would be drawn into the escape.
    test::WriteFileBytes(dir / "in.xyz",
                         "\xEF\xBB\xBF/ X Y TIME FIELD\r\nLine 1\r\n0 0 100 5\r\n1 1 101 6\r\n");
    WriteLevelled(dir / "in.xyz", {0.5, kGap}, dir / "out.xyz");
    EXPECT_EQ(
        test::ReadFileBytes(dir / "out.xyz"),
        "\xEF\xBB\xBF/ X Y TIME FIELD LEVELLED\r\nLine 1\r\n0 0 100 5 0.5\r\n1 1 101 6 *\r\n");
}

// A write that fails, at any of the writer's writes, names the output and leaves its old file.
TEST(LevelledLineDataWriter, AFailingWriteNamesTheOutputAndLeavesTheOldOne) {
    test::TempDir dir;
    test::WriteFileBytes(dir / "out.xyz", "old");
    std::vector<double> many;
    std::string input = "/ X Y TIME FIELD\nLine 1\n";
    for (int i = 0; i < 100000; ++i) {
        input += std::to_string(i) + " 0 " + std::to_string(i) + " 50000.125\n";
        many.push_back(i + 0.5);
    }
    test::WriteFileBytes(dir / "in.xyz", input);
    // Each pass makes a later write fail. If the writer made three writes, passes 1 to 3 would
    // fail and pass 4 would run to its end and leave the loop.
    for (std::uint64_t nth = 1;; ++nth) {
        FileFaults::Arm(FileFaults::Kind::FailWrite, nth);
        const std::string message =
            test::ErrorMessageOf([&] { WriteLevelled(dir / "in.xyz", many, dir / "out.xyz"); });
        // The count is taken before the faults are disarmed. Fewer writes than nth means that the
        // fault never struck and this pass wrote the whole file.
        const bool reached = FileFaults::Writes() >= nth;
        FileFaults::Disarm();
        if (!reached) break;
        EXPECT_EQ(message, "Cannot write file " + PathText(dir / "out.xyz")) << nth;
        EXPECT_EQ(test::ReadFileBytes(dir / "out.xyz"), "old") << nth;
    }
    // The last pass had no fault, so the old content must now be replaced. This also shows that
    // the passes before it were failing because of the fault.
    EXPECT_NE(test::ReadFileBytes(dir / "out.xyz"), "old");
}

struct RecognisedCase {
    const char* first;
    const char* suffix;  // the own suffix of the layout that takes it
};

// Counting the takers, and not just asking for the first, shows that the choice does not hang on
// the order of the list. Commas alone do not make a CSV: "/ x, y, time, field" and "tie 900," both
// belong to XYZ.
TEST(LineDataFormats, EachFirstLineIsTakenByOneLayout) {
    for (const RecognisedCase& c :
         {RecognisedCase{"/ X Y TIME FIELD", "xyz"}, RecognisedCase{"/ x, y, time, field", "xyz"},
          RecognisedCase{"Line 10", "xyz"}, RecognisedCase{"tie 900,", "xyz"},
          RecognisedCase{"0 0 28800 50000", "xyz"}, RecognisedCase{"line,x,y,time,field", "csv"},
          RecognisedCase{"x, y", "csv"}}) {
        SCOPED_TRACE(c.first);
        int taking = 0;
        for (const LineDataFormat* format : LineDataFormats())
            taking += format->Recognises(c.first);
        EXPECT_EQ(taking, 1);
        const LineDataFormat* format = RecognisedFormat(c.first);
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(format->Suffixes().front(), c.suffix);
    }
}

// With true, the patterns "*.txt" and "*.dat" are added after the own suffixes, whose order stays
// the same.
TEST(LineDataFormats, TheFileChoosersListTheOwnSuffixesFirst) {
    EXPECT_EQ(LineDataFilePatterns(false), "*.xyz *.csv *.dfn");
    EXPECT_EQ(LineDataFilePatterns(true), "*.xyz *.csv *.dfn *.txt *.dat");
}

}  // namespace
}  // namespace kraneol
