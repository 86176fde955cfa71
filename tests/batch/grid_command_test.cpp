// kraneol-batch "grid" run as a program: the grid files it writes after cross and level, read
// back through GDAL, its pictures, its refusals, and a target that must not be replaced.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "batch_program.h"

#ifdef KRANEOL_WITH_GDAL
#include <gdal.h>
#endif

namespace kraneol {
namespace {

using test::BatchResult;
using test::FixturePath;
using test::Quoted;
using test::ReadFileBytes;

// The path comes back already quoted, ready to be pasted into a command string; quoting it again
// would break the command. Tests that need the file's bytes go through FixturePath instead.
std::string Survey() { return Quoted(PathText(FixturePath("linedata/survey.xyz"))); }

// Tests name their outputs through Path inside a command and through Scratch when they open the
// file themselves; both lead to the same file, one quoted and one not.
class GridCommand : public test::DrawingBatchProgramTest {
protected:
    std::string Path(const std::string& name) const { return Quoted(PathText(Scratch(name))); }
    // Looks for a leftover temporary output by the "kraneol-new" in its name, so a test can tell
    // that a run, whether it succeeded or was refused, left none behind. Only the scratch
    // directory itself is searched, not its subdirectories.
    bool AnyNewFileLeft() const {
        for (const auto& entry : std::filesystem::directory_iterator(Scratch("")))
            if (entry.path().string().find("kraneol-new") != std::string::npos) return true;
        return false;
    }
};

TEST_F(GridCommand, ReportsTheGridAndItsDefaults) {
    // Neither cell, tension nor blanking is given, so the figures expected below are the program's
    // own: the cell of 7.5 is a quarter of the line spacing of 30, and 45 is one and a half
    // spacings.
    const BatchResult run = Run("cross " + Survey() + " grid --out " + Path("g.tif"));
#ifdef KRANEOL_WITH_GDAL
    ASSERT_EQ(run.status, 0) << run.err;
    // The fixture's survey lines are 30 units of its plane apart (it names no CRS): a cell of
    // 7.5, empty beyond 45.
    EXPECT_NE(run.out.find("ячейка 7.5 ед. съёмки, натяжение 0.25"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Расстояние между галсами 30.0 ед. съёмки"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("дальше 45.0 ед. съёмки от отсчета"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Сошлось за"), std::string::npos) << run.out;
    // Options given explicitly must replace the defaults in the report: a cell of 5 where 7.5
    // would have been derived, and a tension of 0.5 for 0.25.
    const BatchResult english =
        Run("--lang en cross " + Survey() + " grid --cell 5 --tension 0.5 --out " + Path("e.tif"));
    ASSERT_EQ(english.status, 0) << english.err;
    EXPECT_NE(english.out.find("cell 5 survey units, tension 0.5"), std::string::npos)
        << english.out;
#else
    // Without GDAL the same command must be refused with this exact message.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Файлы сеток в этой сборке не пишутся: она собрана без GDAL.\n");
#endif
    EXPECT_FALSE(AnyNewFileLeft());
}

#ifdef KRANEOL_WITH_GDAL

// What ReadGrid found in a grid file. Its defaults stand for a file that could not be opened: an
// empty driver, no size and no values, which fail the callers' checks without a separate status.
struct ReadBack {
    std::string driver;
    int columns = 0;
    int rows = 0;
    // In GDAL's order: x of the upper left corner, cell width, row rotation, y of that corner,
    // column rotation, cell height. The height is negative when the rows run from north to south.
    double transform[6] = {};
    bool hasNoData = false;
    std::vector<float> values;
    std::string crs;  // the WKT of its CRS, empty when it has none
};

ReadBack ReadGrid(const std::filesystem::path& path) {
    // Drivers must be registered before GDALOpen can recognise a file; repeating the call for each
    // grid does no harm.
    GDALAllRegister();
    ReadBack grid;
    GDALDatasetH dataset = GDALOpen(PathText(path).c_str(), GA_ReadOnly);
    if (dataset == nullptr) return grid;
    grid.driver = GDALGetDriverShortName(GDALGetDatasetDriver(dataset));
    grid.columns = GDALGetRasterXSize(dataset);
    grid.rows = GDALGetRasterYSize(dataset);
    GDALGetGeoTransform(dataset, grid.transform);
    // GDAL owns the returned text, so it is copied into the string while the dataset is still
    // open.
    if (const char* wkt = GDALGetProjectionRef(dataset)) grid.crs = wkt;
    GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
    int hasNoData = 0;
    // GDAL reports through the flag whether a no-data value is set. The value itself is dropped,
    // as only its presence is tested.
    GDALGetRasterNoDataValue(band, &hasNoData);
    grid.hasNoData = hasNoData != 0;
    // One operand is widened first, so the product is computed in std::size_t and not in int.
    grid.values.resize(static_cast<std::size_t>(grid.columns) * grid.rows);
    // Reads the whole of band 1 without scaling, converted to float whatever type the file stores,
    // row by row from the top. A failed read empties the values, so that callers do not take the
    // zeros of the resize for a grid.
    if (GDALRasterIO(band, GF_Read, 0, 0, grid.columns, grid.rows, grid.values.data(), grid.columns,
                     grid.rows, GDT_Float32, 0, 0) != CE_None)
        grid.values.clear();
    GDALClose(dataset);
    return grid;
}

// Four names pick their format by extension. The extension of g.dat is not relied on, so --format
// names netCDF, and the driver GDAL reports shows which format was really written.
TEST_F(GridCommand, GridFilesByExtensionOrFormatReadBack) {
    const struct {
        const char* file;
        const char* options;
        const char* driver;
    } cases[] = {
        {"g.tif", "", "GTiff"},
        {"g.nc", "", "netCDF"},
        {"g.grd", "", "GS7BG"},
        {"g.ers", "", "ERS"},
        {"g.dat", " --format netcdf", "netCDF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const BatchResult run = Run("cross " + Survey() + " level network grid --cell 10 --out " +
                                    Path(c.file) + c.options);
        ASSERT_EQ(run.status, 0) << run.err;
        const ReadBack grid = ReadGrid(Scratch(c.file));
        EXPECT_EQ(grid.driver, c.driver);
        // The node counts in the report must equal the raster's size, which holds the file to one
        // cell per node.
        EXPECT_NE(run.out.find("Сетка: " + std::to_string(grid.columns) + " x " +
                               std::to_string(grid.rows) + " узлов, ячейка 10 ед. съёмки"),
                  std::string::npos)
            << run.out;
        // Square cells of 10, the rows running southwards. As the transform gives the outer edge,
        // adding half a cell reaches the first node: an edge at -5 means a node at 0, a multiple
        // of 10.
        EXPECT_NEAR(grid.transform[1], 10, 1e-9);
        EXPECT_NEAR(grid.transform[5], -10, 1e-9);
        // The cells' edges half a cell outside the nodes on whole multiples of the cell.
        EXPECT_NEAR(std::remainder(grid.transform[0] + 5, 10), 0, 1e-6);
        EXPECT_TRUE(grid.hasNoData);
        // Stops here on an empty read, since the middle element is indexed next.
        ASSERT_FALSE(grid.values.empty());
        // The fixture's field: about 50,000 nT.
        EXPECT_NEAR(grid.values[grid.values.size() / 2], 50000, 100);
        // The survey's own plane is no CRS.
        EXPECT_EQ(grid.crs, "");
    }
    EXPECT_FALSE(AnyNewFileLeft());
}

TEST_F(GridCommand, AGridOfProjectedLineDataCarriesItsCoordinateSystem) {
    // Surfer 7 grids hold no CRS, and GDAL writes ER Mapper's only for the projections that ER
    // Mapper names; GeoTIFF and netCDF carry any.
    for (const char* file : {"crs.tif", "crs.nc"}) {
        SCOPED_TRACE(file);
        const BatchResult run =
            Run("cross " + Survey() + " --crs EPSG:32633 grid --cell 10 --out " + Path(file));
        // Whether PROJ was built in is known only from the refusal, so the first file decides. The
        // skip leaves the whole test, and any other failure falls through to the assertion below.
        if (run.status == 1 && run.err.find("no PROJ") != std::string::npos)
            GTEST_SKIP() << "built without PROJ";
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string crs = ReadGrid(Scratch(file)).crs;
        EXPECT_NE(crs.find("UTM zone 33N"), std::string::npos) << crs;
        // A CRS in metres: the report's lengths in metres.
        EXPECT_NE(run.out.find("ячейка 10 м, натяжение"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("Расстояние между галсами"), std::string::npos) << run.out;
    }
}

// Three grids of one survey: the field gridded after a levelling, the levelled channel, and the
// field with no levelling at all. The first and the last must be identical, which shows that
// levelling leaves the field as read untouched.
TEST_F(GridCommand, TheLevelledChannelIsNotTheFieldAsRead) {
    // Blanking is switched off in all three runs so that the nodes can be compared one by one,
    // without no-data values among them.
    const BatchResult field = Run("cross " + Survey() + " level network grid --channel field " +
                                  "--blank none --out " + Path("field.tif"));
    const BatchResult levelled =
        Run("cross " + Survey() + " level network grid --blank none --out " + Path("lev.tif"));
    const BatchResult unlevelled =
        Run("cross " + Survey() + " grid --blank none --out " + Path("plain.tif"));
    ASSERT_EQ(field.status, 0) << field.err;
    ASSERT_EQ(levelled.status, 0) << levelled.err;
    ASSERT_EQ(unlevelled.status, 0) << unlevelled.err;
    const ReadBack a = ReadGrid(Scratch("field.tif"));
    const ReadBack b = ReadGrid(Scratch("lev.tif"));
    const ReadBack c = ReadGrid(Scratch("plain.tif"));
    // The loop below indexes both grids by one counter, so their sizes must agree first.
    ASSERT_EQ(a.values.size(), b.values.size());
    EXPECT_EQ(a.values, c.values);
    double largest = 0;
    for (std::size_t n = 0; n < a.values.size(); ++n)
        largest = std::max(largest, std::fabs(static_cast<double>(a.values[n] - b.values[n])));
    // The largest difference over all nodes must be more than rounding. A --channel option that
    // was ignored would leave it at 0.
    EXPECT_GT(largest, 0.01);
}

// The levelled channel is the last levelling's readings: the grid of the LEVELLED column that the
// same levelling writes, node for node, and after two levellings that of the second.
TEST_F(GridCommand, TheLevelledChannelIsTheLastLevellingsReadings) {
    // Two levellings in one run, lines and then network; --out belongs to the second. The grid
    // names no channel, so it takes the levelled one by default.
    const BatchResult levelled =
        Run("cross " + Survey() + " level lines level network --model drift --out " +
            Path("lev.xyz") + " grid --cell 10 --blank none --out " + Path("levelled.tif"));
    ASSERT_EQ(levelled.status, 0) << levelled.err;
    // Grids the LEVELLED column as if it were a measured field, with the same cell and blanking,
    // so both grids start from the same readings by different routes.
    const BatchResult column = Run("cross " + Path("lev.xyz") +
                                   " --columns x=X,y=Y,time=TIME,field=LEVELLED grid --cell "
                                   "10 --blank none --out " +
                                   Path("column.tif"));
    ASSERT_EQ(column.status, 0) << column.err;
    const ReadBack a = ReadGrid(Scratch("levelled.tif"));
    const ReadBack b = ReadGrid(Scratch("column.tif"));
    ASSERT_FALSE(a.values.empty());
    // Exact equality also demands that the text in lev.xyz keeps enough digits to give back the
    // same readings.
    EXPECT_EQ(a.values, b.values);
    // The lines levelling alone gives another grid.
    ASSERT_EQ(Run("cross " + Survey() + " level lines grid --cell 10 --blank none --out " +
                  Path("lines.tif"))
                  .status,
              0);
    // Without this difference the equality above would not tell the second levelling from the
    // first.
    EXPECT_NE(ReadGrid(Scratch("lines.tif")).values, a.values);
}

// Works on a scratch copy named lines.tif, so that output and input are one path. The columns are
// given by number and the format by name, so neither depends on the misleading extension.
TEST_F(GridCommand, GridFileOverItsOwnLineDataIsRefused) {
    const auto lines = Scratch("lines.tif");
    test::WriteFileBytes(lines, ReadFileBytes(FixturePath("linedata/survey.xyz")));
    const BatchResult run =
        Run("cross " + Quoted(PathText(lines)) + " --columns x=1,y=2,time=3,field=4 grid --out " +
            Quoted(PathText(lines)) + " --format GTiff");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(", the survey's line data"), std::string::npos) << run.err;
    // The refusal must come before anything is written: the line data keeps its bytes.
    EXPECT_EQ(ReadFileBytes(lines), ReadFileBytes(FixturePath("linedata/survey.xyz")));
    EXPECT_FALSE(AnyNewFileLeft());
}

#endif

// The table is compiled into every build, with or without GDAL and FFTW, so these refusals must
// come before any complaint about a missing library. That is why the cases ask for a picture and
// not for a grid file.
TEST_F(GridCommand, RefusalsWriteNoFile) {
    const struct {
        std::string commands;
        std::string error;
    } cases[] = {
        {"grid --picture " + Path("p.png"),
         "grid needs a cross that completed earlier in the same run.\n"},
        {"cross " + Survey() + " grid --channel levelled --picture " + Path("p.png"),
         "grid --channel levelled needs a level of the line data after their cross.\n"},
        {"cross " + Survey() + " grid --view difference --picture " + Path("p.png"),
         "grid --view difference needs the levelled channel.\n"},
        {"cross " + Survey() + " grid --channel raw --picture " + Path("p.png"),
         "--channel: 'raw' is not field, levelled or micro.\n"},
        {"cross " + Survey() + " grid --channel micro --picture " + Path("p.png"),
         "grid --channel micro needs a level micro of the line data after their cross.\n"},
        {"level micro", "level micro needs a cross that completed earlier in the same run.\n"},
        {"cross " + Survey() + " level micro --limit 0", "--limit: '0' is not a length above 0.\n"},
        {"cross " + Survey() + " level micro --model drift",
         "level micro: --model is not one of its options.\n"},
        {"cross " + Survey() + " grid --tension 1.5 --picture " + Path("p.png"),
         "--tension: '1.5' is not a number from 0 to 1.\n"},
        {"cross " + Survey() + " grid --cell -3 --picture " + Path("p.png"),
         "--cell: '-3' is not a length above 0.\n"},
        {"cross " + Survey() + " grid --blank 0 --picture " + Path("p.png"),
         "--blank: '0' is not a length above 0.\n"},
        {"cross " + Survey() + " grid", "grid needs --out FILE or --picture FILE.\n"},
        {"cross " + Survey() + " grid --cell 0.001 --picture " + Path("p.png"),
         "Сетка с ячейкой 0.001 ед. съёмки имела бы больше 50000000 узлов: задайте ячейку "
         "крупнее (--cell)\n"},
        // Far more nodes than the survey's 11 readings bear, though within the largest grid.
        {"cross " + Survey() + " grid --cell 0.05 --picture " + Path("p.png"),
         "Сетка с ячейкой 0.05 ед. съёмки имела бы 4804401 узлов на 11 отсчетов (больше 100 на "
         "отсчет): задайте ячейку крупнее (--cell)\n"},
    };
    // Each message is compared whole. In the last case 4804401 nodes on 11 readings are about
    // 436,764 a reading, far above 100 though below the 50000000 that the case before it exceeds.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commands);
        const BatchResult run = Run(c.commands);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.error);
        // The cases share the name p.png, so a picture left by one would also fail those after it.
        EXPECT_FALSE(std::filesystem::exists(Scratch("p.png")));
    }
#ifdef KRANEOL_WITH_GDAL
    // A picture's extension is no grid format. Only the start of the message is compared, up to
    // the file name.
    const BatchResult png = Run("cross " + Survey() + " grid --out " + Path("g.png"));
    EXPECT_EQ(png.status, 1);
    EXPECT_EQ(png.err.rfind("Формат сетки не узнать по имени файла g.png", 0), 0u) << png.err;
#endif
    EXPECT_FALSE(AnyNewFileLeft());
}

// With a levelling and no --view, both maps are drawn side by side and the picture is 2000 wide; a
// single map takes 1200. The last member is a caption that only the right view is expected to
// show.
TEST_F(GridCommand, PicturesOfTheFieldBeforeAndAfter) {
    const struct {
        const char* name;
        const char* level;
        const char* options;
        std::uint32_t width;
        const char* shown;
    } cases[] = {
        {"field.svg", "", "", 1200, "Поле как прочитано"},
        {"both.svg", " level network", "", 2000, "До выравнивания"},
        {"after.svg", " level network", " --view after", 1200, "После выравнивания"},
        {"difference.svg", " level lines", " --view difference", 1200, "Разность, нТл"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BatchResult run =
            Run("cross " + Survey() + c.level + " grid --picture " + Path(c.name) + c.options);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string svg = ReadFileBytes(Scratch(c.name));
        EXPECT_NE(svg.find("<svg"), std::string::npos);
        // The space after the width ends the number, so that 1200 would not match a longer one.
        EXPECT_NE(svg.find("viewBox=\"0 0 " + std::to_string(c.width) + " "), std::string::npos);
        EXPECT_NE(svg.find("Поле съёмки"), std::string::npos);
        EXPECT_NE(svg.find(c.shown), std::string::npos);
    }
    const BatchResult png =
        Run("cross " + Survey() + " level network grid --picture " + Path("both.png"));
    ASSERT_EQ(png.status, 0) << png.err;
    // The eight bytes of the PNG signature, enough to show that the extension chose the format.
    EXPECT_EQ(ReadFileBytes(Scratch("both.png")).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

#ifdef KRANEOL_WITH_FFTW
// The cutoff is given and the limit is not, so the 5 nT in the report is the default. Only the
// text before the correction's figures is compared.
TEST_F(GridCommand, MicroLevelledChannel) {
    const BatchResult micro = Run("cross " + Survey() + " level network level micro --cutoff 300");
    ASSERT_EQ(micro.status, 0) << micro.err;
    EXPECT_EQ(micro.out.rfind(
                  "Микровыравнивание: срез 300.0 ед. съёмки, предел 5 нТл; поправка: СКЗ ", 0),
              0u)
        << micro.out;
    const BatchResult picture =
        Run("cross " + Survey() + " level network level micro grid --channel micro --picture " +
            Path("micro.svg"));
    ASSERT_EQ(picture.status, 0) << picture.err;
    EXPECT_NE(ReadFileBytes(Scratch("micro.svg")).find("После микровыравнивания"),
              std::string::npos);
    // A cross after the level micro: its readings belong to the survey before.
    const BatchResult stale = Run("cross " + Survey() + " level micro cross " + Survey() +
                                  " grid --channel micro --picture " + Path("stale.svg"));
    // The second cross must discard the micro-levelled readings of the first, even though both
    // read the same file.
    EXPECT_EQ(stale.status, 1);
    EXPECT_FALSE(std::filesystem::exists(Scratch("stale.svg")));
}

// Compares the two written files line by line: the micro-levelled one must be the levelled one
// with a single column added at the end of each reading and of the column header.
TEST_F(GridCommand, MicroLevelledReadingsWrittenBesideTheLevelledOnes) {
    const BatchResult run = Run("cross " + Survey() + " level network --out " + Path("lev.xyz") +
                                " level micro --limit 2 --out " + Path("micro.xyz"));
    ASSERT_EQ(run.status, 0) << run.err;
    const auto levelled = test::WordsOfLines(ReadFileBytes(Scratch("lev.xyz")));
    const auto micro = test::WordsOfLines(ReadFileBytes(Scratch("micro.xyz")));
    // The loop pairs lines by index, so equal counts come first.
    ASSERT_EQ(micro.size(), levelled.size());
    std::size_t rows = 0;
    for (std::size_t i = 0; i < micro.size(); ++i) {
        const auto& was = levelled[i];
        const auto& is = micro[i];
        // Sorts the lines into three kinds: those carried over unchanged, the header ending in
        // LEVELLED, and readings. The test for an empty line must come first, as the others look
        // at the first and last word.
        if (was.empty() || was[0] == "Line" || was[0] == "Tie" ||
            (was[0] == "/" && was.back() != "LEVELLED")) {
            EXPECT_EQ(is, was);
        } else if (was[0] == "/") {
            EXPECT_EQ(is.back(), "MICROLEVELLED");
            EXPECT_EQ(std::vector<std::string>(is.begin(), is.end() - 1), was);
        } else {
            ASSERT_EQ(is.size(), was.size() + 1) << i;
            EXPECT_EQ(std::vector<std::string>(is.begin(), is.end() - 1), was);
            // The micro-levelling takes at most its limit off the levelled reading; a gap stays.
            if (was.back() == "*" || is.back() == "*") {
                // If either value is a gap, both must be: a gap may be neither filled nor created.
                // A star cannot be parsed as a number, so the line is left before std::stod.
                EXPECT_EQ(is.back(), was.back()) << i;
                continue;
            }
            // The limit of 2 comes from the command above; the small addition allows for rounding
            // in the written decimals.
            EXPECT_LE(std::fabs(std::stod(is.back()) - std::stod(was.back())), 2 + 1e-9) << i;
            ++rows;
        }
    }
    // Makes sure that at least 11 readings went through the limit check, and that the loop did not
    // pass on headers and gaps alone.
    EXPECT_GT(rows, 10u);
    // Over the line data it reads, no output is written.
    const BatchResult own = Run("cross " + Survey() + " level micro --out " + Survey());
    EXPECT_EQ(own.status, 1);
    // A levelling after the micro-levelling leaves it behind.
    const BatchResult stale = Run("cross " + Survey() +
                                  " level micro level lines grid --channel "
                                  "micro --picture " +
                                  Path("stale.svg"));
    // The order counts: a level micro followed by another levelling no longer matches the levelled
    // readings, so its channel is refused and no picture appears.
    EXPECT_EQ(stale.status, 1);
    EXPECT_FALSE(std::filesystem::exists(Scratch("stale.svg")));
}
#else
// The counterpart for builds without FFTW: after a valid cross, a plain level micro reaches the
// check for the library and is refused with this message.
TEST_F(GridCommand, MicroLevellingRefusedWithoutFftw) {
    const BatchResult run = Run("cross " + Survey() + " level micro");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Микровыравнивание в этой сборке недоступно: она собрана без FFTW.\n");
}
#endif

// Only two fragments are looked for, so the rest of the usage text can change freely.
TEST_F(GridCommand, UsageListsTheCommand) {
    const BatchResult run = Run("--help");
    EXPECT_NE(run.out.find("grid [GRID OPTIONS]"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("--view both|after|difference"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace kraneol
