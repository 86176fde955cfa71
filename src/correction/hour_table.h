#pragma once

#include "correction_run.h"
#include "data/hour_lists.h"
#include "data/report_lines.h"
#include "data/survey_tables.h"

namespace kraneol {

// Fourth stage of "Расчет": pads every hour list with "-" items to the length M of the longest,
// clears the report and writes the hour table into it (head, M row lines, means, smoothed
// corrections, total count) and into time.DBF (M row records, a means record, a corrections
// record; the table keeps the first 10 characters of each text, the report the whole text).
// Only the table writes can fail; what was written before stays.
void WriteHourTable(const CorrectionRun& run, HourLists& hours, ReportLines& report,
                    SurveyTables& tables);

}  // namespace kraneol
