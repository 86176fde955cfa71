// kraneol-batch "plot" run as a program with no display: the picture files it writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "batch_program.h"

namespace kraneol {
namespace {

using test::BatchResult;
using test::BigEndian32;
using test::FixturePath;
using test::Quoted;
using test::ReadFileBytes;

// The one crossing of the golden survey beyond 3 x 18: 52024.0 - 52090.1.
constexpr const char* kBeyondTolerance =
    "Разница на пересечении превышает допустимую точность: планшет N-38-1, контрольный галс 3, "
    "галс 5, разность -66.1\n";

class PlotCommand : public test::DrawingBatchProgramTest {
protected:
    BatchResult CorrectAndPlot(const std::filesystem::path& picture) {
        return Run("open " + Quoted(FixturePath("correction/golden_survey.txt").string()) +
                   " write differences correct plot " + Quoted(picture.string()));
    }
};

TEST_F(PlotCommand, PngHasTheSizeOfThePicture) {
    const auto png = Scratch("variation.png");
    const BatchResult run = CorrectAndPlot(png);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, kBeyondTolerance);
    // The report area is the correction's, as without the plot.
    EXPECT_EQ(run.out, ReadFileBytes(FixturePath("correction/golden_survey.report")));

    const std::string bytes = ReadFileBytes(png);
    ASSERT_GT(bytes.size(), 20000u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(bytes.substr(12, 4), "IHDR");
    EXPECT_EQ(BigEndian32(bytes, 16), 960u);  // width
    EXPECT_GT(BigEndian32(bytes, 20), 800u);  // height: the three parts and the table
}

TEST_F(PlotCommand, SvgIsADrawingWithTheTextsOfThePicture) {
    const auto svg = Scratch("variation.SVG");
    const BatchResult run = CorrectAndPlot(svg);
    ASSERT_EQ(run.status, 0) << run.err;

    const std::string text = ReadFileBytes(svg);
    ASSERT_GT(text.size(), 20000u);
    EXPECT_EQ(text.rfind("<?xml", 0), 0u);
    EXPECT_NE(text.find("<svg "), std::string::npos);
    EXPECT_NE(text.find("viewBox=\"0 0 960 "), std::string::npos);
    EXPECT_NE(text.find("<title>График вариации</title>"), std::string::npos);
    EXPECT_NE(text.find("Разности после исправления"), std::string::npos);
    EXPECT_NE(text.find("Статистика пересечений по контрольным галсам"), std::string::npos);
    EXPECT_NE(text.find("</svg>"), std::string::npos);
}

TEST_F(PlotCommand, RefusalsWriteNoFile) {
    struct Case {
        const char* name;
        std::string commands;
        std::string error;
    };
    const auto png = Scratch("refused.png");
    const auto txt = Scratch("refused.txt");
    const std::string survey = Quoted(FixturePath("correction/single_crossing.txt").string());
    const Case cases[] = {
        {"no correct in this run",
         "open " + survey + " write differences plot " + Quoted(png.string()),
         "plot needs a correct that completed earlier in the same run.\n"},
        {"not a picture name",
         "open " + survey + " write differences correct plot " + Quoted(txt.string()),
         "Рисунок сохраняется только в файл PNG или SVG (.png, .svg): " + txt.string() + ".\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BatchResult run = Run(c.commands);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.error);
        EXPECT_FALSE(std::filesystem::exists(png));
        EXPECT_FALSE(std::filesystem::exists(txt));
    }
}

TEST_F(PlotCommand, FileThatCannotBeMadeGivesItsName) {
    const auto png = Scratch("no-such-folder") / "variation.png";
    const BatchResult run = CorrectAndPlot(png);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              kBeyondTolerance + std::string("Cannot create file ") + png.string() + ".\n");
}

// A picture name that leads to one of the program's tables by a symbolic link is refused: the
// table stays a table. (A hard link made before the run no longer names the table once "correct"
// has replaced it; the plot's own tests take that case.)
TEST_F(PlotCommand, LinkToATableIsRefused) {
    ASSERT_EQ(CorrectAndPlot(Scratch("first.png")).status, 0);
    const auto table = Scratch("db") / "Cross_1.dbf";
    const auto symbolic = Scratch("symbolic.png");
    std::filesystem::create_symlink(table, symbolic);
    for (const auto& link : {symbolic}) {
        SCOPED_TRACE(link.string());
        const BatchResult run = CorrectAndPlot(link);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, kBeyondTolerance + std::string("Cannot create file ") + link.string() +
                               ": it is " + table.string() + ", one of the program's tables.\n");
        const std::string bytes = ReadFileBytes(table);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes[0], '\x03');  // still a dBASE table, not a picture
    }
    EXPECT_TRUE(std::filesystem::is_symlink(symbolic));
}

// A picture is written beside its file and renamed over it: drawn again, the file is the new
// picture whole, and nothing is left beside it.
TEST_F(PlotCommand, PictureIsReplacedWholeAndNothingIsLeftBeside) {
    const auto png = Scratch("variation.png");
    test::WriteFileBytes(png, "an older picture");
    ASSERT_EQ(CorrectAndPlot(png).status, 0);
    EXPECT_EQ(ReadFileBytes(png).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    for (const auto& entry : std::filesystem::directory_iterator(Scratch("")))
        EXPECT_EQ(entry.path().string().find("kraneol-new"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace kraneol
