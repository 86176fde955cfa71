// kraneol-batch "stats" run as a program, after "correct" and without it.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "batch_program.h"

namespace kraneol {
namespace {

using test::BatchResult;
using test::FixturePath;
using test::Quoted;
using test::ReadFileBytes;

// Splits at line feeds and drops a carriage return before them, so "a\r\nb\n" gives "a" and "b". A
// final line feed adds no empty entry, which the line counts below rely on.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Runs of blanks count as one separator, so column padding does not affect the comparisons.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The number at the end of the report line that starts with `lead`.
double Ending(const std::vector<std::string>& lines, const std::string& lead) {
    // The first line with the lead wins. stod skips blanks before the number, so the width of the
    // gap does not matter.
    for (const std::string& line : lines)
        if (line.rfind(lead, 0) == 0) return std::stod(line.substr(lead.size()));
    // This marks the test as failed but lets it go on, so a value must still be returned.
    ADD_FAILURE() << "no line " << lead;
    return 0;
}

class StatsCommand : public test::BatchProgramTest {};

// stats replaces the correction report on stdout, so save comes before it and keeps the report in
// a file for the comparison at the end.
TEST_F(StatsCommand, AfterCorrectTheTableReplacesTheReportAndAgreesWithTheAccuracies) {
    const auto saved = Scratch("correction.txt");
    const BatchResult run =
        Run("open " + Quoted(FixturePath("correction/golden_survey.txt").string()) +
            " write differences correct save " + Quoted(saved.string()) + " stats");
    ASSERT_EQ(run.status, 0) << run.err;

    const std::vector<std::string> lines = Lines(run.out);
    // The table has its title at 0, the column heads at 4, the three control lines at 5 to 7 and
    // the total at 8.
    ASSERT_EQ(lines.size(), 9u) << run.out;
    EXPECT_EQ(lines[0], "Статистика пересечений по контрольным галсам");
    // Mean, standard deviation and RMS appear twice, before and after correction, so word 4 of a
    // row is the RMS before and word 7 the RMS after.
    EXPECT_EQ(Words(lines[4]), (std::vector<std::string>{"КГ", "N", "среднее", "СКО", "RMS",
                                                         "среднее", "СКО", "RMS"}));
    // Control line 1 of the fixture: -4.8, -12.7, -16.9, -10.6, -5.3, mean -10.06.
    const std::vector<std::string> first = Words(lines[5]);
    ASSERT_EQ(first.size(), 8u);
    EXPECT_EQ(first[0], "1");
    EXPECT_EQ(first[1], "5");
    // The five differences sum to -50.3, which gives -10.06, printed to one decimal.
    EXPECT_EQ(first[2], "-10.1");
    EXPECT_EQ(Words(lines[6])[0], "2");
    EXPECT_EQ(Words(lines[7])[0], "3");

    // The accuracy of the report is the RMS of the differences over √2, before and after.
    const std::vector<std::string> all = Words(lines[8]);
    ASSERT_EQ(all.size(), 8u);
    EXPECT_EQ(all[0], "Все");
    EXPECT_EQ(all[1], "15");
    const std::vector<std::string> report = Lines(ReadFileBytes(saved));
    const double before = Ending(report, "Точность измерений на галсе до исправления ");
    const double after = Ending(report, "Точность измерений на галсе после исправления ");
    // The factor turns the accuracy of a single measurement back into the RMS of a difference of
    // two. The margin of 0.1 allows for rounding in the printed figures.
    EXPECT_NEAR(std::stod(all[4]), before * std::sqrt(2.0), 0.1);
    EXPECT_NEAR(std::stod(all[7]), after * std::sqrt(2.0), 0.1);
    // The correction must reduce the overall RMS, not merely change it.
    EXPECT_LT(std::stod(all[7]), std::stod(all[4]));
}

// The corrected table outlives the program: a later run's stats reads it.
TEST_F(StatsCommand, LaterRunReadsTheStoredCorrection) {
    ASSERT_EQ(Run("open " + Quoted(FixturePath("correction/golden_survey.txt").string()) +
                  " write differences correct")
                  .status,
              0);
    // No survey is opened here, so the nine lines can come only from what the first run stored.
    const BatchResult run = Run("stats");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Lines(run.out).size(), 9u);
}

// Differences are already computed, so the missing correct is the only reason for an empty table.
// This is not an error: the status is 0 and the message goes to stdout.
TEST_F(StatsCommand, BeforeAnyCorrectionItSaysThereIsNothingToShow) {
    const BatchResult run =
        Run("open " + Quoted(FixturePath("correction/golden_survey.txt").string()) +
            " write differences stats");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Нет исправленных значений: сначала выполните Расчет\n");
}

}  // namespace
}  // namespace kraneol
