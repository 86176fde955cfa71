// kraneol-batch level and compare: the grammar, the golden report, levelled line data and
// corrections, and the failures that write nothing.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "batch_program.h"
#include "crossover/find_crossings.h"
#include "exchange/left_out_crossings.h"
#include "exchange/line_data_reader.h"

namespace kraneol {
namespace {

using test::BatchResult;
using test::FixturePath;
using test::Quoted;
using test::ReadFileBytes;
using test::WriteFileBytes;

using BatchLevel = test::BatchProgramTest;

std::string Survey() { return Quoted(PathText(FixturePath("linedata/survey.xyz"))); }
std::string Golden(const std::string& name) {
    return ReadFileBytes(FixturePath("levelling/" + name));
}

TEST_F(BatchLevel, CompareSetsEveryMethodSideBySide) {
    const BatchResult run = Run("cross " + Survey() + " write differences correct compare");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Golden("survey_compare.txt"));
}

TEST_F(BatchLevel, NetworkConstantWritesTheLevelledLineDataAndTheCorrections) {
    const std::string out = PathText(Scratch("levelled.xyz"));
    const std::string corrections = PathText(Scratch("corrections.csv"));
    const BatchResult run = Run("cross " + Survey() + " level network --model constant --out " +
                                Quoted(out) + " --corrections " + Quoted(corrections));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Golden("survey_network_constant.txt"));
    EXPECT_EQ(ReadFileBytes(Scratch("levelled.xyz")), Golden("survey_network_constant.xyz"));
    EXPECT_EQ(ReadFileBytes(Scratch("corrections.csv")), Golden("survey_network_constant.csv"));
}

TEST_F(BatchLevel, HourlyStepAfterCorrect) {
    const BatchResult run = Run("cross " + Survey() + " write differences correct level hourly");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(" часовые    ступени      5"), std::string::npos) << run.out;
}

TEST_F(BatchLevel, TheCrossingsTableAloneIsLevelledToo) {
    ASSERT_EQ(Run("cross " + Survey() + " write").status, 0);
    const BatchResult run = Run("level lines --model constant");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Выравнивание съёмки по таблице пересечений"), std::string::npos)
        << run.out;
}

// --robust and --exclude-beyond-tolerance take no value; the report says what they did.
TEST_F(BatchLevel, RobustAndExcludedCrossingsAreReported) {
    const BatchResult run = Run("--variation 2 cross " + Survey() +
                                " level network --exclude-beyond-tolerance --robust --model drift");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("   сеть      дрейф"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Вне допуска, не вошли в подбор: 2 пересечений"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Устойчивый подбор (веса Хьюбера"), std::string::npos) << run.out;
}

// --hold keeps the lines it names: their row of the corrections says 0 and not levelled.
TEST_F(BatchLevel, HeldLinesKeepTheirReadings) {
    const std::string corrections = PathText(Scratch("held.csv"));
    const BatchResult run = Run(
        "cross " + Survey() + " level network --hold 90[0],7 --corrections " + Quoted(corrections));
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string table = ReadFileBytes(Scratch("held.csv"));
    EXPECT_NE(table.find("\r\n900,control,network,constant,0,0,"), std::string::npos) << table;
    EXPECT_EQ(table.find("\r\n901,control,network,constant,0,0,"), std::string::npos) << table;
}

struct GrammarCase {
    const char* name;
    const char* commands;
    int status;
    const char* err;  // the start of stderr
};

void PrintTo(const GrammarCase& c, std::ostream* out) { *out << c.name; }

class BatchLevelGrammar : public test::BatchProgramTest,
                          public ::testing::WithParamInterface<GrammarCase> {};

TEST_P(BatchLevelGrammar, RefusesWithAClearMessageAndWritesNothing) {
    const GrammarCase& c = GetParam();
    WriteFileBytes(Scratch("old.xyz"), "old");
    std::string commands = c.commands;
    for (const auto& [name, value] : {std::pair<std::string, std::string>{"SURVEY", Survey()},
                                      {"OUT", Quoted(PathText(Scratch("old.xyz")))}}) {
        const std::size_t at = commands.find(name);
        if (at != std::string::npos) commands.replace(at, name.size(), value);
    }
    const BatchResult run = Run(commands);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
    EXPECT_EQ(ReadFileBytes(Scratch("old.xyz")), "old");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BatchLevelGrammar,
    ::testing::Values(
        GrammarCase{"UnknownMethod", "cross SURVEY level gmt --out OUT", 1,
                    "level: 'gmt' is not hourly, lines or network"},
        GrammarCase{"UnknownModel", "cross SURVEY level network --model linear --out OUT", 1,
                    "--model: 'linear' is not step, continuous, constant or drift"},
        GrammarCase{"ModelOfAnotherMethod", "cross SURVEY level lines --model step --out OUT", 1,
                    "The method lines has no model step"},
        GrammarCase{"HourlyWithoutCorrect", "cross SURVEY level hourly --out OUT", 1,
                    "Для выравнивания hourly нужен завершенный \"Расчет\" в этом сеансе"},
        GrammarCase{"LevelledDataWithoutLineData", "level network --out OUT", 1,
                    "Для выровненных данных линий нужны данные линий съёмки"},
        GrammarCase{"DampingNotANumber", "cross SURVEY level network --damping -1 --out OUT", 1,
                    "--damping: '-1' is not a number of 0 or more"},
        GrammarCase{"OptionWithoutValue", "cross SURVEY level network --out OUT --model", 2,
                    "kraneol-batch: --model needs a value"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kraneol

namespace kraneol {
namespace {

bool HasCyrillic(const std::string& utf8) {
    // Cyrillic letters are U+0400..U+04FF: UTF-8 lead bytes 0xD0..0xD3.
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0xD0 && byte <= 0xD3) return true;
    }
    return false;
}

// Under --lang en every report and message of a survey's run is English (the survey's own names
// are Latin); under the default the same run speaks Russian.
TEST_F(BatchLevel, EnglishRunsSayNothingInRussian) {
    const std::string prepared = "cross " + Survey() + " write differences ";
    for (const std::string& commands :
         {prepared + "report", prepared + "correct", prepared + "correct stats", prepared + "stats",
          prepared + "level network", prepared + "compare", prepared + "correct compare",
          prepared + "level hourly"}) {
        const BatchResult english = Run("--lang en " + commands);
        EXPECT_FALSE(english.out.empty()) << commands;
        EXPECT_FALSE(HasCyrillic(english.out)) << commands << "\n" << english.out;
        EXPECT_FALSE(HasCyrillic(english.err)) << commands << "\n" << english.err;
        const BatchResult russian = Run(commands);
        EXPECT_EQ(russian.status, english.status) << commands;
        EXPECT_TRUE(HasCyrillic(russian.out + russian.err)) << commands;
    }
}

}  // namespace
}  // namespace kraneol

namespace kraneol {
namespace {

using test::BatchResult;
using test::FixturePath;
using test::Quoted;
using test::ReadFileBytes;
using test::WriteFileBytes;

using BatchLevelExclude = test::BatchProgramTest;

std::string SurveyFile() { return Quoted(PathText(FixturePath("linedata/survey.xyz"))); }

// The crossings the batch's cross finds in the fixture survey, found here by the same core.
std::vector<Crossing> SurveyCrossings() {
    return FindCrossings(ReadLineData(FixturePath("linedata/survey.xyz"))).crossings;
}

// The list the workspace writes, as `level --exclude` reads it: the crossings named are left out,
// the report lists them and the entry that matched none, the corrections change, and a run under
// the same list again gives the same bytes.
TEST_F(BatchLevelExclude, LeavesOutTheCrossingsOfTheList) {
    const std::vector<Crossing> crossings = SurveyCrossings();
    ASSERT_GE(crossings.size(), 3u);
    const Crossing& c = crossings[2];
    const std::string control = std::to_string(c.controlLine);
    const std::string survey = std::to_string(c.surveyLine);
    WriteLeftOutCrossings({{control, survey, c.x + 0.5, c.y + 0.5}, {control, survey, 0, 0}},
                          Scratch("left.csv"), {});
    const std::string level = "cross " + SurveyFile() + " level network --model drift";
    const BatchResult all = Run(level + " --corrections " + Quoted(PathText(Scratch("all.csv"))));
    const BatchResult left =
        Run(level + " --corrections " + Quoted(PathText(Scratch("left_corrections.csv"))) +
            " --exclude " + Quoted(PathText(Scratch("left.csv"))));
    ASSERT_EQ(all.status, 0) << all.err;
    ASSERT_EQ(left.status, 0) << left.err;
    EXPECT_NE(ReadFileBytes(Scratch("all.csv")), ReadFileBytes(Scratch("left_corrections.csv")));
    EXPECT_NE(left.out.find("Оставлены вне выравнивания по списку: 1 пересечений\n  КГ " + control +
                            ", Г " + survey + ", x " + FixedText(c.x, 15, 2, {}) + ", y " +
                            FixedText(c.y, 15, 2, {}) + "\n"),
              std::string::npos)
        << left.out;
    EXPECT_NE(left.out.find("Строки списка без пересечения в пределах 1 м: 1\n  КГ " + control +
                            ", Г " + survey + ", x 0.00, y 0.00\n"),
              std::string::npos)
        << left.out;
    EXPECT_EQ(all.out.find("Оставлены"), std::string::npos) << all.out;
    // The table's row counts one crossing less.
    EXPECT_NE(all.out.find("    сеть      дрейф      5 "), std::string::npos) << all.out;
    EXPECT_NE(left.out.find("    сеть      дрейф      4 "), std::string::npos) << left.out;
    const BatchResult again = Run(level + " --exclude " + Quoted(PathText(Scratch("left.csv"))));
    EXPECT_EQ(again.out, left.out);
}

// A list that cannot be read stops the run before anything is written, with the file's line.
TEST_F(BatchLevelExclude, AHostileListStopsTheRunWithItsLine) {
    WriteFileBytes(Scratch("left.csv"), "control,survey,x,y\n900,7,east,1\n");
    WriteFileBytes(Scratch("old.csv"), "old");
    const BatchResult run = Run("cross " + SurveyFile() + " level network --corrections " +
                                Quoted(PathText(Scratch("old.csv"))) + " --exclude " +
                                Quoted(PathText(Scratch("left.csv"))));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("left.csv, line 2: 'east' is not a number (column x)"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(ReadFileBytes(Scratch("old.csv")), "old");
}

}  // namespace
}  // namespace kraneol
