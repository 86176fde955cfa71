// kraneol-batch lines: what Kraneol read of a line data file, in both languages, for each layout,
// and a faulty file refused as cross refuses it.
#include <gtest/gtest.h>

#include <string>

#include "batch_program.h"

namespace kraneol {
namespace {

using test::BatchResult;
using test::FixturePath;
using test::Quoted;
using test::WriteFileBytes;

using BatchLines = test::BatchProgramTest;

TEST_F(BatchLines, TellsWhatTheExampleSurveyHolds) {
    const std::string survey = Quoted(PathText(FixturePath("../../examples/lines.xyz")));
    const BatchResult russian = Run("lines " + survey);
    EXPECT_EQ(russian.status, 0) << russian.err;
    EXPECT_EQ(russian.out,
              "Данные линий lines.xyz, формат XYZ\n"
              "каналы: x X, y Y, время TIME, поле FIELD\n"
              "линий 132, частей линий 132\n"
              "контрольных линий 12: 1001-1012\n"
              "съёмочных линий 120: 1-120\n"
              "точек 6600, пропусков 0\n"
              "повторных строк 0 (прочитаны один раз), разрывов трасс 0\n"
              "x от 0 до 60000, y от 0 до 60000\n"
              "время от 00:00:00 до 23:52:34\n"
              "система координат: своя плоскость съёмки\n");
    // The language option stands before the command. Only the title and the closing line are
    // compared in English, since the figures between them are pinned by the Russian text above.
    const BatchResult english = Run("--lang en lines " + survey);
    EXPECT_EQ(english.out.substr(0, english.out.find('\n')), "Line data lines.xyz, layout XYZ");
    EXPECT_NE(english.out.find("\ncoordinate system: the survey's own plane\n"), std::string::npos)
        << english.out;
}

TEST_F(BatchLines, NamesTheColumnsTheRolesTookAndTheGaps) {
    WriteFileBytes(Scratch("s.csv"),
                   "line,easting,northing,t,mag,tie\n"
                   "7,0,0,23:59:50,50000,0\n7,10,0,00:00:10,*,0\n7,20,0.5,00:00:20,50001,0\n"
                   "9,5,-5,23:59:55,50002,1\n9,5,5,00:00:05,50003,1\n3,1,1,00:00:30,50000,0\n"
                   "7,30,1,00:00:40,50000,0\n");
    const BatchResult run = Run("lines " + Quoted(PathText(Scratch("s.csv"))) +
                                " --columns x=easting,y=northing,time=t,field=mag,control=tie");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "Данные линий s.csv, формат CSV\n"
              "каналы: x easting, y northing, время t, поле mag\n"
              "линий 3, частей линий 4\n"
              "контрольных линий 1: 9\n"
              "съёмочных линий 2: 3, 7\n"
              "точек 7, пропусков 1\n"
              "повторных строк 0 (прочитаны один раз), разрывов трасс 0\n"
              "x от 0 до 30, y от -5 до 5\n"
              "время от 00:00:05 до 23:59:55\n"
              "система координат: своя плоскость съёмки\n");
}

TEST_F(BatchLines, AGdf2SurveyAndAFaultyFile) {
    // Only the field is named; x, y and time must be found without --columns.
    const BatchResult gdf2 =
        Run("lines " + Quoted(PathText(FixturePath("gdf2/Example_Mag_HillValley_1985.dfn"))) +
            " --columns field=FINALMAG");
    EXPECT_EQ(gdf2.status, 0) << gdf2.err;
    EXPECT_NE(gdf2.out.find("формат ASEG-GDF2\nканалы: x EASTING, y NORTHING, время TIME, поле "
                            "FINALMAG\n"),
              std::string::npos)
        << gdf2.out;
    // The comma after 1047 ends the number, so a longer count such as 10470 would not match.
    EXPECT_NE(gdf2.out.find("съёмочных линий 1: 10014\nточек 1047,"), std::string::npos)
        << gdf2.out;

    WriteFileBytes(Scratch("bad.xyz"), "Tie 1\n0 0 36000 1\n0 1 36000 1,5\n");
    const BatchResult bad = Run("lines " + Quoted(PathText(Scratch("bad.xyz"))));
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "bad.xyz, line 3: '1,5' is not a number (column FIELD)\n");
    // The good row before the fault must not leave a partial summary on the output.
    EXPECT_EQ(bad.out, "");
}

}  // namespace
}  // namespace kraneol
