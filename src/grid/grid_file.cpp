/*
 * Picks a grid format from a name or a file extension and writes a grid in it through GDAL.
 * WriteWithGdal fills an in-memory dataset row by row, has the format's driver copy it into a
 * temporary folder, then copies the finished files into replacements that are committed last. The
 * driver name, the extensions and the value for empty nodes come from the table in
 * GridFileFormats. Without KRANEOL_WITH_GDAL the format lookup still works, but writing raises an
 * error.
 */
#include "grid_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <system_error>
#include <vector>

#include "block_median.h"
#include "data/full_file_name.h"
#include "data/text_language.h"
#include "dbf/dbf.h"

#ifdef KRANEOL_WITH_GDAL
#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal.h>
#include <ogr_srs_api.h>
#endif

namespace kraneol {
namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    // tolower is undefined for negative values other than EOF, so the bytes pass through unsigned
    // char.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string FormatList() {
    std::string list;
    for (const GridFileFormat& format : GridFileFormats()) {
        if (!list.empty()) list += ", ";
        list += format.name;
        for (const std::string_view extension : format.extensions) {
            list += ' ';
            list += extension;
        }
    }
    return list;
}

#ifdef KRANEOL_WITH_GDAL

// GDAL's last message, quietly taken instead of printed.
class QuietGdal {
public:
    // The quiet handler goes on GDAL's handler stack and the last error is cleared, so that
    // Reason() and the later checks of the error type do not pick up an earlier failure. The
    // destructor pops the handler again; a copy would pop it twice.
    QuietGdal() {
        CPLPushErrorHandler(CPLQuietErrorHandler);
        CPLErrorReset();
    }
    ~QuietGdal() { CPLPopErrorHandler(); }
    QuietGdal(const QuietGdal&) = delete;
    QuietGdal& operator=(const QuietGdal&) = delete;

    static std::string Reason() {
        const char* message = CPLGetLastErrorMsg();
        return message != nullptr && *message != '\0' ? message : "GDAL";
    }
};

struct DatasetCloser {
    void operator()(void* dataset) const {
        if (dataset != nullptr) GDALClose(dataset);
    }
};
using Dataset = std::unique_ptr<void, DatasetCloser>;

// A folder of this write's own beside `target`, removed with what it holds unless released.
class NewFolder {
public:
    explicit NewFolder(const std::filesystem::path& target) {
        const std::filesystem::path folder = target.parent_path();
        const std::string name =
            "." + PathText(target.filename()) + ".kraneol-new-" + std::to_string(ProcessId()) + "-";
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::error_code ec;
            const std::filesystem::path candidate = folder / (name + std::to_string(attempt));
            // create_directory returns false without an error when the folder already exists, so
            // the next number is tried; a real error ends the loop at once.
            if (std::filesystem::create_directory(candidate, ec)) {
                path_ = candidate;
                return;
            }
            if (ec) break;
        }
        throw Error("Cannot create file " + FullFileName(target));
    }
    ~NewFolder() {
        std::error_code ec;
        // The error_code form keeps a failed removal from throwing out of the destructor, which
        // may run while another error is on its way.
        std::filesystem::remove_all(path_, ec);
    }
    NewFolder(const NewFolder&) = delete;
    NewFolder& operator=(const NewFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// All of `from` written into `to` from its start.
void CopyFileInto(OsFile& from, OsFile& to) {
    std::vector<char> buffer(1 << 20);
    std::uint64_t offset = 0;
    for (;;) {
        const std::size_t read = from.ReadAt(offset, buffer.data(), buffer.size());
        if (read == 0) break;
        to.WriteAt(offset, buffer.data(), read);
        offset += read;
    }
}

// The CRS `crs` (as GDAL takes it) given to `dataset`; raises the user's text when GDAL cannot.
void SetCoordinateSystem(GDALDatasetH dataset, const std::string& crs,
                         const std::filesystem::path& path) {
    OGRSpatialReferenceH reference = OSRNewSpatialReference(nullptr);
    const bool set = reference != nullptr &&
                     OSRSetFromUserInput(reference, crs.c_str()) == OGRERR_NONE &&
                     GDALSetSpatialRef(dataset, reference) == CE_None;
    // Freed before the throw below, so neither outcome leaks it; the dataset keeps its own copy of
    // the CRS.
    if (reference != nullptr) OSRDestroySpatialReference(reference);
    if (!set)
        throw Error("Cannot create file " + FullFileName(path) + ": GDAL does not take the CRS " +
                    crs);
}

void WriteWithGdal(const Grid& grid, const std::filesystem::path& path,
                   const GridFileFormat& format, const std::string& crs) {
    const GridGeometry& g = grid.geometry;
    // GDAL takes raster sizes as int, so larger counts must be refused before the casts.
    if (g.columns > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
        g.rows > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw Error("Cannot create file " + FullFileName(path) + ": too many nodes");
    const auto columns = static_cast<int>(g.columns);
    const auto rows = static_cast<int>(g.rows);
    // Declared ahead of the datasets, so it is destroyed after them and errors while closing them
    // stay quiet too.
    QuietGdal quiet;
    GDALAllRegister();
    // Keeps GDAL from writing an .aux.xml file beside the grid, which GridFilesOf does not list
    // and which would not be copied to the target.
    CPLSetThreadLocalConfigOption("GDAL_PAM_ENABLED", "NO");
    GDALDriverH memory = GDALGetDriverByName("MEM");
    GDALDriverH driver = GDALGetDriverByName(std::string(format.name).c_str());
    if (memory == nullptr || driver == nullptr)
        throw Error("Cannot create file " + FullFileName(path) + ": GDAL has no driver " +
                    std::string(format.name));

    Dataset source(GDALCreate(memory, "", columns, rows, 1, GDT_Float32, nullptr));
    if (!source) throw Error("Cannot create file " + FullFileName(path) + ": " + quiet.Reason());
    // The transform starts at the outer corner of the first cell, while west and north are its
    // centre, hence the half cell. With west 10, north 50 and a cell of 10 the corner is (5, 55);
    // the row step is negative because rows run south.
    double transform[6] = {g.west - g.cell / 2, g.cell, 0, g.north + g.cell / 2, 0, -g.cell};
    GDALSetGeoTransform(source.get(), transform);
    if (!crs.empty()) SetCoordinateSystem(source.get(), crs, path);
    GDALRasterBandH band = GDALGetRasterBand(source.get(), 1);
    GDALSetRasterNoDataValue(band, format.noData);
    std::vector<float> row(g.columns);
    for (std::size_t r = 0; r < g.rows; ++r) {
        for (std::size_t c = 0; c < g.columns; ++c) {
            const double value = grid.At(c, r);
            row[c] = static_cast<float>(IsEmptyNode(value) ? format.noData : value);
        }
        if (GDALRasterIO(band, GF_Write, 0, static_cast<int>(r), columns, 1, row.data(), columns, 1,
                         GDT_Float32, 0, 0) != CE_None)
            throw Error("Cannot create file " + FullFileName(path) + ": " + quiet.Reason());
    }

    if (format.name == "netCDF") {
        // GMT takes the range of a netCDF grid from the variable's actual_range.
        double lowest = std::numeric_limits<double>::infinity();
        double highest = -lowest;
        for (const double value : grid.values) {
            if (IsEmptyNode(value)) continue;
            // The range is taken from values rounded to float, as the band holds them, so that no
            // stored value falls outside it.
            const auto stored = static_cast<double>(static_cast<float>(value));
            lowest = std::min(lowest, stored);
            highest = std::max(highest, stored);
        }
        // False when all nodes are empty; the attribute is then left out.
        if (lowest <= highest) {
            const std::string range =
                "{" + ShortestText(lowest) + "," + ShortestText(highest) + "}";
            GDALSetMetadataItem(band, "actual_range", range.c_str(), nullptr);
        }
    }

    const std::vector<std::filesystem::path> targets = GridFilesOf(path, format);
    std::vector<std::unique_ptr<FileReplacement>> replacements;
    for (const std::filesystem::path& target : targets) {
        replacements.push_back(
            std::make_unique<FileReplacement>(target, FileReplacement::NewFile::Private));
        // The targets are held before GDAL starts its long write, so one that cannot be held fails
        // early. The error is reworded to name the target.
        try {
            replacements.back()->HoldTarget("create file");
        } catch (const Error&) {
            throw Error("Cannot create file " + FullFileName(target));
        }
    }
    const NewFolder folder(path);
    // The file has its final name inside the folder already: an ER Mapper header names its data
    // file, and that name must still fit once both are in place.
    const std::filesystem::path written = folder.Path() / path.filename();
    {
        Dataset copy(GDALCreateCopy(driver, PathText(written).c_str(), source.get(), FALSE, nullptr,
                                    nullptr, nullptr));
        // A dataset may come back although an error was reported, so both are checked.
        if (!copy || CPLGetLastErrorType() >= CE_Failure)
            throw Error("Cannot create file " + FullFileName(path) + ": " + quiet.Reason());
        GDALFlushCache(copy.get());
        // Closing can still write data, and DatasetCloser passes on no result, so the last error
        // type is read afterwards. The copying below also needs the files closed and complete.
        copy.reset();
        if (CPLGetLastErrorType() >= CE_Failure)
            throw Error("Cannot write file " + FullFileName(path) + ": " + quiet.Reason());
    }
    // Each file GDAL made is copied into its target's new file beside it; a format of two files
    // (ER Mapper's header and the data file it names) goes in place as a pair, so that a failure
    // or a kill never leaves a new header naming an old data file.
    for (std::size_t k = 0; k < targets.size(); ++k) {
        const std::filesystem::path made = folder.Path() / targets[k].filename();
        OsFile file;
        if (!file.Open(made, "write file"))
            throw Error("Cannot write file " + FullFileName(targets[k]) + ": GDAL made no file");
        // Later messages then name the target and not the temporary file, which is removed when
        // this function ends.
        file.NameInMessages(targets[k]);
        CopyFileInto(file, replacements[k]->CreateNew());
    }
    // GridFilesOf lists the header first and the data file second, so the data file is replacement
    // 1 here.
    if (replacements.size() == 2)
        FileReplacement::CommitPair(*replacements[1], *replacements[0]);
    else
        replacements.front()->Commit();
}

#endif

}  // namespace

const std::vector<GridFileFormat>& GridFileFormats() {
    // Built at the first call and kept until the program ends, so the references that
    // GridFileFormatOf returns stay valid.
    static const std::vector<GridFileFormat> formats = {
        {"GTiff", {".tif", ".tiff"}, std::numeric_limits<double>::quiet_NaN()},
        {"netCDF", {".nc"}, std::numeric_limits<double>::quiet_NaN()},
        // Surfer's own blank value.
        {"GS7BG", {".grd"}, 1.70141e38},
        {"ERS", {".ers"}, -99999},
    };
    return formats;
}

bool GridFilesAvailable() {
#ifdef KRANEOL_WITH_GDAL
    return true;
#else
    return false;
#endif
}

const GridFileFormat& GridFileFormatOf(const std::filesystem::path& path,
                                       std::optional<std::string_view> name) {
    // The table's extensions are lower case already, so only the wanted text is lowered: Map.TIF
    // looks for .tif and finds GTiff. When a name is given, the path's extension is not looked at.
    const std::string wanted = name ? Lower(*name) : Lower(PathText(path.extension()));
    for (const GridFileFormat& format : GridFileFormats()) {
        if (name ? Lower(format.name) == wanted
                 : std::find(format.extensions.begin(), format.extensions.end(), wanted) !=
                       format.extensions.end())
            return format;
    }
    if (name)
        throw Error(FilledText(Translated("Grid", "Нет формата сетки \"%1\"; есть: %2"),
                               {*name, FormatList()}));
    throw Error(FilledText(
        Translated("Grid", "Формат сетки не узнать по имени файла %1; есть: %2 (или --format)"),
        {PathText(path.filename()), FormatList()}));
}

std::vector<std::filesystem::path> GridFilesOf(const std::filesystem::path& path,
                                               const GridFileFormat& format) {
    // replace_extension changes a temporary copy, so field.ers gives field.ers and field.
    // WriteWithGdal relies on this order when it commits the pair.
    if (format.name == "ERS") return {path, std::filesystem::path(path).replace_extension()};
    return {path};
}

void WriteGridFile(const Grid& grid, const std::filesystem::path& path,
                   const GridFileFormat& format, const std::string& crs) {
#ifdef KRANEOL_WITH_GDAL
    WriteWithGdal(grid, path, format, crs);
#else
    (void)crs;
    (void)grid;
    (void)path;
    (void)format;
    throw Error(Translated("Grid", "Файлы сеток в этой сборке не пишутся: она собрана без GDAL"));
#endif
}

}  // namespace kraneol
