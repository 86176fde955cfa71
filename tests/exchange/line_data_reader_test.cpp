// The readers of line data: every malformed row kind with its message and line number, and what
// well-formed files of both layouts give.
#include "exchange/line_data_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "dbf/dbf.h"
#include "exchange/line_data_pieces.h"
#include "same_crossings.h"
#include "test_support.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace kraneol {
namespace {

using test::ErrorMessageOf;
using test::TempDir;
using test::WriteFileBytes;

// One text that must be refused, with the whole message it must give. The options stand before the
// message, so a case that needs none writes {} in their place.
struct FailureCase {
    const char* name;
    const char* file;
    const char* text;
    LineDataOptions options;
    const char* message;
};

// Each pair is a role and then either a column's name or its position counted from 1, as in
// {"line", "5"}.
LineDataOptions Columns(std::vector<std::pair<std::string, std::string>> columns) {
    LineDataOptions options;
    options.columns = std::move(columns);
    return options;
}

// Options that differ from the defaults in the form of the time alone.
LineDataOptions Time(TimeForm form) {
    LineDataOptions options;
    options.time = form;
    return options;
}

const FailureCase kFailures[] = {
    {"RowBeforeAnyBlock",
     "a.xyz",
     "/ X Y TIME FIELD\n1 2 3 4\n",
     {},
     "a.xyz, line 2: a row before the first \"Line\" or \"Tie\" line: '1 2 3 4'"},
    // An export naming its line's column and its other columns by names of its own: the message
    // says which to name.
    {"LineColumnWithColumnsOfOtherNames",
     "a.xyz",
     "/ LINE UTM-X UTM-Y TIME MAG\n1003.01 1 2 3 4\n",
     {},
     "a.xyz, line 2: a row before the first \"Line\" or \"Tie\" line: '1003.01 1 2 3 4'; the "
     "comment line names the column LINE but no column X, Y, FIELD: name them with --columns "
     "x=NAME,y=NAME,field=NAME"},
    {"LineColumnWithTheFieldNamed", "a.xyz", "/ LINE UTM-X UTM-Y TIME MAG\n1003.01 1 2 3 4\n",
     Columns({{"field", "MAG"}}),
     "a.xyz, line 2: a row before the first \"Line\" or \"Tie\" line: '1003.01 1 2 3 4'; the "
     "comment line names the column LINE but no column X, Y: name them with --columns "
     "x=NAME,y=NAME"},
    {"LineWithoutName",
     "a.xyz",
     "tie\n",
     {},
     "a.xyz, line 1: 'tie' does not start a line: \"Line\", \"Tie\" or another block word and "
     "the line's name"},
    {"LineWithTwoNames",
     "a.xyz",
     "Line 1 2\n",
     {},
     "a.xyz, line 1: 'Line 1 2' does not start a line: \"Line\", \"Tie\" or another block word "
     "and the line's name"},
    {"SkippedBlockWithoutName",
     "a.xyz",
     "Line 1\n1 2 3 4\nBase\n",
     {},
     "a.xyz, line 3: 'Base' does not start a line: \"Line\", \"Tie\" or another block word and "
     "the line's name"},
    {"LineColumnRowTooShort",
     "a.xyz",
     "/ LINE X Y TIME FIELD\nL1 1 2 3 4\n 1 2 3\n",
     {},
     "a.xyz, line 3: the row has 3 columns; it needs 5: '1 2 3'"},
    {"LineColumnByPositionBeyondTheRow", "a.xyz", "1 2 3 4\n", Columns({{"line", "5"}}),
     "a.xyz, line 1: the row has 4 columns; it needs 5: '1 2 3 4'"},
    {"TooFewColumns",
     "a.xyz",
     "Line 1\n1 2 3 4\n\n1 2 3\n",
     {},
     "a.xyz, line 4: the row has 3 columns; it needs 4: '1 2 3'"},
    {"CommaAsDecimalSeparator",
     "a.xyz",
     "Line 1\n1,5 2 3 4\n",
     {},
     "a.xyz, line 2: '1,5' is not a number (column X)"},
    {"TextInsteadOfReading",
     "a.xyz",
     "/ X Y TIME FIELD\nLine 1\n1 2 3 abc\n",
     {},
     "a.xyz, line 3: 'abc' is not a number (column FIELD)"},
    {"NumberOutOfRange",
     "a.xyz",
     "Line 1\n1 1e999 3 4\n",
     {},
     "a.xyz, line 2: '1e999' is not a number (column Y)"},
    {"NotANumberWord",
     "a.xyz",
     "Line 1\n1 2 3 nan\n",
     {},
     "a.xyz, line 2: 'nan' is not a number (column FIELD)"},
    {"TwoSigns",
     "a.xyz",
     "Line 1\n+-1 2 3 4\n",
     {},
     "a.xyz, line 2: '+-1' is not a number (column X)"},
    {"NegativeTime",
     "a.xyz",
     "Line 1\n1 2 -5 4\n",
     {},
     "a.xyz, line 2: '-5' is not a time of the day (column TIME)"},
    {"ClockAfterNumbers",
     "a.xyz",
     "Line 1\n1 2 3600 4\n1 2 10:00:00 4\n",
     {},
     "a.xyz, line 3: '10:00:00' is not a number (column TIME)"},
    {"NumberAfterClock",
     "a.xyz",
     "Line 1\n1 2 10:00:00 4\n1 2 3600 4\n",
     {},
     "a.xyz, line 3: '3600' is not a time hh:mm:ss (column TIME)"},
    {"MinutesBeyond59",
     "a.xyz",
     "Line 1\n1 2 10:60:00 4\n",
     {},
     "a.xyz, line 2: '10:60:00' is not a time hh:mm:ss (column TIME)"},
    {"ClockWithEmptyFraction", "a.xyz", "Line 1\n1 2 10:00:00. 4\n", Time(TimeForm::Clock),
     "a.xyz, line 2: '10:00:00.' is not a time hh:mm:ss (column TIME)"},
    {"ClockAskedNumberGiven", "a.xyz", "Line 1\n1 2 36000 4\n", Time(TimeForm::Clock),
     "a.xyz, line 2: '36000' is not a time hh:mm:ss (column TIME)"},
    {"NoCommentNamesTheColumns", "a.xyz", "/ X Y TIME FIELD\nLine 1\n1 2 3 4\n",
     Columns({{"field", "MAG"}}),
     "a.xyz, line 3: no comment line before the first row names the columns MAG"},
    {"ColumnPositionBeyondTheRow", "a.xyz", "Line 1\n1 2 3 4\n", Columns({{"field", "6"}}),
     "a.xyz, line 2: the row has 4 columns; it needs 6: '1 2 3 4'"},
    {"CsvHeaderLacksColumn",
     "a.csv",
     "line,east,y,time,field\n1,2,3,4,5\n",
     {},
     "a.csv, line 1: the header has no column 'x'"},
    {"CsvHeaderLacksTheTimeColumnAskedFor", "a.csv", "line,x,y,t,field\n1,2,3,4,5\n",
     Columns({{"time", "clock"}}), "a.csv, line 1: the header has no column 'clock'"},
    {"XyzCommentLacksTheTimeColumnAskedFor", "a.xyz", "/ X Y FIELD\nLine 1\n1 2 3\n",
     Columns({{"time", "T"}}),
     "a.xyz, line 3: no comment line before the first row names the columns T"},
    {"DateNotOfTheCalendar",
     "a.csv",
     "line,x,y,time,field,date\n1,2,3,4,5,20090229\n",
     {},
     "a.csv, line 2: '20090229' is not a date yyyymmdd or yymmdd (column date)"},
    {"DateWithDashes",
     "a.csv",
     "line,x,y,time,field,date\n1,2,3,4,5,2009-12-02\n",
     {},
     "a.csv, line 2: '2009-12-02' is not a date yyyymmdd or yymmdd (column date)"},
    {"DayBeyondTheYear",
     "a.csv",
     "line,x,y,time,field,year,doy\n1,2,3,4,5,2009,366\n",
     {},
     "a.csv, line 2: '2009 366' is not a year and a day of the year (columns year, doy)"},
    {"DateColumnAskedForMissing", "a.csv", "line,x,y,time,field\n1,2,3,4,5\n",
     Columns({{"date", "flightdate"}}), "a.csv, line 1: the header has no column 'flightdate'"},
    {"XyzDateAskedWithoutNamingComment", "a.xyz", "Line 1\n1 2 3 4 20091202\n",
     Columns({{"date", "5"}}),
     "a.xyz, line 2: no comment line before the first row names the columns of the date"},
    {"XyzWithoutTimeRowTooShort",
     "a.xyz",
     "/ X Y FIELD\nLine 1\n1 2\n",
     {},
     "a.xyz, line 3: the row has 2 columns; it needs 3: '1 2'"},
    {"CsvHeaderLacksNamedControlColumn", "a.csv", "line,x,y,time,field\n",
     Columns({{"control", "tie"}}), "a.csv, line 1: the header has no column 'tie'"},
    {"CsvRowTooShort",
     "a.csv",
     "line,x,y,time,field\n1,2,3,4,5\n1,2,3,4\n",
     {},
     "a.csv, line 3: the row has 4 fields; it needs 5: '1,2,3,4'"},
    {"CsvLineMissing",
     "a.csv",
     "line,x,y,time,field\n,2,3,4,5\n",
     {},
     "a.csv, line 2: '' is not a line name (column line)"},
    {"CsvControlMarkUnknown", "a.csv", "line,x,y,time,field,tie\n1,2,3,4,5,maybe\n",
     Columns({{"control", "tie"}}),
     "a.csv, line 2: 'maybe' does not mark a control line (column tie): 1 or 0"},
    {"CsvControlMarkChangesWithinALine", "a.csv",
     "line,x,y,time,field,tie\n1,2,3,4,5,1\n1,2,3,4,5,0\n", Columns({{"control", "tie"}}),
     "a.csv, line 3: the control mark '0' differs from that of the earlier rows of line 1"},
    {"CsvReadingWithComma",
     "a.csv",
     "line,x,y,time,field\n1,2,3,4,\"5,5\"\n",
     {},
     "a.csv, line 2: '\"5' is not a number (column field)"},
    {"EmptyFile", "a.xyz", "", {}, "a.xyz: no line data (no \"Line\" or \"Tie\" block, no row)"},
    {"OnlyComments",
     "a.xyz",
     "/ X Y TIME FIELD\n\n",
     {},
     "a.xyz: no line data (no \"Line\" or \"Tie\" block, no row)"},
    {"UnknownColumnRole", "a.xyz", "Line 1\n", Columns({{"z", "3"}}),
     "Unknown column 'z': the columns are line, x, y, time, field, control, date, year and day"},
    // Values whose products in the crossing search would not be finite.
    {"CoordinateBeyondTheSearch",
     "a.xyz",
     "Line 1\n1 2 3 4\n1e160 2 3 4\n",
     {},
     "a.xyz, line 3: '1e160' is larger than the crossing search can compute with (at most "
     "1e+150 in size; column X)"},
    {"NegativeCoordinateBeyondTheSearch",
     "a.xyz",
     "Tie 1\n1 -2e150 3 4\n",
     {},
     "a.xyz, line 2: '-2e150' is larger than the crossing search can compute with (at most "
     "1e+150 in size; column Y)"},
    {"ReadingBeyondTheSearch",
     "a.csv",
     "line,x,y,time,field\n1,2,3,4,1.7e308\n",
     {},
     "a.csv, line 2: '1.7e308' is larger than the crossing search can compute with (at most "
     "1e+300 in size; column field)"},
    {"TimeBeyondTheSearch",
     "a.xyz",
     "Line 1\n1 2 1e297 4\n",
     {},
     "a.xyz, line 2: '1e297' is larger than the crossing search can compute with (at most "
     "1e+296 in size; column TIME)"},
};

// Makes a failing case appear by its name in GoogleTest's output.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

// Carries the case to the test body and needs no set-up of its own. The instantiated suite is
// called Rows/LineDataFailure, which keeps it apart from the plain TESTs of the same name.
class LineDataFailure : public ::testing::TestWithParam<FailureCase> {};

// The message is compared whole, so a change of wording in the reader has to be made in the table
// as well.
TEST_P(LineDataFailure, NamesTheLineAndWhatIsWrong) {
    const FailureCase& c = GetParam();
    TempDir dir;
    WriteFileBytes(dir / c.file, c.text);
    EXPECT_EQ(ErrorMessageOf([&] { ReadLineData(dir / c.file, c.options); }), c.message);
    // The same first fault when the rest of the file is read in pieces on many threads.
    for (const std::size_t pieceBytes : {1, 16}) {
        // Pieces of 1 and 16 bytes are shorter than most rows here, so the faulty row rarely lies
        // in one piece with its neighbours, and its line number has to be put together from the
        // pieces before it.
        LineDataDescription description;
        // The exception has to pass out through OnThreads to reach ErrorMessageOf. The data the
        // inner function returns is not used, because a case that reads through has failed anyway.
        EXPECT_EQ(ErrorMessageOf([&] {
                      test::OnThreads(8, [&] {
                          return ReadLineData(dir / c.file, c.options, Progress::None(),
                                              description, ReadingInPieces{pieceBytes, 0, true});
                      });
                  }),
                  c.message)
            << pieceBytes;
    }
}

// GoogleTest accepts only unique names of letters, digits and underscores here, which the name of
// each case has to respect.
INSTANTIATE_TEST_SUITE_P(Rows, LineDataFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineDataFailure, LineNumbersCountCrLfAndLoneCrBreaks) {
    TempDir dir;
    WriteFileBytes(dir / "crlf.xyz", "Line 1\r\n1 2 3 4\r\n1 2 3 x\r\n");
    EXPECT_EQ(ErrorMessageOf([&] { ReadLineData(dir / "crlf.xyz"); }),
              "crlf.xyz, line 3: 'x' is not a number (column FIELD)");
    WriteFileBytes(dir / "cr.xyz", "Line 1\r1 2 3 4\r\r1 2 3 x\r");
    EXPECT_EQ(ErrorMessageOf([&] { ReadLineData(dir / "cr.xyz"); }),
              "cr.xyz, line 4: 'x' is not a number (column FIELD)");
}

TEST(LineDataFailure, LineNumbersHoldBeyondTheFirstBlockRead) {
    // Files of some megabytes, past the block the reader takes at a time, with each kind of
    // break; the CR of a CR LF may fall at the end of a block.
    for (const std::string lineBreak : {"\n", "\r\n", "\r"}) {
        // The loop variable is a std::string, not a character pointer, so that a literal can be
        // joined to it with +.
        std::string text = "Line 1" + lineBreak;
        // A row takes 8 bytes with a break of one byte and 9 with CR LF, so the text comes to
        // about 5.6 or 6.3 million bytes.
        constexpr std::size_t kRows = 700000;
        for (std::size_t k = 0; k < kRows; ++k) text += "1 2 3 4" + lineBreak;
        text += "1 2 3 x" + lineBreak;
        TempDir dir;
        WriteFileBytes(dir / "big.xyz", text);
        EXPECT_EQ(
            ErrorMessageOf([&] { ReadLineData(dir / "big.xyz"); }),
            "big.xyz, line " + std::to_string(kRows + 2) + ": 'x' is not a number (column FIELD)")
            << lineBreak.size();
    }
}

// A row of megabytes is quoted in a message of a line, as the import quotes its lines.
TEST(LineDataFailure, LongRowsAreQuotedInAnExcerpt) {
    // The word is made of digits so that the excerpt can be recognised by its sevens. The four
    // texts lead to different messages: too few columns, a row before any block, a word that is
    // not a number, and a CSV row that is too short.
    const std::string longWord(3'000'000, '7');
    const std::pair<const char*, std::string> cases[] = {
        {"a.xyz", "Line 1\n" + longWord + "\n"},
        {"a.xyz", longWord + "\n"},
        {"a.xyz", "Line 1\n1 2 3 " + longWord + "x\n"},
        {"a.csv", "line,x,y,time,field\n1,2," + longWord + "\n"},
    };
    for (const auto& [name, text] : cases) {
        TempDir dir;
        WriteFileBytes(dir / name, text);
        const std::string message = ErrorMessageOf([&] { ReadLineData(dir / name); });
        // Twice the quoting limit leaves room for the file name and the wording around the
        // excerpt. The failure output is cut to 300 bytes, so a message that did quote the whole
        // row would not flood the log.
        EXPECT_LT(message.size(), 2 * kQuotedCharacters) << message.substr(0, 300);
        // The ellipsis straight after the sevens shows that the cut fell inside the long word and
        // is marked as a cut.
        EXPECT_NE(message.find("7777…"), std::string::npos) << message.substr(0, 300);
    }
}

#ifndef _WIN32
// A sparse file larger than the memory: refused at once, before anything is read.
TEST(LineDataFailure, FileLargerThanTheMemoryFailsAtOnce) {
    TempDir dir;
    const auto path = dir / "huge.xyz";
    WriteFileBytes(path, "Line 1\n1 2 3 4\n");
    // Each factor is widened before the multiplication, since sysconf returns a long and the
    // product may not fit in one.
    const std::uintmax_t memory = static_cast<std::uintmax_t>(sysconf(_SC_PHYS_PAGES)) *
                                  static_cast<std::uintmax_t>(sysconf(_SC_PAGESIZE));
    // Growing the file leaves a hole that takes up no blocks on file systems with sparse files, so
    // the test does not need a disk as large as the memory. The size is 4096 bytes over the limit.
    std::filesystem::resize_file(path, memory + 4096);
    const std::string message = ErrorMessageOf([&] { ReadLineData(path); });
    // Both numbers are part of the message, so the reader has to arrive at the same memory size as
    // the pages times the page size computed above.
    EXPECT_EQ(message, "huge.xyz: the file (" + std::to_string(memory + 4096) +
                           " bytes) is larger than the memory of this computer (" +
                           std::to_string(memory) + " bytes)");
}
#endif

// This message gives the full path, unlike those about a file's content, which give the name
// alone.
TEST(LineDataFailure, MissingFileCannotBeOpened) {
    TempDir dir;
    const auto missing = dir / "missing.xyz";
    EXPECT_EQ(ErrorMessageOf([&] { ReadLineData(missing); }),
              "Cannot open file " + missing.string());
}

// Writes the text to a directory of its own and reads it back. The extension in the name decides
// the layout, .csv or .xyz. A text the reader refuses throws out of here and fails the calling
// test.
LineData Read(const std::string& name, const std::string& text,
              const LineDataOptions& options = {}) {
    TempDir dir;
    WriteFileBytes(dir / name, text);
    return ReadLineData(dir / name, options);
}

// EXPECT_DOUBLE_EQ allows a difference of four units in the last place, which covers rounding in
// the conversion of times. It never accepts NaN, so tests of gaps call std::isnan on the member
// instead.
void ExpectPoint(const LinePoint& p, double x, double y, double time, double reading) {
    EXPECT_DOUBLE_EQ(p.x, x);
    EXPECT_DOUBLE_EQ(p.y, y);
    EXPECT_DOUBLE_EQ(p.time, time);
    EXPECT_DOUBLE_EQ(p.reading, reading);
}

// Columns after the last one used are not split: a row of a million columns reads as its first
// four, in both layouts.
TEST(LineDataXyz, ColumnsAfterTheLastUsedAreNotLookedAt) {
    // An x is not a number, so a reader that went on to interpret these columns would refuse the
    // row.
    std::string rest;
    for (int k = 0; k < 1'000'000; ++k) rest += " x";
    const LineData xyz = Read("wide.xyz", "Tie 1\n1 2 3 4" + rest + "\n");
    ASSERT_EQ(xyz.points.size(), 1u);
    std::string csvRest;
    for (int k = 0; k < 1'000'000; ++k) csvRest += ",x";
    const LineData csv = Read("wide.csv", "line,x,y,time,field\n1,1,2,3,4" + csvRest + "\n");
    ASSERT_EQ(csv.points.size(), 1u);
    EXPECT_EQ(csv.points[0].reading, 4);
}

TEST(LineDataXyz, ByteOrderMarkAtTheStartIsSkipped) {
    // The three bytes are the UTF-8 byte order mark. A hexadecimal escape takes in every
    // hexadecimal digit that follows it, so a text starting with a letter from A to F would need
    // the literal split after \xBF; L, l and / end the escape.
    for (const std::string text :
         {"\xEF\xBB\xBFLine 1\n1 2 3 4\n", "\xEF\xBB\xBF/ X Y TIME FIELD\nTie 2\n1 2 3 4\n",
          "\xEF\xBB\xBFline,x,y,time,field\n1,1,2,3,4\n"}) {
        // Only the CSV text holds a comma, so the comma chooses the file name and with it the
        // layout.
        const LineData data = Read(text.find(',') != std::string::npos ? "b.csv" : "b.xyz", text);
        ASSERT_EQ(data.points.size(), 1u) << text;
        EXPECT_EQ(data.points[0].reading, 4);
    }
}

// The block words are recognised in capitals and in small letters, and the first row mixes a tab
// with blanks before, between and after its columns.
TEST(LineDataXyz, BlocksOfLinesAndTies) {
    const LineData data = Read("s.xyz",
                               "/ survey 7\n"
                               "/ X Y TIME FIELD\n"
                               "LINE 10\n"
                               "  100.5\t200 36000 50012.25  \n"
                               "101.5 201 36001.5 50013\n"
                               "tie 900\n"
                               "5 6 40000 49999.5\n");
    ASSERT_EQ(data.lines.size(), 2u);
    EXPECT_EQ(data.lines[0].number, 10);
    EXPECT_FALSE(data.lines[0].control);
    EXPECT_EQ(data.lines[0].begin, 0u);
    EXPECT_EQ(data.lines[0].end, 2u);
    EXPECT_EQ(data.lines[1].number, 900);
    EXPECT_TRUE(data.lines[1].control);
    EXPECT_EQ(data.lines[1].begin, 2u);
    EXPECT_EQ(data.lines[1].end, 3u);
    ExpectPoint(data.points[0], 100.5, 200, 36000, 50012.25);
    ExpectPoint(data.points[1], 101.5, 201, 36001.5, 50013);
    ExpectPoint(data.points[2], 5, 6, 40000, 49999.5);
}

// The option NORTHING finds the column northing, so case does not matter. The time has no option
// and is found under its usual name. From the row 1 36000 50001 10 20, x comes from the fourth
// column and y from the fifth, and fid is ignored.
TEST(LineDataXyz, CommentNamesColumnsInItsOrderAmongOthers) {
    const LineData data = Read("s.xyz",
                               "/ fid time mag easting northing\n"
                               "Line 1\n"
                               "1 36000 50001 10 20\n",
                               Columns({{"x", "easting"}, {"y", "NORTHING"}, {"field", "mag"}}));
    ExpectPoint(data.points[0], 10, 20, 36000, 50001);
}

TEST(LineDataXyz, ColumnsByPosition) {
    // Positions count from 1: x at "2" gives 10, and the 9 in the first column is left unused.
    const LineData data = Read("s.xyz", "Line 1\n9 10 20 36000 50001\n",
                               Columns({{"x", "2"}, {"y", "3"}, {"time", "4"}, {"field", "5"}}));
    ExpectPoint(data.points[0], 10, 20, 36000, 50001);
}

// The comment does not name the columns, so it is passed over as a remark and the positions
// decide. The fifth value, 99, is not used.
TEST(LineDataXyz, WithoutNamingCommentTheFirstFourColumns) {
    const LineData data = Read("s.xyz", "/ no names here\nLine 1\n1 2 3600 4 99\n");
    ExpectPoint(data.points[0], 1, 2, 3600, 4);
}

// A star costs only its own value. The row stays in the data, so the second point keeps its
// reading of 5 although its x is NaN.
TEST(LineDataXyz, GapsBecomeNotANumber) {
    const LineData data = Read("s.xyz", "Line 1\n1 2 3600 *\n* 2 3600 5\n");
    EXPECT_TRUE(std::isnan(data.points[0].reading));
    EXPECT_TRUE(std::isnan(data.points[1].x));
    EXPECT_EQ(data.points[1].reading, 5);
}

TEST(LineDataXyz, ListedLinesAreControlLines) {
    LineDataOptions options;
    options.controlLines = {"2"};
    const LineData data = Read("s.xyz", "Line 1\n1 2 3 4\nLine 2\n1 2 3 4\n", options);
    EXPECT_FALSE(data.lines[0].control);
    EXPECT_TRUE(data.lines[1].control);
}

// A time as written, the form asked for, and the seconds it must become.
struct TimeCase {
    const char* name;
    const char* time;
    TimeForm form;
    double seconds;
};

void PrintTo(const TimeCase& c, std::ostream* out) { *out << c.name; }

class LineDataTime : public ::testing::TestWithParam<TimeCase> {};

// Each case is a file of a single row, so under Recognised its own time is the largest and settles
// the form.
TEST_P(LineDataTime, BecomesSecondsOfTheDay) {
    const TimeCase& c = GetParam();
    const LineData data =
        Read("t.xyz", std::string("Line 1\n1 2 ") + c.time + " 4\n", Time(c.form));
    EXPECT_DOUBLE_EQ(data.points[0].time, c.seconds);
}

// 10.5 hours are 10.5 * 3600 = 37800 seconds, and 9:05:07.25 is 32400 + 300 + 7.25 = 32707.25. A
// form that is asked for is not second-guessed: 10.5 stays 10.5 as seconds, and 30 as hours gives
// 108000 although that is longer than a day.
INSTANTIATE_TEST_SUITE_P(
    Forms, LineDataTime,
    ::testing::Values(TimeCase{"RecognisedDecimalHours", "10.5", TimeForm::Recognised, 37800},
                      TimeCase{"RecognisedSecondsAbove48", "37800.5", TimeForm::Recognised,
                               37800.5},
                      TimeCase{"RecognisedClock", "10:30:00", TimeForm::Recognised, 37800},
                      TimeCase{"ClockWithFraction", "9:05:07.25", TimeForm::Clock, 32707.25},
                      TimeCase{"SecondsAsked", "10.5", TimeForm::SecondsOfDay, 10.5},
                      TimeCase{"HoursAsked", "30", TimeForm::DecimalHours, 108000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineDataTime, RecognisedPerFileFromTheLargestTime) {
    // 12 alone would be an hour; next to 40000 it is a second.
    const LineData data = Read("t.xyz", "Line 1\n1 2 12 4\n1 2 40000 4\n");
    // Taken as an hour, the 12 would have become 43200.
    EXPECT_DOUBLE_EQ(data.points[0].time, 12);
    EXPECT_DOUBLE_EQ(data.points[1].time, 40000);
}

TEST(LineDataCsv, HeaderNamesTheColumnsAndLinesFollowTheLineColumn) {
    LineDataOptions options;
    options.controlLines = {"7"};
    const LineData data = Read("s.csv",
                               "\"LINE\", Time ,X,Y,Field\n"
                               "3,36000,1,2,50000.5\n"
                               "3,36001, 2 ,3,\n"
                               "7,36002,5,6,*\n",
                               options);
    ASSERT_EQ(data.lines.size(), 2u);
    EXPECT_EQ(data.lines[0].number, 3);
    EXPECT_FALSE(data.lines[0].control);
    EXPECT_EQ(data.lines[0].end, 2u);
    EXPECT_TRUE(data.lines[1].control);
    ExpectPoint(data.points[0], 1, 2, 36000, 50000.5);
    // An empty field at the end of a row counts as a field that is there and holds a gap, so the
    // row is not refused as too short.
    EXPECT_TRUE(std::isnan(data.points[1].reading));
    EXPECT_EQ(data.points[1].x, 2);
}

// A column with the name control is used without an option for it, whatever its case, and yes and
// no are accepted as marks like 1 and 0.
TEST(LineDataCsv, ColumnNamedControlMarksTheControlLinesUnasked) {
    const LineData data =
        Read("s.csv", "line,x,y,time,field,Control\n1,1,2,3,4,yes\n2,1,2,3,4,no\n");
    ASSERT_EQ(data.lines.size(), 2u);
    EXPECT_TRUE(data.lines[0].control);
    EXPECT_FALSE(data.lines[1].control);
}

// Names and positions can be mixed in one set of options: field is the sixth column here. x and y
// are left out and found by their usual names.
TEST(LineDataCsv, ControlColumnMarksTheControlLines) {
    const LineData data =
        Read("s.csv",
             "id,kind,x,y,t,f\n"
             "1,0,1,2,36000,5\n"
             "2,1,1,2,36000,5\n"
             "3,,1,2,36000,5\n",
             Columns({{"line", "id"}, {"control", "kind"}, {"time", "t"}, {"field", "6"}}));
    ASSERT_EQ(data.lines.size(), 3u);
    EXPECT_FALSE(data.lines[0].control);
    EXPECT_TRUE(data.lines[1].control);
    // An empty mark reads as no control line and is not an error.
    EXPECT_FALSE(data.lines[2].control);
    EXPECT_EQ(data.points[2].reading, 5);
}

// A survey without a time channel, in each layout: read whole, every time 0 and the data marked
// untimed; a gap still breaks the track where it breaks it in a survey with times.
struct UntimedCase {
    const char* name;
    const char* file;
    const char* text;
};

class LineDataUntimed : public ::testing::TestWithParam<UntimedCase> {};

// The three texts describe the same survey, so one test body serves them all. In the second the
// columns run fid, field, y, x, and the row 3 50001 5 -5 gives x = -5 and y = 5.
const UntimedCase kUntimed[] = {
    {"XyzCommentNamesNoTime", "u.xyz",
     "/ X Y FIELD\nTie 5\n0 0 50000\n0 10 *\nLine 7\n-5 5 50001\n"},
    {"XyzTimeAmongOtherColumnsNotNamed", "u.xyz",
     "/ fid field y x\nTie 5\n1 50000 0 0\n2 * 10 0\nLine 7\n3 50001 5 -5\n"},
    {"CsvHeaderNamesNoTime", "u.csv",
     "line,control,x,y,field\n5,1,0,0,50000\n5,1,0,10,\n7,0,-5,5,50001\n"},
};

TEST_P(LineDataUntimed, ReadsEveryRowWithTimeZero) {
    const UntimedCase& c = GetParam();
    TempDir dir;
    WriteFileBytes(dir / c.file, c.text);
    // The overload that takes a Progress also fills a description; this test does not look at it.
    LineDataDescription description;
    const LineData data = ReadLineData(dir / c.file, {}, Progress::None(), description);
    EXPECT_FALSE(data.timed);
    ASSERT_EQ(data.points.size(), 3u);
    ASSERT_EQ(data.lines.size(), 2u);
    EXPECT_TRUE(data.lines[0].control);
    EXPECT_FALSE(data.lines[1].control);
    ExpectPoint(data.points[0], 0, 0, 0, 50000);
    // NaN equals nothing, so this point cannot go through ExpectPoint and is checked member by
    // member.
    EXPECT_TRUE(std::isnan(data.points[1].reading));
    EXPECT_EQ(data.points[1].time, 0);
    ExpectPoint(data.points[2], -5, 5, 0, 50001);
}

INSTANTIATE_TEST_SUITE_P(Layouts, LineDataUntimed, ::testing::ValuesIn(kUntimed),
                         [](const auto& info) { return std::string(info.param.name); });

// A date channel makes the times run on across days from the survey's first day, in whatever
// order the days come; without one the times stay of the day.
struct DatedCase {
    const char* name;
    const char* file;
    const char* text;
    std::int64_t firstDay;  // days since 1970-01-01
    std::vector<double> times;
};

class LineDataDated : public ::testing::TestWithParam<DatedCase> {};

// 2009-01-01 is day 14245, from 39 years of 365 days and 10 leap days, and December 2nd comes 335
// days after it.
constexpr std::int64_t kDecember2nd2009 = 14580;
// Days before 1970 are negative: 1956-01-01 is day -5114, and this is the day before.
constexpr std::int64_t kDecember31st1955 = -5115;

// Each time is the days since the first day times 86400 plus the seconds of the day: 10 seconds
// past the first midnight is 86400 + 10 = 86410. The first day is the earliest in the file, not
// that of the first row, so with the days out of order the first row gets 86400 + 36000. Day 336
// of 2009 is December 2nd, and day 1 of 2010 comes 30 days later.
const DatedCase kDated[] = {
    {"CsvYearMonthDayPastMidnight",
     "d.csv",
     "line,x,y,time,field,date\n1,0,0,23:59:50,1,20091202\n1,1,0,00:00:10,1,20091203\n"
     "2,0,1,08:00:00,1,20091205\n",
     kDecember2nd2009,
     {86390, 86410, 3 * 86400 + 28800}},
    {"CsvDaysNotInOrder",
     "d.csv",
     "line,x,y,time,field,DATE\n1,0,0,36000,1,20091203\n2,0,1,36000,1,20091202\n",
     kDecember2nd2009,
     {86400 + 36000, 36000}},
    {"CsvTwoDigitYearsOfTheFifties",
     "d.csv",
     "line,x,y,time,field,date\n1,0,0,43200,1,551231\n1,1,0,43260,1,560101\n",
     kDecember31st1955,
     {43200, 86400 + 43260}},
    {"CsvYearAndDayOfTheYear",
     "d.csv",
     "line,x,y,time,field,year,doy\n1,0,0,3600,1,2009,336\n1,1,0,3600,1,2009,337\n"
     "1,2,0,3600,1,2010,1\n",
     kDecember2nd2009,
     {3600, 86400 + 3600, 30 * 86400 + 3600}},
    {"XyzDateNamedInTheComment",
     "d.xyz",
     "/ X Y TIME FIELD DATE\nLine 1\n0 0 23:00:00 1 20091202\n1 0 01:00:00 1 20091203\n",
     kDecember2nd2009,
     {82800, 86400 + 3600}},
};

TEST_P(LineDataDated, TimesRunOnAcrossDays) {
    const DatedCase& c = GetParam();
    const LineData data = Read(c.file, c.text);
    // An ASSERT, because the next line dereferences the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(data.firstDay.has_value());
    EXPECT_EQ(*data.firstDay, c.firstDay);
    // Stops the test when a row was lost or added, before the loop indexes the points by the
    // expected times.
    ASSERT_EQ(data.points.size(), c.times.size());
    for (std::size_t k = 0; k < c.times.size(); ++k)
        EXPECT_DOUBLE_EQ(data.points[k].time, c.times[k]) << k;
}

INSTANTIATE_TEST_SUITE_P(Layouts, LineDataDated, ::testing::ValuesIn(kDated),
                         [](const auto& info) { return std::string(info.param.name); });

// The order of the two steps matters because the form is recognised from the largest time. With
// the day added first, the second row would hold 86400.5, and the whole file would pass for
// seconds.
TEST(LineDataDated, DecimalHoursAreTurnedIntoSecondsBeforeTheDaysAreAdded) {
    const LineData data =
        Read("h.csv", "line,x,y,time,field,date\n1,0,0,23.5,1,20091202\n1,1,0,0.5,1,20091203\n");
    ASSERT_EQ(data.points.size(), 2u);
    EXPECT_DOUBLE_EQ(data.points[0].time, 23.5 * 3600);
    // Half an hour into the second day is 86400 + 1800 = 88200 seconds.
    EXPECT_DOUBLE_EQ(data.points[1].time, 86400 + 0.5 * 3600);
}

// An empty date and a star both count as a gap. The rows stay, with NaN for their time, and the
// first day is taken from the rows that do have a date.
TEST(LineDataDated, AGapInTheDateIsAGapInTheTime) {
    const LineData data = Read("g.csv",
                               "line,x,y,time,field,date\n1,0,0,60,1,091202\n1,1,0,70,1,\n"
                               "1,2,0,80,1,*\n1,3,0,90,1,091202\n");
    ASSERT_EQ(data.points.size(), 4u);
    EXPECT_DOUBLE_EQ(data.points[0].time, 60);
    EXPECT_TRUE(std::isnan(data.points[1].time));
    EXPECT_TRUE(std::isnan(data.points[2].time));
    EXPECT_DOUBLE_EQ(data.points[3].time, 90);
}

TEST(LineDataDated, WithoutATimeTheDateIsNotRead) {
    // The text in the date column would be refused if it were read, so a reading without an error
    // shows that the column was left alone.
    const LineData data = Read("n.csv", "line,x,y,field,date\n1,0,0,1,not-a-date\n");
    EXPECT_FALSE(data.timed);
    EXPECT_FALSE(data.firstDay.has_value());
}

// A comment whose third name is not TIME, the others in their places, keeps the third column
// as the time, read by position as in a file that names no columns.
TEST(LineDataUntimed, ACommentInTheDefaultOrderKeepsItsThirdColumnAsTheTime) {
    // The rows hold 3600 in the column named T, and that value has to arrive as the time. Compare
    // the untimed comment "/ X Y FIELD", whose third name is that of the reading.
    const LineData data = Read("p.xyz", "/ X Y T FIELD\nLine 1\n1 2 3600 4\n");
    EXPECT_TRUE(data.timed);
    ASSERT_EQ(data.points.size(), 1u);
    ExpectPoint(data.points[0], 1, 2, 3600, 4);
}

// The counterpart to the untimed cases: both layouts have to set the flag when a time column is
// named.
TEST(LineDataUntimed, AFileWithTimesIsTimed) {
    EXPECT_TRUE(Read("t.xyz", "/ X Y TIME FIELD\nLine 1\n1 2 3 4\n").timed);
    EXPECT_TRUE(Read("t.csv", "line,x,y,time,field\n1,1,2,3,4\n").timed);
}

}  // namespace
}  // namespace kraneol
