#pragma once

#include <string>

#include "correction_run.h"
#include "data/hour_lists.h"
#include "data/progress.h"
#include "data/report_lines.h"
#include "data/survey_tables.h"

namespace kraneol {

// "Расчет": the six stages of the variation correction in order: hour binning, hourly
// statistics, smoothed corrections, hour table, variance report, accuracy before and after.
// Raises kraneol::Error at the first failure; what was written before it stays. When `completed`
// is given, it receives the values of the run once all six stages have ended, and is left as it
// was when the run fails. `progress` hears of every record of the four passes over the crossings
// (binning, and the three of the accuracy stage).
void VariationCorrection(SurveyTables& tables, HourLists& hours, ReportLines& report,
                         const std::string& regionVariation, CorrectionRun* completed = nullptr,
                         Progress& progress = Progress::None());

}  // namespace kraneol
