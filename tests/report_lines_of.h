#pragma once

#include <string>
#include <vector>

#include "data/report_lines.h"

namespace kraneol::test {

// The lines of a report area, for comparing with a list of expected lines.
inline std::vector<std::string> LinesOf(const ReportLines& report) {
    std::vector<std::string> lines;
    lines.reserve(report.Count());
    for (std::size_t i = 0; i < report.Count(); ++i) lines.push_back(report.Get(i));
    return lines;
}

}  // namespace kraneol::test
