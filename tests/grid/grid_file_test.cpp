// Grid files read back through GDAL: extent, cell, NoData and values, in every format; the old
// file kept when a write fails.
#include "grid/grid_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "dbf/dbf.h"
#include "test_support.h"

#ifdef KRANEOL_WITH_GDAL
#include <gdal.h>
#endif

namespace kraneol {
namespace {

// Seven columns by five rows, where west and north are the coordinates of the first node, not of a
// cell's edge. A step east adds 0.5 and a step south takes 2, so swapped axes or a flipped grid
// show in the values read back. The last node of the north row is empty; it would have been the
// largest value, 50003.
Grid SmallGrid() {
    Grid grid;
    grid.geometry.west = 500000;
    grid.geometry.north = 6000250;
    grid.geometry.cell = 25;
    grid.geometry.columns = 7;
    grid.geometry.rows = 5;
    // Rows are the outer loop, from the north, so node (c, r) lies at r * 7 + c and the empty one
    // at index 6.
    for (std::size_t r = 0; r < grid.geometry.rows; ++r)
        for (std::size_t c = 0; c < grid.geometry.columns; ++c)
            grid.values.push_back(c == 6 && r == 0 ? kEmptyNode
                                                   : 50000 + 0.5 * static_cast<double>(c) -
                                                         2.0 * static_cast<double>(r));
    return grid;
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(PathText(entry.path().filename()));
    // A directory is listed in no fixed order, so the names are sorted to be compared as a whole.
    // Folders are in the list too.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(GridFileFormatOf, ByExtensionOrByName) {
    struct Case {
        const char* file;
        // When given, the name decides over the extension: "a.tif" with "ers" is ERS. Letter case
        // does not matter in either.
        std::optional<std::string_view> name;
        std::string_view format;
    };
    const Case cases[] = {{"a.tif", {}, "GTiff"}, {"a.TIFF", {}, "GTiff"},
                          {"a.nc", {}, "netCDF"}, {"a.grd", {}, "GS7BG"},
                          {"a.ers", {}, "ERS"},   {"a.dat", "netcdf", "netCDF"},
                          {"a.tif", "ers", "ERS"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(GridFileFormatOf(c.file, c.name).name, c.format);
    }
    EXPECT_THROW(GridFileFormatOf("a.png", std::nullopt), Error);
    EXPECT_THROW(GridFileFormatOf("a", std::nullopt), Error);
    // A known extension does not rescue an unknown name.
    EXPECT_THROW(GridFileFormatOf("a.tif", "png"), Error);
}

#ifdef KRANEOL_WITH_GDAL

TEST(WriteGridFile, ReadsBackWithExtentCellAndNoData) {
    const Grid grid = SmallGrid();
    for (const GridFileFormat& format : GridFileFormats()) {
        SCOPED_TRACE(std::string(format.name));
        test::TempDir dir;
        const std::filesystem::path path = dir / ("field" + std::string(format.extensions[0]));
        WriteGridFile(grid, path, format);
        // A format may need more than one file, as ERS with its header and data, so the expected
        // names come from GridFilesOf. The folder must hold exactly these, with no temporary file
        // left over.
        std::vector<std::string> expected;
        for (const auto& file : GridFilesOf(path, format))
            expected.push_back(PathText(file.filename()));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FilesIn(dir.path()), expected);

        // The drivers have to be registered before GDALOpen can recognise a file.
        GDALAllRegister();
        GDALDatasetH dataset = GDALOpen(PathText(path).c_str(), GA_ReadOnly);
        ASSERT_NE(dataset, nullptr);
        EXPECT_STREQ(GDALGetDriverShortName(GDALGetDatasetDriver(dataset)),
                     std::string(format.name).c_str());
        EXPECT_EQ(GDALGetRasterXSize(dataset), 7);
        EXPECT_EQ(GDALGetRasterYSize(dataset), 5);
        // GDAL's order: 0 and 3 are the x and y of the upper left corner, 1 and 5 the cell's width
        // and height. The height is negative because rows run south.
        double transform[6];
        ASSERT_EQ(GDALGetGeoTransform(dataset, transform), CE_None);
        // The cells' outer edges: half a cell beyond the outer nodes.
        EXPECT_NEAR(transform[0], 500000 - 12.5, 1e-6);
        EXPECT_NEAR(transform[3], 6000250 + 12.5, 1e-6);
        EXPECT_NEAR(transform[1], 25, 1e-9);
        EXPECT_NEAR(transform[5], -25, 1e-9);
        GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
        int hasNoData = 0;
        const double noData = GDALGetRasterNoDataValue(band, &hasNoData);
        EXPECT_TRUE(hasNoData);
        if (format.name == "netCDF") {
            // The range GMT shows, of the values written.
            const char* range = GDALGetMetadataItem(band, "actual_range", nullptr);
            ASSERT_NE(range, nullptr);
            // 49992 is 50000 - 2 * 4, the west node of the south row, and 50002.5 is 50000 + 0.5 *
            // 5 in the north row. The empty node must not enter the range as a value.
            EXPECT_STREQ(range, "{49992,50002.5}");
        }
        std::vector<float> values(35);
        ASSERT_EQ(GDALRasterIO(band, GF_Read, 0, 0, 7, 5, values.data(), 7, 5, GDT_Float32, 0, 0),
                  CE_None);
        // The pixels are already copied into the vector; the band and its metadata text must not
        // be used after this.
        GDALClose(dataset);
        // NaN is not equal to itself, so a format that marks empty nodes with it needs isnan
        // instead of a comparison.
        if (std::isnan(format.noData)) {
            EXPECT_TRUE(std::isnan(noData));
            EXPECT_TRUE(std::isnan(values[6]));
        } else {
            // The mark is a double and the pixels are floats, so both are brought to float before
            // they are compared.
            EXPECT_FLOAT_EQ(static_cast<float>(noData), static_cast<float>(format.noData));
            EXPECT_FLOAT_EQ(values[6], static_cast<float>(format.noData));
        }
        EXPECT_FLOAT_EQ(values[0], 50000);
        EXPECT_FLOAT_EQ(values[5], 50002.5);
        // Row 4, column 3, which is 49993.5. Together with the first node this fixes the order of
        // the rows: a file written south row first would begin with 49992.
        EXPECT_FLOAT_EQ(values[7 * 4 + 3], 50000 + 1.5 - 8);
    }
}

TEST(WriteGridFile, ReplacesAnOldFileWholeAndKeepsItWhenTheWriteFails) {
    const Grid grid = SmallGrid();
    const GridFileFormat& tiff = GridFileFormatOf("a.tif", std::nullopt);
    test::TempDir dir;
    const std::filesystem::path path = dir / "field.tif";
    // The old content is no grid at all, so replacing it must not depend on reading it.
    test::WriteFileBytes(path, "an old file");
    WriteGridFile(grid, path, tiff);
    EXPECT_NE(test::ReadFileBytes(path), "an old file");
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"field.tif"});

    // A target that is a folder: refused, the folder and everything beside it as they were.
    std::filesystem::create_directory(dir / "folder.tif");
    EXPECT_THROW(WriteGridFile(grid, dir / "folder.tif", tiff), Error);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.tif"));
    EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"field.tif", "folder.tif"}));
    // A folder that is not there.
    EXPECT_THROW(WriteGridFile(grid, dir / "none" / "field.tif", tiff), Error);
    // ER Mapper's data file would be a folder: neither file is written.
    std::filesystem::create_directory(dir / "field");
    const GridFileFormat& ers = GridFileFormatOf("a.ers", std::nullopt);
    EXPECT_THROW(WriteGridFile(grid, dir / "field.ers", ers), Error);
    // There is no "field.ers" in the list: a header without its data file must not be left behind.
    EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"field", "field.tif", "folder.tif"}));
}

#ifndef _WIN32
// ER Mapper's header and data file go in place as a pair: a kill at any write leaves both old
// or, once the next write of the header's data file has looked, both new.
TEST(WriteGridFile, AKillAnywhereLeavesBothErMapperFilesOldOrBothNew) {
    const Grid grid = SmallGrid();
    const GridFileFormat& ers = GridFileFormatOf("a.ers", std::nullopt);
    test::TempDir dir;
    const std::filesystem::path header = dir / "field.ers";
    const std::filesystem::path data = dir / "field";
    // A whole write first, to learn the bytes of the new pair. The comparison below relies on a
    // later write of the same grid giving the same bytes.
    WriteGridFile(grid, header, ers);
    const std::string newHeader = test::ReadFileBytes(header);
    const std::string newData = test::ReadFileBytes(data);
    const int stops = test::StopBeforeEveryWrite(
        [&] {
            test::WriteFileBytes(header, "old header");
            test::WriteFileBytes(data, "old data");
        },
        [&] { WriteGridFile(grid, header, ers); },
        [&] {
            {
                // Starting a replacement of the data file is what settles an interrupted pair. It
                // is never completed, and its scope ends before the files are read, so the bytes
                // compared are not its own.
                FileReplacement next(data, FileReplacement::NewFile::Private);
                next.HoldTarget("create file");
                next.CreateNew();
            }
            const std::string nowHeader = test::ReadFileBytes(header);
            const std::string nowData = test::ReadFileBytes(data);
            // The two files are judged together: a new header beside old data, or the reverse,
            // counts as neither and fails.
            const bool bothOld = nowHeader == "old header" && nowData == "old data";
            const bool bothNew = nowHeader == newHeader && nowData == newData;
            EXPECT_TRUE(bothOld || bothNew) << nowHeader.substr(0, 20);
            // The file that records a pair in progress must be gone once the pair has been
            // settled.
            for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
                EXPECT_FALSE(entry.path().string().ends_with(".kraneol-pair")) << entry.path();
        });
    // Without a lower bound the test would pass even if the write had never been stopped.
    EXPECT_GE(stops, 3);
}
#endif

#else

// The list of formats is there in a build without GDAL too, so a caller can still choose one; the
// write itself throws and leaves the folder empty.
TEST(WriteGridFile, RefusedWithoutGdal) {
    EXPECT_FALSE(GridFilesAvailable());
    test::TempDir dir;
    EXPECT_THROW(WriteGridFile(SmallGrid(), dir / "field.tif", GridFileFormats()[0]), Error);
    EXPECT_TRUE(FilesIn(dir.path()).empty());
}

#endif

}  // namespace
}  // namespace kraneol
