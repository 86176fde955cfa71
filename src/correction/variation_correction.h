#pragma once

#include <string>

#include "data/hour_lists.h"
#include "data/report_lines.h"
#include "data/survey_tables.h"

namespace kraneol {

// "Расчет": the six stages of the variation correction in order: hour binning, hourly
// statistics, smoothed corrections, hour table, variance report, accuracy before and after.
// Raises kraneol::Error at the first failure; what was written before it stays.
void VariationCorrection(SurveyTables& tables, HourLists& hours, ReportLines& report,
                         const std::string& regionVariation);

}  // namespace kraneol
