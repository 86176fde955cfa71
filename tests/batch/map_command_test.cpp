// kraneol-batch "map" run as a program with no display: the map files it writes after cross and
// level, its refusals, and a write that fails.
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

std::string Survey() { return Quoted(PathText(FixturePath("linedata/survey.xyz"))); }

// Adds to the drawing fixture a reader for the PNG header, so the tests can check a picture's size
// without decoding it.
class MapCommand : public test::DrawingBatchProgramTest {
protected:
    // The width and height of a PNG file, or a failure.
    static std::pair<std::uint32_t, std::uint32_t> PngSize(const std::filesystem::path& png) {
        const std::string bytes = ReadFileBytes(png);
        EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        // A shorter file cannot hold both numbers, and the substr at 12 could throw. The zero size
        // returned makes the caller's width check fail as well.
        if (bytes.size() < 24) return {0, 0};
        EXPECT_EQ(bytes.substr(12, 4), "IHDR");
        // After the 8-byte signature come the chunk length at 8 and its type at 12, then the width
        // at 16 and the height at 20, each four bytes with the high byte first. That is why 24
        // bytes are needed.
        return {BigEndian32(bytes, 16), BigEndian32(bytes, 20)};
    }
};

// The width tells which maps were drawn: 1200 for one, 2000 for two side by side. With no --view,
// a run with level gives both and a run without it gives the map before levelling alone.
TEST_F(MapCommand, BeforeAloneAfterCrossBothOrAfterAloneAfterLevel) {
    const struct {
        const char* name;
        const char* level;
        const char* options;
        std::uint32_t width;
    } cases[] = {
        {"before.png", "", "", 1200},
        {"both.png", " level network", "", 2000},
        {"both-asked.png", " level network", " --view both", 2000},
        {"after.png", " level lines --model drift", " --view after", 1200},
    };
    // Every case repeats cross, because map accepts only a cross completed in its own run.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto png = Scratch(c.name);
        const BatchResult run =
            Run("cross " + Survey() + c.level + " map " + Quoted(PathText(png)) + c.options);
        ASSERT_EQ(run.status, 0) << run.err;
        const auto [width, height] = PngSize(png);
        EXPECT_EQ(width, c.width);
        // The height is held only to a range, so the layout may shift a little without breaking
        // the test.
        EXPECT_GE(height, 500u);
        EXPECT_LE(height, 1500u);
    }
}

// The file extension selects the format. SVG keeps its labels as text, so they can be searched
// for, here in Russian as no --lang is given.
TEST_F(MapCommand, SvgIsADrawingWithTheTextsOfTheMap) {
    const auto svg = Scratch("map.svg");
    const BatchResult run =
        Run("cross " + Survey() + " level network map " + Quoted(PathText(svg)));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = ReadFileBytes(svg);
    EXPECT_NE(text.find("<svg"), std::string::npos);
    for (const char* shown :
         {"Карта съёмки", "До выравнивания", "После выравнивания", "Невязка, нТл", "контрольный"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown;
}

// The panel of the mis-ties after says which levelling made them (the drawing writes the Cyrillic
// and the Latin of the title as two runs of text).
TEST_F(MapCommand, TheAfterPanelNamesItsLevelling) {
    test::WriteFileBytes(Scratch("base.csv"), "time,field\n07:00:00,100\n17:00:00,110\n");
    const auto svg = Scratch("map.svg");
    for (const auto& [level, method] :
         {std::pair<std::string, std::string>{"level network --model drift", "сеть дрейф"},
          {"level lines", "по КГ постоянная"},
          {"level base --base-gap 40000 --base " + Quoted(PathText(Scratch("base.csv"))),
           "база линейная"}}) {
        const BatchResult run =
            Run("cross " + Survey() + " " + level + " map " + Quoted(PathText(svg)));
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string text = ReadFileBytes(svg);
        EXPECT_NE(text.find(">После выравнивания: " + method + "</text>"), std::string::npos)
            << level;
    }
    ASSERT_EQ(
        Run("--lang en cross " + Survey() + " level network map " + Quoted(PathText(svg))).status,
        0);
    EXPECT_NE(ReadFileBytes(svg).find(">After levelling: network constant</text>"),
              std::string::npos);
}

TEST_F(MapCommand, TheScaleBarSaysItsUnitAndTheCoordinateSystem) {
    const auto svg = Scratch("map.svg");
    ASSERT_EQ(Run("cross " + Survey() + " map " + Quoted(PathText(svg))).status, 0);
    // The survey's own plane names no unit: the scale bar says so.
    EXPECT_NE(ReadFileBytes(svg).find(" ед. съёмки<"), std::string::npos);
    ASSERT_EQ(Run("--lang en cross " + Survey() + " map " + Quoted(PathText(svg))).status, 0);
    EXPECT_NE(ReadFileBytes(svg).find(" survey units<"), std::string::npos);
    const BatchResult projected =
        Run("cross " + Survey() + " --crs EPSG:32633 map " + Quoted(PathText(svg)));
    if (projected.status == 1 && projected.err.find("no PROJ") != std::string::npos)
        GTEST_SKIP() << "built without PROJ";
    ASSERT_EQ(projected.status, 0) << projected.err;
    // The SVG writer puts the Latin letters after the Cyrillic ones into a text of their own.
    const std::string text = ReadFileBytes(svg);
    EXPECT_NE(text.find(" м, <"), std::string::npos);
    EXPECT_NE(text.find(">WGS 84 / UTM zone 33N<"), std::string::npos);
    // A CRS in feet says so: the coordinates stay in its unit.
    ASSERT_EQ(Run("cross " + Survey() + " --crs EPSG:2263 map " + Quoted(PathText(svg))).status, 0);
    EXPECT_NE(ReadFileBytes(svg).find(" US survey foot, NAD83 / New York Long Island (ftUS)<"),
              std::string::npos);
}

// Each case breaks one condition: no cross in the run, an after view without level, an unknown
// view, and a file name that is neither PNG nor SVG.
TEST_F(MapCommand, RefusalsWriteNoFile) {
    const auto png = Scratch("map.png");
    const auto txt = Scratch("map.txt");
    const struct {
        std::string commands;
        std::string error;
        int status;
    } cases[] = {
        {"map " + Quoted(PathText(png)),
         "map needs a cross that completed earlier in the same run.\n", 1},
        {"cross " + Survey() + " map " + Quoted(PathText(png)) + " --view after",
         "map --view after needs a level of the line data after their cross.\n", 1},
        {"cross " + Survey() + " map " + Quoted(PathText(png)) + " --view sideways",
         "--view: 'sideways' is not both or after.\n", 1},
        {"cross " + Survey() + " map " + Quoted(PathText(txt)),
         "Рисунок сохраняется только в файл PNG или SVG (.png, .svg): " + PathText(txt) + ".\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commands);
        const BatchResult run = Run(c.commands);
        EXPECT_EQ(run.status, c.status);
        // The whole of stderr is compared, so a refusal must print its one line and nothing more.
        EXPECT_EQ(run.err, c.error);
        // Both names are checked in every case, though a case asks for only one of them.
        EXPECT_FALSE(std::filesystem::exists(png));
        EXPECT_FALSE(std::filesystem::exists(txt));
    }
}

// A map that cannot be written leaves what was there and nothing beside it: over the line data
// it came from, and into a folder that is not there.
TEST_F(MapCommand, FileThatCannotBeWrittenIsLeftAsItWas) {
    const auto lines = Scratch("lines.png");
    test::WriteFileBytes(lines, ReadFileBytes(FixturePath("linedata/survey.xyz")));
    const BatchResult run =
        Run("cross " + Quoted(PathText(lines)) + " map " + Quoted(PathText(lines)));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Cannot create file " + PathText(lines) + ": it is " + PathText(lines) +
                           ", the survey's line data.\n");
    EXPECT_EQ(ReadFileBytes(lines), ReadFileBytes(FixturePath("linedata/survey.xyz")));

    const auto missing = Scratch("no-such-folder") / "map.png";
    const BatchResult second = Run("cross " + Survey() + " map " + Quoted(PathText(missing)));
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.err, "Cannot create file " + PathText(missing) + ".\n");
    for (const auto& entry : std::filesystem::directory_iterator(Scratch("")))
        EXPECT_EQ(entry.path().string().find("kraneol-new"), std::string::npos) << entry.path();
}

TEST_F(MapCommand, UsageListsTheCommand) {
    // Only the usage text is checked, not the exit status.
    const BatchResult run = Run("--help");
    EXPECT_NE(run.out.find("map FILE.png|FILE.svg [--view both|after]"), std::string::npos)
        << run.out;
}

}  // namespace
}  // namespace kraneol
