#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "crossover/find_crossings.h"
#include "data/notifier.h"
#include "data/report_lines.h"
#include "dbf/dbf.h"
#include "line_data_reader.h"

namespace kraneol {

struct CrossingLinesOptions {
    LineDataOptions lineData;
    CrossingOptions crossing;
    // The map sheet of every crossing line; by default that of DefaultMapSheet.
    std::optional<std::string> sheet;
    // How the readings of the crossing lines are written.
    NumberFormat numberFormat;
};

// The line data of a survey and the crossings found on it, as "Найти пересечения..." found them:
// what the levelling of the survey works on.
struct LineSurvey {
    std::filesystem::path file;
    LineDataOptions lineData;
    CrossingOptions crossing;
    LineData data;
    std::vector<Crossing> crossings;
    // What the reading found besides the points: the layout and the columns of the roles.
    LineDataDescription description;
};

// "Найти пересечения...": reads the line data file, finds the crossings of its control lines
// with its survey lines and replaces `report` with one crossing line each, in the layout that
// "Записать в БД" reads. Collinear overlaps, which give no crossing, are told through
// `notifier`. When `kept` is given, it receives the line data and the crossings once the report
// holds them. A failure (the file, a line of it, no control or no survey line, no crossing, a
// sheet with a blank or a control character) raises kraneol::Error and leaves `report` and `kept`
// as they were. `progress` sees three stages: the reading (bytes of the file), the search (points
// of the survey lines) and the crossing lines written (crossings); a stop raises
// CommandCancelled, `report` and `kept` as they were.
void FindCrossingLines(const std::filesystem::path& file, const CrossingLinesOptions& options,
                       ReportLines& report, Notifier& notifier,
                       std::shared_ptr<const LineSurvey>* kept = nullptr,
                       Progress& progress = Progress::None());

}  // namespace kraneol
