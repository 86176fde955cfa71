// Crossing lines made from found crossings: their layout, and that the import stores exactly
// what the fields would keep of the interpolated values.
#include "exchange/crossing_line_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dbf/dbf.h"
#include "exchange/find_crossing_lines.h"
#include "exchange/write_crossing_lines.h"
#include "same_crossings.h"
#include "survey_test_tables.h"

namespace kraneol {
namespace {

using test::AppendCrossing;
using test::ErrorMessageOf;
using test::OpenSurvey;
using test::ReadCrossings;
using test::TempDir;
using test::WriteFileBytes;

Crossing MakeCrossing(double controlTime, double controlReading, double surveyTime,
                      double surveyReading) {
    return {
        12, 345, 0, 0, {0, 0.5, controlTime, controlReading}, {0, 0.5, surveyTime, surveyReading}};
}

// The fields are the sheet, the control and survey line numbers, then hour and reading of the
// control side and of the survey side. 36000 s gives hour 10, and 86399.9 s is still hour 23
// because the hour is cut, not rounded. The reading -0.000000001 rounds to zero at eight decimals
// and must lose its minus sign.
TEST(CrossingLineText, SevenFieldsInTheImportsOrder) {
    EXPECT_EQ(
        CrossingLineText("100-03-1", MakeCrossing(36000, 50012.5, 86399.9, -0.000000001), {','}),
        "100-03-1 12 345 10 50012,50000000 23 0,00000000");
}

// Hours are floored and then brought into 0 to 23. 90000 s is hour 25, so 1; 180000 s is hour 50,
// so 2. Times before zero count back from midnight: -1 s gives 23 and -3600.5 s gives 22, where
// cutting toward zero would give 0 and -1.
TEST(CrossingLineText, WholeHourOfTheDay) {
    const std::pair<double, int> cases[] = {{0, 0},      {3599.999, 0}, {3600, 1},
                                            {86399, 23}, {86400, 0},    {90000, 1},
                                            {180000, 2}, {-1, 23},      {-3600.5, 22}};
    for (const auto& [seconds, hour] : cases) EXPECT_EQ(HourOfDay(seconds), hour) << seconds;
}

// Only the last extension goes, so lines.tar.csv keeps its .tar, and a blank becomes an underscore
// because blanks part the fields of a crossing line. The cut counts characters, not bytes: the 25
// characters kept of the Cyrillic name take 47 bytes in UTF-8.
TEST(CrossingLineText, DefaultSheetIsTheFileNameCutTo25Characters) {
    EXPECT_EQ(DefaultMapSheet("/data/survey 2024.xyz"), "survey_2024");
    EXPECT_EQ(DefaultMapSheet("lines.tar.csv"), "lines.tar");
    EXPECT_EQ(DefaultMapSheet(PathFromText("Съёмка-участка-номер-семь-восемь.xyz")),
              "Съёмка-участка-номер-семь");
}

// Each value reaches the table by two ways, as text through WriteCrossingLines and as a double
// through AppendCrossing, and the two stored records must be equal. The seed is fixed, so a
// failure comes back on the next run.
TEST(CrossingLineText, ImportStoresWhatTheFieldKeepsOfTheInterpolatedValue) {
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> reading(-99999, 99999);
    std::uniform_real_distribution<double> fraction(0, 1);
    // Hard values for eight decimals: 50000.123456785 lies at a half of the last place, 1e-9 and
    // -4.999999995e-9 fall below half of it and go to zero, and 49999.999999995 carries through to
    // 50000.
    std::vector<double> values = {0.125, 50000.123456785, 1e-9, -4.999999995e-9, 49999.999999995};
    for (int k = 0; k < 200; ++k) {
        const double a = reading(random);
        const double b = a + reading(random) / 1000;
        const double t = fraction(random);
        values.push_back(a + t * (b - a));
    }
    for (const char separator : {'.', ','}) {
        OpenSurvey survey;
        survey.tables.SetNumberFormat({separator});
        ReportLines report;
        // Values are used in pairs, one as the control reading and the next as the survey reading.
        // There are 5 + 200 = 205 of them, so the last has no partner and the bound k + 1 leaves
        // it out.
        for (std::size_t k = 0; k + 1 < values.size(); k += 2) {
            report.Add(
                CrossingLineText("S", MakeCrossing(0, values[k], 0, values[k + 1]), {separator}));
        }
        WriteCrossingLines(report, survey.tables);
        // The count must be taken between the import and the appends: it marks where the imported
        // records end, so record k and record imported + k come from the same pair.
        const std::size_t imported = survey.tables.crossings.RecordCount();
        for (std::size_t k = 0; k + 1 < values.size(); k += 2)
            AppendCrossing(survey.tables, {.tkg = values[k], .tg = values[k + 1]});
        const auto records = ReadCrossings(survey.tables);
        for (std::size_t k = 0; k < imported; ++k) {
            EXPECT_EQ(records[k].tkg, records[imported + k].tkg) << separator << " " << k;
            EXPECT_EQ(records[k].tg, records[imported + k].tg) << separator << " " << k;
        }
    }
}

// Keeps the messages in the order they come, so a test can check their number and text, or that
// none was sent.
class RecordingNotifier : public Notifier {
public:
    void Message(const std::string& text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

TEST(FindCrossingLines, ReplacesTheReportWithTheCrossingLines) {
    TempDir dir;
    WriteFileBytes(dir / "block 7.xyz",
                   "/ X Y TIME FIELD\n"
                   "Tie 1\n0 0 9:00:00 100\n10 0 9:10:00 200\n"
                   "Line 5\n4 -1 10:00:00 10\n4 3 10:00:40 30\n"
                   "Line 6\n0 5 11:00:00 1\n0 0 11:00:10 2\n5 0 11:00:20 3\n5 -5 11:00:30 4\n");
    ReportLines report;
    report.SetText("earlier text\r\n");
    RecordingNotifier notifier;
    FindCrossingLines(dir / "block 7.xyz", {}, report, notifier);
    EXPECT_EQ(report.Text(),
              "block_7 1 5 9 140.00000000 10 15.00000000\r\n"
              "block_7 1 6 9 100.00000000 11 2.00000000\r\n"
              "block_7 1 6 9 150.00000000 11 3.00000000\r\n");
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_EQ(notifier.messages[0],
              "block 7.xyz: 1 collinear overlaps of a control line and a survey line give no "
              "crossing");
}

TEST(FindCrossingLines, HourOfALineThatRunsPastMidnight) {
    TempDir dir;
    // The survey line crosses the control line at 00:00:00 exactly, whatever form its times
    // take; the control line crosses it at 23:59:20.
    const std::pair<const char*, const char*> files[] = {
        {"clock.xyz",
         "Tie 1\n0 50 23:59:00 100\n100 50 23:59:40 300\n"
         "Line 1\n50 0 23:59:50 10\n50 100 00:00:10 400\n"},
        {"past24.xyz",
         "Tie 1\n0 50 23:59:00 100\n100 50 23:59:40 300\n"
         "Line 1\n50 0 23:59:50 10\n50 100 24:00:10 400\n"},
        {"seconds.xyz",
         "Tie 1\n0 50 86340 100\n100 50 86380 300\n"
         "Line 1\n50 0 86390 10\n50 100 10 400\n"},
        {"hours.xyz",
         "Tie 1\n0 50 23.95 100\n100 50 23.99 300\n"
         "Line 1\n50 0 23.99 10\n50 100 0.03 400\n"},
    };
    // Both lines are crossed at their middle, so the readings are (100 + 300) / 2 = 200 and (10 +
    // 400) / 2 = 205 in each file. The survey times must be counted on past midnight before
    // interpolating: the middle of 86390 and 86410 is 86400, hour 0, while the middle of 86390 and
    // 10 would be 43200, hour 12.
    for (const auto& [name, text] : files) {
        WriteFileBytes(dir / name, text);
        ReportLines report;
        RecordingNotifier notifier;
        FindCrossingLines(dir / name, {}, report, notifier);
        EXPECT_EQ(report.Text(), DefaultMapSheet(name) + " 1 1 23 200.00000000 0 205.00000000\r\n")
            << name;
    }
}

// Tens of thousands of crossings, their lines formatted in blocks on many threads: the lines of
// the crossings in their order, the same on one thread.
TEST(FindCrossingLines, ManyCrossingsGiveTheirLinesInOrderOnAnyThreads) {
    TempDir dir;
    std::string text = "/ X Y TIME FIELD\n";
    // The ties lie at y = 0.5 to 119.5 and reach from x = -1 to 700. The lines below stay between
    // x = 0.25 and 599.75 and run from y = -1 to 130, so every tie crosses every line once: 120 *
    // 600 = 72000 crossings.
    for (int tie = 0; tie < 120; ++tie) {
        text += "Tie " + std::to_string(1000 + tie) + "\n-1 " + std::to_string(tie) + ".5 " +
                std::to_string(30000 + tie) + " " + std::to_string(50000 + tie) + "\n700 " +
                std::to_string(tie) + ".5 " + std::to_string(30400 + tie) + " 50000.25\n";
    }
    for (int line = 0; line < 600; ++line) {
        text += "Line " + std::to_string(line + 1) + "\n" + std::to_string(line) + ".25 -1 " +
                std::to_string(40000 + line) + " 49000\n" + std::to_string(line) + ".75 130 " +
                std::to_string(40100 + line) + " " + std::to_string(49000 + line % 17) + ".5\n";
    }
    WriteFileBytes(dir / "many.xyz", text);
    // Returns the report's text and the survey that FindCrossingLines hands out through its last
    // argument. The shared pointer keeps the crossings alive after the report and notifier of the
    // run are gone.
    const auto run = [&](int threads) {
        return test::OnThreads(threads, [&] {
            ReportLines report;
            RecordingNotifier notifier;
            std::shared_ptr<const LineSurvey> survey;
            FindCrossingLines(dir / "many.xyz", {}, report, notifier, &survey);
            return std::make_pair(report.Text(), survey);
        });
    };
    const auto [eight, survey] = run(8);
    ASSERT_TRUE(survey);
    ASSERT_EQ(survey->crossings.size(), std::size_t{120 * 600});
    // The expected text is built by a plain loop over the crossings, so a block put in the wrong
    // place or lost shows as a difference.
    std::string expected;
    for (const Crossing& crossing : survey->crossings)
        expected +=
            CrossingLineText("many", crossing, CrossingLinesOptions{}.numberFormat, true) + "\r\n";
    // Compared inside EXPECT_TRUE, so that a failure does not print two texts of 72000 lines.
    EXPECT_TRUE(eight == expected);
    EXPECT_TRUE(run(1).first == eight);
}

TEST(FindCrossingLines, FailureLeavesTheReportAsItWas) {
    TempDir dir;
    WriteFileBytes(dir / "only.xyz", "Line 5\n4 -1 36000 10\n4 3 36040 30\n");
    WriteFileBytes(dir / "ties.xyz", "Tie 5\n4 -1 36000 10\n4 3 36040 30\n");
    WriteFileBytes(dir / "bad.xyz", "Tie 1\n0 0 36000 1\nLine 2\n0 0 36000 x\n");
    ReportLines report;
    report.SetText("kept\r\n");
    RecordingNotifier notifier;
    CrossingLinesOptions options;
    // options is captured by reference, so a sheet set between the calls takes effect in the next
    // run.
    const auto run = [&](const char* name) {
        return ErrorMessageOf([&] { FindCrossingLines(dir / name, options, report, notifier); });
    };
    EXPECT_EQ(run("only.xyz"), "only.xyz: no control line (no \"Tie\" block, none listed)");
    EXPECT_EQ(run("ties.xyz"), "ties.xyz: no survey line, only control lines");
    EXPECT_EQ(run("bad.xyz"), "bad.xyz, line 4: 'x' is not a number (column FIELD)");
    options.sheet = "A B";
    EXPECT_EQ(run("bad.xyz"), "A map sheet holds no blank: 'A B'");
    for (const char* sheet : {"A\nB", "A\rB", "A\tB", "A\x7f", "\x01"}) {
        options.sheet = sheet;
        EXPECT_EQ(run("bad.xyz"),
                  "A map sheet holds no line break, tab or other control character");
    }
    // One report went through all nine failing runs, so its text must have survived each of them.
    EXPECT_EQ(report.Text(), "kept\r\n");
    EXPECT_TRUE(notifier.messages.empty());
}

// Finding nothing is a wrong file or wrong columns far more often than a survey: it fails, and
// the report area keeps what it held (a following "Записать в БД" would empty the table).
TEST(FindCrossingLines, NoCrossingFailsAndLeavesTheReportAsItWas) {
    TempDir dir;
    WriteFileBytes(dir / "apart.xyz",
                   "Tie 1\n0 0 36000 1\n10 0 36010 2\nLine 2\n0 5 36000 1\n10 5 36010 2\n");
    // x and y read from the time and reading columns: every point on one spot.
    WriteFileBytes(dir / "columns.xyz",
                   "Tie 1\n0 0 36000 1\n10 0 36000 1\nLine 2\n5 -5 36000 1\n5 5 36000 1\n");
    ReportLines report;
    report.SetText("kept\r\n");
    RecordingNotifier notifier;
    CrossingLinesOptions wrongColumns;
    // With its columns read in order, columns.xyz would have a crossing at (5, 0). Taking x from
    // column 3 and y from column 4 puts every point on (36000, 1), so no segment has any length.
    wrongColumns.lineData.columns = {{"x", "3"}, {"y", "4"}};
    const std::pair<const char*, CrossingLinesOptions> cases[] = {{"apart.xyz", {}},
                                                                  {"columns.xyz", wrongColumns}};
    for (const auto& [name, options] : cases) {
        EXPECT_EQ(ErrorMessageOf([&] { FindCrossingLines(dir / name, options, report, notifier); }),
                  std::string(name) +
                      ": no control line crosses a survey line (are the columns of x and y the "
                      "right ones?)");
    }
    EXPECT_EQ(report.Text(), "kept\r\n");
}

// The texts of a crossing line are never made of a value that is not finite.
TEST(CrossingLineText, ValuesThatAreNotFiniteFail) {
    for (const double value :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(ErrorMessageOf([&] { HourOfDay(value); }), "A crossing's time is not a number");
        EXPECT_EQ(ErrorMessageOf([&] { ReadingText(value, NumberFormat{}); }),
                  "A crossing's reading is not a number");
    }
}

// Coordinates and readings at the largest the reader lets through give finite crossing lines.
TEST(FindCrossingLines, LargestValuesGiveFiniteCrossings) {
    // The lines cross at the origin, halfway along both. Coordinate differences are 2e150 and
    // their products 4e300, still below the largest double of about 1.8e308; the readings differ
    // by 2e300. A step that multiplied further would overflow to inf, or to nan after a
    // subtraction.
    TempDir dir;
    WriteFileBytes(dir / "huge.xyz",
                   "Tie 1\n-1e150 -1e150 0 -1e300\n1e150 1e150 1e296 1e300\n"
                   "Line 2\n-1e150 1e150 0 1e300\n1e150 -1e150 1e296 -1e300\n");
    ReportLines report;
    RecordingNotifier notifier;
    FindCrossingLines(dir / "huge.xyz", {}, report, notifier);
    ASSERT_EQ(report.Count(), 1u);
    const std::string line(report.Line(0));
    EXPECT_EQ(line.find("nan"), std::string::npos) << line;
    EXPECT_EQ(line.find("inf"), std::string::npos) << line;
    EXPECT_TRUE(line.starts_with("huge 1 2 ")) << line;
}

}  // namespace
}  // namespace kraneol
