#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/progress.h"
#include "line_data_reader.h"

namespace kraneol {

class LineDataBuilder;
class ReplacedTextFile;
class LineDataParser;

// A channel added to every row of line data that are written out: its name (in lower case; a
// layout that writes its column names in capitals writes it so) and the value of each point, by
// the point's index in the order of the file (the points of ReadLineData). A value that is not
// finite is written as the layout's gap. `valueAt` is called for the rows of a file in no set
// order and from several threads at once: it must only read what it is given.
struct AddedColumn {
    std::string name;
    std::function<double(std::size_t point)> valueAt;
};

// One layout of line data: how a file of it is recognised, read and written again with added
// channels. Each layout is one unit of this folder, listed once in LineDataFormats().
class LineDataFormat {
public:
    virtual ~LineDataFormat() = default;

    // How the usage text of kraneol-batch describes the layout, in a phrase ("CSV with a header
    // row (columns line, x, y, time, field)").
    virtual std::string_view Description() const = 0;
    // Its short name, as "kraneol-batch lines" tells it ("XYZ", "CSV", "ASEG-GDF2").
    virtual std::string_view Name() const = 0;
    // The endings of its files' names, without the dot: first the layout's own ("xyz"), then
    // those of other files it is often found in ("txt").
    virtual std::vector<std::string> Suffixes() const = 0;
    // Whether a file whose first line that is not blank is `first` (trimmed, without a byte order
    // mark) is of this layout.
    virtual bool Recognises(std::string_view first) const = 0;
    // Whether `path` is of this layout by its name alone (a layout whose rows start with no word
    // of their own, known by the file beside them); asked before any file's first line is read.
    virtual bool RecognisesFile(const std::filesystem::path& /*path*/) const { return false; }
    // The file that holds the rows of the survey `path` names (the file itself, or the one
    // beside it that holds them).
    virtual std::filesystem::path RowsFile(const std::filesystem::path& path) const { return path; }
    // Every file that the survey `path` names is read from: the file itself, or it and the
    // file beside it.
    virtual std::vector<std::filesystem::path> FilesRead(const std::filesystem::path& path) const {
        return {path};
    }
    // The parser that feeds the lines of the rows file of `file` to `builder`.
    virtual std::unique_ptr<LineDataParser> MakeParser(LineDataBuilder& builder,
                                                       const LineDataOptions& options,
                                                       const std::filesystem::path& file) const = 0;
    // The files that writing to `output` makes (a layout may keep its description and its rows
    // apart); the first is `output`.
    virtual std::vector<std::filesystem::path> FilesMade(
        const std::filesystem::path& output) const {
        return {output};
    }
    // Writes the file `input` of this layout, as ReadLineData read it with `options` into
    // `points` points, to the files of `output` with `columns` added to every row; every other
    // byte, line breaks included, is kept; `pairedWith`, when given, goes in place with the
    // last of them as a pair. See WriteLineDataWithColumns.
    virtual void WriteWithColumns(const std::filesystem::path& input,
                                  const LineDataOptions& options, std::size_t points,
                                  const std::vector<AddedColumn>& columns,
                                  const std::filesystem::path& output, Progress& progress,
                                  ReplacedTextFile* pairedWith) const = 0;
};

// The layouts of line data, in the order the file choosers and the usage text list them.
const std::vector<const LineDataFormat*>& LineDataFormats();

// The layout of `path` by its name alone (RecognisesFile), or none.
const LineDataFormat* FormatOfFileName(const std::filesystem::path& path);

// The layout of a file whose first line that is not blank is `first` (trimmed, without a byte
// order mark); none when no layout recognises it.
const LineDataFormat* RecognisedFormat(std::string_view first);

// The name patterns of line data files for a file chooser, separated by blanks: the layouts' own
// ("*.xyz *.csv"), and after them those of the other files they are found in when `alsoOthers`.
std::string LineDataFilePatterns(bool alsoOthers);

// The layouts as the usage text names them: their descriptions joined by ", " and a last " or ".
std::string LineDataFormatsDescription();

}  // namespace kraneol
