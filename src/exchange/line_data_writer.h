#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "data/progress.h"
#include "line_data_format.h"
#include "line_data_reader.h"

namespace kraneol {

class ReplacedTextFile;

// The shortest text with "." that reads back as exactly `value`.
std::string ShortestNumberText(double value);

// Writes the line data file `input`, as ReadLineData read it with `options` into `points`
// points, to `output` in its own layout with `columns` added, in their order: in the XYZ layout
// each row gets " " and each value and the comment that names the columns " " and each name in
// capitals; in CSV the header gets "," and each name and each row "," and each value. A value is
// the shortest text that reads back as it (ShortestNumberText); one that is not finite is a gap
// ("*" in XYZ, empty in CSV). Every other byte of the input, line breaks included, is kept. The
// output replaces its file only when whole (ReplacedTextFile). Raises kraneol::Error when the
// input cannot be read, no longer has `points` rows, or the output cannot be written;
// CommandCancelled from `progress`; either way the old output stays.
// `pairedWith`, when given, is committed with the output as a pair
// (ReplacedTextFile::CommitTogether): both old or both new.
void WriteLineDataWithColumns(const std::filesystem::path& input, const LineDataOptions& options,
                              std::size_t points, const std::vector<AddedColumn>& columns,
                              const std::filesystem::path& output,
                              Progress& progress = Progress::None(),
                              ReplacedTextFile* pairedWith = nullptr);

// The same for the line data `data` that ReadLineData read from `input`: `columns` give the
// values of its points, and every row of the file is written, a row dropped as a repeat with the
// values of the row it repeats.
void WriteLineDataWithColumns(const std::filesystem::path& input, const LineDataOptions& options,
                              const LineData& data, const std::vector<AddedColumn>& columns,
                              const std::filesystem::path& output,
                              Progress& progress = Progress::None(),
                              ReplacedTextFile* pairedWith = nullptr);

// The files that the survey `input` is read from (both files of an ASEG-GDF2 survey).
std::vector<std::filesystem::path> LineDataFilesRead(const std::filesystem::path& input);

// The files that writing the line data `input` to `output` makes, in the layout of `input`
// (the .dat and the .dfn of an ASEG-GDF2 survey); `output` alone when its layout is not known.
std::vector<std::filesystem::path> LineDataFilesWritten(const std::filesystem::path& input,
                                                        const std::filesystem::path& output);

// Whether writing line data to `output` would replace the file `input`: one of the files that a
// layout makes for `output` is `input`, through any link.
bool WritingReplaces(const std::filesystem::path& output, const std::filesystem::path& input);

}  // namespace kraneol
