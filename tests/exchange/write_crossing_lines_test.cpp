/*
 * Runs report text through WriteCrossingLines into a survey's crossings table and reads the
 * records back with ReadCrossings. Two parameterised suites hold the line format: one compares the
 * single record a good line gives, the other expects an ImportLineError with its message and line
 * index and the old records still in place. The remaining tests look at the table as a whole:
 * replacement, order, current record, blank lines, an empty report and a repeated import. Each
 * test opens its own OpenSurvey, so no records carry over between them. Where a case has its own
 * decimal separator, it is set on the tables before the import, because the readings are converted
 * by it.
 */
#include "exchange/write_crossing_lines.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dbf/dbf.h"
#include "survey_test_tables.h"

namespace kraneol {
namespace {

using test::AppendCrossing;
using test::CrossingValues;
using test::OpenSurvey;
using test::ReadCrossings;

// The text is set as a whole, so its own breaks decide the lines and a case can hold several lines
// in one string.
ReportLines Report(std::string_view text) {
    ReportLines report;
    report.SetText(text);
    return report;
}

// What a crossing line writes; every other field of the record stays empty.
struct Imported {
    std::string planshet;
    // The members stand in the order of the fields in a line, so the braces of a case read like
    // the line itself. Whole numbers and hours are held as double too.
    double kg, gals, timekg, tkg, timeg, tg;
};

// The numbers of a record are optional, and comparing an empty one with a double fails, so these
// checks also prove that the field was filled.
void ExpectImported(const CrossingValues& record, const Imported& expected) {
    EXPECT_EQ(record.planshet, expected.planshet);
    EXPECT_EQ(record.kg, expected.kg);
    EXPECT_EQ(record.gals, expected.gals);
    EXPECT_EQ(record.timekg, expected.timekg);
    EXPECT_EQ(record.tkg, expected.tkg);
    EXPECT_EQ(record.timeg, expected.timeg);
    EXPECT_EQ(record.tg, expected.tg);
    // The import does not work out differences: a line with readings 512.5 and 503.25 leaves tkgtg
    // and tgtkg empty rather than storing 9.25 and -9.25.
    EXPECT_FALSE(record.number.has_value());
    EXPECT_FALSE(record.tkgtg.has_value());
    EXPECT_FALSE(record.tgtkg.has_value());
    EXPECT_FALSE(record.square.has_value());
    EXPECT_FALSE(record.root.has_value());
    EXPECT_EQ(record.different, "");
}

struct LineCase {
    const char* name;
    char separator;
    const char* line;
    Imported expected;
};

class ImportOneLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ImportOneLine, WritesTheRecordOfTheLine) {
    const LineCase& c = GetParam();
    OpenSurvey survey;
    survey.tables.SetNumberFormat({c.separator});

    WriteCrossingLines(Report(c.line), survey.tables);

    const auto records = ReadCrossings(survey.tables);
    // ASSERT rather than EXPECT, since records[0] below must not be read from an empty vector.
    ASSERT_EQ(records.size(), 1u);
    ExpectImported(records[0], c.expected);
}

// Shared by the cases that must give the same record whatever the separator, a trailing blank or
// extra fields. Both readings are exact in binary, so they can be compared with EXPECT_EQ.
const Imported kExample{"100-03-1", 12, 45, 9, 512.5, 10, 503.25};

// One blank parts two fields, so a leading blank makes the sheet empty and shifts nothing else,
// while a tab stays inside its field. Whole numbers may be hexadecimal: $1A is 26 and 0x10 is 16.
// Hours are not held to 0..23, so 24 and -1 are stored. The sheet is cut to 25 characters, not
// bytes: 29 Cyrillic letters lose the last four, though each letter takes two bytes in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Lines, ImportOneLine,
    ::testing::Values(
        LineCase{"CommaSeparator", ',', "100-03-1 12 45 9 512,5 10 503,25", kExample},
        LineCase{"CommaSeparatorTrailingBlank", ',', "100-03-1 12 45 9 512,5 10 503,25 ", kExample},
        LineCase{"PointSeparator", '.', "100-03-1 12 45 9 512.5 10 503.25", kExample},
        LineCase{"EighthFieldIgnored", '.', "100-03-1 12 45 9 512.5 10 503.25 extra 1 2", kExample},
        LineCase{"HoursOutsideTheDayKept", '.', "S 1 2 24 5 -1 6", {"S", 1, 2, 24, 5, -1, 6}},
        LineCase{"LeadingBlankLeavesSheetEmpty", '.', " 1 2 3 4 5 6", {"", 1, 2, 3, 4, 5, 6}},
        LineCase{"TabBelongsToTheField", '.', "A\tB 1 2 3 4 5 6", {"A\tB", 1, 2, 3, 4, 5, 6}},
        LineCase{"HexadecimalAndExponent",
                 '.',
                 "S $1A 0x10 7 1e2 8 -.5",
                 {"S", 26, 16, 7, 100, 8, -0.5}},
        LineCase{"LongSheetCutTo25",
                 '.',
                 "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123 1 2 3 4 5 6",
                 {"ABCDEFGHIJKLMNOPQRSTUVWXY", 1, 2, 3, 4, 5, 6}},
        LineCase{"CyrillicSheetCutTo25Characters",
                 '.',
                 "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬ 1 2 3 4 5 6",
                 {"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШ", 1, 2, 3, 4, 5, 6}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadLineCase {
    const char* name;
    char separator;
    const char* text;
    std::size_t line;
    const char* message;
};

class ImportBadLine : public ::testing::TestWithParam<BadLineCase> {};

// A line that does not convert fails the command with the line's index and leaves the crossings
// table exactly as it was.
TEST_P(ImportBadLine, FailsAndKeepsTheTable) {
    const BadLineCase& c = GetParam();
    OpenSurvey survey;
    survey.tables.SetNumberFormat({c.separator});
    // One old record has its differences filled and the next leaves them empty, so the comparison
    // below covers both kinds of field.
    AppendCrossing(survey.tables,
                   {.planshet = "old-1", .kg = 1, .tkg = 100, .tg = 90, .tkgtg = 10, .tgtkg = -10});
    AppendCrossing(survey.tables, {.planshet = "old-2", .kg = 2, .tkg = 200, .tg = 205});
    const auto before = ReadCrossings(survey.tables);

    try {
        WriteCrossingLines(Report(c.text), survey.tables);
        // FAIL returns from the test, so the checks on the table run only after the expected
        // error. An exception of another type is not caught here and fails the test as well.
        FAIL() << "no error raised";
    } catch (const ImportLineError& e) {
        EXPECT_STREQ(e.what(), c.message);
        EXPECT_EQ(e.Line(), c.line);
    }

    // The failed import must not leave the table in the middle of an edit.
    EXPECT_EQ(survey.tables.crossings.State(), TableState::Browse);
    const auto after = ReadCrossings(survey.tables);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].planshet, before[i].planshet);
        EXPECT_EQ(after[i].kg, before[i].kg);
        EXPECT_EQ(after[i].tkg, before[i].tkg);
        EXPECT_EQ(after[i].tg, before[i].tg);
        EXPECT_EQ(after[i].tkgtg, before[i].tkgtg);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ImportBadLine,
    ::testing::Values(
        BadLineCase{"PointUnderCommaLocale", ',', "100-03-1 12 45 9 512.5 10 503.25", 0,
                    "'512.5' is not a valid floating point value"},
        BadLineCase{"TwoBlanksAfterSheet", ',', "100-03-1  12 45 9 512,5 10 503,25", 0,
                    "'' is not a valid integer value"},
        BadLineCase{"LaterLineFails", '.', "A 1 2 3 4 5 6\r\nB 1 2 3 4 5 6\r\nC 1 x 3 4 5 6\r\n", 2,
                    "'x' is not a valid integer value"},
        BadLineCase{"SecondSeparator", '.', "A 1 2 3 4 5 6 \r\nB 1 2 3 4.5.1 5 6", 1,
                    "'4.5.1' is not a valid floating point value"},
        BadLineCase{"FractionalHour", '.', "A 1 2 3 4 5.0 6", 0,
                    "'5.0' is not a valid integer value"},
        BadLineCase{"ReadingTooLarge", '.', "A 1 2 3 1e400 5 6", 0, "Floating point overflow"},
        BadLineCase{"ReadingTooWideForItsField", '.', "A 1 2 3 4 5 6\r\nB 1 2 3 12345678901 5 6", 1,
                    "Value 12345678901 does not fit field 'TKG' (N 19.8)"},
        BadLineCase{"NegativeReadingTooWideForItsField", '.',
                    "A 1 2 3 4 5 1234567890.5\r\nB 1 2 3 4 5 -1234567890.5\r\nC 1 2 3 4 5 6", 1,
                    "Value -1234567890.5 does not fit field 'TG' (N 19.8)"},
        BadLineCase{"EmptySeventhField", '.', "A 1 2 3 4 5  ", 0,
                    "'' is not a valid floating point value"},
        BadLineCase{"ShortLine", '.', "A 1 2 3 4 5 6\nB 1 2 3 4 5 6\nC 1 2 3 4\nD 1 2 3 4 5 6", 2,
                    "Line 3 has 5 fields; a crossing line needs 7: 'C 1 2 3 4'"},
        BadLineCase{"ShortLineTrailingBlankOpensNoField", '.', "C 1 2 3 4 5 ", 0,
                    "Line 1 has 6 fields; a crossing line needs 7: 'C 1 2 3 4 5 '"},
        BadLineCase{"OneField", '.', "\n\nsheet", 2,
                    "Line 3 has 1 field; a crossing line needs 7: 'sheet'"},
        BadLineCase{"NoHourOnTheSurveyLine", '.', "A 1 2 3 4 5 6\nB 1 2 3 4 - 6", 1,
                    "Line 2 has no hour: its crossings were found in line data without a time "
                    "channel, and the table keeps the whole hour of each reading (name the time "
                    "channel with --columns time=NAME, or read a file that has one)"},
        BadLineCase{"NoHourOnTheControlLine", '.', "A 1 2 - 4 5 6", 0,
                    "Line 1 has no hour: its crossings were found in line data without a time "
                    "channel, and the table keeps the whole hour of each reading (name the time "
                    "channel with --columns time=NAME, or read a file that has one)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WriteCrossingLines, ReplacesTheTableWithTheLinesInOrderLastCurrent) {
    OpenSurvey survey;
    AppendCrossing(survey.tables, {.planshet = "old", .kg = 99});
    // CR LF, a lone CR and a lone LF each end a line, so the text holds four lines.
    const auto report =
        Report("A 1 11 9 100 10 90\r\nB 1 12 9 101 10 91\rC 2 21 9 102 10 92\nD 3 31 9 103 10 93");

    WriteCrossingLines(report, survey.tables);

    EXPECT_EQ(survey.tables.crossings.State(), TableState::Browse);
    EXPECT_EQ(survey.tables.crossings.RecordCount(), 4);
    // RecNo counts from 0, so 3 is the last of the four records.
    EXPECT_EQ(survey.tables.crossings.RecNo(), 3);
    EXPECT_EQ(survey.tables.crossing.planshet.AsText(), "D");
    const auto records = ReadCrossings(survey.tables);
    ASSERT_EQ(records.size(), 4u);
    ExpectImported(records[0], {"A", 1, 11, 9, 100, 10, 90});
    ExpectImported(records[1], {"B", 1, 12, 9, 101, 10, 91});
    ExpectImported(records[2], {"C", 2, 21, 9, 102, 10, 92});
    ExpectImported(records[3], {"D", 3, 31, 9, 103, 10, 93});
}

// After an emptying that failed the crossings table stays closed; the import opens it again.
TEST(WriteCrossingLines, OpensAClosedTable) {
    OpenSurvey survey;
    AppendCrossing(survey.tables, {.planshet = "old", .kg = 99});
    survey.tables.crossings.Close();

    WriteCrossingLines(Report("A 1 2 3 4 5 6\r\nB 1 2 3 4 5 6"), survey.tables);

    EXPECT_TRUE(survey.tables.crossings.Active());
    const auto records = ReadCrossings(survey.tables);
    // Two records, not three: opening the table again must not bring the old record back into the
    // result.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].planshet, "B");
}

TEST(WriteCrossingLines, EmptyAndBlankLinesWriteNoRecord) {
    OpenSurvey survey;
    // A line of nothing but blanks is skipped like an empty one, not reported as having too few
    // fields. Of the six lines here two make records.
    WriteCrossingLines(Report("\r\nA 1 2 3 4 5 6\r\n   \r\n\r\nB 1 2 3 4 5 6\r\n\r\n"),
                       survey.tables);
    const auto records = ReadCrossings(survey.tables);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].planshet, "A");
    EXPECT_EQ(records[1].planshet, "B");
}

TEST(WriteCrossingLines, FinalBreakMakesNoExtraRecord) {
    OpenSurvey survey;
    WriteCrossingLines(Report("A 1 2 3 4 5 6\r\n"), survey.tables);
    EXPECT_EQ(survey.tables.crossings.RecordCount(), 1);
}

TEST(WriteCrossingLines, EmptyReportEmptiesTheTable) {
    OpenSurvey survey;
    AppendCrossing(survey.tables, {.planshet = "old", .kg = 1});
    AppendCrossing(survey.tables, {.planshet = "old", .kg = 2});

    // A report without lines is no error and no reason to leave the table alone: the two old
    // records must go.
    WriteCrossingLines(ReportLines{}, survey.tables);

    EXPECT_EQ(survey.tables.crossings.RecordCount(), 0);
    EXPECT_TRUE(survey.tables.crossings.Eof());
}

TEST(WriteCrossingLines, RunningTwiceLeavesOneSet) {
    OpenSurvey survey;
    const auto report = Report("A 1 2 3 4 5 6\r\nB 1 2 3 4 5 6\r\n");
    WriteCrossingLines(report, survey.tables);
    WriteCrossingLines(report, survey.tables);
    // Two records and not four, since the second run replaces what the first wrote.
    EXPECT_EQ(ReadCrossings(survey.tables).size(), 2u);
}

TEST(WriteCrossingLines, ReadingIsRoundedTo64Bits) {
    OpenSurvey survey;
    WriteCrossingLines(Report("A 1 2 3 0.1 5 1234.5678"), survey.tables);
    const auto records = ReadCrossings(survey.tables);
    ASSERT_EQ(records.size(), 1u);
    // 0.1 has no exact binary form, so equality holds only if the reading comes back from the
    // table as the double nearest to the decimal text. The field's eight decimals are enough for
    // both readings.
    EXPECT_EQ(records[0].tkg, 0.1);
    EXPECT_EQ(records[0].tg, 1234.5678);
}

TEST(WriteCrossingLines, ReportIsNotChanged) {
    OpenSurvey survey;
    // The empty line is there on purpose: an import that dropped skipped lines from the report
    // itself would change the text.
    const auto report = Report("A 1 2 3 4 5 6\r\n\r\nB 1 2 3 4 5 6");
    const std::string before = report.Text();
    WriteCrossingLines(report, survey.tables);
    EXPECT_EQ(report.Text(), before);
}

}  // namespace
}  // namespace kraneol
