// kraneol-batch on ASEG-GDF2 surveys: the example survey written as GDF2 gives the crossings and
// the levelling of its XYZ file, the levelled survey is GDF2 again with every record's bytes kept,
// and the ASEG's example files are read as published.
#include <gtest/gtest.h>

#include <cstdio>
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
using test::WriteFileBytes;

using BatchGdf2 = test::BatchProgramTest;

constexpr const char* kTies = "1001,1002,1003,1004,1005,1006,1007,1008,1009,1010,1011,1012";

std::string ExampleSurvey() { return PathText(FixturePath("../../examples/lines.xyz")); }

std::string RightAligned(const std::string& text, std::size_t width) {
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// The XYZ survey `xyz` written as a GDF2 .dfn and .dat: the same lines and the same texts of
// every value, right-aligned in fixed widths, "*" as the channel's NULL value, a comment record
// first and the last record without its line break.
void WriteAsGdf2(const std::string& xyz, const std::filesystem::path& dfn,
                 const std::filesystem::path& dat) {
    WriteFileBytes(dfn,
                   "DEFN   ST=RECORD,RT=COMM;RT:A4;COMMENTS:A76\n"
                   "DEFN 1 ST=RECORD,RT=DATA;LINE:I8\n"
                   "DEFN 2 ST=RECORD,RT=DATA;EASTING:F12.2:UNIT=m,NULL=-99999.00,NAME=Easting\n"
                   "DEFN 3 ST=RECORD,RT=DATA;NORTHING:F12.2:UNIT=m,NULL=-99999.00\n"
                   "DEFN 4 ST=RECORD,RT=DATA;TIME:F10.2:UNIT=s,NULL=-99999.00\n"
                   "DEFN 5 ST=RECORD,RT=DATA;MAG:F10.2:UNIT=nT,NULL=-99999.00,NAME=tmi\n"
                   "DEFN 6 ST=RECD,RT=;END DEFN\n");
    std::istringstream lines(xyz);
    std::string records = "COMM the example survey of Kraneol as ASEG-GDF2\n";
    std::string line;
    std::string number;
    const std::size_t widths[] = {12, 12, 10, 10};
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '/') continue;
        if (line.rfind("Line ", 0) == 0 || line.rfind("Tie ", 0) == 0) {
            number = line.substr(line.find(' ') + 1);
            continue;
        }
        std::istringstream values(line);
        std::string record = RightAligned(number, 8);
        for (const std::size_t width : widths) {
            std::string value;
            values >> value;
            record += RightAligned(value == "*" ? "-99999.00" : value, width);
        }
        records += record + "\n";
    }
    records.pop_back();
    WriteFileBytes(dat, records);
}

class BatchGdf2Survey : public BatchGdf2 {
protected:
    void SetUp() override {
        BatchGdf2::SetUp();
        WriteAsGdf2(ReadFileBytes(ExampleSurvey()), Scratch("lines.dfn"), Scratch("lines.dat"));
    }
    std::string Gdf2(const char* name) { return Quoted(PathText(Scratch(name))); }
};

TEST_F(BatchGdf2Survey, GivesTheCrossingsOfTheSameSurveyInXyz) {
    const BatchResult xyz = Run("cross " + Quoted(ExampleSurvey()));
    ASSERT_EQ(xyz.status, 0) << xyz.err;
    ASSERT_GT(xyz.out.size(), 1000u);
    for (const char* given : {"lines.dfn", "lines.dat"}) {
        const BatchResult gdf2 = Run("cross " + Gdf2(given) + " --control " + kTies);
        EXPECT_EQ(gdf2.status, 0) << gdf2.err;
        EXPECT_EQ(gdf2.out, xyz.out) << given;
    }
}

// The values of the channel LEVELLED of a GDF2 survey, and of the column LEVELLED of an XYZ one.
std::vector<double> Gdf2Levelled(const std::string& dat, std::size_t offset) {
    std::vector<double> values;
    std::istringstream records(dat);
    std::string record;
    while (std::getline(records, record)) {
        if (record.rfind("COMM", 0) == 0) continue;
        values.push_back(std::stod(record.substr(offset)));
    }
    return values;
}

std::vector<double> XyzLevelled(const std::string& xyz) {
    std::vector<double> values;
    std::istringstream lines(xyz);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '/' || line.rfind("Line", 0) == 0 ||
            line.rfind("Tie", 0) == 0)
            continue;
        values.push_back(std::stod(line.substr(line.rfind(' ') + 1)));
    }
    return values;
}

TEST_F(BatchGdf2Survey, LevelsIntoAGdf2SurveyOfOneMoreChannel) {
    const BatchResult xyz = Run("cross " + Quoted(ExampleSurvey()) +
                                " level network --model drift --out " + Gdf2("levelled.xyz"));
    ASSERT_EQ(xyz.status, 0) << xyz.err;
    const BatchResult gdf2 = Run("cross " + Gdf2("lines.dfn") + " --control " + kTies +
                                 " level network --model drift --out " + Gdf2("levelled.dat"));
    ASSERT_EQ(gdf2.status, 0) << gdf2.err;
    // The same figures; the report's first line names the file levelled.
    EXPECT_EQ(gdf2.out.substr(gdf2.out.find('\n')), xyz.out.substr(xyz.out.find('\n')));

    // The .dfn declares one more channel after the last, the .dat holds each record as it was
    // with the value after it.
    const std::string dfn = ReadFileBytes(Scratch("levelled.dfn"));
    const std::string declared = "DEFN 6 ST=RECORD,RT=DATA;LEVELLED:F";
    ASSERT_NE(dfn.find(declared), std::string::npos) << dfn;
    EXPECT_NE(dfn.find(":UNIT=nT,NULL=-99999,NAME=levelled\nDEFN 7 ST=RECD,RT=;END DEFN\n"),
              std::string::npos)
        << dfn;
    const std::string before = ReadFileBytes(Scratch("lines.dat"));
    const std::string after = ReadFileBytes(Scratch("levelled.dat"));
    std::istringstream beforeRecords(before);
    std::istringstream afterRecords(after);
    std::string was;
    std::string is;
    std::size_t records = 0;
    while (std::getline(beforeRecords, was)) {
        ASSERT_TRUE(std::getline(afterRecords, is));
        EXPECT_EQ(is.substr(0, was.size()), was);
        if (was.rfind("COMM", 0) != 0) ++records;
    }
    EXPECT_FALSE(std::getline(afterRecords, is));
    EXPECT_NE(after.back(), '\n');  // no line break added after the last record

    const std::vector<double> expected = XyzLevelled(ReadFileBytes(Scratch("levelled.xyz")));
    EXPECT_EQ(expected.size(), records);
    EXPECT_EQ(Gdf2Levelled(after, 8 + 12 + 12 + 10 + 10), expected);

    // The levelled survey reads back as a survey of its own, its new channel a field like any.
    const BatchResult again = Run("cross " + Gdf2("levelled.dfn") + " --control " + kTies +
                                  " --columns field=LEVELLED --sheet lines");
    EXPECT_EQ(again.status, 0) << again.err;
}

TEST_F(BatchGdf2Survey, NoOutputReplacesEitherFileOfTheSurvey) {
    const std::string dfn = ReadFileBytes(Scratch("lines.dfn"));
    const std::string dat = ReadFileBytes(Scratch("lines.dat"));
    const std::string cross = "cross " + Gdf2("lines.dat") + " --control " + kTies;
    const struct {
        std::string commands;
        std::string refused;
    } cases[] = {
        {cross + " save " + Gdf2("lines.dfn"), "lines.dfn"},
        {cross + " level network --corrections " + Gdf2("lines.dfn"), "lines.dfn"},
        {cross + " level network --out " + Gdf2("lines.xyz") + " --corrections " +
             Gdf2("lines.dat"),
         "lines.dat"},
        // The levelled survey's .dat is the corrections' name: the levelled data would be lost.
        {cross + " level network --out " + Gdf2("out.dfn") + " --corrections " + Gdf2("out.dat"),
         "out.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commands);
        const BatchResult run = Run(c.commands);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.rfind("Cannot create file ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.refused), std::string::npos) << run.err;
    }
    EXPECT_EQ(ReadFileBytes(Scratch("lines.dfn")), dfn);
    EXPECT_EQ(ReadFileBytes(Scratch("lines.dat")), dat);
    EXPECT_FALSE(std::filesystem::exists(Scratch("out.dat")));
    EXPECT_FALSE(std::filesystem::exists(Scratch("out.dfn")));
}

TEST_F(BatchGdf2Survey, NullValuesAreGapsAsAStarIsInXyz) {
    std::string xyz = ReadFileBytes(ExampleSurvey());
    const std::string row = "213.53 1224.49 25220.41 50105.98";
    ASSERT_NE(xyz.find(row), std::string::npos);
    xyz.replace(xyz.find(row), row.size(), "213.53 1224.49 25220.41 *");
    WriteFileBytes(Scratch("gap.xyz"), xyz);
    WriteAsGdf2(xyz, Scratch("gap.dfn"), Scratch("gap.dat"));
    const BatchResult fromXyz = Run("cross " + Gdf2("gap.xyz"));
    const BatchResult fromGdf2 = Run("cross " + Gdf2("gap.dfn") + " --control " + kTies);
    EXPECT_EQ(fromGdf2.status, 0) << fromGdf2.err;
    EXPECT_EQ(fromGdf2.out, fromXyz.out);
}

TEST_F(BatchGdf2, ReadsThePublishedExamplesAndSaysWhatIsMissing) {
    const std::string hillValley =
        Quoted(PathText(FixturePath("gdf2/Example_Mag_HillValley_1985.dfn")));
    const BatchResult noField = Run("cross " + hillValley);
    EXPECT_EQ(noField.status, 1);
    EXPECT_EQ(noField.err.rfind("Example_Mag_HillValley_1985.dat: no channel for field: name one "
                                "with --columns field=NAME (the channels: LINE, DATE, FIDUCIAL, ",
                                0),
              0u)
        << noField.err;
    // Read whole, one line of 1,047 records: no control line to cross.
    const BatchResult oneLine = Run("cross " + hillValley + " --columns field=RAWMAG");
    EXPECT_EQ(oneLine.status, 1);
    EXPECT_EQ(oneLine.err,
              "Example_Mag_HillValley_1985.dfn: no control line (no \"Tie\" block, "
              "none listed)\n");

    const std::string muppetTown =
        Quoted(PathText(FixturePath("gdf2/Example_AeroMag_MuppetTown_2009.dat")));
    // It has no time channel: read without times, its one line crosses nothing.
    const BatchResult noTime = Run("cross " + muppetTown);
    EXPECT_EQ(noTime.status, 1);
    EXPECT_EQ(noTime.err,
              "Example_AeroMag_MuppetTown_2009.dat: no control line (no \"Tie\" block, none "
              "listed)\n");
    const BatchResult lines = Run("lines " + muppetTown);
    EXPECT_EQ(lines.status, 0) << lines.err;
    EXPECT_NE(lines.out.find("время нет"), std::string::npos) << lines.out;
    // Its DATE channel gives the fiducials their day.
    const BatchResult dated = Run("lines " + muppetTown + " --columns time=FIDUCIAL");
    EXPECT_EQ(dated.status, 0) << dated.err;
    EXPECT_NE(dated.out.find("\nвремя от 2009-12-02 02:14:45 до 2009-12-02 "), std::string::npos)
        << dated.out;
    // With its fiducials as the time, every record is read, the last one cut short included.
    const BatchResult fiducials =
        Run("cross " + muppetTown + " --columns time=FIDUCIAL --control 10010");
    EXPECT_EQ(fiducials.status, 1);
    EXPECT_NE(fiducials.err.find("no survey line"), std::string::npos) << fiducials.err;
}

}  // namespace
}  // namespace kraneol
