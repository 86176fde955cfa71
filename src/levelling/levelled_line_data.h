#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "data/progress.h"
#include "exchange/line_data_reader.h"

namespace kraneol {

class ReplacedTextFile;

// The shortest text with "." that reads back as exactly `value`.
std::string ShortestNumberText(double value);

// Writes the line data file `input`, as ReadLineData read it with `options`, to `output` with
// one more column: in the XYZ layout each row gets " " and its value and the comment that names
// the columns gets " LEVELLED"; in CSV the header gets ",levelled" and each row "," and its
// value. `levelled` holds one value per row, in the order of the file (the points of
// ReadLineData); a value that is not finite is written as a gap ("*" in XYZ, empty in CSV).
// Every other byte of the input, line breaks included, is kept. The output replaces its file
// only when whole (ReplacedTextFile). Raises kraneol::Error when the input cannot be read, no
// longer has as many rows as values, or the output cannot be written; CommandCancelled from
// `progress`; either way the old output stays.
// `pairedWith`, when given, is committed with the output as a pair
// (ReplacedTextFile::CommitTogether).
void WriteLevelledLineData(const std::filesystem::path& input, const LineDataOptions& options,
                           const std::vector<double>& levelled, const std::filesystem::path& output,
                           Progress& progress = Progress::None(),
                           ReplacedTextFile* pairedWith = nullptr);

}  // namespace kraneol
