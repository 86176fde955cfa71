#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "grid.h"

namespace kraneol {

// A grid file format, written through GDAL.
struct GridFileFormat {
    std::string_view name;                     // the word of --format, GDAL's name of its driver
    std::vector<std::string_view> extensions;  // lower case, with the dot; the first is its own
    double noData;                             // what an empty node is written as
};

// GeoTIFF (the default), netCDF (CF, as GMT reads it), Surfer 7 binary, ER Mapper.
const std::vector<GridFileFormat>& GridFileFormats();

// Whether this build writes grid files: false where it was built without GDAL.
bool GridFilesAvailable();

// The format of `path`: the one named (case aside) when `name` is given, otherwise the one of the
// path's extension. Raises kraneol::Error with the user's text for a name or an extension that is
// none of GridFileFormats().
const GridFileFormat& GridFileFormatOf(const std::filesystem::path& path,
                                       std::optional<std::string_view> name);

// The files that writing `path` in `format` makes: the path itself, and for ER Mapper the data
// file beside its header (the header's name without the extension).
std::vector<std::filesystem::path> GridFilesOf(const std::filesystem::path& path,
                                               const GridFileFormat& format);

// Writes `grid` to `path` in `format`, one band of 32-bit floats, north up, each node the centre
// of its cell, the empty nodes as the format's NoData. GDAL writes into a folder of its
// own beside the target; each file is synced and renamed over its target only when all are
// whole, so a failure leaves the old files as they were. The grid's CRS is `crs` as GDAL takes
// it ("EPSG:32633"), none when empty. Raises kraneol::Error with the user's text ("Cannot create
// file <name>", GDAL's reason), and in a build without GDAL, that grid files are not available.
void WriteGridFile(const Grid& grid, const std::filesystem::path& path,
                   const GridFileFormat& format, const std::string& crs = {});

}  // namespace kraneol
