#pragma once

#include <filesystem>

#include "data/progress.h"
#include "data/report_lines.h"

namespace kraneol {

// "Save...": writes the report area's text to `path` (created, or emptied when it exists) in one
// piece: UTF-8, lines joined with CR LF as the area holds them, no byte order mark. Fails with
// "Cannot create file <path>" or "Stream write error". Tells `progress` before each line; a stop
// leaves the lines written so far.
void SaveReport(const ReportLines& report, const std::filesystem::path& path,
                Progress& progress = Progress::None());

}  // namespace kraneol
