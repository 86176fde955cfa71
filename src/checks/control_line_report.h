#pragma once

#include "data/progress.h"
#include "data/report_lines.h"
#include "data/survey_tables.h"

namespace kraneol {

// "Отчет": replaces `report` with the crossings of crossings listed by runs of the same control
// line, and the total of the differences, telling `progress` before each record. Changes no table.
// The lines are shown by the names of the names file beside the table (ReadLineNamesFile), where
// it names them, otherwise as KG and GALS hold them.
void ControlLineReport(SurveyTables& tables, ReportLines& report,
                       Progress& progress = Progress::None());

}  // namespace kraneol
