#pragma once

#include <cstddef>
#include <filesystem>

#include "data/report_lines.h"

namespace kraneol {

// The most text the report area takes; a larger file fails with "Text exceeds memo capacity".
inline constexpr std::size_t kReportCapacity = std::size_t{256} * 1024 * 1024;

// "Открыть...": replaces `report` with the lines of the text file at `path`. The bytes are taken
// as UTF-8 when they are valid UTF-8, else as cp1251. Fails with "Cannot open file <path>" or
// "Text exceeds memo capacity", leaving `report` unchanged.
void OpenCrossingLines(const std::filesystem::path& path, ReportLines& report);

}  // namespace kraneol
