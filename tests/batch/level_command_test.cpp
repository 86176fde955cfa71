// kraneol-batch level and compare: the grammar, the golden report, levelled line data and
// corrections, and the failures that write nothing.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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

// The path comes back already quoted, so callers can paste it straight into a command string even
// if it holds spaces.
std::string Survey() { return Quoted(PathText(FixturePath("linedata/survey.xyz"))); }
std::string Golden(const std::string& name) {
    return ReadFileBytes(FixturePath("levelling/" + name));
}

// correct comes before compare because the hourly method needs a completed correction in the same
// run.
TEST_F(BatchLevel, CompareSetsEveryMethodSideBySide) {
    const BatchResult run = Run("cross " + Survey() + " write differences correct compare");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Golden("survey_compare.txt"));
}

// level follows cross directly: the network method needs no write, differences or correct. The
// report on stdout, the levelled data and the corrections each have their own golden file.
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

// The first run stores the crossings with write. The second names no line data, so level has only
// that table to work from, and the heading it prints says so. Asking for --out in this state is
// refused, as the case LevelledDataWithoutLineData shows.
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

// A base record of a steady rise, 100 nT at 7:00 to 110 nT at 17:00, read as one stretch.
constexpr const char* kRampRecord = "time,field\n07:00:00,100\n17:00:00,110\n";

// A record every 10 minutes from 7:00 to 12:00, then one at 17:00.
std::string GappedRecord() {
    std::string record = "time,field\n";
    for (int minute = 0; minute <= 300; minute += 10)
        record += std::to_string(7 + minute / 60) + ":" + (minute % 60 < 10 ? "0" : "") +
                  std::to_string(minute % 60) + ":00,100\n";
    return record + "17:00:00,120\n";
}

struct BaseCase {
    const char* name;
    std::string record;
    const char* options;
    const char* report;                 // a run of lines of the report
    std::vector<const char*> levelled;  // rows of the levelled line data
};

void PrintTo(const BaseCase& c, std::ostream* out) { *out << c.name; }

class BatchLevelBase : public test::BatchProgramTest,
                       public ::testing::WithParamInterface<BaseCase> {};

TEST_P(BatchLevelBase, SubtractsTheRecordAndTellsWhatItLeft) {
    const BaseCase& c = GetParam();
    WriteFileBytes(Scratch("base.csv"), c.record);
    const BatchResult run =
        Run("cross " + Survey() + " level base --base " + Quoted(PathText(Scratch("base.csv"))) +
            " " + c.options + " --out " + Quoted(PathText(Scratch("levelled.xyz"))));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("    база   линейная      5       5      0        0"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find(c.report), std::string::npos) << run.out;
    const std::string levelled = ReadFileBytes(Scratch("levelled.xyz"));
    for (const char* row : c.levelled)
        EXPECT_NE(levelled.find(std::string("\n") + row + "\n"), std::string::npos) << row << "\n"
                                                                                    << levelled;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BatchLevelBase,
    ::testing::Values(
        // Every reading loses the record interpolated at its time less the record's mean, 105:
        // the first, 50000 at 8:00, becomes 50004.
        BaseCase{"LessItsMean",
                 kRampRecord,
                 "--base-gap 40000",
                 "Запись базы base.csv: отсчетов 2, с 07:00:00 по 17:00:00; уровень 105.00 "
                 "(среднее записи)\nПропусков записи базы длиннее 40000 с: 0\n"
                 "Отсчетов без поправки (вне записи базы или в ее пропуске): 0\n",
                 {"0 0 08:00:00 50000.0 50004", "100 100 15:00:00 50020.0 50017"}},
        // The stretch from 12:00 to 17:00 is a gap of more than 700 s, told, and the four
        // readings taken in it (tie 901 and line 3) keep theirs.
        BaseCase{"GapsToldAndTheirReadingsLeft",
                 GappedRecord(),
                 "--base-gap 700 --base-datum 100",
                 "уровень 100.00 (задан)\nПропусков записи базы длиннее 700 с: 1\n"
                 "  12:00:00 - 17:00:00\n"
                 "Отсчетов без поправки (вне записи базы или в ее пропуске): 4\n",
                 {"100 100 15:00:00 50020.0 50020", "-10 80 16:30:00 50006.0 50006",
                  "0 0 08:00:00 50000.0 50000"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A diurnal channel of the line data serves as the record: line 2 of this survey is the only one
// whose channel moves, so its readings alone change.
TEST_F(BatchLevel, BaseTakesADiurnalChannelOfTheLineData) {
    WriteFileBytes(Scratch("survey.csv"),
                   "line,x,y,time,field,diurnal,control\n"
                   "900,0,0,08:00:00,50000,7,1\n900,0,100,08:10:00,50010,7,1\n"
                   "1,-10,20,09:00:00,50001,7,0\n1,110,20,09:20:00,50013,7,0\n"
                   "2,-10,50,10:00:00,50005,7,0\n2,110,50,10:40:00,50008,12,0\n");
    const BatchResult run = Run("cross " + Quoted(PathText(Scratch("survey.csv"))) +
                                " level base --base-channel diurnal --base-datum 7 --out " +
                                Quoted(PathText(Scratch("levelled.csv"))));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Запись базы diurnal: отсчетов 6, с 08:00:00 по 10:40:00; уровень 7.00 "
                           "(задан)"),
              std::string::npos)
        << run.out;
    const std::string levelled = ReadFileBytes(Scratch("levelled.csv"));
    EXPECT_NE(levelled.find("\n2,110,50,10:40:00,50008,12,0,50003\n"), std::string::npos)
        << levelled;
    EXPECT_NE(levelled.find("\n1,-10,20,09:00:00,50001,7,0,50001\n"), std::string::npos)
        << levelled;
}

// A survey flown on two days at the same hours: the control line and line 1 on the first, line 2
// on the second from 08:00, its channel 20 nT higher. Each reading loses its own point's value
// less the mean of the channel's values (20), the other day's at the same clock time being no
// part of it; the gap of line 1 keeps its reading and is counted.
TEST_F(BatchLevel, BaseChannelTakesEachReadingsOwnDayNotAnotherAtTheSameHour) {
    WriteFileBytes(Scratch("days.csv"),
                   "line,x,y,time,field,diurnal,control\n"
                   "900,0,0,08:00:00,50000,10,1\n900,0,100,08:10:00,50010,12,1\n"
                   "1,-10,20,09:00:00,50001,14,0\n1,110,20,09:20:00,50013,,0\n"
                   "2,-10,50,08:00:00,50005,30,0\n2,110,50,08:10:00,50008,34,0\n");
    const BatchResult run = Run("cross " + Quoted(PathText(Scratch("days.csv"))) +
                                " level base --base-channel diurnal --out " +
                                Quoted(PathText(Scratch("levelled.csv"))));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Запись базы diurnal: отсчетов 5, с 08:00:00 по 09:00:00; уровень "
                           "20.00 (среднее записи)\n"
                           "Отсчетов без поправки (пропуск в канале базы): 1\n"),
              std::string::npos)
        << run.out;
    const std::string levelled = ReadFileBytes(Scratch("levelled.csv"));
    for (const char* row :
         {"900,0,0,08:00:00,50000,10,1,50010", "900,0,100,08:10:00,50010,12,1,50018",
          "1,-10,20,09:00:00,50001,14,0,50007", "1,110,20,09:20:00,50013,,0,50013",
          "2,-10,50,08:00:00,50005,30,0,49995", "2,110,50,08:10:00,50008,34,0,49994"})
        EXPECT_NE(levelled.find(std::string("\n") + row + "\n"), std::string::npos) << row << "\n"
                                                                                    << levelled;
}

// A record of two days: 100 nT on the first from 7:00 to 20:00, 120 on the second from 6:00 to
// 12:00.
constexpr const char* kTwoDayRecord =
    "time,field\n07:00:00,100\n20:00:00,100\n06:00:00,120\n12:00:00,120\n";

// Times of the day alone would match a reading to either day's field at its hour: a record of
// more than a day is refused and nothing written, the levelling by the comparison too.
TEST_F(BatchLevel, ABaseRecordOfSeveralDaysIsRefusedForTimesOfTheDay) {
    WriteFileBytes(Scratch("days.csv"), kTwoDayRecord);
    WriteFileBytes(Scratch("old.xyz"), "old");
    const std::string message =
        "days.csv: запись базы охватывает 2 сут., а время съёмки - время суток без даты; "
        "разделите запись по дням или укажите канал даты в данных линий (--columns date=ИМЯ)";
    for (const std::string& command :
         {" level base --base-gap 90000 --out " + Quoted(PathText(Scratch("old.xyz"))),
          std::string(" compare --base-gap 90000")}) {
        const BatchResult run =
            Run("cross " + Survey() + command + " --base " + Quoted(PathText(Scratch("days.csv"))));
        EXPECT_EQ(run.status, 1) << command;
        EXPECT_EQ(run.err.rfind(message, 0), 0u) << run.err;
    }
    EXPECT_EQ(ReadFileBytes(Scratch("old.xyz")), "old");
}

// With a date channel the survey's times run on across days and the record's first day is the
// survey's: a reading of the second day after the record's end is left, not given the first
// day's field of the same hour.
TEST_F(BatchLevel, ABaseRecordOfSeveralDaysMatchesDatedReadingsByTheirDay) {
    WriteFileBytes(Scratch("days.csv"), kTwoDayRecord);
    WriteFileBytes(Scratch("dated.csv"),
                   "line,x,y,time,field,date,control\n"
                   "900,0,0,08:00:00,50000,20260105,1\n900,0,100,08:10:00,50010,20260105,1\n"
                   "1,-10,20,09:00:00,50001,20260105,0\n1,110,20,09:20:00,50013,20260105,0\n"
                   "2,-10,50,11:00:00,50005,20260106,0\n2,110,50,12:30:00,50008,20260106,0\n");
    const BatchResult run =
        Run("cross " + Quoted(PathText(Scratch("dated.csv"))) + " level base --base-gap 90000 " +
            "--base " + Quoted(PathText(Scratch("days.csv"))) + " --out " +
            Quoted(PathText(Scratch("levelled.csv"))));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Запись базы days.csv: отсчетов 4, с 07:00:00 по 12:00:00, дней 2; "
                           "уровень 110.00 (среднее записи)\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Отсчетов без поправки (вне записи базы или в ее пропуске): 1\n"),
              std::string::npos)
        << run.out;
    const std::string levelled = ReadFileBytes(Scratch("levelled.csv"));
    for (const char* row :
         {"900,0,0,08:00:00,50000,20260105,1,50010", "1,110,20,09:20:00,50013,20260105,0,50023",
          "2,-10,50,11:00:00,50005,20260106,0,49995", "2,110,50,12:30:00,50008,20260106,0,50008"})
        EXPECT_NE(levelled.find(std::string("\n") + row + "\n"), std::string::npos) << row << "\n"
                                                                                    << levelled;
}

// The crossings table keeps the middles of whole hours, not the readings' times: a base
// levelling of the table says where it took the record.
TEST_F(BatchLevel, ABaseLevellingOfTheTableSaysItsTimesAreHourMiddles) {
    WriteFileBytes(Scratch("base.csv"), "time,field\n00:00:00,100\n23:59:00,110\n");
    ASSERT_EQ(Run("cross " + Survey() + " write").status, 0);
    const BatchResult run =
        Run("level base --base-gap 90000 --base " + Quoted(PathText(Scratch("base.csv"))));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Время пересечений таблицы - середины часов"), std::string::npos)
        << run.out;
    const BatchResult lines = Run("cross " + Survey() + " level base --base-gap 90000 --base " +
                                  Quoted(PathText(Scratch("base.csv"))));
    EXPECT_EQ(lines.out.find("Время пересечений таблицы"), std::string::npos) << lines.out;
}

// Given a base, compare sets it beside the other methods and the hourly corrections of correct
// beside the record's hourly means.
TEST_F(BatchLevel, CompareWithABaseIncludesItAndChecksTheHourlyCorrections) {
    WriteFileBytes(Scratch("ramp.csv"), kRampRecord);
    const BatchResult run = Run("cross " + Survey() + " write differences correct compare --base " +
                                Quoted(PathText(Scratch("ramp.csv"))) + " --base-gap 40000");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\n    база   линейная      5"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n часовые    ступени      5"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Часовые поправки (сглаженные) и средние записи базы за час:\n"
                           " час   часовые      база  разность\n"),
              std::string::npos)
        << run.out;
    // The record's two readings fall in hours 7 and 17: only there is a mean beside a correction.
    EXPECT_NE(run.out.find("\n   7 "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n  17 "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Разность часовых поправок и базы по "), std::string::npos) << run.out;
}

// The commands hold the placeholders SURVEY and OUT, because the real paths are known only when a
// test runs.
struct GrammarCase {
    const char* name;
    const char* commands;
    int status;
    const char* err;  // the start of stderr
};

// GoogleTest finds this by argument-dependent lookup and shows the case name in messages; without
// it the struct would be printed as raw bytes.
void PrintTo(const GrammarCase& c, std::ostream* out) { *out << c.name; }

class BatchLevelGrammar : public test::BatchProgramTest,
                          public ::testing::WithParamInterface<GrammarCase> {};

TEST_P(BatchLevelGrammar, RefusesWithAClearMessageAndWritesNothing) {
    const GrammarCase& c = GetParam();
    WriteFileBytes(Scratch("old.xyz"), "old");
    std::string commands = c.commands;
    WriteFileBytes(Scratch("base.csv"), kRampRecord);
    for (const auto& [name, value] : {std::pair<std::string, std::string>{"SURVEY", Survey()},
                                      {"OUT", Quoted(PathText(Scratch("old.xyz")))},
                                      {"BASE", Quoted(PathText(Scratch("base.csv")))}}) {
        for (std::size_t at = commands.find(name); at != std::string::npos;
             at = commands.find(name, at + value.size()))
            commands.replace(at, name.size(), value);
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
                    "level: 'gmt' is not base, hourly, lines or network"},
        GrammarCase{"UnknownModel", "cross SURVEY level network --model linear --out OUT", 1,
                    "--model: 'linear' is not step, continuous, constant, drift or interpolated"},
        GrammarCase{"ModelOfAnotherMethod", "cross SURVEY level lines --model step --out OUT", 1,
                    "The method lines has no model step"},
        GrammarCase{"HourlyWithoutCorrect", "cross SURVEY level hourly --out OUT", 1,
                    "Для выравнивания hourly нужен завершенный \"Расчет\" в этом сеансе"},
        GrammarCase{"LevelledDataWithoutLineData", "level network --out OUT", 1,
                    "Для выровненных данных линий нужны данные линий съёмки"},
        GrammarCase{"DampingNotANumber", "cross SURVEY level network --damping -1 --out OUT", 1,
                    "--damping: '-1' is not a number of 0 or more"},
        GrammarCase{"OptionWithoutValue", "cross SURVEY level network --out OUT --model", 2,
                    "kraneol-batch: --model needs a value"},
        GrammarCase{"BaseWithoutRecord", "cross SURVEY level base --out OUT", 1,
                    "Для выравнивания base нужна запись базовой станции: --base ФАЙЛ или "
                    "--base-channel КАНАЛ"},
        GrammarCase{"BaseOfAnotherMethod", "cross SURVEY level network --base OUT --out OUT", 1,
                    "--base and --base-channel apply to level base and to compare, not to level "
                    "network"},
        GrammarCase{"BaseFileAndChannel",
                    "cross SURVEY level base --base BASE --base-channel 5 --out OUT", 1,
                    "Запись базы задается одним способом: --base ФАЙЛ или --base-channel КАНАЛ"},
        GrammarCase{"BaseOverItsOwnRecord", "cross SURVEY level base --base OUT --out OUT", 1,
                    "Cannot create file "},
        GrammarCase{"BaseGapNotANumber", "cross SURVEY level base --base BASE --base-gap 0", 1,
                    "--base-gap: '0' is not a number of seconds above 0"},
        GrammarCase{"BaseDatumNotANumber", "cross SURVEY level base --base BASE --base-datum x", 1,
                    "--base-datum: 'x' is not a number"},
        GrammarCase{"BaseDatumWithoutRecord", "cross SURVEY level base --base-datum 1", 1,
                    "--base-columns and --base-datum need --base FILE or --base-channel NAME"},
        GrammarCase{"BaseColumnsNotRoles", "cross SURVEY level base --base BASE --base-columns x=1",
                    1, "--base-columns: 'x=1' is not time=COLUMN or field=COLUMN"},
        GrammarCase{"BaseChannelWithoutLineData", "level base --base-channel 5", 1,
                    "Канал базовой станции берется из данных линий"},
        GrammarCase{"BaseChannelNotInTheData", "cross SURVEY level base --base-channel 9", 1,
                    "survey.xyz, line "},
        GrammarCase{"BaseRecordOfAnotherSurvey",
                    "cross SURVEY level base --base BASE --base-columns field=MAG --out OUT", 1,
                    "base.csv, line 1: the base record has no column 'MAG' (for field)"},
        GrammarCase{"CompareWithAHostileBase", "cross SURVEY compare --base OUT", 1,
                    "old.xyz, line 1: "}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kraneol

namespace kraneol {
namespace {

bool HasCyrillic(const std::string& utf8) {
    // Cyrillic letters are U+0400..U+04FF: UTF-8 lead bytes 0xD0..0xD3.
    for (const char c : utf8) {
        // Plain char may be signed: 0xD0 would then be -48 and never reach the range below.
        // Continuation bytes are 0x80 to 0xBF, so they cannot be taken for a Cyrillic lead byte.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0xD0 && byte <= 0xD3) return true;
    }
    return false;
}

// Under --lang en every report and message of a survey's run is English (the survey's own names
// are Latin); under the default the same run speaks Russian.
TEST_F(BatchLevel, EnglishRunsSayNothingInRussian) {
    const std::string prepared = "cross " + Survey() + " write differences ";
    WriteFileBytes(Scratch("ramp.csv"), kRampRecord);
    const std::string base = " --base " + Quoted(PathText(Scratch("ramp.csv")));
    for (const std::string& commands :
         {prepared + "report", prepared + "correct", prepared + "correct stats", prepared + "stats",
          prepared + "level network", prepared + "compare", prepared + "correct compare",
          prepared + "level hourly", prepared + "level base" + base,
          prepared + "correct compare" + base}) {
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

// The list is an input: neither output may replace it, and it is left as it was.
TEST_F(BatchLevelExclude, NoOutputReplacesTheList) {
    const std::vector<Crossing> crossings = SurveyCrossings();
    ASSERT_FALSE(crossings.empty());
    const Crossing& c = crossings[0];
    WriteLeftOutCrossings({{std::to_string(c.controlLine), std::to_string(c.surveyLine), c.x, c.y}},
                          Scratch("left.csv"), {});
    const std::string list = ReadFileBytes(Scratch("left.csv"));
    for (const char* output : {"--corrections", "--out"}) {
        const BatchResult run = Run("cross " + SurveyFile() + " level network " + output + " " +
                                    Quoted(PathText(Scratch("left.csv"))) + " --exclude " +
                                    Quoted(PathText(Scratch("left.csv"))));
        EXPECT_EQ(run.status, 1) << output;
        EXPECT_NE(run.err.find("the list of crossings left out that the command reads"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(ReadFileBytes(Scratch("left.csv")), list) << output;
    }
}

}  // namespace
}  // namespace kraneol
