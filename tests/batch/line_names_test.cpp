// Lines known by their names from the line data through the crossings table to the reports: the
// names file beside the table, read back by later runs, its damage, --ties, the blocks passed
// over and the levelled output and corrections by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "batch_program.h"

namespace kraneol {
namespace {

using test::BatchResult;
using test::FixturePath;
using test::Quoted;
using test::ReadFileBytes;
using test::WriteFileBytes;

using BatchLineNames = test::BatchProgramTest;

// The names given to the lines of the small survey: flight lines FL, ties TL, as in a BGS area.
const std::map<std::string, std::string> kNameOf = {
    {"900", "TL-900"}, {"901", "TL-901"}, {"1", "FL1-1"}, {"2", "FL2-1"}, {"3", "FL3-1"}};

// `text` of the small survey (or of a file written from it) with its blocks named.
std::string Named(const std::string& text) {
    std::string named;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(start, end - start);
        for (const char* word : {"Tie ", "Line "}) {
            if (line.rfind(word, 0) != 0) continue;
            const std::size_t at = std::string(word).size();
            const std::size_t stop = line.find_first_of("\r\n", at);
            line = word + kNameOf.at(line.substr(at, stop - at)) + line.substr(stop);
        }
        named += line;
        start = end;
    }
    return named;
}

// The corrections table with each row's line by its name.
std::string NamedCorrections(const std::string& table) {
    std::string named;
    std::size_t start = table.find('\n') + 1;
    named = table.substr(0, start);
    while (start < table.size()) {
        const std::size_t comma = table.find(',', start);
        const std::size_t end = table.find('\n', start) + 1;
        named += kNameOf.at(table.substr(start, comma - start)) + table.substr(comma, end - comma);
        start = end;
    }
    return named;
}

const char* const kNamedReport =
    "      Контрольный галс TL-900     Планшет survey\n"
    "         FL1-1           8         50002            9          50002                       \n"
    "         FL3-1           8         50008            16          50008                       \n"
    "      Контрольный галс TL-901     Планшет survey\n"
    "         FL1-1           15         50004            9          50012                       \n"
    "         FL2-1           15         50010            10          50007.66666667            "
    "           \n"
    "         FL3-1           15         50016            16          50028                       "
    "\n"
    "Общая сумма разностей 0\n";

class BatchNamedSurvey : public BatchLineNames {
protected:
    void SetUp() override {
        BatchLineNames::SetUp();
        WriteFileBytes(Scratch("survey.xyz"),
                       Named(ReadFileBytes(FixturePath("linedata/survey.xyz"))));
    }
    std::string Survey() const { return Quoted(PathText(Scratch("survey.xyz"))); }
    std::filesystem::path NamesFile() const { return Scratch("db") / "Cross_names.txt"; }
};

TEST_F(BatchNamedSurvey, TheReportAndLaterRunsOnTheTableShowTheNames) {
    const BatchResult run = Run("cross " + Survey() + " write report");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, kNamedReport);
    // None of the names is of the form L123 or T123: the lines are numbered in their order.
    EXPECT_EQ(ReadFileBytes(NamesFile()),
              "Kraneol line names\n1\tTL-900\n2\tTL-901\n3\tFL1-1\n4\tFL2-1\n5\tFL3-1\n");

    const BatchResult later = Run("report");
    EXPECT_EQ(later.status, 0) << later.err;
    EXPECT_EQ(later.out, kNamedReport);

    const BatchResult level =
        Run("level lines --model constant --corrections " + Quoted(PathText(Scratch("c.csv"))));
    EXPECT_EQ(level.status, 0) << level.err;
    const std::string corrections = ReadFileBytes(Scratch("c.csv"));
    for (const char* row : {"\nTL-900,control,", "\nFL1-1,survey,", "\nFL3-1,survey,",
                            "\nTL-901,control,", "\nFL2-1,survey,"})
        EXPECT_NE(corrections.find(row), std::string::npos) << row << corrections;
}

TEST_F(BatchNamedSurvey, CrossingsBeyondTheToleranceAreToldByName) {
    const BatchResult run = Run("--variation 1 cross " + Survey() + " write differences");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err,
              "Разница на пересечении превышает допустимую точность: планшет survey, контрольный "
              "галс TL-901, галс FL1-1, разность -8\n"
              "Разница на пересечении превышает допустимую точность: планшет survey, контрольный "
              "галс TL-901, галс FL3-1, разность -12\n");
}

TEST_F(BatchNamedSurvey, TheLevelledOutputAndTheCorrectionsShowTheNames) {
    const std::string out = PathText(Scratch("levelled.xyz"));
    const std::string corrections = PathText(Scratch("corrections.csv"));
    const BatchResult run = Run("cross " + Survey() + " level network --model constant --out " +
                                Quoted(out) + " --corrections " + Quoted(corrections));
    EXPECT_EQ(run.status, 0) << run.err;
    // The same survey by other names levels alike, line for line.
    EXPECT_EQ(run.out, ReadFileBytes(FixturePath("levelling/survey_network_constant.txt")));
    EXPECT_EQ(ReadFileBytes(Scratch("levelled.xyz")),
              Named(ReadFileBytes(FixturePath("levelling/survey_network_constant.xyz"))));
    EXPECT_EQ(
        ReadFileBytes(Scratch("corrections.csv")),
        NamedCorrections(ReadFileBytes(FixturePath("levelling/survey_network_constant.csv"))));
}

TEST_F(BatchNamedSurvey, ADamagedOrMissingNamesFileShowsTheNumbers) {
    ASSERT_EQ(Run("cross " + Survey() + " write").status, 0);
    const std::string numbered = "      Контрольный галс 1     Планшет survey\n";
    for (const std::string& damage : {std::string("Kraneol line names\n1\tTL-900\n2"),
                                      std::string("\x00\x01garbage", 9), std::string()}) {
        WriteFileBytes(NamesFile(), damage);
        const BatchResult run = Run("report");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out.substr(0, numbered.size()), numbered) << run.out;
    }
    std::filesystem::remove(NamesFile());
    const BatchResult missing = Run("report");
    EXPECT_EQ(missing.status, 0) << missing.err;
    EXPECT_EQ(missing.out.substr(0, numbered.size()), numbered) << missing.out;
}

// A survey of numbered lines leaves no names behind, not those of the survey before it.
TEST_F(BatchNamedSurvey, ASurveyOfNumberedLinesRemovesTheNames) {
    ASSERT_EQ(Run("cross " + Survey() + " write").status, 0);
    ASSERT_TRUE(std::filesystem::exists(NamesFile()));
    const BatchResult run =
        Run("cross " + Quoted(PathText(FixturePath("linedata/survey.xyz"))) + " write report");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(std::filesystem::exists(NamesFile()));
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
              "      Контрольный галс 900     Планшет survey");
}

// After "Вернуть прежнюю таблицу" the names beside the table are of the other one: the table
// restored is shown by its numbers, never by another survey's names.
TEST_F(BatchNamedSurvey, RestoringThePreviousTableDropsTheNames) {
    ASSERT_EQ(Run("cross " + Survey() + " write").status, 0);
    std::string other = ReadFileBytes(Scratch("survey.xyz"));
    for (std::size_t at; (at = other.find("TL-")) != std::string::npos;)
        other.replace(at, 3, "XL-");
    WriteFileBytes(Scratch("survey.xyz"), other);
    const BatchResult renamed = Run("cross " + Survey() + " write report");
    ASSERT_EQ(renamed.out.substr(0, renamed.out.find('\n')),
              "      Контрольный галс XL-900     Планшет survey");
    const BatchResult restored = Run("restore report");
    EXPECT_EQ(restored.status, 0) << restored.err;
    EXPECT_FALSE(std::filesystem::exists(NamesFile()));
    EXPECT_EQ(restored.out.substr(0, restored.out.find('\n')),
              "      Контрольный галс 1     Планшет survey");
}

// The names file is one of the files no output may replace, by name or through a link.
TEST_F(BatchNamedSurvey, NoOutputReplacesTheNamesFile) {
    ASSERT_EQ(Run("cross " + Survey() + " write").status, 0);
    const std::string names = ReadFileBytes(NamesFile());
    std::vector<std::filesystem::path> targets = {NamesFile()};
    // Through a link where the system lets the test make one (Wine and Windows without the
    // privilege do not).
    std::error_code linked;
    std::filesystem::create_symlink(NamesFile(), Scratch("link.csv"), linked);
    if (!linked) targets.push_back(Scratch("link.csv"));
    for (const std::filesystem::path& target : targets) {
        for (const std::string& command :
             {std::string("report save "),
              std::string("cross ") + Survey() + " level network --corrections "}) {
            const BatchResult run = Run(command + Quoted(PathText(target)));
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, "Cannot create file " + PathText(target) + ": it is " +
                                   PathText(NamesFile()) +
                                   ", the names of the lines of the crossings table.\n");
            EXPECT_EQ(ReadFileBytes(NamesFile()), names);
        }
    }
}

// --ties takes the ties by the pattern of their names: the same crossings as "Tie" blocks give.
TEST_F(BatchNamedSurvey, TiesByPatternFindTheSameCrossings) {
    std::string lines = ReadFileBytes(Scratch("survey.xyz"));
    for (std::size_t at; (at = lines.find("Tie ")) != std::string::npos;)
        lines.replace(at, 4, "Line ");
    WriteFileBytes(Scratch("lines.xyz"), lines);
    const BatchResult blocks = Run("cross " + Survey() + " --sheet s");
    const BatchResult patterns = Run("cross " + Quoted(PathText(Scratch("lines.xyz"))) +
                                     " --sheet s --ties " + Quoted("CL*,TL-*"));
    EXPECT_EQ(patterns.status, 0) << patterns.err;
    EXPECT_EQ(patterns.out, blocks.out);
    const BatchResult none =
        Run("cross " + Quoted(PathText(Scratch("lines.xyz"))) + " --ties " + Quoted("TL*,"));
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "--ties: an empty pattern names no line.\n");
}

TEST_F(BatchNamedSurvey, BlocksOfNoLineArePassedOverAndCounted) {
    WriteFileBytes(Scratch("skip.xyz"),
                   ReadFileBytes(Scratch("survey.xyz")) + "Base B1\n1 2 3 4\nTest T\n5 6 7 8\n");
    const BatchResult cross = Run("cross " + Quoted(PathText(Scratch("skip.xyz"))) + " --sheet s");
    EXPECT_EQ(cross.status, 0) << cross.err;
    EXPECT_EQ(cross.out, Run("cross " + Survey() + " --sheet s").out);
    EXPECT_EQ(
        cross.err,
        "skip.xyz: 2 blocks Test, Base, Random or Special hold no line of the survey and were "
        "passed over\n");

    // The levelled copy keeps the blocks passed over as they were, without a levelled value.
    const BatchResult level =
        Run("cross " + Quoted(PathText(Scratch("skip.xyz"))) + " level network --out " +
            Quoted(PathText(Scratch("levelled.xyz"))));
    EXPECT_EQ(level.status, 0) << level.err;
    const std::string levelled = ReadFileBytes(Scratch("levelled.xyz"));
    EXPECT_EQ(levelled.substr(levelled.find("Base B1")), "Base B1\n1 2 3 4\nTest T\n5 6 7 8\n");
    EXPECT_EQ(levelled.substr(0, levelled.find("Base B1")),
              Named(ReadFileBytes(FixturePath("levelling/survey_network_constant.xyz"))));

    const BatchResult lines = Run("lines " + Quoted(PathText(Scratch("skip.xyz"))));
    EXPECT_EQ(lines.status, 0) << lines.err;
    EXPECT_NE(lines.out.find("контрольных линий 2: TL-900, TL-901\n"
                             "съёмочных линий 3: FL1-1, FL2-1, FL3-1\n"
                             "пропущено блоков Test, Base, Random, Special: 2\n"
                             "точек 12,"),
              std::string::npos)
        << lines.out;
}

// An ASEG-GDF2 survey whose line channel holds text, ties taken by pattern.
TEST_F(BatchLineNames, AGdf2SurveyWithATextLineChannel) {
    WriteFileBytes(Scratch("n.dfn"),
                   "DEFN 1 ST=RECORD,RT=DATA;LINE:A8\nDEFN 2 ST=RECORD,RT=DATA;EASTING:F10.2\n"
                   "DEFN 3 ST=RECORD,RT=DATA;NORTHING:F10.2\nDEFN 4 ST=RECORD,RT=DATA;TIME:F10.2\n"
                   "DEFN 5 ST=RECORD,RT=DATA;MAG:F10.2\nDEFN 6 ST=RECD,RT=;END DEFN\n");
    WriteFileBytes(Scratch("n.dat"),
                   "  TL-1      0.00    -10.00  36000.00  50010.00\n"
                   "  TL-1      0.00     10.00  36010.00  50012.00\n"
                   " FL1.5     -10.00      0.00  40000.00  50000.00\n"
                   " FL1.5      10.00      0.00  40010.00  50004.00\n");
    const std::string dfn = Quoted(PathText(Scratch("n.dfn")));
    const BatchResult lines = Run("lines " + dfn + " --ties " + Quoted("TL*"));
    EXPECT_EQ(lines.status, 0) << lines.err;
    EXPECT_NE(lines.out.find("контрольных линий 1: TL-1\nсъёмочных линий 1: FL1.5\n"),
              std::string::npos)
        << lines.out;
    const BatchResult report = Run("cross " + dfn + " --ties " + Quoted("TL*") + " write report");
    EXPECT_EQ(report.status, 0) << report.err;
    EXPECT_EQ(report.out,
              "      Контрольный галс TL-1     Планшет n\n"
              "         FL1.5           10         50011            11          50002            "
              "           \n"
              "Общая сумма разностей 0\n");
}

TEST_F(BatchLineNames, LinesListsTheSglExportByName) {
    const BatchResult run = Run("lines " + Quoted(PathText(FixturePath("xyz/Flt1003_sample.xyz"))) +
                                " --columns x=UTM-X,y=UTM-Y,field=COMPMAG1");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "Данные линий Flt1003_sample.xyz, формат XYZ\n"
              "каналы: x UTM-X, y UTM-Y, время TIME, поле COMPMAG1\n"
              "линий 3, частей линий 3\n"
              "контрольных линий 0\n"
              "съёмочных линий 3: 1003.01, 1003.02, 1003.03\n"
              "точек 9, пропусков 0\n"
              "повторных строк 0 (прочитаны один раз), разрывов трасс 0\n"
              "x от 411491.3 до 448014.77, y от 4961231.25 до 5018131.92\n"
              "время от 2020-06-29 13:50:20 до 2020-06-29 15:08:17\n"
              "система координат: своя плоскость съёмки\n");
}

// A Geosoft export of named lines in a LINE column, without a time channel, one line written
// twice: the crossing is found once, the repeat is told by the line's name, and lines tells the
// names, the repeat and the missing time together.
TEST_F(BatchLineNames, AnUntimedExportWithALineWrittenTwice) {
    WriteFileBytes(Scratch("named.xyz"),
                   "/ LINE X Y FIELD\nFL1-1 0 0 50\nFL1-1 10 0 51\nFL1-1 20 0 52\n"
                   "TL3-2 5 -5 60\nTL3-2 5 5 61\nTL3-2 5 10 62\n"
                   "FL1-1 0 0 50\nFL1-1 10 0 51\nFL1-1 20 0 52\n");
    const std::string file = Quoted(PathText(Scratch("named.xyz")));
    const BatchResult cross = Run("cross " + file + " --ties " + Quoted("TL*") + " --sheet S");
    EXPECT_EQ(cross.status, 0) << cross.err;
    EXPECT_EQ(cross.out, "S 2 1 - 60.50000000 - 50.50000000\n");
    EXPECT_EQ(cross.err,
              "named.xyz: 3 rows repeat rows before them and are read once (1 repeated blocks, "
              "the first in line FL1-1)\n");
    const BatchResult lines = Run("lines " + file + " --ties " + Quoted("TL*"));
    EXPECT_EQ(lines.status, 0) << lines.err;
    EXPECT_EQ(lines.out,
              "Данные линий named.xyz, формат XYZ\n"
              "каналы: x X, y Y, время нет, поле FIELD\n"
              "линий 2, частей линий 2\n"
              "контрольных линий 1: TL3-2\n"
              "съёмочных линий 1: FL1-1\n"
              "точек 6, пропусков 0\n"
              "повторных строк 3 (прочитаны один раз), повторных блоков 1, первый в линии "
              "FL1-1, разрывов трасс 0\n"
              "x от 0 до 20, y от -5 до 10\n"
              "времени нет\n"
              "система координат: своя плоскость съёмки\n");
}

}  // namespace
}  // namespace kraneol
