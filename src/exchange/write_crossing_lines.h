#pragma once

#include <cstddef>
#include <string>

#include "data/import_line_error.h"
#include "data/progress.h"
#include "data/report_lines.h"
#include "data/survey_tables.h"
#include "dbf/dbf.h"
#include "line_names/line_names.h"

namespace kraneol {

// "Записать в БД": converts every line of `report` into a crossing, and only when all of them
// converted empties crossings and appends one record per line, in line order, the last one current.
// Empty and blank lines are skipped. A failing line raises ImportLineError and leaves crossings as
// it was. Tells `progress` before each line converted and each record written: a stop while
// converting leaves crossings as it was, a stop while writing leaves the records written so far.
// Once the table is in place, the names file beside it (kLineNamesFile) gets the names in `names`
// of the lines the crossings name, replaced as a whole; without such names it is removed, so
// that the table's lines are shown by their numbers. A failure there raises "Cannot write file
// <name>" or "Cannot remove file <name>", the table written.
void WriteCrossingLines(const ReportLines& report, SurveyTables& tables,
                        Progress& progress = Progress::None(), const LineNames& names = {});

}  // namespace kraneol
