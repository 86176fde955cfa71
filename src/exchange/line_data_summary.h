#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "crossover/line_data.h"
#include "data/progress.h"
#include "data/report_lines.h"
#include "dbf/dbf.h"
#include "line_data_reader.h"

namespace kraneol {

// The lines of what a reading of line data found, before anything is done with them: the file
// and its layout, the columns of the roles, the lines and control lines by number, the points
// and the gaps among them, the extent of x and y, the span of the times, and the coordinate
// system; numbers in `format`.
std::vector<std::string> LineDataSummary(const std::string& fileName, const LineData& data,
                                         const LineDataDescription& description,
                                         NumberFormat format);

// "kraneol-batch lines FILE": reads the file and replaces `report` with its summary. A fault of
// the file raises kraneol::Error as ReadLineData does and leaves `report` as it was.
void SummariseLineData(const std::filesystem::path& file, const LineDataOptions& options,
                       ReportLines& report, NumberFormat format,
                       Progress& progress = Progress::None());

}  // namespace kraneol
