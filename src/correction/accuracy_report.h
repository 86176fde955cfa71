#pragma once

#include "correction_run.h"
#include "data/progress.h"
#include "data/report_lines.h"
#include "data/survey_tables.h"

namespace kraneol {

// Sixth stage of "Расчет": adds the two accuracy lines before correction (from the stored SQUARE
// and the readings of Cross.dbf), rounds the smoothed corrections into run.roundedCorrection,
// writes one corrected record per crossing to Cross_1.dbf (each reading less the rounded
// correction of its hour; a reading whose hour is not 0..23 stays as it is) and adds the two
// lines after correction, computed from the records read back; the two accuracies go to
// run.accuracyBefore and run.accuracyAfter. A negative sum of SQUARE raises
// "Invalid floating point operation" before any line or record. `progress` hears of each record
// of the three passes (sums before, corrected records, sums after) as one run.
void CorrectAndReportAccuracy(CorrectionRun& run, SurveyTables& tables, ReportLines& report,
                              Progress& progress = Progress::None());

}  // namespace kraneol
